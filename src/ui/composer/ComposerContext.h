#pragma once

#include "ui/composer/ExecutionPlace.h"
#include "ui/composer/PermissionMode.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// The composer's masking switch: whether the user may switch it, whether masking is on, and the
// text of the last failure to store the choice.
struct MaskingChoice
{
    bool isAvailable = false;
    bool isOn = true;
    std::optional<QString> failure;

    // The choice whenever the user may not switch masking: not available, on.
    static MaskingChoice locked() { return {}; }

    friend bool operator==(const MaskingChoice &, const MaskingChoice &) = default;
};

// The screen-control chip of the composer's strip; screen control fills it.
struct ScreenChoice
{
    enum class State { unavailable, hidden, available };

    // "unavailable", "hidden" or "available", as the views name the states.
    static QString name(State state);
    static std::optional<State> stateNamed(QStringView name);

    State state = State::hidden;
    // Why screen control cannot be used, while unavailable.
    QString hint;
    bool isOn = false;
    std::optional<QString> offReason;

    friend bool operator==(const ScreenChoice &, const ScreenChoice &) = default;
};

// What a chat's composer offers and what the user chose for the next message. The owner
// assembles it on every read and applies what is written back; the composer keeps no copy.
struct ComposerContext
{
    struct Folder
    {
        QString id;
        QString name;
        QString path;

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    struct ModelChoice
    {
        QString id;
        QString name;
        std::optional<int> priceTier;

        friend bool operator==(const ModelChoice &, const ModelChoice &) = default;
    };

    QList<Folder> folders;
    std::optional<QString> folderID;
    ExecutionPlace place = ExecutionPlace::conversation;
    PermissionMode mode = PermissionMode::ask;
    QList<ExecutionPlace> availablePlaces;
    QList<PermissionMode> availableModes;
    bool canChangePlace = false;
    bool isLocalWorkAvailable = false;
    std::optional<QString> localWorkHint;
    QList<ModelChoice> models;
    std::optional<QString> modelID;
    ScreenChoice screen;
    MaskingChoice masking = MaskingChoice::locked();
    // The default working folder's path as the user should read it.
    std::optional<QString> defaultFolderPath;

    // The listed folder whose id is `folderID`.
    std::optional<Folder> selectedFolder() const;
    std::optional<QString> selectedFolderName() const;
    std::optional<QString> selectedFolderPath() const;
    // The folder an agent action would use: the chosen one on this computer, else the default
    // folder (the empty id) when there is one.
    std::optional<QString> effectiveFolderID() const;

    friend bool operator==(const ComposerContext &, const ComposerContext &) = default;
};

} // namespace velmorix::ui
