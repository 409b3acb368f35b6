#include "app/SingleInstance.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    // A name of its own per test: the runtime folder is shared by the whole test run.
    QString name() const
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return u"velmorix-test-"_s + QString::fromLatin1(info->name());
    }

    void receiveOn(SingleInstance &instance)
    {
        QObject::connect(&instance, &SingleInstance::messageReceived, &instance,
                         [this](const InstanceMessage &message) { received.push_back(message); });
    }

    std::vector<InstanceMessage> received;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsMessageToTheRunningOne)
{
    SingleInstance first(name());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    receiveOn(first);

    SingleInstance second(name());
    EXPECT_EQ(second.claim(), SingleInstance::Role::Secondary);
    const InstanceMessage message{u"ask-text"_s, {u"Что такое «Velmorix»?\n"_s}};
    EXPECT_TRUE(runToEnd(SingleInstance::send(name(), message)));
    EXPECT_TRUE(runToEnd(SingleInstance::send(name(), {u"activate"_s, {}})));
    EXPECT_EQ(received, (std::vector<InstanceMessage>{message, {u"activate"_s, {}}}));
}

TEST_F(SingleInstanceTest, ACopyRunningForHoursIsStillFound)
{
    SingleInstance first(name());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    receiveOn(first);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QFile lock(QDir(runtime).filePath(name() + u".lock"_s));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                 QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance later(name());
    EXPECT_EQ(later.claim(), SingleInstance::Role::Secondary);
    EXPECT_TRUE(runToEnd(SingleInstance::send(name(), {u"activate"_s, {}})));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAlone)
{
    SingleInstance first(name());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    const QFileInfo socket(first.socketPath());
    ASSERT_TRUE(socket.exists());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFile::Permissions());
}

TEST_F(SingleInstanceTest, ACopyThatDiedLeavesNothingInTheWay)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString lockPath = QDir(runtime).filePath(name() + u".lock"_s);
    // A lock file as a live copy writes it, then given the number of a process that has ended.
    QByteArray contents;
    {
        QLockFile lock(lockPath);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
        lock.unlock();
    }
    QProcess ended;
    ended.start(u"true"_s, {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadProcess = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QList<QByteArray> lines = contents.split('\n');
    lines[0] = QByteArray::number(deadProcess);
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(lines.join('\n'));
    stale.close();
    // And its socket, which nobody listens on any more.
    QFile socket(QDir(runtime).filePath(name() + u".socket"_s));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance next(name());
    ASSERT_EQ(next.claim(), SingleInstance::Role::Primary);
    receiveOn(next);
    EXPECT_TRUE(runToEnd(SingleInstance::send(name(), {u"activate"_s, {}})));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(SingleInstanceTest, BadFramesAreDroppedAndTheChannelGoesOn)
{
    SingleInstance first(name());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    receiveOn(first);

    const auto frame = [](quint32 size, const QByteArray &body) {
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(size, bytes.data());
        bytes.append(body);
        return bytes;
    };
    const QByteArray bad[] = {
        frame(SingleInstance::maximumMessageSize + 1, "{}"),
        frame(7, "not json"),
        frame(2, "[]"),
        frame(12, R"({"kind":"x"})"),
    };
    for (const QByteArray &bytes : bad) {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        ASSERT_TRUE(
            runEventsUntil([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(socket.bytesAvailable(), 0);
    }
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(runToEnd(SingleInstance::send(name(), {u"stop-all-work"_s, {}})));
    EXPECT_EQ(received, (std::vector<InstanceMessage>{{u"stop-all-work"_s, {}}}));
}

TEST_F(SingleInstanceTest, NobodyListeningMeansNotDelivered)
{
    EXPECT_FALSE(runToEnd(SingleInstance::send(name(), {u"activate"_s, {}})));
}

// The program itself, started a second time, hands its command line over and ends.
class ProgramStartTest : public SingleInstanceTest
{
protected:
    struct Outcome
    {
        int exitCode = -1;
        QString errors;
    };

    Outcome start(const QStringList &arguments)
    {
        QProcess program;
        program.start(QString::fromUtf8(VELMORIX_PROGRAM), arguments);
        if (!program.waitForStarted())
            return {};
        // The running copy answers from this event loop.
        runEventsUntil([&program] { return program.state() == QProcess::NotRunning; });
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
    }
};

TEST_F(ProgramStartTest, ForwardsItsRequestToTheRunningCopy)
{
    SingleInstance running(SingleInstance::defaultName.toString());
    ASSERT_EQ(running.claim(), SingleInstance::Role::Primary);
    receiveOn(running);
    QTemporaryDir folder;
    QFile file(folder.filePath(u"заметка.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(start({u"--ask-text"_s, u"привет"_s}).exitCode, 0);
    EXPECT_EQ(start({file.fileName()}).exitCode, 0);
    EXPECT_EQ(start({}).exitCode, 0);
    EXPECT_EQ(received, (std::vector<InstanceMessage>{{u"ask-text"_s, {u"привет"_s}},
                                                      {u"ask-files"_s, {file.fileName()}},
                                                      {u"activate"_s, {}}}));

    // Nothing to hand over: the program says so and sends nothing.
    const Outcome folderOnly = start({u"--ask"_s, folder.path()});
    EXPECT_EQ(folderOnly.exitCode, 1);
    EXPECT_EQ(folderOnly.errors.trimmed(),
              u"Нечего передать в Velmorix: нет ни текста, ни файлов."_s);
    EXPECT_EQ(received.size(), 3u);
}

} // namespace
} // namespace velmorix::app
