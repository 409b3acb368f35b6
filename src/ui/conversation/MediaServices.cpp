#include "ui/conversation/MediaServices.h"

#include "ui/conversation/MediaActions.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlEngine>

namespace velmorix::ui {

namespace {

Q_LOGGING_CATEGORY(lcMediaServices, "velmorix.ui.conversation.media")

constexpr const char *engineProperty = "_velmorix_media_services";

} // namespace

MediaServices::MediaServices(std::shared_ptr<MediaActions> actions, FileNamer fileName,
                             Sleeper sleeper, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_fileName(std::move(fileName)),
      m_sleeper(std::move(sleeper))
{}

MediaServices::~MediaServices() = default;

void MediaServices::install(QQmlEngine &engine, MediaServices &services)
{
    QJSEngine::setObjectOwnership(&services, QJSEngine::CppOwnership);
    engine.setProperty(engineProperty, QVariant::fromValue(&services));
}

MediaServices *MediaServices::of(const QObject *view)
{
    const QQmlEngine *engine = view ? qmlEngine(view) : nullptr;
    auto *installed = engine ? engine->property(engineProperty).value<MediaServices *>() : nullptr;
    if (!installed)
        qCWarning(lcMediaServices) << "no media services installed on the QML engine";
    return installed;
}

QString MediaServices::fileName(const QByteArray &bytes, const std::optional<QString> &contentType,
                                MediaItem::Kind kind) const
{
    return m_fileName(bytes, contentType, kind);
}

} // namespace velmorix::ui
