#include "desktop/hotkeys/HotKeyBackend.h"
#include "desktop/hotkeys/PortalHotKeyBackend.h"
#include "desktop/hotkeys/X11HotKeyBackend.h"

#include <QtCore/QByteArray>
#include <QtDBus/QDBusConnection>

namespace velmorix::desktop {

namespace {

// A Wayland session has no global key grabs; the user binds the command-line actions instead.
class UnavailableHotKeyBackend final : public HotKeyBackend
{
public:
    QCoro::Task<std::optional<GlobalHotKey::Refusal>> registerKey(std::uint32_t, KeyCombination,
                                                                  QString) override
    {
        co_return GlobalHotKey::Refusal::Unavailable;
    }
};

bool isX11Session()
{
    // Under Wayland an X11 grab sees keys only while an X11 window has the focus.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

QCoro::Task<std::unique_ptr<HotKeyBackend>> HotKeyBackend::forSession(QDBusConnection sessionBus)
{
    if (std::unique_ptr<HotKeyBackend> portal =
            co_await PortalHotKeyBackend::connect(std::move(sessionBus)))
        co_return portal;
    if (isX11Session()) {
        if (std::unique_ptr<HotKeyBackend> x11 = X11HotKeyBackend::connect())
            co_return x11;
    }
    co_return std::make_unique<UnavailableHotKeyBackend>();
}

} // namespace velmorix::desktop
