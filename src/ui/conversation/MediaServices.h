#pragma once

#include "core/async/Sleep.h"
#include "ui/conversation/MediaItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace velmorix::ui {

class MediaActions;

// What the media views of one QML engine reach the outside through: open, save and copy, the
// name of a file that has none of its own, and the sleeper that paces polling. The program (or a
// test) installs one per engine before the first card loads; each view finds it through the
// engine that created it, so nothing about it is global.
class MediaServices : public QObject
{
    Q_OBJECT

public:
    // The file name for bytes of an optional content type and a kind.
    using FileNamer =
        std::function<QString(const QByteArray &, std::optional<QString>, MediaItem::Kind)>;

    MediaServices(std::shared_ptr<MediaActions> actions, FileNamer fileName, Sleeper sleeper,
                  QObject *parent = nullptr);
    ~MediaServices() override;

    // `services` must outlive the engine's views.
    static void install(QQmlEngine &engine, MediaServices &services);
    // The services installed on the engine that created `view`; null, with a warning, when there
    // are none. Views ask only when they need them, so a view that never acts needs none.
    static MediaServices *of(const QObject *view);

    MediaActions &actions() const { return *m_actions; }
    QString fileName(const QByteArray &bytes, const std::optional<QString> &contentType,
                     MediaItem::Kind kind) const;
    const Sleeper &sleeper() const { return m_sleeper; }

private:
    std::shared_ptr<MediaActions> m_actions;
    FileNamer m_fileName;
    Sleeper m_sleeper;
};

} // namespace velmorix::ui
