#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QtQuick/QQuickItem>

namespace velmorix::ui {

// Keeps a scrolling list at its end while the reader is there. The list tells where its content
// ends (`contentEnd`, in the coordinates of `contentY`), how tall its view is and whether the
// reader is moving it; the follower asks for the end (`scrollToEnd`) whenever the content or the
// view changes size while it follows. The reader's scrolling decides: any move away from the end
// that the follower did not ask for stops the following, reaching the end again resumes it, and
// nothing pulls the list while the reader holds it. Sending a message follows again at once.
//
// Given a list view as `view`, it reads the view's geometry itself and moves the view with its
// positionViewAtEnd(): the move happens inside the view's own geometry signals, which a QML
// binding would take for a loop.
class EndFollower : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewHeightChanged)
    Q_PROPERTY(qreal contentEnd READ contentEnd WRITE setContentEnd NOTIFY contentEndChanged)
    // The reader holds the list: dragging or flicking it, or pulling the scroll bar.
    Q_PROPERTY(
        bool userScrolling READ userScrolling WRITE setUserScrolling NOTIFY userScrollingChanged)
    Q_PROPERTY(bool following READ following NOTIFY followingChanged)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY atEndChanged)

public:
    // How far from the end (points) still counts as at the end: fractional positions of a
    // scaled screen never land exactly.
    static constexpr qreal slack = 2;

    explicit EndFollower(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    qreal contentY() const { return m_contentY; }
    void setContentY(qreal contentY);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal viewHeight);
    qreal contentEnd() const { return m_contentEnd; }
    void setContentEnd(qreal contentEnd);
    bool userScrolling() const { return m_userScrolling; }
    void setUserScrolling(bool userScrolling);
    bool following() const { return m_following; }
    bool atEnd() const;

    // The user sent a message, or the list is shown anew: follow and go to the end.
    Q_INVOKABLE void followEnd();

Q_SIGNALS:
    void viewChanged();
    void contentYChanged();
    void viewHeightChanged();
    void contentEndChanged();
    void userScrollingChanged();
    void followingChanged();
    void atEndChanged();
    // Move the view to the end of its content now (the handler runs synchronously).
    void scrollToEnd();

private Q_SLOTS:
    void readView();

private:
    void setFollowing(bool following);
    void keepAtEnd();
    void noteAtEnd();

    QPointer<QQuickItem> m_view;
    qreal m_contentY = 0;
    qreal m_viewHeight = 0;
    qreal m_contentEnd = 0;
    bool m_userScrolling = false;
    bool m_following = true;
    bool m_atEnd = true;
    // Inside our own request: the moves it causes are not the reader's.
    bool m_scrolling = false;
};

} // namespace velmorix::ui
