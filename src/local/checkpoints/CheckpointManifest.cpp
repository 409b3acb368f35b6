#include "local/checkpoints/CheckpointManifest.h"

#include "local/checkpoints/StoredValues.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

bool sameText(const QString &a, const QString &b)
{
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

const CheckpointManifest::Entry *CheckpointManifest::entry(const QString &path) const
{
    for (const Entry &candidate : entries) {
        if (sameText(candidate.path, path))
            return &candidate;
    }
    return nullptr;
}

CheckpointManifest::Entry *CheckpointManifest::entry(const QString &path)
{
    return const_cast<Entry *>(std::as_const(*this).entry(path));
}

JSONValue CheckpointManifest::toJSON() const
{
    JSONValue::Array directories;
    for (const QString &path : createdDirectories)
        directories.emplace_back(path);
    JSONValue::Array stored;
    for (const Entry &item : entries) {
        JSONValue::Object object;
        if (item.blob)
            object.insert(u"blob"_s, *item.blob);
        if (item.mode)
            object.insert(u"mode"_s, *item.mode);
        object.insert(u"path"_s, item.path);
        if (item.writtenSHA256)
            object.insert(u"written_sha256"_s, *item.writtenSHA256);
        stored.emplace_back(std::move(object));
    }
    JSONValue::Object object;
    object.insert(u"created_directories"_s, JSONValue(std::move(directories)));
    object.insert(u"entries"_s, JSONValue(std::move(stored)));
    object.insert(u"turn"_s, turn.toJSON());
    return JSONValue(std::move(object));
}

namespace {

// A key that may be missing or null; present with another type is a failure.
template <typename T, typename Read>
bool readOptional(const JSONValue &value, Read read, std::optional<T> &out)
{
    if (value.isNull())
        return true;
    out = read(value);
    return out.has_value();
}

} // namespace

std::optional<CheckpointManifest> CheckpointManifest::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    std::optional<CheckpointTurn> turn = CheckpointTurn::fromJSON(value[u"turn"]);
    std::optional<QStringList> directories = strictStringArray(value[u"created_directories"]);
    const JSONValue::Array *stored = value[u"entries"].arrayValue();
    if (!turn || !directories || !stored)
        return std::nullopt;
    CheckpointManifest manifest{std::move(*turn), {}, std::move(*directories)};
    for (const JSONValue &item : *stored) {
        Entry entry;
        const std::optional<QString> path = item[u"path"].stringValue();
        if (!item.objectValue() || !path)
            return std::nullopt;
        entry.path = *path;
        const auto text = [](const JSONValue &v) { return v.stringValue(); };
        const auto integer = [](const JSONValue &v) -> std::optional<int> {
            const std::optional<std::int64_t> number = v.intValue();
            if (!number || *number < 0 || *number > 07777)
                return std::nullopt;
            return static_cast<int>(*number);
        };
        if (!readOptional(item[u"blob"], text, entry.blob) ||
            !readOptional(item[u"mode"], integer, entry.mode) ||
            !readOptional(item[u"written_sha256"], text, entry.writtenSHA256))
            return std::nullopt;
        manifest.entries.push_back(std::move(entry));
    }
    return manifest;
}

} // namespace velmorix::local
