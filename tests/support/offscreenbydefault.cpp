#include <QByteArray>
#include <QtGlobal>

namespace {

// A test that needs no window runs offscreen when it is started by hand too, as ctest starts it:
// without a display, and without windows flashing up on the desktop. A platform named in the
// environment (or with -platform) still wins; the window tests do without this file.
void runOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(runOffscreenByDefault)
