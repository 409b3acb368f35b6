#include "ui/composer/ModelArtwork.h"

#include "ui/composer/IconImageCache.h"
#include "ui/composer/ModelPickerNavigation.h"
#include "ui/composer/ModelText.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(ModelArtwork, IdentifierPrefixesPickTheFirstMatchingArtwork)
{
    const struct
    {
        const char16_t *id;
        std::optional<ModelArtwork> artwork;
    } cases[] = {
        {u"openai/gpt-image-1.5", ModelArtwork::chatGPT},
        {u"gpt-4o-mini", ModelArtwork::chatGPT},
        {u"dall-e-3", ModelArtwork::dallE},
        {u"google/gemini-3-pro", ModelArtwork::gemini},
        {u"googleplex", ModelArtwork::gemini},
        {u"anthropic/claude-opus", ModelArtwork::claude},
        {u"sber/gigachat-max", ModelArtwork::gigaChat},
        {u"GigaChat-2-Pro", ModelArtwork::gigaChat},
        {u"gigachat-2-pro", std::nullopt},
        {u"yandexgpt/latest", ModelArtwork::yandexGPT},
        {u"yandex-art", ModelArtwork::yandexGPT},
        {u"alibaba/qwen-max", ModelArtwork::qwen},
        {u"prunaai/wan-2.2", ModelArtwork::qwen},
        {u"bytedance/seedream-4", ModelArtwork::seedream},
        {u"kwaivgi/kling-v2", ModelArtwork::kling},
        {u"black-forest-labs/flux-1.1", ModelArtwork::flux},
        {u"ideogram-ai/ideogram-v3", ModelArtwork::ideogram},
        {u"runwayml/gen-4.5", ModelArtwork::runway},
        {u"arena-model", ModelArtwork::file},
        {u"moonshotai/kimi-k2", ModelArtwork::kimi},
        {u"x-ai/grok-4", ModelArtwork::grok},
        {u"deepseek/deepseek-r1", ModelArtwork::deepSeek},
        {u"mistralai/mistral-large", ModelArtwork::mistral},
        {u"qwen/qwen3-coder", ModelArtwork::qwen},
        {u"auto", ModelArtwork::automatic},
        {u"automatic-router-v2", ModelArtwork::automatic},
        // Plain prefix test on the identifier as given: no trimming, lower-casing or splitting.
        {u" gpt-4o", std::nullopt},
        {u"OpenAI/gpt-4o", std::nullopt},
        {u"meta-llama/llama-4", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(artwork::lookup(QString::fromUtf16(c.id)), c.artwork)
            << QString::fromUtf16(c.id).toStdString();
}

TEST(ModelArtwork, EveryPieceDrawsFromItsOwnCanvas)
{
    for (int i = 0; i <= int(ModelArtwork::kimi); ++i) {
        const auto piece = ModelArtwork(i);
        const QString name = artwork::rawName(piece);
        EXPECT_EQ(artwork::fromRawName(name), piece);
        IconImageCache cache;
        const auto image =
            cache.image(name, artwork::svg(piece), artwork::pngBase64(piece), u"#112233"_s);
        ASSERT_NE(image, nullptr) << name.toStdString();
        EXPECT_EQ(image->isTemplate(), piece == ModelArtwork::runway) << name.toStdString();
    }
    EXPECT_EQ(ArtworkImage::fromSvg(artwork::priceBoltSvg())->naturalSize(),
              QSizeF(8.20838, 12.0204));
    EXPECT_EQ(ArtworkImage::fromSvg(artwork::maskSvg())->naturalSize(), QSizeF(576, 512));
    EXPECT_EQ(ArtworkImage::fromSvg(*artwork::svg(ModelArtwork::mistral))->naturalSize(),
              QSizeF(36, 25));
    // The white parts of this piece take the tint.
    EXPECT_FALSE(artwork::svg(ModelArtwork::ideogram)->contains(R"(fill="white")"));
}

TEST(IconImageCache, TintedArtworkIsKeptPerColourAndOtherArtworkOnce)
{
    IconImageCache cache;
    const auto svg = [](ModelArtwork piece) { return artwork::svg(piece); };
    const auto blue = cache.image(u"chatGPT"_s, svg(ModelArtwork::chatGPT), {}, u"#0000FF"_s);
    cache.image(u"chatGPT"_s, svg(ModelArtwork::chatGPT), {}, u"#FF0000"_s);
    EXPECT_EQ(cache.image(u"chatGPT"_s, svg(ModelArtwork::chatGPT), {}, u"#0000FF"_s), blue);
    cache.image(u"dallE"_s, svg(ModelArtwork::dallE), {}, u"#0000FF"_s);
    cache.image(u"dallE"_s, svg(ModelArtwork::dallE), {}, u"#FF0000"_s);
    // The bitmap piece is a template: its colour is applied when drawn, not kept.
    cache.image(u"runway"_s, {}, artwork::pngBase64(ModelArtwork::runway), u"#0000FF"_s);
    cache.image(u"runway"_s, {}, artwork::pngBase64(ModelArtwork::runway), u"#FF0000"_s);
    EXPECT_EQ(cache.size(), 4);
    EXPECT_TRUE(cache.contains(u"chatGPT|#0000FF"_s));
    EXPECT_TRUE(cache.contains(u"chatGPT|#FF0000"_s));
    EXPECT_TRUE(cache.contains(u"dallE"_s));
    EXPECT_TRUE(cache.contains(u"runway"_s));

    // Nothing usable is not kept.
    EXPECT_EQ(cache.image(u"broken"_s, "<svg"_ba, {}, u"#000000"_s), nullptr);
    EXPECT_EQ(cache.image(u"noise"_s, {}, "@@not base64@@"_ba, u"#000000"_s), nullptr);
    EXPECT_EQ(cache.image(u"none"_s, {}, {}, u"#000000"_s), nullptr);
    EXPECT_EQ(cache.size(), 4);
}

TEST(IconImageCache, HexColourKeepsTranslucencySoAnUnfilledMarkStaysFaint)
{
    EXPECT_EQ(hexColor(QColor(0x1F, 0x22, 0x25)), u"#1F2225"_s);
    EXPECT_EQ(hexColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f)), u"#8040FF"_s);
    EXPECT_EQ(hexColor(QColor()), u"#808080"_s);
    QColor faint(Qt::black);
    faint.setAlphaF(0.13f);
    EXPECT_EQ(hexColor(faint), u"#00000021"_s);

    // Drawn, the translucent tint stays translucent: the opaque form would look filled.
    IconImageCache cache;
    const auto image = cache.image(u"priceBolt"_s, artwork::priceBoltSvg(), {}, hexColor(faint));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(cache.contains(u"priceBolt|#00000021"_s));
    QImage canvas(82, 120, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    image->paint(painter, canvas.rect(), false, faint);
    painter.end();
    const QColor middle = canvas.pixelColor(41, 60);
    EXPECT_NEAR(middle.alpha(), 33, 2);
}

TEST(ModelText, PriceMarksAndDescription)
{
    const struct
    {
        std::optional<int> tier;
        int filled;
        std::optional<QString> description;
    } cases[] = {
        {std::nullopt, 0, std::nullopt},
        {0, 0, std::nullopt},
        {-1, 0, std::nullopt},
        {1, 1, u"Ориентировочная стоимость: 1 из 3"_s},
        {2, 2, u"Ориентировочная стоимость: 2 из 3"_s},
        {3, 3, u"Ориентировочная стоимость: 3 из 3"_s},
        {7, 3, u"Ориентировочная стоимость: 3 из 3"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modeltext::filledMarks(c.tier), c.filled) << c.tier.value_or(-99);
        EXPECT_EQ(modeltext::priceDescription(c.tier), c.description) << c.tier.value_or(-99);
    }
}

TEST(ModelText, DisplayNameDropsAVendorBeforeTheColon)
{
    const QString fallback = u"openai/gpt-5"_s;
    const struct
    {
        std::optional<QString> name;
        QString expected;
    } cases[] = {
        {u"  OpenAI: GPT-5  "_s, u"GPT-5"_s},
        {u"Anthropic:Claude Opus"_s, u"Claude Opus"_s},
        {u"Vendor: Model: Pro"_s, u"Model: Pro"_s},
        {u":GPT-5"_s, u":GPT-5"_s},
        {u" OpenAI: "_s, u"OpenAI:"_s},
        {u"OpenAI:  \u2028GPT"_s, u"OpenAI:  \u2028GPT"_s},
        {u"OpenAI:\nGPT-5"_s, u"OpenAI:\nGPT-5"_s},
        {u"GPT-5"_s, u"GPT-5"_s},
        {u""_s, fallback},
        {u" \n\t "_s, fallback},
        {std::nullopt, fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modeltext::modelDisplayName(c.name, fallback), c.expected)
            << c.name.value_or(u"<none>"_s).toStdString();
}

TEST(ModelPickerNavigation, HighlightStartsAtTheModelInUseAndMovesWithoutWrapping)
{
    const QStringList ids{u"a"_s, u"b"_s, u"c"_s};
    EXPECT_EQ(modelpicker::initialHighlight(ids, std::nullopt), u"a"_s);
    EXPECT_EQ(modelpicker::initialHighlight(ids, u"b"_s), u"b"_s);
    // An unlisted model in use stays the highlight: Return picks it before any arrow.
    EXPECT_EQ(modelpicker::initialHighlight(ids, u"zzz"_s), u"zzz"_s);
    EXPECT_EQ(modelpicker::initialHighlight({}, std::nullopt), std::nullopt);

    const struct
    {
        std::optional<QString> from;
        int delta;
        std::optional<QString> to;
    } steps[] = {
        {std::nullopt, 1, u"a"_s}, {std::nullopt, -1, u"c"_s}, {u"zzz"_s, 1, u"a"_s},
        {u"zzz"_s, -1, u"c"_s},    {u"a"_s, 1, u"b"_s},        {u"b"_s, -1, u"a"_s},
        {u"a"_s, -1, u"a"_s},      {u"c"_s, 1, u"c"_s},
    };
    for (const auto &s : steps)
        EXPECT_EQ(modelpicker::step(ids, s.from, s.delta), s.to)
            << s.from.value_or(u"<none>"_s).toStdString() << " " << s.delta;
    EXPECT_EQ(modelpicker::step({}, std::nullopt, 1), std::nullopt);
}

} // namespace
} // namespace velmorix::ui
