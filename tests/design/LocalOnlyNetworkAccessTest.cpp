#include "design/LocalOnlyNetworkAccess.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

struct Outcome
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

Outcome fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    const std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    if (!runEventsUntil([&reply] { return reply->isFinished(); }))
        return {QNetworkReply::TimeoutError, {}};
    return {reply->error(), reply->readAll()};
}

class LocalOnlyNetworkAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.on("GET", u"/avatar.png").reply(ScriptedReply::text(200, "picture"));
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(u"local.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("on this computer");
    }

    ServerDouble server;
    QTemporaryDir folder;
    LocalOnlyNetworkAccess factory;
    QObject owner;
};

TEST_F(LocalOnlyNetworkAccessTest, NothingLeavesTheProcess)
{
    // The fixture's server answers an ordinary manager.
    QNetworkAccessManager plain;
    EXPECT_EQ(fetch(plain, server.url(u"/avatar.png")).body, "picture");
    ASSERT_EQ(server.requests().size(), 1);

    QNetworkAccessManager *manager = factory.create(&owner);
    const QUrl refused[] = {
        server.url(u"/avatar.png"),
        QUrl(u"https://chat.example.ru/logo.svg"_s),
        QUrl(u"ftp://127.0.0.1/file"_s),
        QUrl(u"file://fileserver/share/picture.png"_s),
    };
    for (const QUrl &url : refused) {
        const Outcome outcome = fetch(*manager, url);
        EXPECT_EQ(outcome.error, QNetworkReply::ContentAccessDenied)
            << url.toString().toStdString();
        EXPECT_TRUE(outcome.body.isEmpty());
    }
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(LocalOnlyNetworkAccessTest, LocalFilesStillLoad)
{
    QNetworkAccessManager *manager = factory.create(&owner);
    const QUrl local = QUrl::fromLocalFile(folder.filePath(u"local.txt"_s));
    const Outcome outcome = fetch(*manager, local);
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_EQ(outcome.body, "on this computer");
    EXPECT_EQ(fetch(*manager, QUrl(u"data:text/plain,hello"_s)).body, "hello");
}

} // namespace
} // namespace velmorix::design
