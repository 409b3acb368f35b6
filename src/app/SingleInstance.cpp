#include "app/SingleInstance.h"

#include "core/async/AwaitSignal.h"
#include "core/async/Sleep.h"

#include <QCoro/QCoroLocalSocket>
#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::app {

namespace {

constexpr qsizetype headerSize = 4;
constexpr char accepted = '\x01';
// A peer that does not finish its frame in this time is dropped, so none can hold a slot.
constexpr auto peerDeadline = 5s;
// How long a later start waits for the running copy to listen and to answer. The copy takes its
// lock before its application object and listens right after making it, which on a loaded
// machine can take a few seconds.
constexpr auto connectTimeout = 1s;
constexpr auto retryDelay = 100ms;
constexpr int connectAttempts = 50;
constexpr auto answerTimeout = 5s;

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString pathIn(const QString &name, QStringView suffix)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name + suffix);
}

QString socketPathFor(const QString &name)
{
    return pathIn(name, u".socket");
}

QByteArray frame(const InstanceMessage &message)
{
    const QByteArray body = message.encode();
    QByteArray bytes(headerSize, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(body.size()), bytes.data());
    bytes.append(body);
    return bytes;
}

QCoro::Task<bool> connectTo(QLocalSocket &socket, QString path)
{
    socket.connectToServer(path);
    // A local connection is made or refused at once, unless the listener's queue is full.
    while (socket.state() == QLocalSocket::ConnectingState) {
        if (!co_await awaitSignal(&socket, &QLocalSocket::stateChanged, {}, connectTimeout))
            break;
    }
    co_return socket.state() == QLocalSocket::ConnectedState;
}

// The answer a later start waits for: one byte, written once the message has been taken in.
QCoro::Task<bool> exchange(QLocalSocket &socket, QByteArray bytes)
{
    if (socket.write(bytes) != bytes.size())
        co_return false;
    while (socket.bytesToWrite() > 0) {
        if (!co_await qCoro(socket).waitForBytesWritten(answerTimeout))
            co_return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!co_await qCoro(socket).waitForReadyRead(answerTimeout))
            co_return false;
    }
    char answer = 0;
    co_return socket.getChar(&answer) && answer == accepted;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const
{
    return socketPathFor(m_name);
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_server != nullptr || lock() != Role::Primary)
        return m_role;
    return listen();
}

SingleInstance::Role SingleInstance::lock()
{
    if (m_lock)
        return m_role;
    const QString lockPath = pathIn(m_name, u".lock");
    if (lockPath.isEmpty())
        return m_role = Role::Alone;
    // The lock of a copy that died is stale at once (its process is gone); a live holder keeps
    // it under a native lock, so its age never makes it stale. Such an old lock fails with no
    // error set, so only a failure to reach the file at all means running alone.
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (!lock->tryLock(0)) {
        const QLockFile::LockError error = lock->error();
        m_role = error == QLockFile::PermissionError || error == QLockFile::UnknownError
                     ? Role::Alone
                     : Role::Secondary;
        return m_role;
    }
    m_lock = std::move(lock);
    return m_role = Role::Primary;
}

SingleInstance::Role SingleInstance::listen()
{
    if (!m_lock || m_server != nullptr)
        return m_role;
    auto server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means any socket left there belongs to a copy that has ended.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath())) {
        delete server;
        m_lock.reset();
        return m_role = Role::Alone;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_server = server;
    return m_role = Role::Primary;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(peerDeadline, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < headerSize)
        return;
    char header[headerSize];
    socket->peek(header, headerSize);
    const auto size = static_cast<qsizetype>(qFromBigEndian<quint32>(header));
    if (size > maximumMessageSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerSize + size)
        return;
    socket->skip(headerSize);
    const std::optional<InstanceMessage> message = InstanceMessage::decode(socket->read(size));
    if (!message) {
        socket->abort();
        return;
    }
    // One message per connection: whatever follows it is ignored.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->putChar(accepted);
    socket->disconnectFromServer();
    Q_EMIT messageReceived(*message);
}

QCoro::Task<bool> SingleInstance::send(QString name, InstanceMessage message)
{
    const QString path = socketPathFor(name);
    if (path.isEmpty())
        co_return false;
    const QByteArray bytes = frame(message);
    if (bytes.size() - headerSize > maximumMessageSize)
        co_return false;
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        if (co_await connectTo(socket, path))
            co_return co_await exchange(socket, bytes);
        // The running copy holds the lock but may not listen yet.
        co_await sleepFor(retryDelay, {});
    }
    co_return false;
}

} // namespace velmorix::app
