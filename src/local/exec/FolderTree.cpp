#include "local/exec/FolderTree.h"

#include "local/files/ParentFolder.h"
#include "local/support/PosixError.h"

#include <QtCore/QSet>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace velmorix::local::FolderTree {

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> skippedFolders = {u".git"_s,        u"node_modules"_s,  u".venv"_s, u"venv"_s,
                                      u"__pycache__"_s, u".pytest_cache"_s, u"dist"_s,  u"build"_s,
                                      u".mypy_cache"_s, u".next"_s,         u"target"_s};

struct Entry
{
    QString name;
    struct stat info;
    QList<uint> key;
};

std::vector<Entry> sortedEntries(const Descriptor &folder)
{
    std::vector<Entry> entries;
    QStringList names;
    try {
        names = folder.entries();
    } catch (const PosixError &) {
        return entries;
    }
    for (const QString &name : names) {
        std::optional<struct stat> info;
        try {
            info = folder.lstatAt(name);
        } catch (const PosixError &) {
            continue;
        }
        if (!info)
            continue;
        entries.push_back(
            {name, *info, name.toLower().normalized(QString::NormalizationForm_C).toUcs4()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const bool aFolder = S_ISDIR(a.info.st_mode);
        const bool bFolder = S_ISDIR(b.info.st_mode);
        if (aFolder != bFolder)
            return aFolder;
        return a.key < b.key;
    });
    return entries;
}

JSONValue entryJSON(const QString &path, const QString &type, std::int64_t size)
{
    return JSONValue::object({{u"path", path}, {u"type", type}, {u"size", size}});
}

// Adds the folder's entries; false once the cap stopped the walk.
bool walkTree(const Descriptor &folder, const QStringList &components, int level, int maximum,
              const IgnoreRules &rules, JSONValue::Array &entries)
{
    for (const Entry &entry : sortedEntries(folder)) {
        const QStringList names = components + QStringList{entry.name};
        const QString path = names.join(u'/');
        const bool isFolder = S_ISDIR(entry.info.st_mode);
        if (rules.hides(path, isFolder))
            continue;
        if (entries.size() >= static_cast<std::size_t>(entryCap))
            return false;
        if (S_ISLNK(entry.info.st_mode)) {
            entries.push_back(entryJSON(path, u"symlink"_s, 0));
        } else if (isFolder) {
            entries.push_back(entryJSON(path, u"dir"_s, 0));
            if (level >= maximum || skippedFolders.contains(entry.name))
                continue;
            Descriptor inner;
            try {
                inner = folder.openDirectoryAt(entry.name);
            } catch (const PosixError &) {
                continue;
            }
            if (!walkTree(inner, names, level + 1, maximum, rules, entries))
                return false;
        } else {
            entries.push_back(entryJSON(path, u"file"_s, entry.info.st_size));
        }
    }
    return true;
}

} // namespace

JSONValue listTree(const WorkspaceRoot &root, const QString &path, std::int64_t depth)
{
    const QStringList components = WorkspacePath::resolve(path, root).components;
    const int maximum = static_cast<int>(std::clamp<std::int64_t>(depth, 1, deepest));
    const ParentFolder parent = openParent(root, components);
    if (parent.leaf) {
        const auto leaf = statLeaf(parent.folder, *parent.leaf, components);
        if (!leaf)
            throw ActionError(ActionError::Code::NotFound,
                              u"Нет такого файла или каталога: "_s + components.join(u'/') + u'.');
        if (!S_ISDIR(leaf->st_mode))
            return JSONValue::object(
                {{u"ok", true},
                 {u"path", path},
                 {u"entries",
                  JSONValue::array({entryJSON(components.join(u'/'), u"file"_s, leaf->st_size)})},
                 {u"truncated", false}});
    }
    const Descriptor folder = WorkspacePath::openDirectories(components, false, root).directory;
    JSONValue::Array entries;
    const bool complete = walkTree(folder, components, 1, maximum, root.rules, entries);
    return JSONValue::object({{u"ok", true},
                              {u"path", path},
                              {u"entries", JSONValue(std::move(entries))},
                              {u"truncated", !complete}});
}

std::int64_t folderSize(const Descriptor &folder)
{
    std::int64_t total = 0;
    QStringList names;
    try {
        names = folder.entries();
    } catch (const PosixError &) {
        return 0;
    }
    for (const QString &name : names) {
        try {
            const auto info = folder.lstatAt(name);
            if (!info)
                continue;
            if (S_ISREG(info->st_mode))
                total += info->st_size;
            else if (S_ISDIR(info->st_mode))
                total += folderSize(folder.openDirectoryAt(name));
        } catch (const PosixError &) {
            continue;
        }
    }
    return total;
}

} // namespace velmorix::local::FolderTree
