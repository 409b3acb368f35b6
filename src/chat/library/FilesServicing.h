#pragma once

#include "chat/wire/UploadedFile.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stop_token>

namespace velmorix::chat {

// Files stored on the server: uploads and their contents. Failures as for ChatsServicing.
class FilesServicing
{
public:
    virtual ~FilesServicing() = default;

    virtual QCoro::Task<UploadedFile> upload(QString fileName, QString contentType, QByteArray data,
                                             std::stop_token stop) = 0;
    // The stored bytes as they come.
    virtual QCoro::Task<QByteArray> content(QString id, std::stop_token stop) = 0;
    virtual QCoro::Task<QByteArray> thumbnail(QString id, std::stop_token stop) = 0;
};

} // namespace velmorix::chat
