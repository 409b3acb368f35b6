#include "core/secrets/SystemKeychain.h"

#include "core/async/AwaitSignal.h"
#include "core/async/CancellationError.h"
#include "core/bus/CallBus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {

struct DeleteLater
{
    void operator()(QKeychain::Job *job) const
    {
        // A job given up on while running deletes itself once it has finished.
        if (!job->autoDelete())
            job->deleteLater();
    }
};

template <typename Job>
using JobPointer = std::unique_ptr<Job, DeleteLater>;

template <typename Job>
JobPointer<Job> makeJob(const QString &service, const QString &account)
{
    JobPointer<Job> job(new Job(service));
    job->setKey(account);
    job->setAutoDelete(false);
    // A secret written to a plain settings file is no secret.
    job->setInsecureFallback(false);
    return job;
}

// Every job ends with finished(), whether the store answered, failed or refused. Jobs are
// deleted through the event loop, never while QtKeychain may still be handling their end; one
// given up on (an unlock prompt the user leaves open) runs to its end and then deletes itself.
QCoro::Task<> run(QKeychain::Job *job, std::stop_token stop)
{
    bool finished = false;
    const QMetaObject::Connection seen =
        QObject::connect(job, &QKeychain::Job::finished, [&finished] { finished = true; });
    job->start();
    try {
        if (!finished)
            co_await awaitSignal(job, &QKeychain::Job::finished, std::move(stop));
    } catch (const CancellationError &) {
        QObject::disconnect(seen);
        if (!finished)
            job->setAutoDelete(true);
        throw;
    }
    QObject::disconnect(seen);
}

std::int32_t statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::success;
    case QKeychain::EntryNotFound:
        return KeychainStatus::itemNotFound;
    case QKeychain::AccessDeniedByUser:
        return KeychainStatus::userCanceled;
    case QKeychain::AccessDenied:
        return KeychainStatus::authFailed;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        break;
    }
    return KeychainStatus::notAvailable;
}

// Whether the Secret Service holds a locked item of QtKeychain's for (service, account). A
// dismissed unlock prompt reaches QtKeychain as "no secret", which must not read as absent.
QCoro::Task<bool> hasLockedItem(QString service, QString account, std::stop_token stop)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                       u"org.freedesktop.Secret.Service"_s, u"SearchItems"_s);
    QDBusArgument attributes;
    attributes.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    for (const auto &[name, value] : {std::pair{u"user"_s, account}, {u"server"_s, service}}) {
        attributes.beginMapEntry();
        attributes << name << value;
        attributes.endMapEntry();
    }
    attributes.endMap();
    call << QVariant::fromValue(attributes);
    // Asks only a service that already runs; it never starts one of its own accord.
    call.setAutoStartService(false);

    // The bus's own default time-out: a search answers at once, it never prompts.
    const QDBusMessage reply =
        co_await callBus(QDBusConnection::sessionBus(), call, 25s, std::move(stop));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        co_return false;
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    co_return !locked.isEmpty();
}

} // namespace

QCoro::Task<KeychainReadResult> SystemKeychain::read(QString service, QString account,
                                                     std::stop_token stop)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(job.get(), stop);
    std::int32_t status = statusOf(job->error());
    if (status == KeychainStatus::success)
        co_return KeychainReadResult{status, job->binaryData()};
    if (status == KeychainStatus::itemNotFound && co_await hasLockedItem(service, account, stop))
        status = KeychainStatus::authFailed;
    co_return KeychainReadResult{status, std::nullopt};
}

QCoro::Task<std::int32_t> SystemKeychain::write(QByteArray bytes, QString service, QString account,
                                                std::stop_token stop)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(bytes);
    co_await run(job.get(), std::move(stop));
    co_return statusOf(job->error());
}

QCoro::Task<std::int32_t> SystemKeychain::remove(QString service, QString account,
                                                 std::stop_token stop)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(job.get(), std::move(stop));
    co_return statusOf(job->error());
}

} // namespace velmorix
