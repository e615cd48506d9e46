# A Debian package of the install tree: `cpack -G DEB` in the build folder (or the `package`
# target) writes meteogram_<version>-<build number>_<arch>.deb. dpkg-shlibdeps finds the
# libraries; what it cannot see is listed by hand: the QML modules the engine loads at run time,
# Qt's image-format plugins and translations, the fonts the UI names, and the CA certificates
# that HTTPS verification needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meteogram)
set(CPACK_PACKAGE_VENDOR "Meteogram developers")
set(CPACK_PACKAGE_CONTACT "Meteogram developers <meteogram-viewer@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/meteogram-viewer/meteogram")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "48-hour weather forecast for the Kaliningrad region")
set(CPACK_PACKAGE_DESCRIPTION "Shows the 48-hour meteogram of the UM numerical weather model for a town
of the Kaliningrad region, with zoom and pan. The user interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${METEOGRAM_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  # Qt's own file dialog (the save dialog where the desktop offers none) imports it, and the
  # dialogs package does not depend on it.
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qtqml
  qml6-module-qtqml-models
  qml6-module-qtqml-workerscript
  qml6-module-qtquick
  qml6-module-qtquick-controls
  qml6-module-qtquick-dialogs
  qml6-module-qtquick-layouts
  qml6-module-qtquick-templates
  qml6-module-qtquick-window
  qt6-image-formats-plugins
  qt6-translations-l10n
  fonts-material-design-icons-iconfont
  fonts-noto-color-emoji
  fonts-dejavu-core
  ca-certificates)
# libqt6gui6 (found by dpkg-shlibdeps) ships the xcb platform plugin; Wayland sessions run
# natively with this one, and through XWayland without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
