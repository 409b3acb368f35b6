#pragma once

#include "local/rules/FolderMode.h"
#include "local/rules/PermissionRule.h"
#include "local/rules/PermissionSubject.h"
#include "local/rules/PermissionVerdict.h"

#include <optional>
#include <vector>

namespace velmorix::local {

// The pure half of the permission engine: from a subject, the folder's mode in force and the
// workspace's rules to a verdict. Runs on any thread.
namespace permissions {

PermissionVerdict evaluate(const PermissionSubject &subject, FolderMode mode,
                           const std::vector<PermissionRule> &rules);

// The first rule of `effect` whose command words match one of the word lists.
std::optional<PermissionRule> matchingCommandRule(PermissionRule::Effect effect,
                                                  const std::vector<PermissionRule> &rules,
                                                  const std::vector<QStringList> &wordLists);
bool hasAllowCommandRule(const std::vector<PermissionRule> &rules, const QStringList &words);

// The anchored rule text that stands for exactly this path; nothing when no ignore-syntax text
// can name it alone (globs, line breaks of any kind, a trailing space or tab).
std::optional<QString> pathRulePattern(const QString &path);
// The refusal for writing ".velmorixignore" at the top or anything inside a ".git" folder.
std::optional<QString> protectedPathMessage(const QString &path);
QString ruleLabel(const PermissionRule &rule);
// Whether a path rule's text matches a path (taken as a file).
bool pathRuleMatches(const QString &ruleText, const QString &path);
// Whether a path text gives at least one ignore pattern.
bool pathRuleHasPattern(const QString &ruleText);

} // namespace permissions

} // namespace velmorix::local
