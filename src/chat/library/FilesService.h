#pragma once

#include "chat/library/FilesServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// Files over the shared API client; holds nothing but the client.
class FilesService final : public FilesServicing
{
public:
    explicit FilesService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    // One multipart file part named "file", stored without processing. A reply that gives no
    // file is malformed.
    QCoro::Task<UploadedFile> upload(QString fileName, QString contentType, QByteArray data,
                                     std::stop_token stop) override;
    // The body is never read as JSON; an empty one is an empty file.
    QCoro::Task<QByteArray> content(QString id, std::stop_token stop) override;
    QCoro::Task<QByteArray> thumbnail(QString id, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
