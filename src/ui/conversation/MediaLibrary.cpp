#include "ui/conversation/MediaLibrary.h"

#include "chat/library/FilesServicing.h"
#include "core/async/CancellationError.h"
#include "core/async/SharedTask.h"

#include <QtCore/QHash>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace velmorix::ui {

struct MediaLibrary::State : std::enable_shared_from_this<State>
{
    Loader loader;
    qsizetype capacity = 1;
    qint64 byteCeiling = defaultByteCeiling;
    QHash<QString, QByteArray> cache;
    // The cached ids from least to most recently used.
    std::vector<QString> order;
    qint64 cachedBytes = 0;
    QHash<QString, SharedTask<QByteArray>> loading;
    // Requested when the library goes, which stops every load in flight.
    std::stop_source stop;

    QCoro::Task<QByteArray> data(const QString &id, std::stop_token waiterStop);
    void touch(const QString &id);
    void store(const QString &id, const QByteArray &bytes);
    void forget(const QString &id);

    static QCoro::Task<QByteArray> runLoad(std::weak_ptr<State> state, Loader loader, QString id,
                                           std::stop_token stop);
    static QCoro::Task<QByteArray> loadThrough(const std::weak_ptr<State> &state, QString id,
                                               std::stop_token stop);
};

namespace {

QCoro::Task<QByteArray> ready(QByteArray bytes)
{
    co_return bytes;
}

QCoro::Task<QByteArray> cancelled()
{
    throw CancellationError();
    co_return QByteArray();
}

QCoro::Task<QByteArray> fetchContent(std::shared_ptr<chat::FilesServicing> files, QString id,
                                     std::stop_token stop)
{
    co_return co_await files->content(std::move(id), std::move(stop));
}

} // namespace

QCoro::Task<QByteArray> MediaLibrary::State::data(const QString &id, std::stop_token waiterStop)
{
    if (const auto cached = cache.constFind(id); cached != cache.cend()) {
        touch(id);
        return ready(*cached);
    }
    if (const auto running = loading.constFind(id); running != loading.cend())
        return running->result(std::move(waiterStop));

    SharedTask<QByteArray> load = SharedTask<QByteArray>::start(
        [state = weak_from_this(), loader = loader, id, stop = stop.get_token()] {
            return runLoad(state, loader, id, stop);
        });
    // A loader that ends without waiting has stored its bytes already.
    if (load.isRunning())
        loading.insert(id, load);
    return load.result(std::move(waiterStop));
}

// Runs apart from every caller and reaches the library only through `state`, which is gone
// once the library is (its going also requests `stop`).
QCoro::Task<QByteArray> MediaLibrary::State::runLoad(std::weak_ptr<State> state, Loader loader,
                                                     QString id, std::stop_token stop)
{
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        bytes.emplace(co_await loader(id, stop));
    } catch (...) {
        failure = std::current_exception();
    }
    const std::shared_ptr<State> library = state.lock();
    if (!library)
        throw CancellationError();
    library->loading.remove(id);
    if (failure)
        std::rethrow_exception(failure);
    library->store(id, *bytes);
    co_return QByteArray(*bytes);
}

QCoro::Task<QByteArray> MediaLibrary::State::loadThrough(const std::weak_ptr<State> &state,
                                                         QString id, std::stop_token stop)
{
    const std::shared_ptr<State> library = state.lock();
    if (!library)
        return cancelled();
    return library->data(id, std::move(stop));
}

void MediaLibrary::State::touch(const QString &id)
{
    std::erase(order, id);
    order.push_back(id);
}

void MediaLibrary::State::store(const QString &id, const QByteArray &bytes)
{
    forget(id);
    if (bytes.size() > byteCeiling / 4)
        return;
    cache.insert(id, bytes);
    cachedBytes += bytes.size();
    order.push_back(id);
    // The id just stored is last and within the ceiling, so it is never dropped here.
    while (std::ssize(order) > capacity || cachedBytes > byteCeiling)
        forget(order.front());
}

void MediaLibrary::State::forget(const QString &id)
{
    if (const auto cached = cache.constFind(id); cached != cache.cend()) {
        cachedBytes -= cached->size();
        cache.erase(cached);
    }
    std::erase(order, id);
}

MediaLibrary::MediaLibrary(int capacity, Loader loader, qint64 byteCeiling)
    : m_state(std::make_shared<State>())
{
    m_state->loader = std::move(loader);
    m_state->capacity = std::max(capacity, 1);
    m_state->byteCeiling = byteCeiling;
}

MediaLibrary::~MediaLibrary()
{
    m_state->stop.request_stop();
}

MediaLibrary::Loader MediaLibrary::filesLoader(std::shared_ptr<chat::FilesServicing> files)
{
    return [files = std::move(files)](QString id, std::stop_token stop) {
        return fetchContent(files, std::move(id), std::move(stop));
    };
}

QCoro::Task<QByteArray> MediaLibrary::data(QString id, std::stop_token stop)
{
    return m_state->data(id, std::move(stop));
}

MediaContent MediaLibrary::content(QString id, std::optional<QString> contentType) const
{
    MediaContent content;
    content.id = id;
    content.contentType = std::move(contentType);
    content.load = [state = std::weak_ptr<State>(m_state), id](std::stop_token stop) {
        return State::loadThrough(state, id, std::move(stop));
    };
    return content;
}

} // namespace velmorix::ui
