#pragma once

#include "chat/voice/VoiceDirective.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace velmorix::chat {

// Cuts a streamed voice reply into the text to speak and the directives written in it as
// "⟦name⟧body⟦/name⟧", piece by piece, so speech can start before the reply ends and no tag or
// body is ever spoken. One scanner per reply.
//
// Only the pending text stays in the buffer: an opening bracket still waiting for its "⟧", or
// the body of an open directive. Each step resumes its search where the last one stopped, so a
// long held-back body costs time in proportion to what arrives, not to what is held.
class VoiceDirectiveScanner
{
public:
    struct Result
    {
        // Released text, in stream order.
        QString speech;
        // In the order they were completed.
        std::vector<VoiceDirective> directives;

        friend bool operator==(const Result &, const Result &) = default;
    };

    // Appends the piece and releases what is complete.
    Result feed(QStringView piece);
    // Releases everything left at the end of the reply: an open directive's text as its body,
    // an unclosed bracket as speech. The scanner is empty afterwards.
    Result finish();

    const QString &buffer() const { return m_buffer; }
    // The open directive's name; none between directives.
    const std::optional<QString> &inside() const { return m_inside; }

private:
    Result take(bool final);

    QString m_buffer;
    std::optional<QString> m_inside;
    // How much of the buffer was already searched in vain for what the scanner awaits.
    qsizetype m_searched = 0;
};

} // namespace velmorix::chat
