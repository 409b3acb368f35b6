#include "core/net/AwaitReply.h"

#include "core/async/CancellationError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

#include <memory>
#include <stop_token>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, DeleteLater>;

TEST(AwaitReplyTest, ReturnsOnceTheReplyHasFinished)
{
    QNetworkAccessManager manager;
    const ReplyPointer reply(manager.get(QNetworkRequest(QUrl(u"data:text/plain,hello"_s))));

    EXPECT_NO_THROW(runToEnd(awaitReply(reply.get(), {})));
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral("hello"));

    EXPECT_NO_THROW(runToEnd(awaitReply(reply.get(), {}))) << "already finished";
}

TEST(AwaitReplyTest, StopAbortsASlowReplyAtTheServer)
{
    ServerDouble server;
    server.on("GET", u"/slow").reply(ScriptedReply::stall());
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    const ReplyPointer reply(manager.get(QNetworkRequest(server.url(u"/slow"))));
    std::stop_source source;
    auto waiting = awaitReply(reply.get(), source.get_token());
    ASSERT_TRUE(server.waitForRequests(1));

    source.request_stop();
    EXPECT_THROW(runToEnd(std::move(waiting)), CancellationError);
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(server.waitForClientClosedReplies(1)) << "the connection was not closed";
}

} // namespace
} // namespace velmorix
