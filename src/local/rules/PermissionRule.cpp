#include "local/rules/PermissionRule.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

constexpr std::array<QLatin1StringView, 3> effectRaws{"allow"_L1, "ask"_L1, "deny"_L1};

JSONValue subjectJSON(const PermissionRule::Subject &subject)
{
    if (const auto *command = std::get_if<PermissionRule::Command>(&subject)) {
        JSONValue::Array words;
        for (const QString &word : command->prefix)
            words.emplace_back(word);
        JSONValue::Object inner;
        inner.insert(u"prefix"_s, JSONValue(std::move(words)));
        if (command->exact)
            inner.insert(u"exact"_s, true);
        JSONValue::Object outer;
        outer.insert(u"command"_s, JSONValue(std::move(inner)));
        return JSONValue(std::move(outer));
    }
    const bool read = std::holds_alternative<PermissionRule::Read>(subject);
    const QString path = read ? std::get<PermissionRule::Read>(subject).path
                              : std::get<PermissionRule::Write>(subject).path;
    return JSONValue::object({{read ? u"read" : u"write", JSONValue::object({{u"path", path}})}});
}

std::optional<QStringList> strictStringArray(const JSONValue *value)
{
    if (!value || !value->arrayValue())
        return std::nullopt;
    QStringList words;
    for (const JSONValue &element : *value->arrayValue()) {
        const std::optional<QString> word = element.stringValue();
        if (!word)
            return std::nullopt;
        words.append(*word);
    }
    return words;
}

std::optional<PermissionRule::Subject> subjectFromJSON(const JSONValue &value)
{
    const JSONValue::Object *object = value.objectValue();
    if (!object)
        return std::nullopt;
    const int known = int(object->contains(u"command")) + int(object->contains(u"read")) +
                      int(object->contains(u"write"));
    if (known != 1)
        return std::nullopt;
    if (const JSONValue *command = object->find(u"command")) {
        if (!command->objectValue())
            return std::nullopt;
        const std::optional<QStringList> prefix = strictStringArray(command->find(u"prefix"));
        if (!prefix)
            return std::nullopt;
        bool exact = false;
        if (const JSONValue *flag = command->find(u"exact")) {
            if (!flag->boolValue())
                return std::nullopt;
            exact = *flag->boolValue();
        }
        return PermissionRule::Command{*prefix, exact};
    }
    const bool read = object->contains(u"read");
    const JSONValue &inner = *object->find(read ? u"read" : u"write");
    if (!inner.objectValue())
        return std::nullopt;
    const std::optional<QString> path = inner[u"path"].stringValue();
    if (!path)
        return std::nullopt;
    if (read)
        return PermissionRule::Read{*path};
    return PermissionRule::Write{*path};
}

} // namespace

QString rawValue(PermissionRule::Effect effect)
{
    return effectRaws.at(static_cast<std::size_t>(effect));
}

std::optional<PermissionRule::Effect> ruleEffectFromRaw(const QString &raw)
{
    for (std::size_t index = 0; index < effectRaws.size(); ++index) {
        if (raw == effectRaws[index])
            return static_cast<PermissionRule::Effect>(index);
    }
    return std::nullopt;
}

JSONValue PermissionRule::toJSON() const
{
    return JSONValue::object({{u"createdAt", createdAt},
                              {u"effect", rawValue(effect)},
                              {u"id", id},
                              {u"subject", subjectJSON(subject)}});
}

std::optional<PermissionRule> PermissionRule::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    const std::optional<double> created = value[u"createdAt"].doubleValue();
    const std::optional<QString> effectText = value[u"effect"].stringValue();
    const std::optional<QString> identifier = value[u"id"].stringValue();
    if (!created || !effectText || !identifier)
        return std::nullopt;
    const std::optional<Effect> kind = ruleEffectFromRaw(*effectText);
    const std::optional<Subject> about = subjectFromJSON(value[u"subject"]);
    if (!kind || !about)
        return std::nullopt;
    return PermissionRule{*identifier, *kind, *about, *created};
}

bool commandRuleMatches(const PermissionRule::Command &rule, const QStringList &words)
{
    if (rule.prefix.isEmpty() || words.size() < rule.prefix.size())
        return false;
    if (rule.exact && words.size() != rule.prefix.size())
        return false;
    for (qsizetype index = 0; index < rule.prefix.size(); ++index) {
        if (words[index] != rule.prefix[index])
            return false;
    }
    return true;
}

} // namespace velmorix::local
