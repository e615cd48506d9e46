#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The OpenGL renderer's name as last asked, kept in the cache folder with what decided it: the
// display, the variables that pick the platform and the driver, the driver's files (their size
// and time, looked up with stat() alone) and the application's version. A start that finds the
// same there takes the name and loads no driver to ask again; any difference, and any file that
// is not one this class wrote whole, counts as nothing remembered.
class RendererMemory {
public:
    // The renderer's name; nothing when no OpenGL context could be made.
    using Answer = std::optional<QString>;

    RendererMemory(QString filePath, QByteArray key);
    // The file in the cache folder and the key of this start. Needs no application object, only
    // the organisation's and the application's names set.
    static RendererMemory forThisStart(const QProcessEnvironment &environment);

    // What decides the renderer: the application's version, the variables that choose it, and
    // the driver's files: the GL libraries in `libraryFolders` and the drivers in their dri
    // folders (or in those LIBGL_DRIVERS_PATH names).
    static QByteArray key(const QProcessEnvironment &environment, const QStringList &libraryFolders);
    // The folders this process loaded its GL dispatch libraries from (libGLX, libEGL, libOpenGL).
    static QStringList glLibraryFolders();

    // The answer remembered under this key; nothing when the file is missing, unreadable,
    // damaged, or of another key.
    std::optional<Answer> recall() const;
    // Writes the answer under this key, replacing the file at once; logs one line when it cannot.
    void remember(const Answer &renderer) const;

private:
    QString m_filePath;
    QByteArray m_key;
};
