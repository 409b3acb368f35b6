#include "core/net/AwaitReply.h"

#include "core/async/AwaitSignal.h"
#include "core/async/CancellationError.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkReply>

namespace velmorix {

QCoro::Task<> awaitReply(QNetworkReply *reply, std::stop_token stop)
{
    const QPointer<QNetworkReply> watched(reply);
    if (reply == nullptr || reply->isFinished()) {
        throwIfStopped(stop);
        co_return;
    }
    try {
        co_await awaitSignal(reply, &QNetworkReply::finished, std::move(stop));
    } catch (const CancellationError &) {
        // Nobody reads this reply any more: free the connection now.
        if (watched && !watched->isFinished())
            watched->abort();
        throw;
    }
}

} // namespace velmorix
