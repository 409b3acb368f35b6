#include "local/files/ParentFolder.h"

#include "local/support/PosixError.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::local {

using Code = ActionError::Code;

ParentFolder openParent(const WorkspaceRoot &root, const QStringList &components)
{
    if (components.isEmpty())
        return {WorkspacePath::openDirectories({}, false, root).directory, std::nullopt};
    return {WorkspacePath::openDirectories(components.first(components.size() - 1), false, root)
                .directory,
            components.last()};
}

std::optional<struct stat> statLeaf(const Descriptor &folder, const QString &leaf,
                                    const QStringList &components)
{
    std::optional<struct stat> entry;
    try {
        entry = folder.lstatAt(leaf);
    } catch (const PosixError &error) {
        throw WorkspacePath::openError(error.code, components, folder, leaf);
    }
    if (entry && S_ISLNK(entry->st_mode))
        throw ActionError(Code::PathInvalid, u"Путь проходит через символическую ссылку: "_s +
                                                 components.join(u'/') + u'.');
    return entry;
}

ActionError fileError(int errorNumber, const QStringList &components, const Descriptor &folder,
                      const QString &leaf)
{
    const QString joined = components.join(u'/');
    if (errorNumber == EISDIR)
        return {Code::PathInvalid, u"Это каталог, а не файл: "_s + joined + u'.'};
    if (errorNumber == EFBIG)
        return {Code::FileTooLarge, u"Файл слишком большой: "_s + joined + u'.'};
    return WorkspacePath::openError(errorNumber, components, folder, leaf);
}

} // namespace velmorix::local
