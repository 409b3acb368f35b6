#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A generated image or video of a turn. Reports of the same item, from the stream, from the
// stored text and from the status call, are folded into one entry with merge().
struct MediaArtifact
{
    enum class Kind { Image, Video };
    enum class Status { Pending, Succeeded, Failed };
    enum class FailureClass {
        Moderation,
        ModelRefused,
        ModelUnavailable,
        ProviderOverloaded,
        ProviderInternal,
        ProviderUnreadable,
        InputUnavailable,
        StatusUnknown,
        Timeout,
        Expired,
        ResultUnusable,
        Other,
    };

    Kind kind = Kind::Image;
    Status status = Status::Succeeded;
    std::optional<QString> fileID;
    // A server path (beginning with "/") or an absolute http or https address; nothing else is
    // ever stored here, so a model cannot point the client at another scheme.
    std::optional<QString> url;
    std::optional<QString> contentType;
    std::optional<QString> modelID;
    std::optional<QString> predictionID;
    std::optional<FailureClass> failureClass;
    // The caller's identifier for an artifact without identity keys.
    QString fallbackID;
    // Set by merge() so that an entry keeps the identifier it was first shown under.
    std::optional<QString> shownID;

    // None unless an object. A given kind wins over the object's "media_type".
    static std::optional<MediaArtifact> fromJSON(const JSONValue &json, std::optional<Kind> kind,
                                                 const QString &fallbackID);

    QString id() const;
    // "file:", "prediction:" and "url:" keys, in that order, for the fields that are set.
    QStringList identityKeys() const;
    bool isPending() const { return status == Status::Pending; }
    // Failed, or succeeded without anything to fetch.
    bool isFailed() const;
    bool isReady() const { return !isPending() && !isFailed(); }
    // The file id, else the identifier inside a server path ".../files/<id>/.../content".
    std::optional<QString> resolvedFileID() const;

    // Not blank, not "." or "..", and without "/": safe as one path segment.
    static bool isUsableFileID(const QString &value);
    // Every class but an unavailable input and an unknown status.
    static bool isGenerationFailure(FailureClass failure);

    friend bool operator==(const MediaArtifact &, const MediaArtifact &) = default;
};

// Folds one report into the list: it replaces the first entry that shares an identity key (a
// late pending report never undoes a finished entry) or is appended.
void merge(std::vector<MediaArtifact> &media, const MediaArtifact &update);

template <>
struct WireNames<MediaArtifact::Kind>
{
    static constexpr std::array<std::u16string_view, 2> names{u"image", u"video"};
};

template <>
struct WireNames<MediaArtifact::Status>
{
    static constexpr std::array<std::u16string_view, 3> names{u"pending", u"succeeded", u"failed"};
};

template <>
struct WireNames<MediaArtifact::FailureClass>
{
    static constexpr std::array<std::u16string_view, 12> names{
        u"moderation",        u"model_refused",
        u"model_unavailable", u"provider_overloaded",
        u"provider_internal", u"provider_unreadable",
        u"input_unavailable", u"status_unknown",
        u"timeout",           u"expired",
        u"result_unusable",   u"other"};
};

} // namespace velmorix::chat
