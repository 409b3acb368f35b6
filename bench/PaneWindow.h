#pragma once

#include "design/Appearance.h"

#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickRenderControl>

#include <memory>
#include <string>

class QQuickItem;
class QQuickWindow;

namespace velmorix::ui {
class ConversationRowList;
}

namespace velmorix::bench {

// The chat pane in a Qt Quick window of 800x1000 in the light look, drawn only when the
// benchmark says so: the window is driven by a render control with Qt Quick's software renderer
// into an image, so no frame is made behind the benchmark's back and each one really paints.
class PaneWindow
{
public:
    static constexpr QSize size{800, 1000};

    PaneWindow();
    ~PaneWindow();
    PaneWindow(const PaneWindow &) = delete;
    PaneWindow &operator=(const PaneWindow &) = delete;

    // The pane and its list were made.
    bool isReady() const { return m_list != nullptr; }
    void setRows(ui::ConversationRowList *rows);
    // One frame: polishes the items, synchronises the scene and renders it.
    void render();
    // Renders frames while the event loop runs for a while, so that the pane's fades end.
    void settle();
    // The last frame has more than one colour in it.
    bool drewSomething() const;

    QQuickItem &list() const { return *m_list; }
    // The list's content is scrolled to its end.
    bool atEnd() const;
    bool following() const;
    // Where the list is scrolled, for messages.
    std::string where() const;
    // The top the list's content can be scrolled to.
    double top() const;
    // The row delegates the list holds, in use or kept for reuse.
    int delegatesMade() const;
    // The rows the list has to hold: those on screen or within its cache buffer.
    int rowsInViewAndCache() const;

private:
    // Made after the software renderer is chosen, which must come first.
    std::unique_ptr<QQuickRenderControl> m_control;
    design::Appearance m_appearance;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_pane;
    QQuickItem *m_list = nullptr;
    QImage m_image;
};

} // namespace velmorix::bench
