#pragma once

#include "chat/voice/AudioChunk.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace velmorix::ui {

// Hands microphone chunks from the audio thread to the main thread. Bounded: when the main
// thread falls far behind, the oldest chunks go, so memory stays fixed and what is kept is
// the newest sound.
class ChunkQueue
{
public:
    static constexpr std::size_t capacity = 256;

    struct Entry
    {
        // The capture the chunk belongs to; the main thread drops those of an earlier one.
        std::int64_t generation = 0;
        chat::AudioChunk chunk;
    };

    // True when the queue was empty, so the main thread must be told to take.
    bool push(Entry entry);
    std::deque<Entry> takeAll();

private:
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};

} // namespace velmorix::ui
