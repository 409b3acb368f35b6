#include "ui/composer/ModelArtwork.h"

#include <QtCore/QFile>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui::artwork {

namespace {

// Looked up first to last: a longer prefix that must win is listed before a shorter one that
// would match too.
constexpr std::array<std::pair<std::u16string_view, ModelArtwork>, 27> prefixes{{
    {u"auto", ModelArtwork::automatic},
    {u"openai", ModelArtwork::chatGPT},
    {u"gpt-", ModelArtwork::chatGPT},
    {u"dall-e", ModelArtwork::dallE},
    {u"anthropic", ModelArtwork::claude},
    {u"google", ModelArtwork::gemini},
    {u"x-ai", ModelArtwork::grok},
    {u"deepseek", ModelArtwork::deepSeek},
    {u"sber", ModelArtwork::gigaChat},
    {u"GigaChat", ModelArtwork::gigaChat},
    {u"yandexgpt", ModelArtwork::yandexGPT},
    {u"yandex", ModelArtwork::yandexGPT},
    {u"mistral", ModelArtwork::mistral},
    {u"qwen", ModelArtwork::qwen},
    {u"alibaba/qwen", ModelArtwork::qwen},
    {u"seedream", ModelArtwork::seedream},
    {u"bytedance/seedream", ModelArtwork::seedream},
    {u"kwaivgi/kling", ModelArtwork::kling},
    {u"kling", ModelArtwork::kling},
    {u"black-forest-labs/flux", ModelArtwork::flux},
    {u"flux", ModelArtwork::flux},
    {u"ideogram-ai/ideogram", ModelArtwork::ideogram},
    {u"ideogram", ModelArtwork::ideogram},
    {u"prunaai/wan", ModelArtwork::qwen},
    {u"runwayml", ModelArtwork::runway},
    {u"arena-model", ModelArtwork::file},
    {u"moonshotai", ModelArtwork::kimi},
}};

constexpr std::array<std::u16string_view, 18> names{
    u"auto",     u"chatGPT",  u"dallE",     u"claude",  u"gemini", u"grok",
    u"deepSeek", u"gigaChat", u"yandexGPT", u"mistral", u"qwen",   u"seedream",
    u"kling",    u"flux",     u"ideogram",  u"runway",  u"file",   u"kimi"};

QByteArray resource(const QString &fileName)
{
    QFile file(u":/velmorix/ui/composer/artwork/"_s + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<ModelArtwork> lookup(const QString &modelID)
{
    for (const auto &[prefix, artwork] : prefixes) {
        if (modelID.startsWith(QStringView(prefix)))
            return artwork;
    }
    return std::nullopt;
}

QString rawName(ModelArtwork artwork)
{
    return QStringView(names[std::size_t(artwork)]).toString();
}

std::optional<ModelArtwork> fromRawName(const QString &name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]) == name)
            return ModelArtwork(i);
    }
    return std::nullopt;
}

std::optional<QByteArray> svg(ModelArtwork artwork)
{
    if (artwork == ModelArtwork::runway)
        return std::nullopt;
    QByteArray text = resource(rawName(artwork) + u".svg"_s);
    // This piece is drawn white; its white takes the tint.
    if (artwork == ModelArtwork::ideogram)
        text.replace(R"(fill="white")", R"(fill="currentColor")");
    return text;
}

std::optional<QByteArray> pngBase64(ModelArtwork artwork)
{
    if (artwork != ModelArtwork::runway)
        return std::nullopt;
    return resource(u"runway.png.b64"_s).trimmed();
}

QByteArray priceBoltSvg()
{
    return resource(u"priceBolt.svg"_s);
}

QByteArray maskSvg()
{
    return resource(u"mask.svg"_s);
}

} // namespace velmorix::ui::artwork
