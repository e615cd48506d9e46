#pragma once

// The system's TLS library, set up ahead of Qt's TLS backend, which loads it by its name as the
// first https request is asked for and then finds it loaded, its symbols bound and its
// configuration read (about 5 ms of that request's way to its server).
namespace TlsLibrary {
// Loads the library and sets it up; it stays loaded for the process's life, as Qt keeps it. Uses
// nothing of Qt, so it can run on a thread of its own before the application object exists.
// Where the library cannot be loaded, nothing happens and Qt finds what it finds.
void setUp();
} // namespace TlsLibrary
