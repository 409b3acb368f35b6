#include "local/exec/ActionExecutor.h"

#include "local/exec/ActionArguments.h"
#include "local/exec/FileReading.h"
#include "local/exec/FolderTree.h"
#include "local/exec/SandboxLaunch.h"
#include "local/rules/SecretFiles.h"
#include "local/rules/WorkspacePath.h"

#include <unistd.h>

namespace velmorix::local {

using namespace Qt::StringLiterals;

SystemFigures SystemFigures::current()
{
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return {std::max<std::int64_t>(processors, 1),
            pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : 0};
}

ActionExecutor::ActionExecutor(Configuration configuration,
                               std::shared_ptr<ProcessRegistry> processes,
                               std::shared_ptr<Checkpoints> checkpoints,
                               std::shared_ptr<const SandboxLaunch> sandbox)
    : m_configuration(std::move(configuration)), m_processes(std::move(processes)),
      m_checkpoints(std::move(checkpoints)),
      m_sandbox(sandbox ? std::move(sandbox) : std::make_shared<UnavailableSandbox>())
{}

JSONValue ActionExecutor::capacityReport(std::optional<NetworkAccess> network,
                                         const SystemFigures &figures) const
{
    return JSONValue::object({{u"ok", true},
                              {u"kind", u"device"_s},
                              {u"version", m_configuration.appVersion},
                              {u"platform", u"linux"_s},
                              {u"cpus", figures.processors},
                              {u"memory_mib", figures.memoryBytes / 1048576},
                              {u"net", network == NetworkAccess::Closed ? u"off"_s : u"on"_s},
                              {u"sandbox", m_sandbox->tier()}});
}

JSONValue ActionExecutor::diskUsage(const WorkspaceFolder &folder) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
    const Descriptor top = WorkspacePath::openDirectories({}, false, root).directory;
    return JSONValue::object({{u"ok", true}, {u"disk_bytes", FolderTree::folderSize(top)}});
}

JSONValue ActionExecutor::tree(const WorkspaceFolder &folder, const JSONValue &arguments) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
    const QString path = ActionArguments::optionalString(arguments, u"path"_s).value_or(QString());
    const std::int64_t depth = ActionArguments::optionalInteger(arguments, u"depth"_s).value_or(2);
    return FolderTree::listTree(root, path, depth);
}

ActionExecutor::ReadRequest ActionExecutor::prepareRead(const WorkspaceFolder &folder,
                                                        const JSONValue &arguments) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
    ReadRequest request;
    request.path = ActionArguments::requiredString(arguments, u"path"_s);
    request.components = WorkspacePath::resolve(request.path, root).components;
    FileData data = FileReading::readFileData(root, request.components);
    request.size = data.size;
    request.content = std::move(data.content);
    request.looksSecret = SecretFiles::isSecretPath(request.components.join(u'/')) ||
                          (request.content && SecretFiles::containsPrivateKey(*request.content));
    request.offset = ActionArguments::optionalInteger(arguments, u"offset"_s).value_or(0);
    request.limit = ActionArguments::optionalInteger(arguments, u"limit"_s).value_or(100000);
    return request;
}

} // namespace velmorix::local
