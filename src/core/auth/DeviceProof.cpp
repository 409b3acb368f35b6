#include "core/auth/DeviceProof.h"

#include "core/auth/DeviceKey.h"

#include <QtCore/QCryptographicHash>

using namespace Qt::StringLiterals;

namespace velmorix {

DeviceProof DeviceProof::make(const QString &deviceID, const QString &refreshToken,
                              const DeviceKey &key, const QDateTime &date)
{
    // Integer division truncates toward zero, also before 1970.
    const std::int64_t timestamp = date.toMSecsSinceEpoch() / 1000;
    const QString signature = key.sign(signingText(deviceID, timestamp, refreshToken));
    return DeviceProof{deviceID, timestamp, signature};
}

QString DeviceProof::signingText(const QString &deviceID, std::int64_t timestamp,
                                 const QString &refreshToken)
{
    const QByteArray digest =
        QCryptographicHash::hash(refreshToken.toUtf8(), QCryptographicHash::Sha256).toHex();
    return u"velmorix-refresh/v1\n"_s + deviceID + u'\n' + QString::number(timestamp) + u'\n' +
           QString::fromLatin1(digest);
}

} // namespace velmorix
