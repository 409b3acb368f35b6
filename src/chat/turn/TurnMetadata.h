#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// Why screen control is not offered on a device for a turn.
struct ScreenOffMark
{
    enum class Reason { ChatOff, NoApps, SettingsOff };

    QString deviceID;
    Reason reason = Reason::ChatOff;

    friend bool operator==(const ScreenOffMark &, const ScreenOffMark &) = default;
};

template <>
struct WireNames<ScreenOffMark::Reason>
{
    static constexpr std::array<std::u16string_view, 3> names{u"chat_off", u"no_apps",
                                                              u"settings_off"};
};

// The flags and targets of one turn, sent as the request's "metadata" object.
struct TurnMetadata
{
    bool isMaskingEnabled = false;
    bool isWebSearchEnabled = false;
    std::optional<QString> projectID;
    std::optional<QString> workspaceID;
    std::optional<QString> agentID;
    // The question or media pause this message answers.
    std::optional<QString> interruptID;
    QStringList excludedMediaModels;
    std::optional<QString> screenDeviceID;
    std::optional<ScreenOffMark> screenOff;
    std::optional<QString> shellDeviceID;
    std::optional<QString> shellFolderID;

    // Only absent members are left out: a present empty string is sent as it is.
    JSONValue jsonValue() const;

    friend bool operator==(const TurnMetadata &, const TurnMetadata &) = default;
};

} // namespace velmorix::chat
