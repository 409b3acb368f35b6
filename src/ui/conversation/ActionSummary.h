#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// One tool step of a turn, as the message row, the activity inspector and the menu-bar panel
// show it.
struct ActionSummary
{
    enum class Kind { Command, Read, Edit, Search, Screen, Connector, Other };
    enum class State { Running, Done, Failed, WaitingForApproval, Denied };

    QString id;
    Kind kind = Kind::Other;
    // The one-line text of the step.
    QString title;
    // The title is a command line rather than prose.
    bool isCode = false;
    // A second line, such as the outcome of a command. Absent differs from empty.
    std::optional<QString> detail;
    State state = State::Running;

    friend bool operator==(const ActionSummary &, const ActionSummary &) = default;
};

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::ActionSummary)
