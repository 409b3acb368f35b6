#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace velmorix::ui {

// The bytes of one media file, already in hand or fetched on demand. `load` never takes part in
// equality: a value rebuilt with a new loader but the same data draws nothing again.
struct MediaContent
{
    // Fetches the bytes; throws the loader's error, or the cancellation when `stop` is requested.
    using Load = std::function<QCoro::Task<QByteArray>(std::stop_token)>;

    // The content key, such as a stored file's identifier.
    QString id;
    std::optional<QString> contentType;
    std::optional<QByteArray> preloaded;
    Load load;

    friend bool operator==(const MediaContent &a, const MediaContent &b)
    {
        return a.id == b.id && a.contentType == b.contentType && a.preloaded == b.preloaded;
    }
};

} // namespace velmorix::ui
