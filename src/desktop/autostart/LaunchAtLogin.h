#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::desktop {

// Whether the program starts when the user logs in: its XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<entry name>.desktop.
class LaunchAtLogin
{
public:
    static constexpr QStringView defaultEntryName = u"ru.velmorix.Velmorix";

    // The system's reason, for the developer; the user sees the caller's own text.
    struct Failure : std::exception
    {
        QString reason;
        explicit Failure(QString why) : reason(std::move(why)) {}
        const char *what() const noexcept override { return "login item not changed"; }
    };

    // program: the executable the entry starts; the running one's by default.
    explicit LaunchAtLogin(QString entryName = defaultEntryName.toString(), QString program = {});

    QString entryPath() const;
    // True when the entry exists and is neither hidden nor switched off.
    bool isEnabled() const;
    // Writes or removes the entry. Throws Failure.
    void setEnabled(bool enabled) const;

    // The program as one argument of an entry's Exec line: quoted where it must be, with every
    // character that the line or the file would otherwise read differently escaped.
    static QString execArgument(const QString &program);

private:
    QString m_entryName;
    QString m_program;
};

} // namespace velmorix::desktop
