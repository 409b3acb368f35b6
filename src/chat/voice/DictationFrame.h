#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// Reads the speech socket's text messages.
struct DictationFrame
{
    // The recognised text a message carries, trimmed; none for the server's control messages,
    // for blank text and for anything it cannot read. A message that is not JSON is a transcript
    // in itself.
    static std::optional<QString> transcript(const QString &message);
};

} // namespace velmorix::chat
