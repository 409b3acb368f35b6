#pragma once

#include "chat/voice/VoiceLocalEvent.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class QRegularExpression;

// The assistant's fixed phrases, the cleaning of text before it is spoken, and the Russian
// patterns that tell what an utterance asks for. Patterns are compiled once, case-insensitive
// and Unicode-aware (\s, \S and letter case over all of Unicode).
namespace velmorix::chat::VoicePhrases {

inline constexpr QStringView activated = u"Голосовой режим Velmorix активирован.";
inline constexpr QStringView willDo = u"Будет сделано.";
inline constexpr QStringView willExplain = u"Сейчас расскажу.";
inline constexpr QStringView needsChat =
    u"Для этого нужен обычный чат — задайте вопрос там, и я всё сделаю.";
inline constexpr QStringView noWindowOnMac =
    u"Показать это окном в приложении для компьютера пока нельзя.";
inline constexpr QStringView windowNotOpen = u"Окно не открыто.";

// True when the pattern matches anywhere in the text.
bool matches(const QRegularExpression &pattern, QStringView text);

bool isActionRequest(QStringView text);
bool isExplainRequest(QStringView text);
// The whole utterance asks what the assistant is or can do.
bool isAboutQuestion(QStringView text);
// A close verb at the start.
bool isCloseCommand(QStringView text);
// The window command the utterance names; none unless it names the window or the screen.
std::optional<VoiceLocalEvent> windowEvent(QStringView text);
// At most six words and no joining word.
bool isSimpleCommand(QStringView text);
// Markdown marks, code blocks and addresses made fit for speaking, whitespace collapsed, no
// space before punctuation, trimmed.
QString clean(QStringView text);

} // namespace velmorix::chat::VoicePhrases
