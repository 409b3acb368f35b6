#include "ui/voice/ChunkQueue.h"

namespace velmorix::ui {

bool ChunkQueue::push(Entry entry)
{
    const std::lock_guard lock(m_mutex);
    const bool wasEmpty = m_entries.empty();
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > capacity)
        m_entries.pop_front();
    return wasEmpty;
}

std::deque<ChunkQueue::Entry> ChunkQueue::takeAll()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_entries, {});
}

} // namespace velmorix::ui
