#include "local/rules/PermissionEngine.h"

#include "core/async/AsyncMutex.h"
#include "local/rules/CommandWords.h"
#include "local/rules/PermissionEvaluation.h"
#include "local/rules/WorkspaceFolder.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

namespace velmorix::local {

struct PermissionEngine::State
{
    QString file;
    OrganizationPolicy policy;
    Clock clock;
    RulesByWorkspace rules;
    AsyncMutex mutex;
};

namespace {

using State = PermissionEngine::State;

JSONValue encode(const PermissionEngine::RulesByWorkspace &rules)
{
    JSONValue::Object object;
    for (const auto &[workspace, list] : rules) {
        JSONValue::Array array;
        for (const PermissionRule &rule : list)
            array.push_back(rule.toJSON());
        object.insert(workspace, JSONValue(std::move(array)));
    }
    return JSONValue(std::move(object));
}

std::optional<PermissionEngine::RulesByWorkspace> decode(const JSONValue &value)
{
    const JSONValue::Object *object = value.objectValue();
    if (!object)
        return std::nullopt;
    PermissionEngine::RulesByWorkspace rules;
    for (const auto &[workspace, list] : *object) {
        const JSONValue::Array *array = list.arrayValue();
        if (!array)
            return std::nullopt;
        std::vector<PermissionRule> decoded;
        for (const JSONValue &element : *array) {
            std::optional<PermissionRule> rule = PermissionRule::fromJSON(element);
            if (!rule)
                return std::nullopt;
            decoded.push_back(std::move(*rule));
        }
        rules[workspace] = std::move(decoded);
    }
    return rules;
}

bool isValidSubject(const PermissionRule::Subject &subject)
{
    if (const auto *command = std::get_if<PermissionRule::Command>(&subject)) {
        if (command->prefix.isEmpty())
            return false;
        for (const QString &word : command->prefix) {
            if (word.isEmpty())
                return false;
        }
        return true;
    }
    const QString &path = std::holds_alternative<PermissionRule::Read>(subject)
                              ? std::get<PermissionRule::Read>(subject).path
                              : std::get<PermissionRule::Write>(subject).path;
    return permissions::pathRuleHasPattern(path);
}

// Writes `next` whole and makes it the rules in memory only once the write has returned.
QCoro::Task<> commit(std::shared_ptr<State> state, PermissionEngine::RulesByWorkspace next)
{
    JSONValue encoded = encode(next);
    co_await localStorage::writeJSONFileOffThread(state->file, std::move(encoded));
    state->rules = std::move(next);
}

QCoro::Task<PermissionRule> addRuleIn(std::shared_ptr<State> state, PermissionRule::Effect effect,
                                      PermissionRule::Subject subject, QString workspaceID,
                                      std::stop_token stop)
{
    if (!isValidSubject(subject))
        throw PermissionRuleError();
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    if (const auto existing = state->rules.find(workspaceID); existing != state->rules.end()) {
        for (const PermissionRule &rule : existing->second) {
            if (rule.effect == effect && rule.subject == subject)
                co_return PermissionRule(rule);
        }
    }
    PermissionRule rule{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), effect,
                        std::move(subject),
                        static_cast<double>(state->clock().toMSecsSinceEpoch()) / 1000.0};
    PermissionEngine::RulesByWorkspace next = state->rules;
    next[workspaceID].push_back(rule);
    co_await commit(state, std::move(next));
    co_return PermissionRule(rule);
}

QCoro::Task<> removeRuleIn(std::shared_ptr<State> state, QString ruleID, QString workspaceID,
                           std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    PermissionEngine::RulesByWorkspace next = state->rules;
    if (const auto found = next.find(workspaceID); found != next.end())
        std::erase_if(found->second, [&](const PermissionRule &rule) { return rule.id == ruleID; });
    co_await commit(state, std::move(next));
}

QCoro::Task<> removeAllRulesIn(std::shared_ptr<State> state, QString workspaceID,
                               std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    if (!state->rules.contains(workspaceID))
        co_return;
    PermissionEngine::RulesByWorkspace next = state->rules;
    next.erase(workspaceID);
    co_await commit(state, std::move(next));
}

} // namespace

PermissionEngine::PermissionEngine(std::shared_ptr<State> state) : m_state(std::move(state)) {}

PermissionEngine::~PermissionEngine() = default;

QCoro::Task<std::unique_ptr<PermissionEngine>>
PermissionEngine::open(QString file, OrganizationPolicy policy, Clock clock)
{
    const std::optional<JSONValue> stored = co_await localStorage::readJSONFileOffThread(file);
    auto state = std::make_shared<State>();
    if (stored) {
        std::optional<RulesByWorkspace> rules = decode(*stored);
        if (!rules)
            throw LocalStorageError::corrupted(file);
        state->rules = std::move(*rules);
    }
    state->file = std::move(file);
    state->policy = std::move(policy);
    state->clock = std::move(clock);
    co_return std::make_unique<PermissionEngine>(std::move(state));
}

const OrganizationPolicy &PermissionEngine::policy() const
{
    return m_state->policy;
}

void PermissionEngine::setPolicy(OrganizationPolicy policy)
{
    m_state->policy = std::move(policy);
}

std::vector<PermissionRule> PermissionEngine::rules(const QString &workspaceID) const
{
    const auto found = m_state->rules.find(workspaceID);
    return found == m_state->rules.end() ? std::vector<PermissionRule>() : found->second;
}

QCoro::Task<PermissionRule> PermissionEngine::addRule(PermissionRule::Effect effect,
                                                      PermissionRule::Subject subject,
                                                      QString workspaceID, std::stop_token stop)
{
    return addRuleIn(m_state, effect, std::move(subject), std::move(workspaceID), std::move(stop));
}

QCoro::Task<> PermissionEngine::removeRule(QString ruleID, QString workspaceID,
                                           std::stop_token stop)
{
    return removeRuleIn(m_state, std::move(ruleID), std::move(workspaceID), std::move(stop));
}

QCoro::Task<> PermissionEngine::removeAllRules(QString workspaceID, std::stop_token stop)
{
    return removeAllRulesIn(m_state, std::move(workspaceID), std::move(stop));
}

FolderMode PermissionEngine::effectiveMode(const WorkspaceFolder &folder) const
{
    return m_state->policy.clampMode(folder.mode);
}

bool PermissionEngine::isNetworkClosed(const WorkspaceFolder &folder) const
{
    const FolderMode mode = effectiveMode(folder);
    if (mode == FolderMode::Full)
        return false;
    if (folder.network)
        return *folder.network == NetworkAccess::Closed;
    return mode == FolderMode::Sandbox;
}

PermissionVerdict PermissionEngine::verdict(const PermissionSubject &subject,
                                            const WorkspaceFolder &folder) const
{
    return permissions::evaluate(subject, effectiveMode(folder), rules(folder.workspaceID));
}

QCoro::Task<std::optional<PermissionRule>>
PermissionEngine::rememberAllow(PermissionSubject subject, QString workspaceID,
                                std::stop_token stop)
{
    std::optional<PermissionRule::Subject> ruleSubject;
    if (const auto *command = std::get_if<CommandSubject>(&subject)) {
        if (command->environment.isEmpty() && isPlainCommand(command->line)) {
            const std::optional<QStringList> words = commandWords(command->line);
            if (words && !words->isEmpty())
                ruleSubject = PermissionRule::Command{*words, true};
        }
    } else if (const auto *read = std::get_if<ReadSubject>(&subject)) {
        if (const auto pattern = permissions::pathRulePattern(read->path))
            ruleSubject = PermissionRule::Read{*pattern};
    } else if (const auto pattern =
                   permissions::pathRulePattern(std::get<WriteSubject>(subject).path)) {
        ruleSubject = PermissionRule::Write{*pattern};
    }
    if (!ruleSubject)
        co_return std::nullopt;
    const PermissionRule rule =
        co_await addRuleIn(m_state, PermissionRule::Effect::Allow, std::move(*ruleSubject),
                           std::move(workspaceID), std::move(stop));
    co_return std::optional<PermissionRule>(rule);
}

} // namespace velmorix::local
