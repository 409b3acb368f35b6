#include "ui/conversation/MediaLibrary.h"

#include "chat/library/FilesService.h"
#include "chat/wire/ChatServiceError.h"
#include "core/async/CancellationError.h"
#include "core/async/KeptError.h"
#include "core/async/Sleep.h"
#include "core/net/APIError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

// A request for bytes left running on the event loop while the test goes on.
class Waiter
{
public:
    explicit Waiter(QCoro::Task<QByteArray> task) { detail::watchTask(std::move(task), m_outcome); }

    bool ended() const { return m_outcome->ended; }
    // Runs the event loop until the request has ended; false (and a failed test) when it does
    // not.
    bool finish() const
    {
        return runEventsUntil([outcome = m_outcome] { return outcome->ended; });
    }
    std::optional<QByteArray> bytes() const { return m_outcome->value; }
    bool wasCancelled() const { return isCancellation(m_outcome->error); }
    template <typename Error>
    bool failedWith() const
    {
        return isErrorOf<Error>(m_outcome->error);
    }

private:
    std::shared_ptr<detail::TaskOutcome<QByteArray>> m_outcome =
        std::make_shared<detail::TaskOutcome<QByteArray>>();
};

QString contentPath(const QString &id)
{
    return u"/api/v1/files/"_s + id + u"/content"_s;
}

class MediaLibraryTest : public ::testing::Test
{
protected:
    MediaLibrary::Loader loader()
    {
        return MediaLibrary::filesLoader(
            std::make_shared<chat::FilesService>(clientOf(server, std::make_shared<FixedToken>())));
    }

    void serve(const QString &id, const QByteArray &bytes)
    {
        server.on("GET", contentPath(id)).reply(ScriptedReply::text(200, bytes));
    }

    // The reply to id's request stays open until the test ends it with finishReply().
    void serveLater(const QString &id)
    {
        server.on("GET", contentPath(id)).reply(ScriptedReply::text(200, "").keptOpen());
    }

    void finishReply(const QByteArray &bytes)
    {
        server.sendOnOpenStreams(bytes);
        server.finishOpenStreams();
    }

    qsizetype downloadsOf(const QString &id) const
    {
        return server.requestsTo(contentPath(id)).size();
    }

    // The bytes of `id` from the library, or none when the request failed.
    static std::optional<QByteArray> read(MediaLibrary &library, const QString &id)
    {
        Waiter waiter(library.data(id, {}));
        waiter.finish();
        return waiter.bytes();
    }

    ServerDouble server;
};

TEST_F(MediaLibraryTest, RequestsForOneIdAtOnceShareOneDownload)
{
    MediaLibrary library(24, loader());
    serve(u"f1"_s, "bytes of f1");

    const Waiter first(library.data(u"f1"_s, {}));
    const Waiter second(library.data(u"f1"_s, {}));
    ASSERT_TRUE(first.finish() && second.finish());

    EXPECT_EQ(first.bytes(), "bytes of f1");
    EXPECT_EQ(second.bytes(), "bytes of f1");
    EXPECT_EQ(read(library, u"f1"_s), "bytes of f1");
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
}

TEST_F(MediaLibraryTest, ACancelledWaiterLeavesTheLoadToTheOthers)
{
    MediaLibrary library(24, loader());
    serveLater(u"f1"_s);
    std::stop_source leaving;

    const Waiter starter(library.data(u"f1"_s, leaving.get_token()));
    const Waiter joiner(library.data(u"f1"_s, {}));
    ASSERT_TRUE(server.waitForRequests(1));
    leaving.request_stop();
    ASSERT_TRUE(starter.finish());
    EXPECT_TRUE(starter.wasCancelled());
    EXPECT_FALSE(joiner.ended());

    finishReply("late bytes");
    ASSERT_TRUE(joiner.finish());

    EXPECT_EQ(joiner.bytes(), "late bytes");
    EXPECT_EQ(server.clientClosedReplies(), 0) << "the download was never cut";
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
}

// Counts the loads that have ended, however they ended.
QCoro::Task<QByteArray> countingEnd(MediaLibrary::Loader inner, QString id, std::stop_token stop,
                                    std::shared_ptr<int> ended)
{
    struct Count
    {
        std::shared_ptr<int> ended;
        ~Count() { ++*ended; }
    } count{std::move(ended)};
    co_return co_await inner(std::move(id), std::move(stop));
}

TEST_F(MediaLibraryTest, TheLibraryKeepsALoadThatEveryCallerLeft)
{
    auto ended = std::make_shared<int>(0);
    MediaLibrary library(24, [inner = loader(), ended](QString id, std::stop_token stop) {
        return countingEnd(inner, std::move(id), std::move(stop), ended);
    });
    serveLater(u"f1"_s);
    std::stop_source leaving;

    const Waiter only(library.data(u"f1"_s, leaving.get_token()));
    ASSERT_TRUE(server.waitForRequests(1));
    leaving.request_stop();
    ASSERT_TRUE(only.finish());
    finishReply("kept");
    ASSERT_TRUE(runEventsUntil([&ended] { return *ended == 1; }));

    EXPECT_TRUE(only.wasCancelled());
    EXPECT_EQ(read(library, u"f1"_s), "kept");
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
}

TEST_F(MediaLibraryTest, AFailureReachesEveryCallerAndIsNotKept)
{
    MediaLibrary library(24, loader());
    server.on("GET", contentPath(u"f1"_s))
        .replies({ScriptedReply::json(500, R"({"detail":"boom"})"),
                  ScriptedReply::text(200, "second try")});

    const Waiter first(library.data(u"f1"_s, {}));
    const Waiter second(library.data(u"f1"_s, {}));
    ASSERT_TRUE(first.finish() && second.finish());

    EXPECT_TRUE(first.failedWith<APIError>());
    EXPECT_TRUE(second.failedWith<APIError>());
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
    EXPECT_EQ(read(library, u"f1"_s), "second try");
    EXPECT_EQ(downloadsOf(u"f1"_s), 2);
}

TEST_F(MediaLibraryTest, TheLeastRecentlyUsedFileGoesBeyondTheCapacity)
{
    MediaLibrary library(2, loader());
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        serve(id, id.toUtf8());

    ASSERT_EQ(read(library, u"a"_s), "a");
    ASSERT_EQ(read(library, u"b"_s), "b");
    ASSERT_EQ(read(library, u"a"_s), "a"); // now more recent than b
    ASSERT_EQ(read(library, u"c"_s), "c");
    ASSERT_EQ(read(library, u"a"_s), "a");
    ASSERT_EQ(read(library, u"c"_s), "c");
    ASSERT_EQ(read(library, u"b"_s), "b");

    EXPECT_EQ(downloadsOf(u"a"_s), 1);
    EXPECT_EQ(downloadsOf(u"c"_s), 1);
    EXPECT_EQ(downloadsOf(u"b"_s), 2);
}

TEST_F(MediaLibraryTest, ACapacityBelowOneKeepsOneFile)
{
    for (const int capacity : {0, -5}) {
        SCOPED_TRACE(capacity);
        ServerDouble fresh;
        MediaLibrary library(capacity,
                             MediaLibrary::filesLoader(std::make_shared<chat::FilesService>(
                                 clientOf(fresh, std::make_shared<FixedToken>()))));
        fresh.on("GET", contentPath(u"a"_s)).reply(ScriptedReply::text(200, "a"));
        fresh.on("GET", contentPath(u"b"_s)).reply(ScriptedReply::text(200, "b"));

        ASSERT_EQ(read(library, u"a"_s), "a");
        ASSERT_EQ(read(library, u"a"_s), "a");
        ASSERT_EQ(read(library, u"b"_s), "b");
        ASSERT_EQ(read(library, u"b"_s), "b");
        ASSERT_EQ(read(library, u"a"_s), "a");

        EXPECT_EQ(fresh.requestsTo(contentPath(u"a"_s)).size(), 2);
        EXPECT_EQ(fresh.requestsTo(contentPath(u"b"_s)).size(), 1);
    }
}

TEST_F(MediaLibraryTest, TheByteCeilingDropsOldFilesAndNeverKeepsAHugeOne)
{
    // A quarter of the ceiling is 25 bytes.
    MediaLibrary library(24, loader(), 100);
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        serve(id, QByteArray(25, id.at(0).toLatin1()));
    serve(u"huge"_s, QByteArray(26, 'h'));

    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        ASSERT_EQ(read(library, id), QByteArray(25, id.at(0).toLatin1()));
    ASSERT_EQ(read(library, u"huge"_s), QByteArray(26, 'h'));
    ASSERT_EQ(read(library, u"huge"_s), QByteArray(26, 'h'));
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        ASSERT_TRUE(read(library, id));
    EXPECT_EQ(downloadsOf(u"huge"_s), 2) << "over a quarter of the ceiling: never kept";
    EXPECT_EQ(downloadsOf(u"a"_s) + downloadsOf(u"b"_s) + downloadsOf(u"c"_s) + downloadsOf(u"d"_s),
              4)
        << "and it pushed nothing out";

    ASSERT_TRUE(read(library, u"a"_s)); // now b is the least recently used
    ASSERT_TRUE(read(library, u"e"_s)); // 125 bytes: b goes
    for (const QString &id : {u"a"_s, u"c"_s, u"d"_s, u"e"_s, u"b"_s})
        ASSERT_TRUE(read(library, id));
    EXPECT_EQ(downloadsOf(u"a"_s), 1);
    EXPECT_EQ(downloadsOf(u"c"_s), 1);
    EXPECT_EQ(downloadsOf(u"d"_s), 1);
    EXPECT_EQ(downloadsOf(u"e"_s), 1);
    EXPECT_EQ(downloadsOf(u"b"_s), 2);
}

TEST_F(MediaLibraryTest, AnIdIsAlwaysOnePathSegment)
{
    server.setFallback(
        [](const RecordedRequest &request) { return ScriptedReply::text(200, request.target); });
    MediaLibrary library(24, loader());
    struct Case
    {
        QString id;
        QByteArray target;
    };
    const Case sent[] = {
        {u"a?b"_s, "/api/v1/files/a%3Fb/content"}, {u"%2F"_s, "/api/v1/files/%252F/content"},
        {u"a#b"_s, "/api/v1/files/a%23b/content"}, {u"a b"_s, "/api/v1/files/a%20b/content"},
        {u"..."_s, "/api/v1/files/.../content"},
    };
    for (const Case &c : sent) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(read(library, c.id), c.target);
    }

    const qsizetype requestsSoFar = server.requests().size();
    for (const QString &id : {u"a/b"_s, u"../x"_s, u".."_s, u"."_s, QString()}) {
        SCOPED_TRACE(id.toStdString());
        const Waiter refused(library.data(id, {}));
        ASSERT_TRUE(refused.finish());
        EXPECT_TRUE(refused.failedWith<chat::ChatServiceError>());
    }
    EXPECT_EQ(server.requests().size(), requestsSoFar) << "a refused id sends nothing";
}

TEST_F(MediaLibraryTest, ContentsReadThroughTheLibrary)
{
    MediaLibrary library(24, loader());
    serve(u"f1"_s, "bytes");

    const MediaContent content = library.content(u"f1"_s, u"image/png"_s);
    EXPECT_EQ(content.id, u"f1"_s);
    EXPECT_EQ(content.contentType, u"image/png"_s);
    EXPECT_FALSE(content.preloaded);
    EXPECT_EQ(downloadsOf(u"f1"_s), 0) << "making a content loads nothing";

    const Waiter viaContent(content.load({}));
    const Waiter viaLibrary(library.data(u"f1"_s, {}));
    ASSERT_TRUE(viaContent.finish() && viaLibrary.finish());
    EXPECT_EQ(viaContent.bytes(), "bytes");
    EXPECT_EQ(viaLibrary.bytes(), "bytes");
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
    EXPECT_EQ(library.content(u"f1"_s, std::nullopt).contentType, std::nullopt);
}

TEST_F(MediaLibraryTest, DestroyingTheLibraryStopsItsLoadsAndCancelsTheirWaiters)
{
    auto library = std::make_optional<MediaLibrary>(24, loader());
    serveLater(u"f1"_s);
    const MediaContent content = library->content(u"f1"_s, std::nullopt);

    const Waiter first(library->data(u"f1"_s, {}));
    const Waiter second(content.load({}));
    ASSERT_TRUE(server.waitForRequests(1));
    library.reset();

    ASSERT_TRUE(first.finish() && second.finish());
    EXPECT_TRUE(first.wasCancelled());
    EXPECT_TRUE(second.wasCancelled());
    EXPECT_TRUE(server.waitForClientClosedReplies(1)) << "the download is stopped";

    const Waiter afterwards(content.load({}));
    ASSERT_TRUE(afterwards.finish());
    EXPECT_TRUE(afterwards.wasCancelled());
    EXPECT_EQ(downloadsOf(u"f1"_s), 1);
}

// A loader that pays no heed to stop and ends after its library is gone.
QCoro::Task<QByteArray> stubbornLoad(QString id, std::stop_token)
{
    co_await sleepFor(20ms, {});
    co_return id.toUtf8();
}

TEST_F(MediaLibraryTest, ALoadEndingAfterItsLibraryTouchesNothingOfIt)
{
    auto library = std::make_optional<MediaLibrary>(24, stubbornLoad);
    const Waiter waiter(library->data(u"f1"_s, {}));
    library.reset();

    ASSERT_TRUE(waiter.finish());
    EXPECT_TRUE(waiter.wasCancelled());
}

QCoro::Task<QByteArray> immediateLoad(QString id, std::stop_token, std::shared_ptr<int> calls)
{
    ++*calls;
    co_return id.toUtf8();
}

TEST_F(MediaLibraryTest, ALoadThatEndsAtOnceLeavesNothingInFlight)
{
    auto calls = std::make_shared<int>(0);
    MediaLibrary library(1, [calls](QString id, std::stop_token stop) {
        return immediateLoad(std::move(id), std::move(stop), calls);
    });

    EXPECT_EQ(read(library, u"a"_s), "a");
    EXPECT_EQ(read(library, u"b"_s), "b");
    EXPECT_EQ(read(library, u"a"_s), "a");
    EXPECT_EQ(*calls, 3) << "a was dropped for b, so it loads again";
}

} // namespace
} // namespace velmorix::ui
