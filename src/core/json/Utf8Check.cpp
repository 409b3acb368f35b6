#include "core/json/Utf8Check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorix {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

const unsigned char *checkUtf8(const unsigned char *at, const unsigned char *end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time while they hold only ASCII and two-byte sequences: there, the bytes
    // are well formed exactly when the continuation bytes are the ones right after the lead
    // bytes. Anything else is left to the loop below, from the start of the block.
    unsigned carry = 0;
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if ((high | carry) == 0)
            continue;
        // As signed bytes: continuations are -128..-65, the leads 0xC2..0xDF are -62..-33.
        const auto continuations =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(-64), bytes)));
        const auto leads = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)), _mm_cmpgt_epi8(_mm_set1_epi8(-32), bytes))));
        if ((high & ~(continuations | leads)) != 0)
            break;
        if (continuations != (((leads << 1) | carry) & 0xFFFFu))
            return nullptr;
        carry = leads >> 15;
    }
    // A lead byte that ended the last block opens the sequence to go on with.
    at -= carry;
#endif
    while (true) {
        for (std::uint64_t word; end - at >= 8; at += 8) {
            std::memcpy(&word, at, sizeof word);
            if ((word & 0x8080808080808080u) != 0)
                break;
        }
        while (at != end && *at < 0x80)
            ++at;
        if (at == end)
            return end;
        // Cyrillic and the other two-byte letters, in a tight loop.
        while (end - at >= 2 && static_cast<unsigned char>(at[0] - 0xC2) < 0x1E &&
               isContinuation(at[1]))
            at += 2;
        if (at == end || *at < 0x80)
            continue;
        const unsigned char lead = at[0];
        const std::ptrdiff_t length = lead < 0xC2   ? 0
                                      : lead < 0xE0 ? 2
                                      : lead < 0xF0 ? 3
                                      : lead < 0xF5 ? 4
                                                    : 0;
        if (length == 0)
            return nullptr;
        const std::ptrdiff_t present = std::min(length, end - at);
        for (std::ptrdiff_t i = 1; i < present; ++i) {
            if (!isContinuation(at[i]))
                return nullptr;
        }
        // The second byte's range rules out overlong forms, surrogates and values above
        // U+10FFFF.
        if (present > 1 && ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F) ||
                            (lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F)))
            return nullptr;
        if (present < length)
            return at;
        at += length;
    }
}

} // namespace velmorix
