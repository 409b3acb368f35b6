#pragma once

#include "ui/conversation/MediaContent.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix::chat {
class FilesServicing;
}

namespace velmorix::ui {

// The shared cache of media bytes, so that redrawing or scrolling back to a media item does not
// download it again. It keeps at most `capacity` files and at most `byteCeiling` bytes, dropping
// the least recently used first; a file over a quarter of the ceiling is handed to its callers
// but never kept, so one large video cannot push out everything else.
//
// Lives on the GUI thread; its coroutines interleave only where they wait. Requests for an id
// that is loading share that one load: a caller whose stop is requested stops waiting, the load
// runs on for the others, and the library itself stores its bytes when it ends. A failure is
// handed to every caller of the load and never kept, so the next request loads again.
//
// Destroying the library stops its loads; their callers get CancellationError. Contents made by
// content() may outlive it: their loads then end with CancellationError too.
class MediaLibrary final
{
public:
    // Fetches one file's bytes; throws its failure, or CancellationError once stop is requested.
    // Like every std::function that returns a task, it forwards to a coroutine function taking
    // its arguments by value.
    using Loader = std::function<QCoro::Task<QByteArray>(QString id, std::stop_token stop)>;

    static constexpr qint64 defaultByteCeiling = qint64(256) * 1024 * 1024;

    // A capacity below 1 keeps one file.
    MediaLibrary(int capacity, Loader loader, qint64 byteCeiling = defaultByteCeiling);
    MediaLibrary(const MediaLibrary &) = delete;
    MediaLibrary &operator=(const MediaLibrary &) = delete;
    ~MediaLibrary();

    // Downloads with FilesServicing::content.
    static Loader filesLoader(std::shared_ptr<chat::FilesServicing> files);

    // The bytes of `id`: cached, or from the load in flight, or from a new load. Throws the
    // loader's error, or CancellationError when `stop` is requested first.
    QCoro::Task<QByteArray> data(QString id, std::stop_token stop);

    // A content without preloaded bytes whose load reads `id` through this library.
    MediaContent content(QString id, std::optional<QString> contentType) const;

private:
    struct State;

    std::shared_ptr<State> m_state;
};

} // namespace velmorix::ui
