#include "core/bus/CallBus.h"

#include "core/async/CancellationError.h"
#include "tests/core/support/PrivateBus.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {
namespace {

const QString kPeerName = u"org.example.Peer"_s;
const QString kPeerPath = u"/peer"_s;
const QString kPeerInterface = u"org.example.Peer"_s;

// A peer that echoes, refuses, or takes a call and never answers it.
class Peer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Peer")

public Q_SLOTS:
    QString Echo(const QString &text) { return text; }
    void Refuse() { sendErrorReply(QDBusError::AccessDenied, u"no"_s); }
    void Hang() { setDelayedReply(true); }
};

class CallBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        QDBusConnection peerSide = bus.connect();
        ASSERT_TRUE(peerSide.registerObject(kPeerPath, &peer, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(peerSide.registerService(kPeerName));
        caller = std::make_unique<QDBusConnection>(bus.connect());
    }

    static QDBusMessage call(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kPeerName, kPeerPath, kPeerInterface, method);
        message.setArguments(arguments);
        return message;
    }

    PrivateBus bus;
    Peer peer;
    std::unique_ptr<QDBusConnection> caller;
};

TEST_F(CallBusTest, GivesTheReplyOrThePeersError)
{
    const QDBusMessage reply = runToEnd(callBus(*caller, call(u"Echo"_s, {u"hello"_s}), 5s, {}));
    ASSERT_TRUE(hasAnswer(reply));
    EXPECT_EQ(reply.arguments().constFirst().toString(), u"hello");

    const QDBusMessage refusal = runToEnd(callBus(*caller, call(u"Refuse"_s), 5s, {}));
    EXPECT_EQ(refusal.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refusal.errorName(), u"org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_FALSE(hasAnswer(refusal));
}

TEST_F(CallBusTest, APeerThatNeverAnswersEndsInNoReply)
{
    const QDBusMessage reply = runToEnd(callBus(*caller, call(u"Hang"_s), 200ms, {}));
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), u"org.freedesktop.DBus.Error.NoReply");
}

TEST_F(CallBusTest, StopEndsTheWaitWithCancellation)
{
    // The time-out is far beyond the event-loop limit: only the stop can end this wait.
    std::stop_source stop;
    QTimer::singleShot(50ms, [&stop] { stop.request_stop(); });
    EXPECT_THROW(runToEnd(callBus(*caller, call(u"Hang"_s), 1h, stop.get_token())),
                 CancellationError);

    // Stopped before the call: nothing is sent.
    EXPECT_THROW(runToEnd(callBus(*caller, call(u"Echo"_s, {u"x"_s}), 5s, stop.get_token())),
                 CancellationError);
}

TEST(CallBus, AConnectionThatIsNotThereGivesAnError)
{
    const QDBusConnection missing(u"never-connected"_s);
    const QDBusMessage reply = runToEnd(callBus(
        missing, QDBusMessage::createMethodCall(kPeerName, kPeerPath, kPeerInterface, u"Echo"_s),
        5s, {}));
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
}

} // namespace
} // namespace velmorix

#include "CallBusTest.moc"
