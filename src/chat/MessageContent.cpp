#include "MessageContent.h"

#include "ContentParser.h"

namespace velmorix {

MessageContent MessageContent::parsing(const QString &text, bool isStreaming)
{
    return ContentParser(text.toUtf8(), isStreaming).parse();
}

} // namespace velmorix
