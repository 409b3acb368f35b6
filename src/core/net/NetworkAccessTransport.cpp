#include "core/net/NetworkAccessTransport.h"

#include "core/async/CancellationError.h"
#include "core/net/TransportError.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkInformation>
#include <QtNetwork/QNetworkProxyFactory>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object != nullptr)
            object->deleteLater();
    }
};

// The manager never keeps or sends a cookie, whatever a request's attributes say.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

// The system's proxy settings for this manager alone, without touching Qt's global default.
class SystemProxies final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

// The error Qt derives from an HTTP status of 400 or more by itself. Such a reply is complete,
// and its status tells the caller what happened.
QNetworkReply::NetworkError errorQtGivesStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    if (status > 500)
        return QNetworkReply::UnknownServerError;
    if (status >= 400)
        return QNetworkReply::UnknownContentError;
    return QNetworkReply::NoError;
}

bool statusAllowsBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

// Qt names a missing network no better than a missing host; the system's own view of the
// network tells them apart.
QNetworkReply::NetworkError refinedForOffline(QNetworkReply::NetworkError code)
{
    if (code != QNetworkReply::HostNotFoundError && code != QNetworkReply::UnknownNetworkError)
        return code;
    if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadDefaultBackend())
        return code;
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (information != nullptr &&
        information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return QNetworkReply::NetworkSessionFailedError;
    return code;
}

QNetworkRequest networkRequest(const HTTPRequest &request)
{
    QNetworkRequest out(request.url);
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name, value);
    // Stateless: a redirect is the reply (and Authorization never travels to another host), no
    // cookie goes either way, no credential is reused, nothing is cached.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Our own inactivity timer stands for Qt's, so a time-out is never mistaken for our abort.
    out.setTransferTimeout(0);
    return out;
}

HTTPResponseHead responseHead(const QNetworkReply &reply)
{
    HTTPResponseHead head;
    head.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        // Latin-1 keeps every byte, so a caller can still read a value as UTF-8.
        const QString key = QString::fromLatin1(name).toLower();
        const QString text = QString::fromLatin1(value);
        const auto [entry, inserted] = head.headers.try_emplace(key, text);
        if (!inserted)
            entry->second += ", "_L1 + text;
    }
    return head;
}

// One exchange from the request to its end: feeds the stream's writer from the reply's signals
// and deletes itself when the reply has finished.
class Exchange final : public QObject
{
public:
    static void start(std::shared_ptr<QNetworkAccessManager> manager, HTTPRequest request,
                      StreamWriter<HTTPStreamPart> writer)
    {
        const QString scheme = request.url.scheme().toLower();
        if (scheme != "https"_L1 && scheme != "http"_L1) {
            // Qt would also read file:, data: and qrc: URLs; this transport only speaks HTTP.
            writer.fail(std::make_exception_ptr(
                TransportError(QNetworkReply::ProtocolUnknownError, u"not an HTTP URL"_s)));
            return;
        }
        if (request.timeout <= std::chrono::milliseconds::zero()) {
            // No idle time allowed: timed out before anything moves, so nothing is sent.
            writer.fail(std::make_exception_ptr(
                TransportError(QNetworkReply::TimeoutError, u"no time allowed"_s)));
            return;
        }
        new Exchange(std::move(manager), std::move(request), std::move(writer));
    }

    ~Exchange() override
    {
        if (m_done)
            return;
        m_reply->disconnect(this);
        m_reply->abort();
        m_writer.fail(std::make_exception_ptr(
            TransportError(QNetworkReply::OperationCanceledError, u"transport gone"_s)));
    }

private:
    Exchange(std::shared_ptr<QNetworkAccessManager> manager, HTTPRequest request,
             StreamWriter<HTTPStreamPart> writer)
        : m_manager(std::move(manager)), m_writer(std::move(writer)),
          m_expectsBody(request.method != "HEAD")
    {
        const QNetworkRequest outgoing = networkRequest(request);
        m_reply.reset(request.body
                          ? m_manager->sendCustomRequest(outgoing, request.method, *request.body)
                          : m_manager->sendCustomRequest(outgoing, request.method,
                                                         static_cast<QIODevice *>(nullptr)));
        m_idle.setSingleShot(true);
        // QTimer counts in int milliseconds; past that it would not start at all.
        m_idleLimit = std::min(request.timeout, HTTPRequest::longestTimeout);
        connect(&m_idle, &QTimer::timeout, this, [this] { timeOut(); });
        connect(m_reply.get(), &QNetworkReply::metaDataChanged, this, [this] {
            m_idle.start(m_idleLimit);
            yieldHead();
        });
        connect(m_reply.get(), &QNetworkReply::readyRead, this, [this] {
            m_idle.start(m_idleLimit);
            yieldHead();
            yieldBody();
        });
        connect(m_reply.get(), &QNetworkReply::uploadProgress, this,
                [this] { m_idle.start(m_idleLimit); });
        connect(m_reply.get(), &QNetworkReply::finished, this, [this] { finish(); });
        m_idle.start(m_idleLimit);
        // The consumer may let go from inside a call into the stream; the abort waits for the
        // event loop, so it never runs inside its caller.
        m_onStop.emplace(m_writer.stopToken(), StopRequested{this});
    }

    struct StopRequested
    {
        Exchange *exchange;
        void operator()() const
        {
            QMetaObject::invokeMethod(
                exchange, [exchange = exchange] { exchange->cancel(); }, Qt::QueuedConnection);
        }
    };

    void cancel()
    {
        if (m_done)
            return;
        m_cancelled = true;
        m_reply->abort();
    }

    void timeOut()
    {
        if (m_done)
            return;
        m_timedOut = true;
        m_reply->abort();
    }

    bool hasStatus() const
    {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }

    void yieldHead()
    {
        if (m_headSent || !hasStatus())
            return;
        m_headSent = true;
        HTTPResponseHead head = responseHead(*m_reply);
        m_status = head.status;
        m_writer.yield(HTTPStreamPart::head(std::move(head)));
    }

    void yieldBody()
    {
        if (!m_headSent)
            return;
        QByteArray chunk = m_reply->readAll();
        if (chunk.isEmpty())
            return;
        m_received += chunk.size();
        m_writer.yield(HTTPStreamPart::body(std::move(chunk)));
    }

    // The body's announced length, where the bytes read can be held against it: Qt drops the
    // header when it decompresses the body itself.
    std::optional<qint64> announcedLength() const
    {
        if (!m_expectsBody || !statusAllowsBody(m_status) ||
            !m_reply->hasRawHeader("Content-Length") || m_reply->hasRawHeader("Content-Encoding"))
            return std::nullopt;
        bool ok = false;
        const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(length) : std::nullopt;
    }

    void fail(QNetworkReply::NetworkError code, QString detail)
    {
        m_writer.fail(std::make_exception_ptr(TransportError(code, std::move(detail))));
    }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        m_idle.stop();
        m_onStop.reset();
        deleteLater();
        const QNetworkReply::NetworkError error = m_reply->error();
        if (m_cancelled) {
            m_writer.fail(std::make_exception_ptr(CancellationError()));
            return;
        }
        if (m_timedOut) {
            fail(QNetworkReply::TimeoutError, u"no data moved within the time-out"_s);
            return;
        }
        yieldHead();
        yieldBody();
        if (!m_headSent) {
            if (error == QNetworkReply::NoError)
                fail(QNetworkReply::ProtocolFailure, u"no HTTP reply"_s);
            else
                fail(refinedForOffline(error), m_reply->errorString());
            return;
        }
        if (error == QNetworkReply::UnknownNetworkError) {
            // The socket failed after the server had started to answer: the connection broke.
            fail(QNetworkReply::RemoteHostClosedError, m_reply->errorString());
            return;
        }
        if (error != QNetworkReply::NoError && error != errorQtGivesStatus(m_status)) {
            fail(error, m_reply->errorString());
            return;
        }
        // Qt ends a body cut off by the peer as if it were complete.
        if (const std::optional<qint64> length = announcedLength();
            length && m_received < *length) {
            fail(QNetworkReply::RemoteHostClosedError, u"the body ended before its length"_s);
            return;
        }
        m_writer.finish();
    }

    std::shared_ptr<QNetworkAccessManager> m_manager;
    StreamWriter<HTTPStreamPart> m_writer;
    std::unique_ptr<QNetworkReply, DeleteLater> m_reply;
    QTimer m_idle;
    std::chrono::milliseconds m_idleLimit = HTTPRequest::defaultTimeout;
    bool m_expectsBody;
    bool m_headSent = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_done = false;
    int m_status = 0;
    qint64 m_received = 0;
    // Last, so it goes first: no stop request reaches a half-destroyed exchange.
    std::optional<std::stop_callback<StopRequested>> m_onStop;
};

} // namespace

NetworkAccessTransport::NetworkAccessTransport(Proxy proxy)
    : m_manager(new QNetworkAccessManager, DeleteLater())
{
    m_manager->setCookieJar(new NoCookies(m_manager.get()));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setStrictTransportSecurityEnabled(false);
    m_manager->setAutoDeleteReplies(false);
    switch (proxy) {
    case Proxy::System:
        m_manager->setProxyFactory(new SystemProxies);
        break;
    case Proxy::None:
        m_manager->setProxy(QNetworkProxy::NoProxy);
        break;
    }
}

// Exchanges still running keep the manager alive until they end.
NetworkAccessTransport::~NetworkAccessTransport() = default;

QCoro::Task<HTTPResponse> NetworkAccessTransport::send(HTTPRequest request, std::stop_token stop)
{
    throwIfStopped(stop);
    AsyncStream<HTTPStreamPart> parts = stream(std::move(request));
    HTTPResponse response;
    while (std::optional<HTTPStreamPart> part = co_await parts.next(stop)) {
        if (const HTTPResponseHead *head = part->headValue())
            response.head = *head;
        else if (response.body.isEmpty())
            response.body = std::move(*std::get_if<QByteArray>(&part->value));
        else
            response.body += *part->bodyValue();
    }
    co_return response;
}

AsyncStream<HTTPStreamPart> NetworkAccessTransport::stream(HTTPRequest request)
{
    auto [parts, writer] = AsyncStream<HTTPStreamPart>::create();
    Exchange::start(m_manager, std::move(request), std::move(writer));
    return std::move(parts);
}

} // namespace velmorix
