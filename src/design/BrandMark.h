#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QStringView>
#include <QtGui/QPainterPath>

namespace velmorix::design {

// The brand glyph: one path in a 32 x 21 design box, fitted into any rectangle with its aspect
// ratio kept and centred. The caller picks the colour and the fill rule.
namespace BrandMark {

inline constexpr QSizeF designSize{32, 21};

// The mark's path, parsed once from the brand's path text.
const QPainterPath &outline();
// The outline scaled by min(height / 21, width / 32) and centred in rect.
QPainterPath fitted(const QRectF &rect);

// Reads an SVG-style path of the absolute commands M, L, H, V, C and Z; it never fails: an
// unreadable number, a number after Z, any other command letter or the end of the text ends the
// parse with the path built so far.
QPainterPath parsePath(QStringView text);

} // namespace BrandMark

} // namespace velmorix::design
