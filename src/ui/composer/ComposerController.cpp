#include "ui/composer/ComposerController.h"

#include "ui/composer/ComposerRules.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QVariantMap>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

Q_LOGGING_CATEGORY(lcComposer, "velmorix.ui.composer")

QString kindName(composer::FolderMenuItem::Kind kind)
{
    using Kind = composer::FolderMenuItem::Kind;
    switch (kind) {
    case Kind::folder:
        return u"folder"_s;
    case Kind::divider:
        return u"divider"_s;
    case Kind::noFolder:
        return u"noFolder"_s;
    case Kind::otherFolder:
        return u"otherFolder"_s;
    }
    return {};
}

} // namespace

ComposerController::ComposerController(Reader read, Writer write, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_write(std::move(write)), m_context(m_read())
{}

void ComposerController::reload()
{
    ComposerContext context = m_read();
    if (context == m_context)
        return;
    m_context = std::move(context);
    Q_EMIT changed();
}

bool ComposerController::showsStrip() const
{
    return composer::showsStrip(m_context);
}

QString ComposerController::folderState() const
{
    return composer::folderState(m_context).rawValue();
}

QString ComposerController::folderSymbol() const
{
    const FolderState state = composer::folderState(m_context);
    if (const auto *fixed = std::get_if<FolderState::Fixed>(&state.value))
        return fixed->systemImage;
    return composer::folderMenuFace(m_context).systemImage;
}

QString ComposerController::folderTitle() const
{
    const FolderState state = composer::folderState(m_context);
    if (const auto *fixed = std::get_if<FolderState::Fixed>(&state.value))
        return fixed->title;
    if (state.is<FolderState::Empty>() || state.is<FolderState::Unavailable>())
        return u"Выбрать папку"_s;
    return composer::folderMenuFace(m_context).title;
}

QString ComposerController::folderTint() const
{
    const FolderState state = composer::folderState(m_context);
    if (state.is<FolderState::Choice>())
        return composer::paletteName(composer::folderMenuFace(m_context).tint);
    if (state.is<FolderState::Unavailable>())
        return composer::paletteName(composer::ColorRole::faintText);
    return composer::paletteName(composer::ColorRole::primaryText);
}

QString ComposerController::folderHelp() const
{
    const FolderState state = composer::folderState(m_context);
    if (const auto *fixed = std::get_if<FolderState::Fixed>(&state.value))
        return fixed->help;
    if (const auto *unavailable = std::get_if<FolderState::Unavailable>(&state.value))
        return unavailable->hint;
    if (state.is<FolderState::Empty>())
        return composer::generalFolderHelp();
    if (state.is<FolderState::Choice>())
        return composer::folderMenuFace(m_context).help;
    return {};
}

QString ComposerController::folderHint() const
{
    const FolderState state = composer::folderState(m_context);
    const auto *unavailable = std::get_if<FolderState::Unavailable>(&state.value);
    return unavailable ? unavailable->hint : QString();
}

QVariantList ComposerController::folderMenuItems() const
{
    QVariantList items;
    for (const composer::FolderMenuItem &item : composer::folderMenuItems(m_context)) {
        items.append(QVariantMap{
            {u"kind"_s, kindName(item.kind)},
            {u"text"_s, item.text},
            {u"systemImage"_s, item.checked ? u"checkmark"_s : QString()},
            {u"checked"_s, item.checked},
            {u"isDivider"_s, item.kind == composer::FolderMenuItem::Kind::divider},
            {u"folderID"_s, item.folderID},
        });
    }
    return items;
}

bool ComposerController::showsModeMenu() const
{
    return composer::showsModeMenu(m_context);
}

bool ComposerController::isDefaultFolderInEffect() const
{
    return composer::isDefaultFolderInEffect(m_context);
}

QString ComposerController::mode() const
{
    return chat::toWire(m_context.mode);
}

QString ComposerController::modeSymbol() const
{
    return composer::modeMenuFace(m_context).systemImage;
}

QString ComposerController::modeTitle() const
{
    return composer::modeMenuFace(m_context).title;
}

QString ComposerController::modeTint() const
{
    return composer::paletteName(composer::modeMenuFace(m_context).tint);
}

QString ComposerController::modeHelp() const
{
    return composer::modeMenuFace(m_context).help;
}

QVariantList ComposerController::modeMenuItems() const
{
    QVariantList items;
    for (const composer::ModeMenuItem &item : composer::modeMenuItems(m_context)) {
        items.append(QVariantMap{
            {u"mode"_s, chat::toWire(item.mode)},
            {u"text"_s, item.title},
            {u"systemImage"_s, item.systemImage},
            {u"checked"_s, item.checked},
            {u"isDivider"_s, false},
        });
    }
    return items;
}

QVariantList ComposerController::models() const
{
    QVariantList list;
    for (const ComposerContext::ModelChoice &model : m_context.models) {
        list.append(QVariantMap{
            {u"id"_s, model.id},
            {u"name"_s, model.name},
            {u"priceTier"_s, model.priceTier ? QVariant(*model.priceTier) : QVariant()},
        });
    }
    return list;
}

bool ComposerController::hasModel() const
{
    return composer::shownModel(m_context).has_value();
}

QString ComposerController::shownModelID() const
{
    const auto model = composer::shownModel(m_context);
    return model ? model->id : QString();
}

QString ComposerController::shownModelName() const
{
    const auto model = composer::shownModel(m_context);
    return model ? model->name : QString();
}

QString ComposerController::screenState() const
{
    return ScreenChoice::name(m_context.screen.state);
}

bool ComposerController::hasActiveFolder() const
{
    return composer::activeFolder(m_context).has_value();
}

QString ComposerController::activeFolderPath() const
{
    const auto folder = composer::activeFolder(m_context);
    return folder ? folder->path : QString();
}

void ComposerController::chooseFolder(const QString &folderID)
{
    write(composer::choosingFolder(m_read(), folderID));
}

void ComposerController::clearFolder()
{
    write(composer::clearingFolder(m_read()));
}

bool ComposerController::chooseMode(const QString &mode)
{
    const auto chosen = chat::fromWire<PermissionMode>(mode);
    if (!chosen) {
        qCWarning(lcComposer) << "unknown permission mode" << mode;
        return false;
    }
    const ComposerContext context = m_read();
    if (composer::needsConfirmation(context, *chosen))
        return true;
    write(composer::choosingMode(context, *chosen));
    return false;
}

void ComposerController::confirmFullAccess()
{
    write(composer::choosingMode(m_read(), PermissionMode::full));
}

void ComposerController::chooseModel(const QString &modelID)
{
    write(composer::choosingModel(m_read(), modelID));
}

void ComposerController::setMaskingOn(bool isOn)
{
    write(composer::switchingMasking(m_read(), isOn));
}

void ComposerController::write(const ComposerContext &context)
{
    m_write(context);
    reload();
}

} // namespace velmorix::ui
