#include "chat/voice/VoiceDirectiveScanner.h"
#include "chat/voice/VoicePhrases.h"
#include "chat/voice/VoiceSentences.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using velmorix::chat::VoiceDirectiveScanner;

namespace {

VoiceDirectiveScanner::Result scanned(const QString &text, qsizetype step)
{
    VoiceDirectiveScanner scanner;
    VoiceDirectiveScanner::Result all;
    auto add = [&all](VoiceDirectiveScanner::Result part) {
        all.speech += part.speech;
        for (auto &directive : part.directives)
            all.directives.push_back(std::move(directive));
    };
    for (qsizetype at = 0; at < text.size(); at += step)
        add(scanner.feed(QStringView(text).sliced(at, std::min(step, text.size() - at))));
    add(scanner.finish());
    if (!scanner.buffer().isEmpty() || scanner.inside())
        std::abort();
    return all;
}

} // namespace

// Any text as a streamed voice reply: the scanner must never crash or hang, leave nothing
// behind at the end, and give the same speech and directives however the reply is cut. The
// spoken text then goes through the sentence and cleaning rules.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmorix::chat;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const VoiceDirectiveScanner::Result whole = scanned(text, std::max<qsizetype>(1, text.size()));
    const qsizetype step = size > 0 ? 1 + data[0] % 5 : 1;
    if (!(scanned(text, step) == whole))
        std::abort();
    (void)VoiceSentences::split(whole.speech);
    (void)VoiceSentences::chunks(whole.speech);
    (void)VoicePhrases::clean(whole.speech);
    return 0;
}
