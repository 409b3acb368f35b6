#pragma once

#include "desktop/hotkeys/HotKeyBackend.h"

#include <QtCore/QByteArray>

#include <memory>
#include <vector>

namespace velmorix::desktop {

// Global keys as passive key grabs on the root window of an X11 display, over a connection of
// its own (independent of how the windows are drawn). Each key is grabbed with every
// combination of Caps Lock and Num Lock, so it works whatever their state; a grab another client
// holds is reported as taken.
class X11HotKeyBackend final : public HotKeyBackend
{
public:
    // display: an X display name, empty for $DISPLAY. None when no X server answers.
    static std::unique_ptr<X11HotKeyBackend> connect(const QByteArray &display = {});
    ~X11HotKeyBackend() override;

    QCoro::Task<std::optional<GlobalHotKey::Refusal>>
    registerKey(std::uint32_t identifier, KeyCombination combination, QString description) override;

private:
    struct Display;
    struct Grab;

    explicit X11HotKeyBackend(std::unique_ptr<Display> display);
    std::optional<GlobalHotKey::Refusal> grab(std::uint32_t identifier,
                                              const KeyCombination &combination);
    void readEvents();

    std::unique_ptr<Display> m_display;
    std::vector<Grab> m_grabs;
};

} // namespace velmorix::desktop
