#include "kit/Tone.h"

using namespace Qt::StringLiterals;

namespace velmorix::kit::Tones {

QString name(Tone tone)
{
    switch (tone) {
    case Tone::neutral:
        return u"neutral"_s;
    case Tone::accent:
        return u"accent"_s;
    case Tone::success:
        return u"success"_s;
    case Tone::warning:
        return u"warning"_s;
    case Tone::danger:
        return u"danger"_s;
    }
    return u"neutral"_s;
}

std::optional<Tone> fromName(QStringView name)
{
    for (const Tone tone :
         {Tone::neutral, Tone::accent, Tone::success, Tone::warning, Tone::danger}) {
        if (name == Tones::name(tone))
            return tone;
    }
    return std::nullopt;
}

} // namespace velmorix::kit::Tones
