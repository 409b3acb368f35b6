#include "chat/voice/VoicePhrases.h"

#include "chat/voice/VoiceText.h"

#include <QtCore/QRegularExpression>

#include <array>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat::VoicePhrases {

namespace {

constexpr auto intentOptions =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

QRegularExpression intent(const QString &pattern)
{
    QRegularExpression compiled(pattern, intentOptions);
    compiled.optimize();
    return compiled;
}

const QRegularExpression &actionPattern()
{
    static const QRegularExpression pattern = intent(
        u"(^|[\\s,.!?—-])(покажи|открой|найди|узнай|посмотри|проверь|запусти|сделай|собери|включи|"
        u"выключи|выведи|сравни|поищи|выясни|подготовь|создай|отправь|переведи|посчитай|рассчитай|"
        u"построй|нарисуй|сгенерируй|сними|закрой|убери|спрячь|сверни|скажи|попроси|передай)(те)?"
        u"(?=$|[\\s,.!?…])"_s);
    return pattern;
}

const QRegularExpression &explainPattern()
{
    static const QRegularExpression pattern =
        intent(u"(^|[\\s,.!?—-])(расскажи|объясни|опиши|поясни)(те)?(?=$|[\\s,.!?…])|"
               u"что\\s+ты\\s+(умеешь|можешь)|кто\\s+ты"_s);
    return pattern;
}

const QRegularExpression &aboutPattern()
{
    static const QRegularExpression pattern = intent(
        u"^\\s*(а\\s+)?(что\\s+ты\\s+(умеешь|можешь)(\\s+делать)?|расскажи\\s+о\\s+себе|кто\\s+ты|"
        u"что\\s+(умеет|может)\\s+velmorix|чем\\s+(ты\\s+)?можешь\\s+помочь|"
        u"какие\\s+(у\\s+тебя|в\\s+velmorix|есть)\\s+(функции|возможности)|"
        u"что\\s+ты\\s+за\\s+(ассистент|помощник|бот))\\s*[?!.…]*\\s*$"_s);
    return pattern;
}

const QRegularExpression &closePattern()
{
    static const QRegularExpression pattern =
        intent(u"^\\s*(закрой|убери|спрячь|сверни)(те)?(?=$|[\\s,.!?…])"_s);
    return pattern;
}

const QRegularExpression &windowWordPattern()
{
    static const QRegularExpression pattern = intent(u"окн|окош|экран"_s);
    return pattern;
}

const QRegularExpression &joinerPattern()
{
    static const QRegularExpression pattern = intent(u"(^|\\s)(и|а|потом|затем|после)(\\s|$)"_s);
    return pattern;
}

using EventPatterns = std::vector<std::pair<VoiceLocalEvent, QRegularExpression>>;

EventPatterns makeEventPatterns()
{
    const QString moveVerbs = u"(подвинь|сдвинь|перенеси|передвинь|перемести|двинь|поставь"_s;
    QString upVerbs = moveVerbs;
    upVerbs.replace(u"|поставь"_s, u"|подними|поставь"_s);
    QString downVerbs = moveVerbs;
    downVerbs.replace(u"|поставь"_s, u"|опусти|поставь"_s);
    EventPatterns patterns;
    patterns.emplace_back(VoiceLocalEvent::Full, intent(u"(на|во)\\s+весь\\s+экран|разверн"_s));
    patterns.emplace_back(VoiceLocalEvent::Reset,
                          intent(u"верни|как\\s+было|обычн|сбрось|по\\s+умолчанию"_s));
    patterns.emplace_back(VoiceLocalEvent::Center, intent(u"центр"_s));
    patterns.emplace_back(VoiceLocalEvent::Left, intent(moveVerbs + u").*?(влево|левее|налево)"_s));
    patterns.emplace_back(VoiceLocalEvent::Right,
                          intent(moveVerbs + u").*?(вправо|правее|направо)"_s));
    patterns.emplace_back(VoiceLocalEvent::Up, intent(upVerbs + u").*?(вверх|выше|наверх)"_s));
    patterns.emplace_back(VoiceLocalEvent::Down, intent(downVerbs + u").*?(вниз|ниже)"_s));
    patterns.emplace_back(VoiceLocalEvent::Smaller,
                          intent(u"уменьш|меньше|поменьше|сожми|сузь|мельче"_s));
    patterns.emplace_back(VoiceLocalEvent::Wider,
                          intent(u"шире|пошире|растяни\\s+(в\\s+)?ширин"_s));
    patterns.emplace_back(VoiceLocalEvent::Taller,
                          intent(u"выше|повыше|длиннее|вытяни|растяни\\s+(в\\s+)?высот"_s));
    patterns.emplace_back(VoiceLocalEvent::Larger,
                          intent(u"расшир|увелич|больше|побольше|крупнее|растяни"_s));
    return patterns;
}

const EventPatterns &eventPatterns()
{
    static const EventPatterns patterns = makeEventPatterns();
    return patterns;
}

using Cleanups = std::vector<std::pair<QRegularExpression, QString>>;

Cleanups makeCleanups()
{
    // Case-sensitive, like the addresses they look for.
    const auto options = QRegularExpression::UseUnicodePropertiesOption;
    Cleanups cleanups;
    cleanups.emplace_back(QRegularExpression(u"```[\\s\\S]*?```"_s, options), u" "_s);
    cleanups.emplace_back(QRegularExpression(u"[*_`#>|]"_s, options), u" "_s);
    cleanups.emplace_back(QRegularExpression(u"\\[([^\\]]+)\\]\\([^)]+\\)"_s, options), u"\\1"_s);
    cleanups.emplace_back(QRegularExpression(u"https?://\\S+"_s, options), u" ссылка "_s);
    cleanups.emplace_back(QRegularExpression(u"\\s+"_s, options), u" "_s);
    cleanups.emplace_back(QRegularExpression(u"\\s+([,.;:!?…])"_s, options), u"\\1"_s);
    for (auto &[pattern, replacement] : cleanups)
        pattern.optimize();
    return cleanups;
}

const Cleanups &cleanups()
{
    static const Cleanups list = makeCleanups();
    return list;
}

} // namespace

bool matches(const QRegularExpression &pattern, QStringView text)
{
    return pattern.match(text).hasMatch();
}

bool isActionRequest(QStringView text)
{
    return matches(actionPattern(), text);
}

bool isExplainRequest(QStringView text)
{
    return matches(explainPattern(), text);
}

bool isAboutQuestion(QStringView text)
{
    return matches(aboutPattern(), text);
}

bool isCloseCommand(QStringView text)
{
    return matches(closePattern(), text);
}

std::optional<VoiceLocalEvent> windowEvent(QStringView text)
{
    if (!matches(windowWordPattern(), text))
        return std::nullopt;
    for (const auto &[event, pattern] : eventPatterns()) {
        if (matches(pattern, text))
            return event;
    }
    return std::nullopt;
}

bool isSimpleCommand(QStringView text)
{
    return VoiceText::words(text).size() <= 6 && !matches(joinerPattern(), text);
}

QString clean(QStringView text)
{
    QString result = text.toString();
    for (const auto &[pattern, replacement] : cleanups())
        result.replace(pattern, replacement);
    return VoiceText::trimmed(result);
}

} // namespace velmorix::chat::VoicePhrases
