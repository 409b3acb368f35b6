#include "local/checkpoints/JournalEntry.h"

#include "local/checkpoints/StoredValues.h"

#include <QtCore/QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

void insertIf(JSONValue::Object &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

// A key that may be missing; present with another type fails the whole line.
bool optionalString(const JSONValue &line, QStringView key, std::optional<QString> &out)
{
    const JSONValue *value = line.find(key);
    if (!value || value->isNull())
        return true;
    out = value->stringValue();
    return out.has_value();
}

} // namespace

QString rawValue(JournalEntry::Outcome outcome)
{
    switch (outcome) {
    case JournalEntry::Outcome::Denied:
        return u"denied"_s;
    case JournalEntry::Outcome::Failed:
        return u"failed"_s;
    case JournalEntry::Outcome::Ok:
        break;
    }
    return u"ok"_s;
}

std::optional<JournalEntry::Outcome> journalOutcomeFromRaw(const QString &raw)
{
    for (const auto outcome : {JournalEntry::Outcome::Ok, JournalEntry::Outcome::Denied,
                               JournalEntry::Outcome::Failed}) {
        if (rawValue(outcome) == raw)
            return outcome;
    }
    return std::nullopt;
}

QString JournalEntry::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

JSONValue JournalEntry::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"action"_s, action);
    if (actor)
        object.insert(u"actor"_s, actor->toJSON());
    insertIf(object, u"app"_s, application);
    if (approvedBy)
        object.insert(u"approved_by"_s, rawValue(*approvedBy));
    object.insert(u"at"_s, storedDate(at));
    object.insert(u"call_id"_s, callID);
    insertIf(object, u"chat_id"_s, chatID);
    insertIf(object, u"detail"_s, detail);
    insertIf(object, u"error_code"_s, errorCode);
    insertIf(object, u"folder"_s, folder);
    object.insert(u"id"_s, id);
    object.insert(u"outcome"_s, rawValue(outcome));
    if (rung)
        object.insert(u"rung"_s, *rung);
    object.insert(u"summary"_s, summary);
    insertIf(object, u"turn_id"_s, turnID);
    object.insert(u"workspace_id"_s, workspaceID);
    return JSONValue(std::move(object));
}

std::optional<JournalEntry> JournalEntry::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    JournalEntry entry;
    const auto id = value[u"id"].stringValue();
    const auto call = value[u"call_id"].stringValue();
    const auto action = value[u"action"].stringValue();
    const auto summary = value[u"summary"].stringValue();
    const auto workspace = value[u"workspace_id"].stringValue();
    const auto outcomeText = value[u"outcome"].stringValue();
    const auto at = dateFromStored(value[u"at"]);
    if (!id || !call || !action || !summary || !workspace || !outcomeText || !at)
        return std::nullopt;
    const std::optional<Outcome> outcome = journalOutcomeFromRaw(*outcomeText);
    if (!outcome)
        return std::nullopt;
    if (!optionalString(value, u"chat_id", entry.chatID) ||
        !optionalString(value, u"turn_id", entry.turnID) ||
        !optionalString(value, u"folder", entry.folder) ||
        !optionalString(value, u"app", entry.application) ||
        !optionalString(value, u"error_code", entry.errorCode) ||
        !optionalString(value, u"detail", entry.detail))
        return std::nullopt;
    if (const JSONValue *rung = value.find(u"rung"); rung && !rung->isNull()) {
        const std::optional<std::int64_t> number = rung->intValue();
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            return std::nullopt;
        entry.rung = static_cast<int>(*number);
    }
    if (const JSONValue *actor = value.find(u"actor"); actor && !actor->isNull()) {
        entry.actor = CallActor::fromJSON(*actor);
        if (!entry.actor)
            return std::nullopt;
    }
    if (const JSONValue *approved = value.find(u"approved_by"); approved && !approved->isNull()) {
        const std::optional<QString> raw = approved->stringValue();
        entry.approvedBy = raw ? approvalSourceFromRaw(*raw) : std::nullopt;
        if (!entry.approvedBy)
            return std::nullopt;
    }
    entry.id = *id;
    entry.callID = *call;
    entry.action = *action;
    entry.summary = *summary;
    entry.workspaceID = *workspace;
    entry.outcome = *outcome;
    entry.at = *at;
    return entry;
}

JSONValue JournalEntry::jsonValue() const
{
    JSONValue::Object object;
    object.insert(u"action"_s, action);
    if (actor)
        object.insert(u"actor"_s, actor->toJSON());
    insertIf(object, u"app"_s, application);
    if (approvedBy)
        object.insert(u"approved_by"_s, rawValue(*approvedBy));
    // std::round takes halves away from zero.
    object.insert(u"at"_s, std::round(static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0));
    object.insert(u"call_id"_s, callID);
    object.insert(u"id"_s, id);
    object.insert(u"outcome"_s, rawValue(outcome));
    object.insert(u"summary"_s, summary);
    return JSONValue(std::move(object));
}

} // namespace velmorix::local
