#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The name of this machine's OpenGL renderer, asked in a process of its own. Loading a driver
// only to read its name costs some 120 ms, and Mesa's llvmpipe leaves about 55 MiB mapped in the
// process for good: the child pays that, beside the application's own start-up, and a driver
// that crashes takes only the child with it.
class OpenGLProbe {
public:
    // Forks the child. Call first thing in main(): a process forks safely only while it has a
    // single thread, and the QGuiApplication starts others.
    OpenGLProbe(int &argc, char **argv);
    // Ends the child if it is still running, waiting half a second at most for it to go.
    ~OpenGLProbe();
    Q_DISABLE_COPY_MOVE(OpenGLProbe)

    // Waits for the child's answer, or asks in this process where there is no child (a system
    // without fork(), or fork() failed). Nothing when no OpenGL context can be made.
    std::optional<QString> renderer();
    // Whether renderer() gave up on a child that had not answered in time: its nothing is no
    // finding about OpenGL.
    bool timedOut() const { return m_timedOut; }

    // Makes a context on an offscreen surface and reads GL_RENDERER. Needs the QGuiApplication.
    static std::optional<QString> probe();

private:
    void endChild();

    qint64 m_child = -1;
    int m_answer = -1;
    bool m_timedOut = false;
};
