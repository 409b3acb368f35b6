#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// The pictures shown for a chat model, chosen by the prefix of its identifier. The program
// carries stand-ins of its own drawing for each (on each piece's canvas, in its colours), not
// the vendors' artwork.
enum class ModelArtwork {
    automatic,
    chatGPT,
    dallE,
    claude,
    gemini,
    grok,
    deepSeek,
    gigaChat,
    yandexGPT,
    mistral,
    qwen,
    seedream,
    kling,
    flux,
    ideogram,
    runway,
    file,
    kimi,
};

namespace artwork {

// The first artwork whose identifier prefix `modelID` begins with (exact, case-sensitive).
std::optional<ModelArtwork> lookup(const QString &modelID);

// The piece's name, also its key in the image cache.
QString rawName(ModelArtwork artwork);
std::optional<ModelArtwork> fromRawName(const QString &name);

// The SVG text to draw, tinted parts written as "currentColor"; none for the one bitmap piece.
std::optional<QByteArray> svg(ModelArtwork artwork);
// The base64 PNG text of the bitmap piece, drawn as a template in the tint; none for the others.
std::optional<QByteArray> pngBase64(ModelArtwork artwork);

// The lightning bolt of the price marks and the carnival mask of the masking switch.
QByteArray priceBoltSvg();
QByteArray maskSvg();

} // namespace artwork

} // namespace velmorix::ui
