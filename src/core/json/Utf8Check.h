#pragma once

namespace velmorix {

// Checks the UTF-8 in [at, end) as a strict decoder reads it (no overlong form, no surrogate,
// nothing above U+10FFFF). Gives where a sequence left unfinished by `end` starts (`end` when
// none), or null at the first malformed one; so the bytes are whole, well-formed UTF-8 exactly
// when it gives `end`. Made for text that is mostly ASCII with runs of two-byte letters, such as
// Russian, which it steps over sixteen bytes at a time.
const unsigned char *checkUtf8(const unsigned char *at, const unsigned char *end);

} // namespace velmorix
