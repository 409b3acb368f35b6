#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <stop_token>

namespace velmorix::local {

// One connection to the server's device link. A send and a receive may wait at the same time;
// close may come from anywhere and makes both fail.
class DeviceConnection
{
public:
    virtual ~DeviceConnection() = default;

    // Sends one text message. Throws DeviceConnectionFailure, CancellationError on stop.
    virtual QCoro::Task<> send(QString text, std::stop_token stop) = 0;
    // The next message as text. Throws DeviceConnectionFailure, CancellationError on stop.
    virtual QCoro::Task<QString> receive(std::stop_token stop) = 0;
    // Closes with code 1000; returns at once; harmless when already ended.
    virtual void close() = 0;
};

// Opens device connections: the link knows only this, so tests can script it.
class DeviceTransport
{
public:
    virtual ~DeviceTransport() = default;

    // Starts opening a connection to `url` with the bearer token; a server that cannot be
    // reached or refuses shows up in the first send or receive.
    virtual std::shared_ptr<DeviceConnection> connect(const QUrl &url, const QString &token) = 0;
};

} // namespace velmorix::local
