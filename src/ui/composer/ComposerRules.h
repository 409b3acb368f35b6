#pragma once

#include "ui/composer/ComposerContext.h"
#include "ui/composer/FolderState.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What the composer shows and writes, as pure functions of its context and inputs: the views
// only draw these.
namespace velmorix::ui::composer {

// The palette roles the composer's controls are tinted with.
enum class ColorRole { primaryText, secondaryText, faintText, accentText, warning, danger };

// The design palette's name of a role (`Theme.palette[name]`).
QString paletteName(ColorRole role);

// The face of a strip control: symbol, title, tint and help text.
struct StripFace
{
    QString systemImage;
    QString title;
    ColorRole tint = ColorRole::primaryText;
    QString help;

    friend bool operator==(const StripFace &, const StripFace &) = default;
};

// One entry of the folder menu.
struct FolderMenuItem
{
    enum class Kind { folder, divider, noFolder, otherFolder };

    Kind kind = Kind::folder;
    QString text;
    bool checked = false;
    // The folder a `folder` entry chooses.
    QString folderID;

    friend bool operator==(const FolderMenuItem &, const FolderMenuItem &) = default;
};

// One entry of the permission-mode menu.
struct ModeMenuItem
{
    PermissionMode mode = PermissionMode::ask;
    QString title;
    // A checkmark on the current mode, the mode's own symbol on the others.
    QString systemImage;
    bool checked = false;

    friend bool operator==(const ModeMenuItem &, const ModeMenuItem &) = default;
};

// The folder help shown wherever no particular folder is in view.
QString generalFolderHelp();
QString defaultFolderHelp(const QString &path);

// The chosen folder, only while the work happens on this computer.
std::optional<ComposerContext::Folder> activeFolder(const ComposerContext &context);
FolderState folderState(const ComposerContext &context);
// Whether the strip band above the card shows at all.
bool showsStrip(const ComposerContext &context);
// Whether the permission-mode menu shows: a folder on this computer is in effect, and the chat
// does not work elsewhere. A cloud chat never offers it: the only folder in effect there would
// be this computer's default folder, whose mode is not the cloud machine's business.
bool showsModeMenu(const ComposerContext &context);
bool isDefaultFolderInEffect(const ComposerContext &context);

StripFace folderMenuFace(const ComposerContext &context);
QList<FolderMenuItem> folderMenuItems(const ComposerContext &context);
StripFace modeMenuFace(const ComposerContext &context);
QList<ModeMenuItem> modeMenuItems(const ComposerContext &context);

// The model the model button shows: the chosen one, else the first offered.
std::optional<ComposerContext::ModelChoice> shownModel(const ComposerContext &context);

// The writes of the composer's menus, each one whole context.
ComposerContext choosingFolder(ComposerContext context, const QString &folderID);
ComposerContext clearingFolder(ComposerContext context);
ComposerContext choosingMode(ComposerContext context, PermissionMode mode);
ComposerContext choosingModel(ComposerContext context, const QString &modelID);
ComposerContext switchingMasking(ComposerContext context, bool isOn);
// Whether choosing `mode` asks for the full-access confirmation before it is written.
bool needsConfirmation(const ComposerContext &context, PermissionMode mode);

// The full-access confirmation's message; the closing sentence applies to the default folder.
QString fullAccessMessage(bool isDefaultFolder);

// The draft has something to send: visible text, or an attachment.
bool hasContent(const QString &text, qsizetype attachmentCount);
// Whether the text holds anything besides white space and line breaks.
bool isBlank(const QString &text);

// What the composer's two changing slots hold.
struct ComposerSlots
{
    enum class Input { textField, dictationStrip };
    enum class Action { send, stop, none };

    Input input = Input::textField;
    Action action = Action::send;
    bool isSendEnabled = false;

    friend bool operator==(const ComposerSlots &, const ComposerSlots &) = default;
};

struct ComposerState
{
    QString text;
    qsizetype attachmentCount = 0;
    bool isRunning = false;
    bool isAwaitingAnswer = false;
    bool isDictating = false;
};

bool showsStop(const ComposerState &state);
bool canDictate(const ComposerState &state);
ComposerSlots composerSlots(const ComposerState &state);
// Whether Return in the text field sends.
bool submits(const ComposerState &state);

} // namespace velmorix::ui::composer
