#pragma once

#include "core/async/Clock.h"
#include "local/rules/OrganizationPolicy.h"
#include "local/rules/PermissionRule.h"
#include "local/rules/PermissionSubject.h"
#include "local/rules/PermissionVerdict.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::local {

struct WorkspaceFolder;

// Owns the person's permission rules ("rules.json", one list per workspace) and the organisation
// policy in force, and turns a requested read, write or command into allow, ask or deny.
// Changes are written whole, off the GUI thread, one at a time in the order asked; memory changes
// only after the write returned, so a failed write leaves memory and file as they were.
class PermissionEngine
{
public:
    using RulesByWorkspace = std::map<QString, std::vector<PermissionRule>>;

    // Reads the file: a missing file gives no rules; a file that cannot be read or does not decode
    // throws LocalStorageError, and no engine exists then.
    static QCoro::Task<std::unique_ptr<PermissionEngine>>
    open(QString file, OrganizationPolicy policy, Clock clock = liveClock());

    const OrganizationPolicy &policy() const;
    void setPolicy(OrganizationPolicy policy);

    std::vector<PermissionRule> rules(const QString &workspaceID) const;

    // Throws PermissionRuleError for a subject that matches nothing, LocalStorageError when the
    // write fails, CancellationError when stopped while waiting for an earlier change.
    QCoro::Task<PermissionRule> addRule(PermissionRule::Effect effect,
                                        PermissionRule::Subject subject, QString workspaceID,
                                        std::stop_token stop);
    QCoro::Task<> removeRule(QString ruleID, QString workspaceID, std::stop_token stop);
    QCoro::Task<> removeAllRules(QString workspaceID, std::stop_token stop);

    FolderMode effectiveMode(const WorkspaceFolder &folder) const;
    bool isNetworkClosed(const WorkspaceFolder &folder) const;
    PermissionVerdict verdict(const PermissionSubject &subject,
                              const WorkspaceFolder &folder) const;

    // Stores the allow rule that stands for exactly this request, or gives nothing when the
    // request cannot be expressed as one. A command is remembered as its exact word list.
    QCoro::Task<std::optional<PermissionRule>>
    rememberAllow(PermissionSubject subject, QString workspaceID, std::stop_token stop);

    struct State;
    explicit PermissionEngine(std::shared_ptr<State> state);
    ~PermissionEngine();

private:
    // Shared with the engine's running changes, which may outlive it.
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
