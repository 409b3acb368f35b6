#include "tests/app/support/XWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmorix::app {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// WM_SIZE_HINTS: flags, then x, y, width, height, min width, min height, …; PMinSize = 16.
constexpr uint32_t minimumSizeFlag = 16;

} // namespace

XWindows::XWindows(const QByteArray &display)
{
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XWindows::~XWindows()
{
    xcb_disconnect(m_connection);
}

bool XWindows::isConnected() const
{
    return m_root != 0;
}

uint32_t XWindows::atom(const char *name) const
{
    auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

QList<XWindows::Window> XWindows::topLevel() const
{
    QList<Window> windows;
    if (!isConnected())
        return windows;
    auto tree =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Window window;
        window.id = children[i];
        auto name = owned(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window.id, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                   nullptr));
        if (name) {
            window.title =
                QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                                  xcb_get_property_value_length(name.get()));
        }
        auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window.id), nullptr));
        window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        auto geometry = owned(xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, window.id), nullptr));
        if (geometry)
            window.size = QSize(geometry->width, geometry->height);
        auto hints = owned(xcb_get_property_reply(m_connection,
                                                  xcb_get_property(m_connection, 0, window.id,
                                                                   XCB_ATOM_WM_NORMAL_HINTS,
                                                                   XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                                                  nullptr));
        if (hints && xcb_get_property_value_length(hints.get()) >= 7 * 4) {
            const auto *fields = static_cast<const uint32_t *>(xcb_get_property_value(hints.get()));
            if (fields[0] & minimumSizeFlag)
                window.minimumSize = QSize(int(fields[5]), int(fields[6]));
        }
        windows.append(window);
    }
    return windows;
}

void XWindows::requestClose(uint32_t window) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

} // namespace velmorix::app
