#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <exception>

namespace velmorix::chat {

// The refusal of an identifier that cannot stand as one segment of a URL path, made before
// anything is sent. It carries no text of its own: where it reaches the user, the notice gives
// the general fallback.
struct ChatServiceError : std::exception
{
    enum class Case { InvalidIdentifier };
    Case kind = Case::InvalidIdentifier;

    const char *what() const noexcept override { return "invalid identifier"; }
    // Spelt out: std::exception has no equality to default from.
    friend bool operator==(const ChatServiceError &a, const ChatServiceError &b)
    {
        return a.kind == b.kind;
    }
    friend std::size_t qHash(const ChatServiceError &error, std::size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(error.kind), seed);
    }
};

// The identifier unchanged when it can only ever name one path segment; throws ChatServiceError
// for an empty one, one with a "/" anywhere, and "." or "..", which would name this folder or
// its parent. Everything else the URL builder escapes, so "?", "#" and "%" cannot start a query,
// a fragment or an escape of their own.
QString validatePathID(QString id);

} // namespace velmorix::chat
