#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <cstdint>

struct xcb_connection_t;

namespace velmorix::app {

// What a test reads of the top-level windows on an X display, and the one thing it does to
// them: ask a window to close, as a window manager's close button does.
class XWindows
{
public:
    struct Window
    {
        uint32_t id = 0;
        QString title;
        bool viewable = false;
        QSize size;
        // From WM_NORMAL_HINTS; empty when the window sets none.
        QSize minimumSize;
    };

    explicit XWindows(const QByteArray &display);
    ~XWindows();
    XWindows(const XWindows &) = delete;
    XWindows &operator=(const XWindows &) = delete;

    bool isConnected() const;
    // The root window's children.
    QList<Window> topLevel() const;
    // Sends WM_DELETE_WINDOW.
    void requestClose(uint32_t window) const;

private:
    uint32_t atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
};

} // namespace velmorix::app
