#pragma once

#include <cstdlib>

namespace velmorix {

// Ends the run where a property of the target fails, so the fuzzer keeps the input that broke it.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace velmorix
