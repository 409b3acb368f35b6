#include "chat/content/MessageContent.h"

#include "chat/content/ContentParser.h"

namespace velmorix::chat {

MessageContent MessageContent::parsing(const QString &text, bool isStreaming)
{
    return ContentParser(text.toUtf8(), isStreaming).parse();
}

} // namespace velmorix::chat
