#include "design/BrandMark.h"

#include "design/PathScanner.h"

#include <QtGui/QTransform>

#include <algorithm>

namespace velmorix::design::BrandMark {

namespace {

// A V whose arms meet in a rounded point, with a diamond above the meeting point.
constexpr QStringView pathText =
    u"M0 0H9.2L16 12.1L22.8 0H32L20.2 19.3C19.3 20.4 17.8 21 16 21C14.2 21 12.7 20.4 11.8 19.3Z"
    u"M16 1.6L18.9 5.4L16 9.2L13.1 5.4Z";

} // namespace

const QPainterPath &outline()
{
    static const QPainterPath path = parsePath(pathText);
    return path;
}

QPainterPath fitted(const QRectF &rect)
{
    const qreal scale =
        std::min(rect.height() / designSize.height(), rect.width() / designSize.width());
    QTransform transform;
    transform.translate(rect.center().x() - designSize.width() * scale / 2,
                        rect.center().y() - designSize.height() * scale / 2);
    transform.scale(scale, scale);
    return transform.map(outline());
}

QPainterPath parsePath(QStringView text)
{
    PathScanner scanner{text.toString(), 0};
    QPainterPath path;
    QChar command = u'M';
    QPointF current(0, 0);
    while (true) {
        scanner.skipSeparators();
        if (scanner.atEnd())
            break;
        const QChar next = scanner.peek();
        if (next.isLetter() && next != u'e' && next != u'E') {
            command = next;
            ++scanner.index;
        } else if (command == u'Z') {
            break;
        }
        if (command == u'M') {
            const auto x = scanner.readNumber();
            const auto y = x ? scanner.readNumber() : std::nullopt;
            if (!y)
                break;
            current = QPointF(*x, *y);
            path.moveTo(current);
            command = u'L';
        } else if (command == u'L') {
            const auto x = scanner.readNumber();
            const auto y = x ? scanner.readNumber() : std::nullopt;
            if (!y)
                break;
            current = QPointF(*x, *y);
            path.lineTo(current);
        } else if (command == u'H') {
            const auto x = scanner.readNumber();
            if (!x)
                break;
            current.setX(*x);
            path.lineTo(current);
        } else if (command == u'V') {
            const auto y = scanner.readNumber();
            if (!y)
                break;
            current.setY(*y);
            path.lineTo(current);
        } else if (command == u'C') {
            double values[6];
            bool complete = true;
            for (double &value : values) {
                const auto number = scanner.readNumber();
                if (!number) {
                    complete = false;
                    break;
                }
                value = *number;
            }
            if (!complete)
                break;
            current = QPointF(values[4], values[5]);
            path.cubicTo(QPointF(values[0], values[1]), QPointF(values[2], values[3]), current);
        } else if (command == u'Z') {
            path.closeSubpath();
        } else {
            break;
        }
    }
    return path;
}

} // namespace velmorix::design::BrandMark
