#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>

namespace velmorix::kit {

// The texts the kit derives from its callers' values (`KitText.count(12345)`).
class KitText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The letter of a letter avatar: the name without space separators and tabs at either end, its
    // first grapheme cluster, upper-cased without regard to the locale (which may give more than
    // one letter); empty for an empty or blank name.
    Q_INVOKABLE static QString avatarLetter(const QString &name);
    // A count as plain decimal digits: no grouping, a minus sign when negative.
    Q_INVOKABLE static QString count(qint64 value);
    // The width of a digit cell that holds every digit of the font: counts whose digits are
    // centred in such cells line up, as Qt 6.4 cannot turn on a font's tabular figures.
    Q_INVOKABLE static qreal figureWidth(const QFont &font);
};

} // namespace velmorix::kit
