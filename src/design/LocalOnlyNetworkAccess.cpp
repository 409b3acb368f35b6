#include "design/LocalOnlyNetworkAccess.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

// A reply that fails as soon as the event loop runs, having sent nothing.
class RefusedReply final : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                 QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(ContentAccessDenied, u"Views load nothing from the network"_s);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class LocalOnlyManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        if (!LocalOnlyNetworkAccess::isLocal(request.url()))
            return new RefusedReply(operation, request, this);
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
};

} // namespace

QNetworkAccessManager *LocalOnlyNetworkAccess::create(QObject *parent)
{
    return new LocalOnlyManager(parent);
}

bool LocalOnlyNetworkAccess::isLocal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file"_s) {
        // file://host/… names another machine's share.
        const QString host = url.host().toLower();
        return host.isEmpty() || host == u"localhost"_s;
    }
    return scheme == u"qrc"_s || scheme == u"data"_s;
}

} // namespace velmorix::design
