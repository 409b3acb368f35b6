#pragma once

#include <stdexcept>
#include <string>

namespace velmorix::sandbox {

// A confinement step that could not be taken. The launcher reports the text and never runs the
// command unconfined.
class ConfineFailure : public std::runtime_error
{
public:
    explicit ConfineFailure(const std::string &reason) : std::runtime_error(reason) {}
};

} // namespace velmorix::sandbox
