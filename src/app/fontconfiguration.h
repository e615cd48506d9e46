#pragma once

// The system's font configuration (fontconfig's files and its caches of the installed fonts),
// read ahead of Qt's font database, which reads it on its first use: as the window's QML is
// compiled, on the QML type loader's thread, while the GUI thread waits for it (about 3 ms of the
// way to the first frame).
namespace FontConfiguration {
// Reads it. Uses nothing of Qt, so it can run on a thread of its own before the application object
// exists; Qt's font database then takes the configuration read, and reads it itself when this
// could not.
void load();
} // namespace FontConfiguration
