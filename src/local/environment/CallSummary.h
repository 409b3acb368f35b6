#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::local {

// The short texts the call flow derives from a call for the person and the journal.
namespace callSummary {

// The actions a chat without a workspace may run, in the default folder.
const QStringList &chatCommandActions();
// The label of a call: the command, the path, the base or a fixed text for a screen action;
// more than 300 characters are cut to 300 and "…".
QString summary(const QString &action, const JSONValue &arguments);
// How a finished command ended, for the journal: nothing for exit code 0 or none.
std::optional<QString> exitDetail(const JSONValue &result);

} // namespace callSummary
} // namespace velmorix::local
