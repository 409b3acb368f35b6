#pragma once

#include "design/ThemeColors.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

class Appearance;

// The colour tokens as QML reads them (`Theme.palette.card`), each resolved for the current
// appearance and look; `changed` fires whenever either changes, so every binding re-resolves.
class ThemePalette : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QColor brand READ brand NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentTint READ accentTint NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor dangerText READ dangerText NOTIFY changed)
    Q_PROPERTY(QColor info READ info NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
    Q_PROPERTY(QColor glassBacking READ glassBacking NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor fillStrong READ fillStrong NOTIFY changed)
    Q_PROPERTY(QColor sunken READ sunken NOTIFY changed)
    Q_PROPERTY(QColor elevated READ elevated NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor shellBackground READ shellBackground NOTIFY changed)
    Q_PROPERTY(QColor columnDivider READ columnDivider NOTIFY changed)
    Q_PROPERTY(QColor sidebarSelection READ sidebarSelection NOTIFY changed)
    Q_PROPERTY(QColor sidebarHover READ sidebarHover NOTIFY changed)
    Q_PROPERTY(QColor sidebarBackground READ sidebarBackground NOTIFY changed)
    Q_PROPERTY(QColor contentBackground READ contentBackground NOTIFY changed)
    Q_PROPERTY(QColor sidebarText READ sidebarText NOTIFY changed)
    Q_PROPERTY(QColor sidebarTextSecondary READ sidebarTextSecondary NOTIFY changed)
    Q_PROPERTY(QColor sidebarTextTertiary READ sidebarTextTertiary NOTIFY changed)
    Q_PROPERTY(QColor sidebarDivider READ sidebarDivider NOTIFY changed)
    Q_PROPERTY(QColor composerStroke READ composerStroke NOTIFY changed)
    Q_PROPERTY(QColor composerStrip READ composerStrip NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor borderStrong READ borderStrong NOTIFY changed)
    Q_PROPERTY(QColor hoverOverlay READ hoverOverlay NOTIFY changed)
    Q_PROPERTY(QColor selectedOverlay READ selectedOverlay NOTIFY changed)
    Q_PROPERTY(QColor pressedOverlay READ pressedOverlay NOTIFY changed)
    Q_PROPERTY(QColor textHeading READ textHeading NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textBody READ textBody NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY changed)
    Q_PROPERTY(QColor primaryFill READ primaryFill NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor bubbleFill READ bubbleFill NOTIFY changed)
    Q_PROPERTY(QColor bubbleStroke READ bubbleStroke NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor shadowStrong READ shadowStrong NOTIFY changed)
    Q_PROPERTY(QColor successTint READ successTint NOTIFY changed)
    Q_PROPERTY(QColor dangerTint READ dangerTint NOTIFY changed)

public:
    explicit ThemePalette(const Appearance &appearance, QObject *parent = nullptr);

    ColorLook look() const;

    QColor brand() const { return color(0); }
    QColor accent() const { return color(1); }
    QColor accentTint() const { return color(2); }
    QColor success() const { return color(3); }
    QColor warning() const { return color(4); }
    QColor danger() const { return color(5); }
    QColor dangerText() const { return color(6); }
    QColor info() const { return color(7); }
    QColor card() const { return color(8); }
    QColor windowBackground() const { return color(9); }
    QColor glassBacking() const { return color(10); }
    QColor fill() const { return color(11); }
    QColor fillStrong() const { return color(12); }
    QColor sunken() const { return color(13); }
    QColor elevated() const { return color(14); }
    QColor panel() const { return color(15); }
    QColor shellBackground() const { return color(16); }
    QColor columnDivider() const { return color(17); }
    QColor sidebarSelection() const { return color(18); }
    QColor sidebarHover() const { return color(19); }
    QColor sidebarBackground() const { return color(20); }
    QColor contentBackground() const { return color(21); }
    QColor sidebarText() const { return color(22); }
    QColor sidebarTextSecondary() const { return color(23); }
    QColor sidebarTextTertiary() const { return color(24); }
    QColor sidebarDivider() const { return color(25); }
    QColor composerStroke() const { return color(26); }
    QColor composerStrip() const { return color(27); }
    QColor border() const { return color(28); }
    QColor borderStrong() const { return color(29); }
    QColor hoverOverlay() const { return color(30); }
    QColor selectedOverlay() const { return color(31); }
    QColor pressedOverlay() const { return color(32); }
    QColor textHeading() const { return color(33); }
    QColor textPrimary() const { return color(34); }
    QColor textBody() const { return color(35); }
    QColor textSecondary() const { return color(36); }
    QColor textTertiary() const { return color(37); }
    QColor primaryFill() const { return color(38); }
    QColor onPrimary() const { return color(39); }
    QColor bubbleFill() const { return color(40); }
    QColor bubbleStroke() const { return color(41); }
    QColor shadow() const { return color(42); }
    QColor shadowStrong() const { return color(43); }
    QColor successTint() const { return color(44); }
    QColor dangerTint() const { return color(45); }

Q_SIGNALS:
    void changed();

private:
    QColor color(std::size_t index) const;

    const Appearance &m_appearance;
};

} // namespace velmorix::design
