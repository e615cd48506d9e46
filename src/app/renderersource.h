#pragma once

#include "renderermemory.h"

#include <functional>

// This start's OpenGL renderer name: the one remembered for this machine, or else the answer of
// a probe started at once, which is then remembered for the next start.
class RendererSource {
public:
    // Waits for the probe's answer; nothing when it gave none in time, which is not remembered.
    using Probe = std::function<std::optional<RendererMemory::Answer>()>;
    // Starts a probe; called only when nothing is remembered.
    using StartProbe = std::function<Probe()>;

    // Decides at once whether to start a probe: where main() forks it, while the process has a
    // single thread.
    RendererSource(RendererMemory memory, const StartProbe &startProbe);

    // The remembered answer, or the probe's, which it remembers; no OpenGL when the probe gave
    // no answer in time.
    RendererMemory::Answer renderer();

private:
    RendererMemory m_memory;
    std::optional<RendererMemory::Answer> m_answer;
    Probe m_probe;
};
