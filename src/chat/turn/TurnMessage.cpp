#include "chat/turn/TurnMessage.h"

#include "chat/wire/ContentAttachment.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

TurnMessage TurnMessage::user(const QString &text,
                              const std::vector<ContentAttachment> &attachments)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(attachments.size()) + 1);
    for (const ContentAttachment &attachment : attachments)
        parts.append(attachment.tag());
    if (!text.isEmpty())
        parts.append(text);
    return TurnMessage{StoredMessage::Role::User, parts.join(u"\n\n"_s)};
}

} // namespace velmorix::chat
