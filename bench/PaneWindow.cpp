#include "bench/PaneWindow.h"

#include "ui/conversation/ConversationRowList.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtQml/QQmlComponent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickRenderTarget>
#include <QtQuick/QQuickWindow>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace velmorix::bench {

namespace {

double realProperty(const QQuickItem &item, const char *name)
{
    return item.property(name).toDouble();
}

// Everything in the list's content but its header and footer is a row's delegate, in use or
// kept for reuse.
bool isRowDelegate(const QQuickItem &list, const QQuickItem *item)
{
    return item != list.property("headerItem").value<QQuickItem *>() &&
           item != list.property("footerItem").value<QQuickItem *>();
}

} // namespace

// Nothing is stored under this suite and no desktop answers, so the look is the light one.
PaneWindow::PaneWindow() : m_appearance(u"velmorix.bench.pane"_s, nullptr, false)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_control = std::make_unique<QQuickRenderControl>();
    design::Appearance::install(m_engine, m_appearance);
    m_engine.addImportPath(u"qrc:/qt/qml"_s);
    m_window = std::make_unique<QQuickWindow>(m_control.get());
    m_window->setGeometry(0, 0, size.width(), size.height());
    // The software renderer needs no graphics device, so the control is not initialised.
    m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&m_image));

    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Velmorix.UI.Conversation\nConversationView {}\n",
                      QUrl(u"qrc:/velmorix/bench/Pane.qml"_s));
    m_pane.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!m_pane) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return;
    }
    m_pane->setParentItem(m_window->contentItem());
    m_pane->setSize(size);
    m_list = m_pane->findChild<QQuickItem *>(u"list"_s);
}

PaneWindow::~PaneWindow()
{
    // The pane goes before its window, and the window before the engine it was made with.
    m_pane.reset();
    m_window.reset();
}

void PaneWindow::setRows(ui::ConversationRowList *rows)
{
    m_pane->setProperty("rows", QVariant::fromValue(rows));
}

void PaneWindow::render()
{
    m_control->polishItems();
    m_control->beginFrame();
    m_control->sync();
    m_control->render();
    m_control->endFrame();
}

void PaneWindow::settle()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 800) {
        QCoreApplication::processEvents();
        render();
        QThread::msleep(8);
    }
}

bool PaneWindow::drewSomething() const
{
    const QRgb first = m_image.pixel(0, 0);
    for (int y = 0; y < m_image.height(); y += 7) {
        for (int x = 0; x < m_image.width(); x += 3) {
            if (m_image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

bool PaneWindow::atEnd() const
{
    const double end = realProperty(*m_list, "originY") + realProperty(*m_list, "contentHeight") +
                       realProperty(*m_list, "bottomMargin");
    return std::abs(realProperty(*m_list, "contentY") + m_list->height() - end) < 1;
}

bool PaneWindow::following() const
{
    return m_pane->property("following").toBool();
}

std::string PaneWindow::where() const
{
    return QStringLiteral("contentY %1, originY %2, contentHeight %3, height %4, following %5")
        .arg(realProperty(*m_list, "contentY"))
        .arg(realProperty(*m_list, "originY"))
        .arg(realProperty(*m_list, "contentHeight"))
        .arg(m_list->height())
        .arg(following())
        .toStdString();
}

double PaneWindow::top() const
{
    return realProperty(*m_list, "originY") - realProperty(*m_list, "topMargin");
}

int PaneWindow::delegatesMade() const
{
    auto *content = m_list->property("contentItem").value<QQuickItem *>();
    int made = 0;
    for (const QQuickItem *child : content->childItems())
        made += isRowDelegate(*m_list, child) ? 1 : 0;
    return made;
}

int PaneWindow::rowsInViewAndCache() const
{
    const double cache = realProperty(*m_list, "cacheBuffer");
    const double from = realProperty(*m_list, "contentY") - cache;
    const double to = realProperty(*m_list, "contentY") + m_list->height() + cache;
    const int count = m_list->property("count").toInt();
    int rows = 0;
    for (int index = 0; index < count; ++index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(m_list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
        if (item && item->y() < to && item->y() + item->height() > from)
            ++rows;
    }
    return rows;
}

} // namespace velmorix::bench
