#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Which renderer draws Qt Quick. Without a GPU (a virtual machine, a remote desktop, Xvfb) OpenGL
// is a software rasteriser, and Qt Quick's own software renderer shows the chart about twice as
// fast in less than half the memory: then it is used instead. A renderer the user asks for
// through Qt's own variables is left as asked, and OpenGL is not even looked at.
class RendererChoice {
public:
    // The renderer the environment asks for, if it asks for one.
    static std::optional<RendererChoice> asked(const QProcessEnvironment &environment);
    // The choice by the OpenGL renderer's name (GL_RENDERER), or by its absence when no OpenGL
    // context can be made.
    static RendererChoice forOpenGL(const std::optional<QString> &renderer);

    // Whether the application puts Qt Quick's software renderer in place of Qt's own choice.
    bool switchesToSoftware() const { return m_switchesToSoftware; }
    // "-> Renderer: <which> (<why>)": one line of the diagnostic log.
    QString logLine() const { return m_logLine; }

    // Logs the choice and, for the software renderer, sets it for every window made after this:
    // called before the first window.
    void apply() const;

private:
    RendererChoice(bool switchesToSoftware, QString logLine);

    bool m_switchesToSoftware;
    QString m_logLine;
};
