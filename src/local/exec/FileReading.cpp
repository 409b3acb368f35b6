#include "local/exec/FileReading.h"

#include "local/checkpoints/TextDiff.h"
#include "local/exec/ScalarText.h"
#include "local/files/ParentFolder.h"
#include "local/support/PosixError.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace velmorix::local::FileReading {

using namespace Qt::StringLiterals;

FileData readFileData(const WorkspaceRoot &root, const QStringList &components)
{
    const QString joined = components.join(u'/');
    const ActionError missing(ActionError::Code::NotFound, u"Нет такого файла: "_s + joined + u'.');
    const ParentFolder parent = openParent(root, components);
    if (!parent.leaf)
        throw missing;
    const auto leaf = statLeaf(parent.folder, *parent.leaf, components);
    if (!leaf || !S_ISREG(leaf->st_mode))
        throw missing;
    try {
        const Descriptor file = parent.folder.openAt(*parent.leaf, O_RDONLY | O_NONBLOCK, 0644);
        const struct stat info = file.status();
        // The name may have been swapped for something else since it was looked at.
        if (!S_ISREG(info.st_mode))
            throw missing;
        const std::int64_t size = info.st_size;
        const QByteArray sample = file.readHead(TextDiff::sampleSize);
        if (!TextDiff::isTextSample(sample, sample.size() >= size))
            return {size, std::nullopt};
        if (size > readCap)
            throw PosixError(EFBIG);
        return {size, file.readToEnd(readCap)};
    } catch (const PosixError &error) {
        throw fileError(error.code, components, parent.folder, *parent.leaf);
    }
}

JSONValue readFileResult(const std::optional<QByteArray> &content, std::int64_t size,
                         std::int64_t offset, std::int64_t limit, const QString &path)
{
    if (!content)
        return JSONValue::object({{u"ok", true},
                                  {u"path", path},
                                  {u"is_text", false},
                                  {u"size", size},
                                  {u"text", u""_s},
                                  {u"offset", 0},
                                  {u"returned", 0},
                                  {u"next_offset", nullptr},
                                  {u"truncated", false}});
    const QString text = ScalarText::decode(*content);
    const std::int64_t total = ScalarText::count(text);
    const std::int64_t start = std::clamp<std::int64_t>(offset, 0, total);
    const QString page = ScalarText::slice(text, start, std::max<std::int64_t>(limit, 1));
    const std::int64_t returned = ScalarText::count(page);
    const bool more = start + returned < total;
    return JSONValue::object({{u"ok", true},
                              {u"path", path},
                              {u"is_text", true},
                              {u"size", content->size()},
                              {u"text", page},
                              {u"total_chars", total},
                              {u"offset", start},
                              {u"returned", returned},
                              {u"next_offset", more ? JSONValue(start + returned) : JSONValue()},
                              {u"truncated", more}});
}

} // namespace velmorix::local::FileReading
