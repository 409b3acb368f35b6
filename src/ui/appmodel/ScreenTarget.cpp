#include "ui/appmodel/ScreenTarget.h"

#include "ui/composer/ComposerContext.h"

namespace velmorix::ui {

ScreenTarget ScreenTarget::of(const ScreenChoice &choice, const std::optional<QString> &deviceID)
{
    ScreenTarget target;
    if (!deviceID)
        return target;
    if (choice.state == ScreenChoice::State::available && choice.isOn)
        target.screenDeviceID = deviceID;
    if (choice.offReason) {
        if (const auto reason = chat::fromWire<chat::ScreenOffMark::Reason>(*choice.offReason))
            target.screenOff = chat::ScreenOffMark{*deviceID, *reason};
    }
    return target;
}

} // namespace velmorix::ui
