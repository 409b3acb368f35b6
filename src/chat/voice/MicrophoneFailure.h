#pragma once

#include <exception>

namespace velmorix::chat {

// Why the microphone could not start.
struct MicrophoneFailure : std::exception
{
    enum class Case {
        // The user or the system refused access.
        Denied,
        // No usable input device or format.
        Unavailable,
    };

    Case kind = Case::Unavailable;

    explicit MicrophoneFailure(Case kind) : kind(kind) {}
    static MicrophoneFailure denied() { return MicrophoneFailure(Case::Denied); }
    static MicrophoneFailure unavailable() { return MicrophoneFailure(Case::Unavailable); }

    const char *what() const noexcept override { return "microphone failed"; }
    friend bool operator==(const MicrophoneFailure &a, const MicrophoneFailure &b)
    {
        return a.kind == b.kind;
    }
};

} // namespace velmorix::chat
