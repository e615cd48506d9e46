# Installs the application with its desktop entry, icons and AppStream metadata in the
# freedesktop.org places, so that menus and software centres find it under one id.
include(GNUInstallDirs)

set(METEOGRAM_APP_ID "ru.meteogram.viewer")
# Bump it together with the version in project(): software centres show it as the release date.
set(METEOGRAM_RELEASE_DATE "2026-12-15" CACHE STRING "Date of the release named by the project's version (YYYY-MM-DD)")
# The hicolor folders the generated PNGs go to; tools/assetgen draws one per size.
set(METEOGRAM_ICON_SIZES 16 24 32 48 64 128 256)

install(TARGETS meteogram RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${METEOGRAM_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${PROJECT_SOURCE_DIR}/packaging/${METEOGRAM_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${METEOGRAM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${METEOGRAM_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(icon_theme_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/appicon.svg
  DESTINATION ${icon_theme_dir}/scalable/apps RENAME ${METEOGRAM_APP_ID}.svg)
foreach(size IN LISTS METEOGRAM_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/appicon_${size}.png
    DESTINATION ${icon_theme_dir}/${size}x${size}/apps RENAME ${METEOGRAM_APP_ID}.png)
endforeach()

# Installs into a scratch prefix and validates what landed there.
add_test(NAME install_check
  COMMAND ${CMAKE_COMMAND}
    -D BUILD_DIR=${PROJECT_BINARY_DIR}
    -D PREFIX=${PROJECT_BINARY_DIR}/install-check
    -D APP_ID=${METEOGRAM_APP_ID}
    -D "ICON_SIZES=${METEOGRAM_ICON_SIZES}"
    -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstall.cmake)
set_tests_properties(install_check PROPERTIES LABELS install TIMEOUT 120)

# The licence, where Debian looks for a package's copyright.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/meteogram RENAME copyright)
