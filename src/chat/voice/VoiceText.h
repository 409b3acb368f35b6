#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <vector>

// Text rules of spoken replies: Unicode White_Space (not only ASCII blanks) and characters as
// extended grapheme clusters, as a listener hears them.
namespace velmorix::chat::VoiceText {

// The Unicode White_Space property: the ASCII blanks and line ends, NEL, NBSP, the Unicode
// spaces and the line and paragraph separators.
bool isWhiteSpace(char32_t c);
// The text without White_Space at either end.
QString trimmed(QStringView text);
// Trims only White_Space that is not a line break.
QString trimmedKeepingLineBreaks(QStringView text);
// The code-unit offsets where each grapheme cluster begins, then the text's length.
std::vector<qsizetype> graphemeBounds(QStringView text);
qsizetype graphemeCount(QStringView text);
// True when the text holds at least `count` grapheme clusters; reads no further than needed.
bool hasAtLeastGraphemes(QStringView text, qsizetype count);
// The last `count` grapheme clusters of the text (all of it when shorter).
QString lastGraphemes(const QString &text, qsizetype count);
// Pieces between runs of White_Space, empty pieces dropped.
std::vector<QStringView> words(QStringView text);

} // namespace velmorix::chat::VoiceText
