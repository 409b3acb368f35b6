#pragma once

#include <exception>

namespace velmorix {

// Whether a kept error is an `Error` (or derives from one); false for none.
template <typename Error>
bool isErrorOf(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Error &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace velmorix
