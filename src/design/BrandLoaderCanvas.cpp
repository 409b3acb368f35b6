#include "design/BrandLoaderCanvas.h"

#include "design/BrandLoader.h"

#include <QtCore/QLoggingCategory>

#include <chrono>

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcLoader, "velmorix.design.loader")

double secondsSinceReference()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point reference = Clock::now();
    return std::chrono::duration<double>(Clock::now() - reference).count();
}

} // namespace

BrandLoaderCanvas::BrandLoaderCanvas(QQuickItem *parent) : AnimatedCanvas(parent)
{
    setImplicitSize(120, 60);
}

void BrandLoaderCanvas::setSize(const QString &size)
{
    if (size != u"large" && size != u"small") {
        qCWarning(lcLoader) << "not a loader size:" << size;
        return;
    }
    const bool small = size == u"small";
    if (small == m_small)
        return;
    m_small = small;
    if (m_small)
        setImplicitSize(50, 25);
    else
        setImplicitSize(120, 60);
    update();
    Q_EMIT sizeChanged();
}

void BrandLoaderCanvas::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

double BrandLoaderCanvas::frameTime() const
{
    if (const auto frozen = frozenTime())
        return *frozen;
    if (reduceMotion())
        return 0;
    return secondsSinceReference();
}

void BrandLoaderCanvas::paint(QPainter *painter)
{
    BrandLoader::drawFrame(*painter, width(), frameTime(), m_color);
}

} // namespace velmorix::design
