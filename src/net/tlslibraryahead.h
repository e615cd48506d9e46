#pragma once

#include <thread>

// Loads the system's TLS library and sets it up on a thread of its own, started before the
// application object is made and run while it is: Qt's TLS backend, which loads the same library
// by its name as the first https request is asked for, then finds it loaded, its symbols bound
// and its configuration read (about 5 ms of the first request's way to its server). Nothing of
// Qt runs on that thread, so it can start before the application object exists. The library stays
// loaded for the process's life, as Qt keeps it; where it cannot be loaded, nothing happens and Qt
// finds what it finds.
class TlsLibraryAhead {
public:
    TlsLibraryAhead();
    // Waits for the setting up to end.
    ~TlsLibraryAhead();

    TlsLibraryAhead(const TlsLibraryAhead &) = delete;
    TlsLibraryAhead &operator=(const TlsLibraryAhead &) = delete;

private:
    std::thread m_thread;
};
