#include "chat/voice/VoiceSentences.h"

#include "chat/voice/VoiceText.h"

namespace velmorix::chat::VoiceSentences {

namespace {

bool isTerminator(QStringView character)
{
    return character == u"." || character == u"!" || character == u"?" || character == u"\u2026" ||
           character == u"\n";
}

} // namespace

std::vector<Sentence> boundaries(QStringView text, const std::vector<qsizetype> &bounds)
{
    std::vector<Sentence> found;
    const qsizetype count = qsizetype(bounds.size()) - 1;
    auto character = [&](qsizetype i) { return text.sliced(bounds[i], bounds[i + 1] - bounds[i]); };
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView c = character(i);
        if (!isTerminator(c))
            continue;
        const bool ends =
            c == u"\n" || i == count - 1 || character(i + 1) == u" " || character(i + 1) == u"\n";
        if (!ends)
            continue;
        QString sentence =
            VoiceText::trimmed(text.sliced(bounds[start], bounds[i + 1] - bounds[start]));
        if (!VoiceText::hasAtLeastGraphemes(sentence, shortestSentence))
            continue;
        found.push_back({std::move(sentence), i + 1});
        start = i + 1;
    }
    return found;
}

Split split(QStringView text)
{
    const std::vector<qsizetype> bounds = VoiceText::graphemeBounds(text);
    Split result;
    const std::vector<Sentence> sentences = boundaries(text, bounds);
    for (const Sentence &sentence : sentences)
        result.sentences.append(sentence.text);
    const qsizetype restFrom = sentences.empty() ? 0 : bounds[sentences.back().end];
    result.rest = text.sliced(restFrom).toString();
    return result;
}

QStringList chunks(QStringView text)
{
    QStringList made;
    QStringView remaining = text;
    while (!VoiceText::trimmed(remaining).isEmpty()) {
        const qsizetype threshold = made.isEmpty() ? firstChunkLength : laterChunkLength;
        const std::vector<qsizetype> bounds = VoiceText::graphemeBounds(remaining);
        const std::vector<Sentence> sentences = boundaries(remaining, bounds);
        if (sentences.empty()) {
            made.append(VoiceText::trimmed(remaining));
            break;
        }
        QString chunk;
        qsizetype consumed = 0;
        for (const Sentence &sentence : sentences) {
            if (!chunk.isEmpty())
                chunk += u' ';
            chunk += sentence.text;
            consumed = sentence.end;
            if (VoiceText::hasAtLeastGraphemes(chunk, threshold))
                break;
        }
        made.append(chunk);
        remaining = remaining.sliced(bounds[consumed]);
    }
    return made;
}

} // namespace velmorix::chat::VoiceSentences
