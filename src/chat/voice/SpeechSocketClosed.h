#pragma once

#include <exception>
#include <optional>

namespace velmorix::chat {

// A speech socket has ended. The close code is absent when this side closed, when the
// connection ended without a close frame, or when it never opened.
struct SpeechSocketClosed : std::exception
{
    std::optional<int> code;

    explicit SpeechSocketClosed(std::optional<int> code = std::nullopt) : code(code) {}

    // 1008 (policy violation) and 4401, the server's code for a refused token.
    bool isUnauthorized() const { return code == 1008 || code == 4401; }

    const char *what() const noexcept override { return "speech socket closed"; }
    friend bool operator==(const SpeechSocketClosed &a, const SpeechSocketClosed &b)
    {
        return a.code == b.code;
    }
};

} // namespace velmorix::chat
