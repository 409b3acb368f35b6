#include "local/sandbox/FolderScan.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/support/Descriptor.h"
#include "local/support/IgnoreRules.h"
#include "local/support/PosixError.h"

#include <sys/stat.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

class HiddenWalk
{
public:
    HiddenWalk(const IgnoreRules &rules, const QString &root, FolderScan &scan)
        : m_rules(rules), m_root(root), m_scan(scan)
    {}

    void walk(const Descriptor &folder, const QString &relative)
    {
        for (const QString &name : folder.entries()) {
            if (++m_entries > FolderScan::entryLimit)
                throw sandboxRefusal::folderTooLarge();
            const QString path = relative.isEmpty() ? name : relative + u'/' + name;
            const auto status = folder.lstatAt(name);
            // Gone since the listing, or a link: a link's target is judged where it lies.
            if (!status || S_ISLNK(status->st_mode))
                continue;
            const bool directory = S_ISDIR(status->st_mode);
            if (m_rules.hides(path, directory)) {
                addMask(path, directory);
                continue;
            }
            if (directory)
                walk(folder.openDirectoryAt(name), path);
        }
    }

private:
    void addMask(const QString &relative, bool directory)
    {
        if (static_cast<int>(m_scan.hidden.size()) >= FolderScan::maskLimit)
            throw sandboxRefusal::folderTooLarge();
        m_scan.hidden.push_back({m_root + u'/' + relative, directory});
        const QStringList names = relative.split(u'/');
        QString pin = m_root;
        for (qsizetype i = 0; i + 1 < names.size(); ++i) {
            pin += u'/' + names.at(i);
            if (!m_scan.pins.contains(pin))
                m_scan.pins.append(pin);
        }
    }

    const IgnoreRules &m_rules;
    const QString &m_root;
    FolderScan &m_scan;
    int m_entries = 0;
};

std::optional<struct stat> entry(const Descriptor &folder, const QString &name)
{
    return folder.lstatAt(name);
}

// The control files of one repository folder (the main one or a submodule's), then its
// submodules'.
void addGitFolder(const Descriptor &folder, const QString &path, FolderScan &scan)
{
    for (const QString &name : {u"config"_s, u"commondir"_s, u"info"_s, u"hooks"_s}) {
        if (entry(folder, name))
            scan.readOnly.append(path + u'/' + name);
        else if (name == u"hooks"_s)
            scan.missingHooks.append(path + u'/' + name);
    }
    const auto modules = entry(folder, u"modules"_s);
    if (!modules || !S_ISDIR(modules->st_mode))
        return;
    const Descriptor modulesFolder = folder.openDirectoryAt(u"modules"_s);
    for (const QString &name : modulesFolder.entries()) {
        const auto module = modulesFolder.lstatAt(name);
        if (module && S_ISDIR(module->st_mode))
            addGitFolder(modulesFolder.openDirectoryAt(name), path + u"/modules/"_s + name, scan);
    }
}

} // namespace

FolderScan FolderScan::scan(const Descriptor &root, const QString &rootPath,
                            const IgnoreRules &rules)
{
    FolderScan scan;
    if (!rules.isEmpty())
        HiddenWalk(rules, rootPath, scan).walk(root, QString());

    const auto git = entry(root, u".git"_s);
    if (git && S_ISDIR(git->st_mode)) {
        scan.gitFolder = rootPath + u"/.git"_s;
        addGitFolder(root.openDirectoryAt(u".git"_s), scan.gitFolder, scan);
    } else if (git && S_ISREG(git->st_mode)) {
        // A worktree's or submodule's pointer to its repository.
        scan.readOnly.append(rootPath + u"/.git"_s);
    }
    const auto ignoreFile = entry(root, IgnoreRules::fileName);
    if (ignoreFile && S_ISREG(ignoreFile->st_mode))
        scan.readOnly.append(rootPath + u'/' + IgnoreRules::fileName);
    return scan;
}

} // namespace velmorix::local
