#pragma once

#include <QtQml/QQmlNetworkAccessManagerFactory>

class QUrl;

namespace velmorix::design {

// The network access of a QML engine that may read only what ships with the program or lies on
// this computer: every other request fails at once without leaving the process, so no view can
// reach the network, whatever text it is given.
class LocalOnlyNetworkAccess final : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // qrc: and data: addresses, and file: addresses on this computer.
    static bool isLocal(const QUrl &url);
};

} // namespace velmorix::design
