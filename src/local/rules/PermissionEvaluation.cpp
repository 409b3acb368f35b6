#include "local/rules/PermissionEvaluation.h"

#include "local/rules/CommandWords.h"
#include "local/support/IgnoreRules.h"

using namespace Qt::StringLiterals;

namespace velmorix::local::permissions {

namespace {

using Effect = PermissionRule::Effect;

const QString planEditsText =
    u"Режим «План»: правки файлов отключены. Опишите, что и где нужно изменить; изменения станут "
    u"возможны, когда человек переключит режим."_s;
const QString planCommandsText =
    u"Режим «План»: команды отключены. Опишите план действий; выполнять его можно будет, когда "
    u"человек переключит режим."_s;

QString denyRuleText(const PermissionRule &rule)
{
    return u"Запрещено правилом этой папки ("_s + ruleLabel(rule) +
           u"). Повторять попытку не нужно: правило меняет только человек."_s;
}

template <typename PathSubject>
std::vector<PermissionRule> matchingPathRules(const std::vector<PermissionRule> &rules,
                                              const QString &path)
{
    std::vector<PermissionRule> matching;
    for (const PermissionRule &rule : rules) {
        const auto *subject = std::get_if<PathSubject>(&rule.subject);
        if (subject && pathRuleMatches(subject->path, path))
            matching.push_back(rule);
    }
    return matching;
}

const PermissionRule *firstWithEffect(const std::vector<PermissionRule> &rules, Effect effect)
{
    for (const PermissionRule &rule : rules) {
        if (rule.effect == effect)
            return &rule;
    }
    return nullptr;
}

PermissionVerdict evaluateRead(const ReadSubject &read, FolderMode mode,
                               const std::vector<PermissionRule> &rules)
{
    const auto matching = matchingPathRules<PermissionRule::Read>(rules, read.path);
    if (const PermissionRule *deny = firstWithEffect(matching, Effect::Deny))
        return PermissionVerdict::deny(ApprovalSource::Rule, denyRuleText(*deny));
    if (mode == FolderMode::Full)
        return PermissionVerdict::allow(ApprovalSource::Mode);
    if (firstWithEffect(matching, Effect::Ask))
        return PermissionVerdict::ask(false);
    if (!read.looksSecret)
        return PermissionVerdict::allow(ApprovalSource::Mode);
    if (firstWithEffect(matching, Effect::Allow))
        return PermissionVerdict::allow(ApprovalSource::Rule);
    return PermissionVerdict::ask(pathRulePattern(read.path).has_value());
}

PermissionVerdict evaluateWrite(const WriteSubject &write, FolderMode mode,
                                const std::vector<PermissionRule> &rules)
{
    if (mode != FolderMode::Full) {
        if (const std::optional<QString> refusal = protectedPathMessage(write.path))
            return PermissionVerdict::deny(ApprovalSource::Rule, *refusal);
    }
    const auto matching = matchingPathRules<PermissionRule::Write>(rules, write.path);
    if (const PermissionRule *deny = firstWithEffect(matching, Effect::Deny))
        return PermissionVerdict::deny(ApprovalSource::Rule, denyRuleText(*deny));
    if (mode == FolderMode::Full)
        return PermissionVerdict::allow(ApprovalSource::Mode);
    if (mode == FolderMode::Plan)
        return PermissionVerdict::deny(ApprovalSource::Mode, planEditsText);
    if (firstWithEffect(matching, Effect::Ask))
        return PermissionVerdict::ask(false);
    if (firstWithEffect(matching, Effect::Allow))
        return PermissionVerdict::allow(ApprovalSource::Rule);
    if (mode == FolderMode::Ask)
        return PermissionVerdict::ask(pathRulePattern(write.path).has_value());
    return PermissionVerdict::allow(ApprovalSource::Mode);
}

PermissionVerdict evaluateCommand(const CommandSubject &command, FolderMode mode,
                                  const std::vector<PermissionRule> &rules)
{
    // Deny and ask rules also see through program paths, wrappers and shells; allow rules see
    // only the plain words, so nothing is allowed by a reading the person did not write.
    const std::vector<QStringList> invocations = invocationsOfLine(command.line);
    if (const auto deny = matchingCommandRule(Effect::Deny, rules, invocations))
        return PermissionVerdict::deny(ApprovalSource::Rule, denyRuleText(*deny));
    if (mode == FolderMode::Full)
        return PermissionVerdict::allow(ApprovalSource::Mode);
    if (mode == FolderMode::Plan)
        return PermissionVerdict::deny(ApprovalSource::Mode, planCommandsText);
    if (matchingCommandRule(Effect::Ask, rules, invocations))
        return PermissionVerdict::ask(false);
    const bool plain = command.environment.isEmpty() && isPlainCommand(command.line);
    if (plain) {
        const std::optional<QStringList> words = commandWords(command.line);
        if (words && hasAllowCommandRule(rules, *words))
            return PermissionVerdict::allow(ApprovalSource::Rule);
    }
    if (mode == FolderMode::Sandbox)
        return PermissionVerdict::allow(ApprovalSource::Mode);
    return PermissionVerdict::ask(plain);
}

bool isRuleLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 ||
           u == 0x2029;
}

} // namespace

PermissionVerdict evaluate(const PermissionSubject &subject, FolderMode mode,
                           const std::vector<PermissionRule> &rules)
{
    if (const auto *read = std::get_if<ReadSubject>(&subject))
        return evaluateRead(*read, mode, rules);
    if (const auto *write = std::get_if<WriteSubject>(&subject))
        return evaluateWrite(*write, mode, rules);
    return evaluateCommand(std::get<CommandSubject>(subject), mode, rules);
}

std::optional<PermissionRule> matchingCommandRule(PermissionRule::Effect effect,
                                                  const std::vector<PermissionRule> &rules,
                                                  const std::vector<QStringList> &wordLists)
{
    for (const PermissionRule &rule : rules) {
        const auto *command = std::get_if<PermissionRule::Command>(&rule.subject);
        if (rule.effect != effect || !command)
            continue;
        for (const QStringList &words : wordLists) {
            if (commandRuleMatches(*command, words))
                return rule;
        }
    }
    return std::nullopt;
}

bool hasAllowCommandRule(const std::vector<PermissionRule> &rules, const QStringList &words)
{
    return matchingCommandRule(Effect::Allow, rules, {words}).has_value();
}

std::optional<QString> pathRulePattern(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u' ') || path.endsWith(u'\t'))
        return std::nullopt;
    for (const QChar c : path) {
        if (c == u'*' || c == u'?' || isRuleLineBreak(c))
            return std::nullopt;
    }
    return u'/' + path;
}

std::optional<QString> protectedPathMessage(const QString &path)
{
    QStringList names;
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts))
        names.append(foldedName(name));
    if (names.size() == 1 && names.first() == IgnoreRules::fileName)
        return u"Файл .velmorixignore определяет, что агенту видеть нельзя, и меняет его только "
               u"человек."_s;
    for (qsizetype index = 0; index + 1 < names.size(); ++index) {
        if (names[index] == ".git"_L1)
            return u"Служебный каталог .git напрямую не меняется: используйте команды git."_s;
    }
    return std::nullopt;
}

QString ruleLabel(const PermissionRule &rule)
{
    if (const auto *command = std::get_if<PermissionRule::Command>(&rule.subject))
        return u"команда «"_s + command->prefix.join(u' ') + u'»';
    if (const auto *read = std::get_if<PermissionRule::Read>(&rule.subject))
        return u"чтение «"_s + read->path + u'»';
    return u"запись «"_s + std::get<PermissionRule::Write>(rule.subject).path + u'»';
}

bool pathRuleMatches(const QString &ruleText, const QString &path)
{
    return IgnoreRules::parse(ruleText).hides(path, false);
}

bool pathRuleHasPattern(const QString &ruleText)
{
    return !IgnoreRules::parse(ruleText).isEmpty();
}

} // namespace velmorix::local::permissions
