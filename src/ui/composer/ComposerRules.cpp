#include "ui/composer/ComposerRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui::composer {

QString paletteName(ColorRole role)
{
    switch (role) {
    case ColorRole::primaryText:
        return u"textPrimary"_s;
    case ColorRole::secondaryText:
        return u"textSecondary"_s;
    case ColorRole::faintText:
        return u"textTertiary"_s;
    case ColorRole::accentText:
        return u"accent"_s;
    case ColorRole::warning:
        return u"warning"_s;
    case ColorRole::danger:
        return u"danger"_s;
    }
    return u"textPrimary"_s;
}

QString generalFolderHelp()
{
    return u"Папка, с которой работает агент: менять файлы он может только в ней, читать — и за "
           u"её пределами, кроме хранилищ ключей и паролей."_s;
}

QString defaultFolderHelp(const QString &path)
{
    return u"Команды и файлы ассистента — в папке "_s + path +
           u". Выберите другую папку, чтобы он работал в ней."_s;
}

std::optional<ComposerContext::Folder> activeFolder(const ComposerContext &context)
{
    if (context.place != ExecutionPlace::thisMac)
        return std::nullopt;
    return context.selectedFolder();
}

FolderState folderState(const ComposerContext &context)
{
    if (context.canChangePlace) {
        if (!context.isLocalWorkAvailable) {
            return {FolderState::Unavailable{context.localWorkHint.value_or(
                u"Работа с папками на этом компьютере сейчас недоступна."_s)}};
        }
        if (!context.folders.isEmpty() || context.defaultFolderPath)
            return {FolderState::Choice{}};
        return {FolderState::Empty{}};
    }
    if (const auto folder = context.selectedFolder())
        return {FolderState::Fixed{folder->name, u"folder"_s, folder->path}};
    if (context.place == ExecutionPlace::cloud) {
        return {FolderState::Fixed{u"Машина проекта"_s, u"cloud"_s,
                                   u"Действия выполняются на машине, выбранной для этого чата."_s}};
    }
    return {FolderState::Hidden{}};
}

bool showsStrip(const ComposerContext &context)
{
    return !(folderState(context).is<FolderState::Hidden>() &&
             context.screen.state == ScreenChoice::State::hidden);
}

bool showsModeMenu(const ComposerContext &context)
{
    return context.effectiveFolderID().has_value() && context.place != ExecutionPlace::cloud;
}

bool isDefaultFolderInEffect(const ComposerContext &context)
{
    const auto id = context.effectiveFolderID();
    return id && id->isEmpty();
}

StripFace folderMenuFace(const ComposerContext &context)
{
    if (const auto folder = activeFolder(context))
        return {u"folder"_s, folder->name, ColorRole::primaryText, folder->path};
    if (context.defaultFolderPath) {
        return {u"folder"_s, u"Папка по умолчанию"_s, ColorRole::secondaryText,
                defaultFolderHelp(*context.defaultFolderPath)};
    }
    return {u"folder"_s, u"Выбрать папку"_s, ColorRole::primaryText, generalFolderHelp()};
}

QList<FolderMenuItem> folderMenuItems(const ComposerContext &context)
{
    using Kind = FolderMenuItem::Kind;
    const auto active = activeFolder(context);
    QList<FolderMenuItem> items;
    for (const ComposerContext::Folder &folder : context.folders) {
        items.append({Kind::folder, folder.name + u" — "_s + folder.path,
                      active && active->id == folder.id, folder.id});
    }
    if (active) {
        items.append({Kind::divider, {}, false, {}});
        items.append({Kind::noFolder, u"Без папки"_s, false, {}});
    }
    if (!context.folders.isEmpty())
        items.append({Kind::divider, {}, false, {}});
    items.append({Kind::otherFolder, u"Другая папка…"_s, false, {}});
    return items;
}

namespace {

ColorRole roleOf(ModeTint tint)
{
    switch (tint) {
    case ModeTint::secondary:
        return ColorRole::secondaryText;
    case ModeTint::warning:
        return ColorRole::warning;
    case ModeTint::danger:
        return ColorRole::danger;
    }
    return ColorRole::secondaryText;
}

} // namespace

StripFace modeMenuFace(const ComposerContext &context)
{
    const PermissionMode mode = context.mode;
    return {symbol(mode), title(mode), roleOf(tint(mode)), detail(mode)};
}

QList<ModeMenuItem> modeMenuItems(const ComposerContext &context)
{
    QList<ModeMenuItem> items;
    for (const PermissionMode mode : context.availableModes) {
        const bool current = mode == context.mode;
        items.append({mode, title(mode), current ? u"checkmark"_s : symbol(mode), current});
    }
    return items;
}

std::optional<ComposerContext::ModelChoice> shownModel(const ComposerContext &context)
{
    if (context.models.isEmpty())
        return std::nullopt;
    if (context.modelID) {
        const auto it = std::find_if(context.models.cbegin(), context.models.cend(),
                                     [&](const ComposerContext::ModelChoice &model) {
                                         return model.id == *context.modelID;
                                     });
        if (it != context.models.cend())
            return *it;
    }
    return context.models.first();
}

ComposerContext choosingFolder(ComposerContext context, const QString &folderID)
{
    context.folderID = folderID;
    context.place = ExecutionPlace::thisMac;
    return context;
}

ComposerContext clearingFolder(ComposerContext context)
{
    context.place = ExecutionPlace::conversation;
    return context;
}

ComposerContext choosingMode(ComposerContext context, PermissionMode mode)
{
    context.mode = mode;
    return context;
}

ComposerContext choosingModel(ComposerContext context, const QString &modelID)
{
    context.modelID = modelID;
    return context;
}

ComposerContext switchingMasking(ComposerContext context, bool isOn)
{
    context.masking.isOn = isOn;
    return context;
}

bool needsConfirmation(const ComposerContext &context, PermissionMode mode)
{
    return mode == PermissionMode::full && context.mode != PermissionMode::full;
}

QString fullAccessMessage(bool isDefaultFolder)
{
    QString message =
        u"Ассистент будет выполнять любые команды на этом компьютере сам, без вопросов и без "
        u"песочницы. Ему станет доступно всё, что доступно вам: любые файлы, включая ключи и "
        u"пароли, и сеть. В программах, которыми ему разрешено управлять, он перестанет "
        u"спрашивать подтверждение — и перед удалением, отправкой или оплатой; закрытые "
        u"программы (банки, пароли, системные настройки) останутся закрытыми. Этим может "
        u"воспользоваться и чужая инструкция — на сайте или в файле, который он прочитает. "
        u"Включайте для задач и источников, которым доверяете."_s;
    if (isDefaultFolder)
        message += u" Режим будет действовать во всех чатах без выбранной папки."_s;
    return message;
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool hasContent(const QString &text, qsizetype attachmentCount)
{
    return attachmentCount > 0 || !isBlank(text);
}

bool showsStop(const ComposerState &state)
{
    return state.isRunning &&
           (!state.isAwaitingAnswer || !hasContent(state.text, state.attachmentCount));
}

bool canDictate(const ComposerState &state)
{
    return !state.isRunning || state.isAwaitingAnswer;
}

ComposerSlots composerSlots(const ComposerState &state)
{
    using Slots = ComposerSlots;
    if (state.isDictating)
        return {Slots::Input::dictationStrip, Slots::Action::none, false};
    if (showsStop(state))
        return {Slots::Input::textField, Slots::Action::stop, false};
    return {Slots::Input::textField, Slots::Action::send,
            hasContent(state.text, state.attachmentCount)};
}

bool submits(const ComposerState &state)
{
    return hasContent(state.text, state.attachmentCount) && !showsStop(state);
}

} // namespace velmorix::ui::composer
