#pragma once

#include "app/InstanceMessage.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <variant>

namespace velmorix::app {

// The command line as a request to the running program. Besides the plain start:
//   [--ask] FILE...        hand local files to the quick input (the desktop's "Open with")
//   --ask-text TEXT        hand a text to the quick input
//   --toggle-quick-input   show or hide the quick input (for a shortcut bound in the desktop)
//   --stop-all-work        stop everything that runs (likewise)
//   velmorix://...         the browser's sign-in callback, for the sign-in that waits for it
// Files may also come as file: URLs (the desktop entry takes URLs, for the callback).
// "-VelmorixServerURL ORIGIN" is left to the server settings; "--" ends the options.
class LaunchArguments
{
public:
    static constexpr QStringView activate = u"activate";
    static constexpr QStringView askFiles = u"ask-files";
    static constexpr QStringView askText = u"ask-text";
    static constexpr QStringView toggleQuickInput = u"toggle-quick-input";
    static constexpr QStringView stopAllWork = u"stop-all-work";
    static constexpr QStringView signInCallback = u"sign-in-callback";

    struct Error
    {
        QString text;
    };

    // arguments: the program's path first. Relative file paths are made absolute against
    // `workingFolder`, since the running copy may work elsewhere.
    static std::variant<InstanceMessage, Error> parse(const QStringList &arguments,
                                                      const QString &workingFolder);
};

} // namespace velmorix::app
