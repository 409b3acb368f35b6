#include "chat/wire/MediaArtifact.h"

#include "chat/wire/FileLinks.h"
#include "core/json/JSONValue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

bool isAllowedURL(const QString &url)
{
    return url.startsWith(u'/') || url.startsWith(u"https://"_s) || url.startsWith(u"http://"_s);
}

bool isFinished(MediaArtifact::Status status)
{
    return status != MediaArtifact::Status::Pending;
}

} // namespace

std::optional<MediaArtifact>
MediaArtifact::fromJSON(const JSONValue &json, std::optional<Kind> kind, const QString &fallbackID)
{
    if (json.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    MediaArtifact artifact;
    const std::optional<QString> status = json[u"status"].stringValue();
    if (status == u"pending"_s)
        artifact.status = Status::Pending;
    else if (status == u"failed"_s)
        artifact.status = Status::Failed;
    if (std::optional<QString> fileID = json[u"file_id"].nonEmptyString();
        fileID && isUsableFileID(*fileID))
        artifact.fileID = std::move(fileID);
    if (kind)
        artifact.kind = *kind;
    else
        artifact.kind = json[u"media_type"].stringValue() == u"video"_s ? Kind::Video : Kind::Image;
    if (std::optional<QString> url = json[u"url"].stringValue(); url && isAllowedURL(*url))
        artifact.url = std::move(url);
    else if (artifact.status != Status::Failed && artifact.fileID)
        artifact.url = FileLinks::content(*artifact.fileID);
    artifact.contentType = json[u"content_type"].nonEmptyString();
    artifact.modelID = json[u"model_id"].nonEmptyString();
    artifact.predictionID = json[u"prediction_id"].nonEmptyString();
    artifact.failureClass = fromWire<FailureClass>(json[u"failure_class"]);
    artifact.fallbackID = fallbackID;
    return artifact;
}

QString MediaArtifact::id() const
{
    if (shownID)
        return *shownID;
    const QStringList keys = identityKeys();
    return keys.isEmpty() ? fallbackID : keys.first();
}

QStringList MediaArtifact::identityKeys() const
{
    QStringList keys;
    if (fileID)
        keys.append(u"file:"_s + *fileID);
    if (predictionID)
        keys.append(u"prediction:"_s + *predictionID);
    if (url)
        keys.append(u"url:"_s + *url);
    return keys;
}

bool MediaArtifact::isFailed() const
{
    return status == Status::Failed || (status == Status::Succeeded && !url);
}

std::optional<QString> MediaArtifact::resolvedFileID() const
{
    if (fileID)
        return fileID;
    if (!url || !url->startsWith(u'/'))
        return std::nullopt;
    const QStringView path = QStringView(*url).left(url->indexOf(u'?'));
    QList<QStringView> pieces;
    for (QStringView piece : path.split(u'/', Qt::SkipEmptyParts))
        pieces.append(piece);
    const auto files = std::find(pieces.cbegin(), pieces.cend(), u"files");
    const auto lastContent = std::find(pieces.crbegin(), pieces.crend(), u"content");
    if (files == pieces.cend() || lastContent == pieces.crend())
        return std::nullopt;
    const qsizetype filesIndex = files - pieces.cbegin();
    const qsizetype contentIndex = pieces.size() - 1 - (lastContent - pieces.crbegin());
    if (contentIndex - filesIndex < 2)
        return std::nullopt;
    const QString piece = pieces[contentIndex - 1].toString();
    QString decoded = FileLinks::percentDecoded(piece.toUtf8()).value_or(piece);
    if (!isUsableFileID(decoded))
        return std::nullopt;
    return decoded;
}

bool MediaArtifact::isUsableFileID(const QString &value)
{
    const QString trimmed = value.trimmed();
    return !trimmed.isEmpty() && value != u"."_s && value != u".."_s && !value.contains(u'/');
}

bool MediaArtifact::isGenerationFailure(FailureClass failure)
{
    return failure != FailureClass::InputUnavailable && failure != FailureClass::StatusUnknown;
}

void merge(std::vector<MediaArtifact> &media, const MediaArtifact &update)
{
    const QStringList keys = update.identityKeys();
    const auto found =
        std::find_if(media.begin(), media.end(), [&keys](const MediaArtifact &entry) {
            const QStringList entryKeys = entry.identityKeys();
            return std::any_of(keys.cbegin(), keys.cend(), [&entryKeys](const QString &key) {
                return entryKeys.contains(key);
            });
        });
    if (keys.isEmpty() || found == media.end()) {
        media.push_back(update);
        return;
    }
    MediaArtifact &entry = *found;
    if (update.status == MediaArtifact::Status::Pending && isFinished(entry.status))
        return;
    const bool failed = update.status == MediaArtifact::Status::Failed;
    MediaArtifact merged;
    merged.kind = update.kind;
    merged.status = update.status;
    merged.fileID = update.fileID ? update.fileID : entry.fileID;
    merged.contentType = update.contentType ? update.contentType : entry.contentType;
    merged.modelID = update.modelID ? update.modelID : entry.modelID;
    merged.predictionID = update.predictionID ? update.predictionID : entry.predictionID;
    if (update.url)
        merged.url = update.url;
    else if (!failed)
        merged.url = entry.url;
    if (update.failureClass)
        merged.failureClass = update.failureClass;
    else if (failed)
        merged.failureClass = entry.failureClass;
    merged.shownID = entry.id();
    entry = std::move(merged);
}

} // namespace velmorix::chat
