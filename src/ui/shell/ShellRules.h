#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

namespace velmorix::ui {

// The shell's decisions for its views, each a pure function of its arguments.
class ShellRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShellRules(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString initials(const QString &name);
    // The avatar's help text: the name, with " · " and the organisation when it is not empty.
    Q_INVOKABLE static QString accountHelp(const QString &name, const QString &organization);
    // The rail item selected for a selection of `kind` ("" for none) and `id`: "chats", a
    // section id, or "" when none is.
    Q_INVOKABLE static QString railItem(const QString &kind, const QString &id,
                                        const QStringList &sectionIDs);
};

} // namespace velmorix::ui
