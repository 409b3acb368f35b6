#include "chat/markdown/InlineMarkdown.h"
#include "fuzz/FuzzRequire.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Any bytes as the inline Markdown of a paragraph, read as UTF-8 and as raw UTF-16: the parser
// must never crash or hang, and its runs must be non-empty, differ from their neighbours and
// together show no more characters than the text holds.
namespace velmorix::chat {
namespace {

void parseAndCheck(const QString &text)
{
    const std::vector<InlineMarkdown::Run> runs = InlineMarkdown::parse(text);
    qsizetype shown = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        require(!runs[i].text.isEmpty());
        shown += runs[i].text.size();
        if (i > 0) {
            InlineMarkdown::Run previous = runs[i - 1];
            previous.text = runs[i].text;
            require(!(previous == runs[i]));
        }
    }
    require(shown <= text.size());
}

} // namespace
} // namespace velmorix::chat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using velmorix::chat::parseAndCheck;
    parseAndCheck(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    parseAndCheck(QString::fromUtf16(units.data(), qsizetype(units.size())));
    return 0;
}
