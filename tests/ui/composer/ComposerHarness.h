#pragma once

#include "tests/support/QmlHarness.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace velmorix::ui {

// The harness for the composer's views: QtQuick, the design, the kit and the composer modules
// imported, on a desktop that never prefers dark and asks for still pictures.
class ComposerHarness : public QmlHarness
{
public:
    ComposerHarness()
        : QmlHarness({QStringLiteral("QtQuick"), QStringLiteral("Velmorix.Design"),
                      QStringLiteral("Velmorix.Kit"), QStringLiteral("Velmorix.UI.Composer")})
    {
        desktop.set(false, true);
    }
};

// One key press and release delivered as the platform delivers it, through the window's
// shortcuts first, optionally as an auto-repeat of a held key (QTest's own helpers cannot mark
// one so).
inline void pressKey(QQuickWindow &window, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString &text = {}, bool autoRepeat = false)
{
    qt_handleKeyEvent(&window, QEvent::KeyPress, key, modifiers, text, autoRepeat);
    qt_handleKeyEvent(&window, QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QCoreApplication::processEvents();
}

// Types text into the window's focused item, one key per character.
inline void typeText(QQuickWindow &window, const QString &text)
{
    for (const QChar c : text)
        pressKey(window, Qt::Key_unknown, {}, QString(c));
}

} // namespace velmorix::ui
