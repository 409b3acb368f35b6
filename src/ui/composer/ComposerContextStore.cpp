#include "ui/composer/ComposerContextStore.h"

#include "ui/composer/ComposerController.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QVariantMap>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

Q_LOGGING_CATEGORY(lcStore, "velmorix.ui.composer")

std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant variantOf(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

template <typename E>
std::optional<E> parsed(const QString &text, const char *what)
{
    const auto value = chat::fromWire<E>(text);
    if (!value)
        qCWarning(lcStore) << "unknown" << what << text;
    return value;
}

} // namespace

ComposerContextStore::ComposerContextStore(QObject *parent)
    : QObject(parent), m_controller(new ComposerController([this] { return m_context; },
                                                           [this](const ComposerContext &context) {
                                                               ++m_writeCount;
                                                               update(context);
                                                           },
                                                           this))
{}

ComposerContextStore::~ComposerContextStore() = default;

void ComposerContextStore::setContext(const ComposerContext &context)
{
    update(context);
}

void ComposerContextStore::update(ComposerContext context)
{
    m_context = std::move(context);
    m_controller->reload();
    Q_EMIT changed();
}

QVariantList ComposerContextStore::folders() const
{
    QVariantList list;
    for (const ComposerContext::Folder &folder : m_context.folders)
        list.append(
            QVariantMap{{u"id"_s, folder.id}, {u"name"_s, folder.name}, {u"path"_s, folder.path}});
    return list;
}

void ComposerContextStore::setFolders(const QVariantList &folders)
{
    ComposerContext context = m_context;
    context.folders.clear();
    for (const QVariant &entry : folders) {
        const QVariantMap map = entry.toMap();
        context.folders.append({map.value(u"id"_s).toString(), map.value(u"name"_s).toString(),
                                map.value(u"path"_s).toString()});
    }
    update(std::move(context));
}

QVariant ComposerContextStore::folderID() const
{
    return variantOf(m_context.folderID);
}

void ComposerContextStore::setFolderID(const QVariant &id)
{
    ComposerContext context = m_context;
    context.folderID = optionalText(id);
    update(std::move(context));
}

QString ComposerContextStore::place() const
{
    return chat::toWire(m_context.place);
}

void ComposerContextStore::setPlace(const QString &place)
{
    const auto value = parsed<ExecutionPlace>(place, "execution place");
    if (!value)
        return;
    ComposerContext context = m_context;
    context.place = *value;
    update(std::move(context));
}

QString ComposerContextStore::mode() const
{
    return chat::toWire(m_context.mode);
}

void ComposerContextStore::setMode(const QString &mode)
{
    const auto value = parsed<PermissionMode>(mode, "permission mode");
    if (!value)
        return;
    ComposerContext context = m_context;
    context.mode = *value;
    update(std::move(context));
}

QStringList ComposerContextStore::availableModes() const
{
    QStringList modes;
    for (const PermissionMode mode : m_context.availableModes)
        modes.append(chat::toWire(mode));
    return modes;
}

void ComposerContextStore::setAvailableModes(const QStringList &modes)
{
    ComposerContext context = m_context;
    context.availableModes.clear();
    for (const QString &text : modes) {
        if (const auto mode = parsed<PermissionMode>(text, "permission mode"))
            context.availableModes.append(*mode);
    }
    update(std::move(context));
}

void ComposerContextStore::setCanChangePlace(bool can)
{
    ComposerContext context = m_context;
    context.canChangePlace = can;
    update(std::move(context));
}

void ComposerContextStore::setLocalWorkAvailable(bool available)
{
    ComposerContext context = m_context;
    context.isLocalWorkAvailable = available;
    update(std::move(context));
}

QVariant ComposerContextStore::localWorkHint() const
{
    return variantOf(m_context.localWorkHint);
}

void ComposerContextStore::setLocalWorkHint(const QVariant &hint)
{
    ComposerContext context = m_context;
    context.localWorkHint = optionalText(hint);
    update(std::move(context));
}

QVariantList ComposerContextStore::models() const
{
    QVariantList list;
    for (const ComposerContext::ModelChoice &model : m_context.models) {
        list.append(QVariantMap{
            {u"id"_s, model.id},
            {u"name"_s, model.name},
            {u"priceTier"_s, model.priceTier ? QVariant(*model.priceTier) : QVariant()}});
    }
    return list;
}

void ComposerContextStore::setModels(const QVariantList &models)
{
    ComposerContext context = m_context;
    context.models.clear();
    for (const QVariant &entry : models) {
        const QVariantMap map = entry.toMap();
        const QVariant tier = map.value(u"priceTier"_s);
        context.models.append(
            {map.value(u"id"_s).toString(), map.value(u"name"_s).toString(),
             tier.isValid() && !tier.isNull() ? std::optional(tier.toInt()) : std::nullopt});
    }
    update(std::move(context));
}

QVariant ComposerContextStore::modelID() const
{
    return variantOf(m_context.modelID);
}

void ComposerContextStore::setModelID(const QVariant &id)
{
    ComposerContext context = m_context;
    context.modelID = optionalText(id);
    update(std::move(context));
}

QString ComposerContextStore::screenState() const
{
    return ScreenChoice::name(m_context.screen.state);
}

void ComposerContextStore::setScreenState(const QString &state)
{
    const std::optional<ScreenChoice::State> value = ScreenChoice::stateNamed(state);
    if (!value) {
        qCWarning(lcStore) << "unknown screen state" << state;
        return;
    }
    ComposerContext context = m_context;
    context.screen.state = *value;
    update(std::move(context));
}

void ComposerContextStore::setMaskingAvailable(bool available)
{
    ComposerContext context = m_context;
    context.masking.isAvailable = available;
    update(std::move(context));
}

void ComposerContextStore::setMaskingOn(bool isOn)
{
    ComposerContext context = m_context;
    context.masking.isOn = isOn;
    update(std::move(context));
}

QVariant ComposerContextStore::maskingFailure() const
{
    return variantOf(m_context.masking.failure);
}

void ComposerContextStore::setMaskingFailure(const QVariant &failure)
{
    ComposerContext context = m_context;
    context.masking.failure = optionalText(failure);
    update(std::move(context));
}

QVariant ComposerContextStore::defaultFolderPath() const
{
    return variantOf(m_context.defaultFolderPath);
}

void ComposerContextStore::setDefaultFolderPath(const QVariant &path)
{
    ComposerContext context = m_context;
    context.defaultFolderPath = optionalText(path);
    update(std::move(context));
}

} // namespace velmorix::ui
