#include "chat/library/FilesService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/wire/ChatServiceError.h"

#include <map>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<UploadedFile> sendUpload(APIClient api, QString fileName, QString contentType,
                                     QByteArray data, std::stop_token stop)
{
    MultipartFile file{.fieldName = u"file"_s,
                       .fileName = std::move(fileName),
                       .contentType = std::move(contentType),
                       .data = std::move(data)};
    // Built before the await: GCC 12 miscompiles braced lists inside a co_await expression.
    std::vector<QueryItem> query{{u"process"_s, u"false"_s}};
    std::map<QString, QString> noFields;
    const JSONValue reply = co_await api.upload(u"/api/v1/files/"_s, std::move(query),
                                                std::move(file), std::move(noFields), stop);
    co_return requiredRecord<UploadedFile>(reply);
}

// `part` is "content" or "thumbnail".
QCoro::Task<QByteArray> fetchBytes(APIClient api, QString id, QString part, std::stop_token stop)
{
    const QString path = u"/api/v1/files/"_s + validatePathID(std::move(id)) + u'/' + part;
    HTTPResponse response = co_await api.sendRaw(APIRequest::get(path), stop);
    co_return std::move(response.body);
}

} // namespace

QCoro::Task<UploadedFile> FilesService::upload(QString fileName, QString contentType,
                                               QByteArray data, std::stop_token stop)
{
    return sendUpload(m_api, std::move(fileName), std::move(contentType), std::move(data),
                      std::move(stop));
}

QCoro::Task<QByteArray> FilesService::content(QString id, std::stop_token stop)
{
    return fetchBytes(m_api, std::move(id), u"content"_s, std::move(stop));
}

QCoro::Task<QByteArray> FilesService::thumbnail(QString id, std::stop_token stop)
{
    return fetchBytes(m_api, std::move(id), u"thumbnail"_s, std::move(stop));
}

} // namespace velmorix::chat
