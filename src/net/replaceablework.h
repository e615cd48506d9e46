#pragma once

#include <memory>

// The requests of one piece of work that newer work can replace, such as a forecast load once a
// newer load has taken its place: until then they stand with every other request; once it is
// replaced, they give way to every request that is not (see Admission). Made and replaced in any
// thread, always through a shared pointer; what it says is read in the network thread alone.
class ReplaceableWork : public std::enable_shared_from_this<ReplaceableWork> {
public:
    // Newer work has taken this one's place, for good: its requests that wait go after every
    // request that is not replaced, and one that holds a connection such a request needs ends.
    void replace();

    // In the network thread.
    bool isReplaced() const { return m_replaced; }

private:
    bool m_replaced = false;
};
