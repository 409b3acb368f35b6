#pragma once

#include "app/InstanceMessage.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace velmorix::app {

// Keeps one running copy of the program per user: the first start holds a lock file and listens
// on a local socket in the user's runtime folder (reachable by this user only); a later start
// hands its request over that socket and exits. Claimed before any heavy start-up: the program
// takes the lock before it makes its application object, and listens once that object exists
// (listening needs its event loop).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        // This process is the running copy and receives the messages of later starts.
        Primary,
        // Another copy is running; send it the request.
        Secondary,
        // Neither the lock nor the socket could be set up: run alone, without the channel.
        Alone,
    };

    static constexpr QStringView defaultName = u"ru.velmorix.Velmorix";
    // A frame is a 4-byte big-endian length and that many bytes of an encoded message.
    static constexpr qsizetype maximumMessageSize = 4 * 1024 * 1024;

    // name: the file name of the lock and the socket inside the runtime folder.
    explicit SingleInstance(QString name = defaultName.toString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, then listens.
    Role claim();
    // Only the lock: Primary when this process is the first. Needs no application object.
    Role lock();
    // Starts listening for later starts after lock() gave Primary; Alone when that fails.
    Role listen();
    Role role() const { return m_role; }
    QString socketPath() const;

    // Hands `message` to the running copy; true once it confirmed receipt. Waits a little for a
    // copy that holds the lock but does not listen yet.
    static QCoro::Task<bool> send(QString name, InstanceMessage message);

Q_SIGNALS:
    void messageReceived(const velmorix::app::InstanceMessage &message);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_name;
    Role m_role = Role::Alone;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace velmorix::app
