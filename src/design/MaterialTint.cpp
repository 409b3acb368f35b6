#include "design/MaterialTint.h"

#include "design/VisualEffectMaterial.h"

#include <QtCore/QLoggingCategory>

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcMaterial, "velmorix.design.material")

} // namespace

QColor MaterialTint::color(const QString &material, const QString &blendingMode, bool active,
                           bool dark, bool translucentWindows)
{
    const auto parsedMaterial = VisualEffects::materialFromName(material);
    const auto parsedMode = VisualEffects::blendingModeFromName(blendingMode);
    if (!parsedMaterial || !parsedMode) {
        qCWarning(lcMaterial) << "not a material and blending mode:" << material << blendingMode;
        return Qt::transparent;
    }
    return VisualEffects::tint(
        *parsedMaterial, dark,
        VisualEffects::isTranslucent(*parsedMode, active, translucentWindows));
}

} // namespace velmorix::design
