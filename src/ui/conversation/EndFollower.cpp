#include "ui/conversation/EndFollower.h"

#include <algorithm>

namespace velmorix::ui {

EndFollower::EndFollower(QObject *parent) : QObject(parent)
{
    connect(this, &EndFollower::scrollToEnd, this, [this] {
        if (!m_view)
            return;
        // The view lays out its last rows, then goes to the very end: positionViewAtEnd alone
        // leaves out the bottom margin.
        QMetaObject::invokeMethod(m_view, "positionViewAtEnd");
        readView();
        // Content shorter than the view stays at the top.
        const qreal top =
            m_view->property("originY").toReal() - m_view->property("topMargin").toReal();
        m_view->setProperty("contentY", std::max(m_contentEnd - m_viewHeight, top));
    });
}

void EndFollower::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view) {
        for (const char *signal :
             {SIGNAL(contentYChanged()), SIGNAL(heightChanged()), SIGNAL(originYChanged()),
              SIGNAL(contentHeightChanged()), SIGNAL(bottomMarginChanged())})
            connect(m_view, signal, this, SLOT(readView()));
        readView();
    }
    Q_EMIT viewChanged();
}

void EndFollower::readView()
{
    if (!m_view)
        return;
    // The end first, so a moved view is judged against the content it moved over.
    setContentEnd(m_view->property("originY").toReal() +
                  m_view->property("contentHeight").toReal() +
                  m_view->property("bottomMargin").toReal());
    setViewHeight(m_view->height());
    setContentY(m_view->property("contentY").toReal());
}

bool EndFollower::atEnd() const
{
    return m_contentY + m_viewHeight >= m_contentEnd - slack;
}

void EndFollower::setContentY(qreal contentY)
{
    if (m_contentY == contentY)
        return;
    m_contentY = contentY;
    Q_EMIT contentYChanged();
    noteAtEnd();
    // Every move but our own is the reader's (a drag, the wheel, the scroll bar, the keys): the
    // list moves its content only when told to, and a content shrinking under it leaves it at or
    // past the end.
    if (!m_scrolling)
        setFollowing(atEnd());
}

void EndFollower::setViewHeight(qreal viewHeight)
{
    if (m_viewHeight == viewHeight)
        return;
    m_viewHeight = viewHeight;
    Q_EMIT viewHeightChanged();
    noteAtEnd();
    keepAtEnd();
}

void EndFollower::setContentEnd(qreal contentEnd)
{
    if (m_contentEnd == contentEnd)
        return;
    m_contentEnd = contentEnd;
    Q_EMIT contentEndChanged();
    noteAtEnd();
    keepAtEnd();
}

void EndFollower::setUserScrolling(bool userScrolling)
{
    if (m_userScrolling == userScrolling)
        return;
    m_userScrolling = userScrolling;
    Q_EMIT userScrollingChanged();
    // Where the reader lets go decides, whichever way the last move went.
    setFollowing(atEnd());
}

void EndFollower::followEnd()
{
    setFollowing(true);
    m_scrolling = true;
    Q_EMIT scrollToEnd();
    m_scrolling = false;
}

void EndFollower::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    Q_EMIT followingChanged();
}

void EndFollower::keepAtEnd()
{
    if (!m_following || m_userScrolling || m_scrolling || atEnd())
        return;
    m_scrolling = true;
    Q_EMIT scrollToEnd();
    m_scrolling = false;
}

void EndFollower::noteAtEnd()
{
    const bool now = atEnd();
    if (now == m_atEnd)
        return;
    m_atEnd = now;
    Q_EMIT atEndChanged();
}

} // namespace velmorix::ui
