#include "ui/appmodel/ScreenTarget.h"

#include "ui/composer/ComposerContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using State = ScreenChoice::State;
using Reason = chat::ScreenOffMark::Reason;

TEST(ScreenTargetTest, TheDeviceIsTargetedOnlyWhileScreenControlIsAvailableAndOn)
{
    const std::optional<QString> device = u"dev-1"_s;
    struct Case
    {
        const char *name;
        ScreenChoice choice;
        std::optional<QString> deviceID;
        ScreenTarget target;
    };
    const Case cases[] = {
        {"available and on", {State::available, {}, true, std::nullopt}, device, {device, {}}},
        {"available, switched off in this chat",
         {State::available, {}, false, u"chat_off"_s},
         device,
         {{}, chat::ScreenOffMark{u"dev-1"_s, Reason::ChatOff}}},
        {"no applications allowed",
         {State::unavailable, u"Нет разрешённых приложений"_s, false, u"no_apps"_s},
         device,
         {{}, chat::ScreenOffMark{u"dev-1"_s, Reason::NoApps}}},
        {"switched off in the settings",
         {State::hidden, {}, false, u"settings_off"_s},
         device,
         {{}, chat::ScreenOffMark{u"dev-1"_s, Reason::SettingsOff}}},
        // A switch left on while screen control is not available targets nothing.
        {"on but unavailable",
         {State::unavailable, u"Нет доступа"_s, true, std::nullopt},
         device,
         {}},
        {"on but hidden", {State::hidden, {}, true, std::nullopt}, device, {}},
        {"off without a reason", {State::available, {}, false, std::nullopt}, device, {}},
        {"unknown reason", {State::available, {}, false, u"Chat_Off"_s}, device, {}},
        // Before this computer is registered there is nothing to target or mark.
        {"no device", {State::available, {}, true, u"chat_off"_s}, std::nullopt, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenTarget::of(c.choice, c.deviceID), c.target) << c.name;
}

} // namespace
} // namespace velmorix::ui
