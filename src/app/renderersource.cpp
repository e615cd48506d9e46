#include "renderersource.h"

#include <utility>

RendererSource::RendererSource(RendererMemory memory, const StartProbe &startProbe)
    : m_memory(std::move(memory))
    , m_answer(m_memory.recall())
{
    if (!m_answer)
        m_probe = startProbe();
}

RendererMemory::Answer RendererSource::renderer()
{
    if (!m_answer) {
        const std::optional<RendererMemory::Answer> answer = m_probe();
        // The probe's child has ended: nothing of it is left to keep.
        m_probe = nullptr;
        // A driver that was slow this once may answer the next start.
        if (!answer)
            return RendererMemory::Answer();
        m_answer = answer;
        m_memory.remember(*m_answer);
    }
    return *m_answer;
}
