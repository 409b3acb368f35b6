#include "design/OrbState.h"

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace OrbStates {

QList<OrbState> allCases()
{
    return {OrbState::working, OrbState::searching, OrbState::solving, OrbState::composing,
            OrbState::breathing};
}

QString rawValue(OrbState state)
{
    switch (state) {
    case OrbState::working:
        return u"working"_s;
    case OrbState::searching:
        return u"searching"_s;
    case OrbState::solving:
        return u"solving"_s;
    case OrbState::composing:
        return u"composing"_s;
    case OrbState::breathing:
        return u"breathing"_s;
    }
    return u"working"_s;
}

std::optional<OrbState> fromRawValue(QStringView text)
{
    for (const OrbState state : allCases()) {
        if (text == rawValue(state))
            return state;
    }
    return std::nullopt;
}

} // namespace OrbStates

namespace OrbSizes {

QList<OrbSize> allCases()
{
    return {OrbSize::inlineSize, OrbSize::block};
}

QString name(OrbSize size)
{
    return size == OrbSize::block ? u"block"_s : u"inline"_s;
}

std::optional<OrbSize> fromName(QStringView name)
{
    if (name == u"inline")
        return OrbSize::inlineSize;
    if (name == u"block")
        return OrbSize::block;
    return std::nullopt;
}

std::optional<OrbSize> fromRawValue(int points)
{
    for (const OrbSize size : allCases()) {
        if (points == int(size))
            return size;
    }
    return std::nullopt;
}

} // namespace OrbSizes

} // namespace velmorix::design
