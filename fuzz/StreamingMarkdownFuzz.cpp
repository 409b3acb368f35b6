#include "chat/markdown/MarkdownParser.h"
#include "chat/markdown/StreamingMarkdown.h"
#include "fuzz/FuzzRequire.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Any bytes as a reply streamed in pieces: a 0xFF byte (never part of UTF-8) ends a piece, and
// each piece is read as UTF-8 on its own. After every piece the stream must hold exactly the
// blocks of a whole parse of the text so far, and its settled blocks must never change. Short
// replies are also streamed one character at a time.
namespace velmorix::chat {
namespace {

void stream(const std::vector<QString> &pieces)
{
    StreamingMarkdown streaming;
    QString text;
    std::vector<MarkdownBlock> settled;
    for (const QString &piece : pieces) {
        streaming.append(piece);
        text += piece;
        const std::vector<MarkdownBlock> &blocks = streaming.blocks();
        require(streaming.text() == text);
        require(blocks == MarkdownParser::parse(text));
        require(streaming.settledCount() >= settled.size() &&
                streaming.settledCount() <= blocks.size());
        require(std::equal(settled.begin(), settled.end(), blocks.begin()));
        settled.assign(blocks.begin(), blocks.begin() + std::ptrdiff_t(streaming.settledCount()));
    }
}

} // namespace
} // namespace velmorix::chat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using velmorix::chat::stream;
    std::vector<QString> pieces;
    QString whole;
    const auto *bytes = reinterpret_cast<const char *>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            pieces.push_back(QString::fromUtf8(bytes + start, qsizetype(i - start)));
            whole += pieces.back();
            start = i + 1;
        }
    }
    stream(pieces);
    if (whole.size() <= 300) {
        std::vector<QString> characters;
        for (const QChar c : whole)
            characters.emplace_back(c);
        stream(characters);
    }
    return 0;
}
