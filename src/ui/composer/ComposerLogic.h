#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix::ui {

// The composer's rules as QML calls them (`ComposerLogic.showsStop(…)`): the views decide
// nothing themselves. Optional values are null when absent.
class ComposerLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool isBlank(const QString &text);
    Q_INVOKABLE static bool hasContent(const QString &text, int attachmentCount);
    Q_INVOKABLE static bool showsStop(const QString &text, int attachmentCount, bool isRunning,
                                      bool isAwaitingAnswer);
    Q_INVOKABLE static bool submits(const QString &text, int attachmentCount, bool isRunning,
                                    bool isAwaitingAnswer);
    Q_INVOKABLE static QList<QUrl> droppedFiles(const QList<QUrl> &urls);
    Q_INVOKABLE static QString fullAccessMessage(bool isDefaultFolder);

    // The artwork's name for a model identifier; empty when no prefix matches.
    Q_INVOKABLE static QString artworkFor(const QString &modelID);
    Q_INVOKABLE static int filledMarks(const QVariant &tier);
    // Empty when the tier shows no marks.
    Q_INVOKABLE static QString priceDescription(const QVariant &tier);
    Q_INVOKABLE static QVariant initialHighlight(const QStringList &ids,
                                                 const QVariant &selectedID);
    Q_INVOKABLE static QVariant highlightStep(const QStringList &ids, const QVariant &highlighted,
                                              int delta);
};

} // namespace velmorix::ui
