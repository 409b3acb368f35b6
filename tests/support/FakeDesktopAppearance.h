#pragma once

#include "design/DesktopAppearance.h"

namespace velmorix::design {

// A desktop whose preferences a test sets.
class FakeDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    using DesktopAppearance::DesktopAppearance;

    bool prefersDark() const override { return m_dark; }
    bool reduceMotion() const override { return m_reduceMotion; }

    void set(bool dark, bool reduceMotion)
    {
        m_dark = dark;
        m_reduceMotion = reduceMotion;
        Q_EMIT changed();
    }

private:
    bool m_dark = false;
    bool m_reduceMotion = false;
};

} // namespace velmorix::design
