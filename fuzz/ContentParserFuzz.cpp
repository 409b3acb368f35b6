#include "chat/content/ContentParser.h"
#include "chat/content/ContentStream.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes as an assistant reply, stored and streaming, whole and fed in pieces: the parser must
// never crash or hang, and the incremental path must always agree with a whole parse.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmorix::chat;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ContentParser(text, false).parse();
    const MessageContent whole = ContentParser(text, true).parse();
    ContentStream stream;
    const qsizetype step = size > 0 ? 1 + data[0] % 7 : 1;
    for (qsizetype at = 0; at < text.size(); at += step)
        stream.appendUtf8(QByteArrayView(text).sliced(at, std::min(step, text.size() - at)));
    if (!(stream.content() == whole))
        std::abort();
    return 0;
}
