#include "design/Symbol.h"

#include "design/SymbolTable.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcSymbol, "velmorix.design.symbol")

// Stroke widths on the icons' 24-unit grid; the set is drawn at 2.
std::optional<QByteArray> strokeWidth(const QString &weight)
{
    if (weight == u"ultralight")
        return "1"_ba;
    if (weight == u"light")
        return "1.5"_ba;
    if (weight == u"regular")
        return "2"_ba;
    if (weight == u"medium")
        return "2.25"_ba;
    if (weight == u"semibold")
        return "2.5"_ba;
    if (weight == u"bold")
        return "2.75"_ba;
    return std::nullopt;
}

} // namespace

Symbol::Symbol(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size * 1.2, m_size * 1.2);
}

Symbol::~Symbol() = default;

QByteArray Symbol::svgFor(const QString &name, const QColor &color, const QString &weight)
{
    const auto path = SymbolTable::builtIn().resourcePath(name);
    const auto stroke = strokeWidth(weight);
    if (!path || !stroke)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    svg.replace("stroke-width=\"2\"", QByteArray("stroke-width=\"" + *stroke + '"'));
    return svg;
}

void Symbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    reload();
    Q_EMIT nameChanged();
}

void Symbol::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    reload();
    Q_EMIT colorChanged();
}

void Symbol::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(m_size * 1.2, m_size * 1.2);
    Q_EMIT sizeChanged();
}

void Symbol::setWeight(const QString &weight)
{
    if (weight == m_weight)
        return;
    m_weight = weight;
    reload();
    Q_EMIT weightChanged();
}

void Symbol::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    reload();
}

void Symbol::reload()
{
    // Properties set while the item is being created load the file once, at completion.
    if (!isComponentComplete())
        return;
    m_renderer.reset();
    if (!m_name.isEmpty()) {
        const QByteArray svg = svgFor(m_name, m_color, m_weight);
        if (svg.isEmpty())
            qCWarning(lcSymbol) << "no symbol named" << m_name << "in weight" << m_weight;
        else
            m_renderer = std::make_unique<QSvgRenderer>(svg);
    }
    update();
}

void Symbol::paint(QPainter *painter)
{
    if (!m_renderer || !m_renderer->isValid())
        return;
    const qreal side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setOpacity(m_color.alphaF());
    m_renderer->render(painter, box);
}

} // namespace velmorix::design
