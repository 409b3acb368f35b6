#include "tests/support/GalleryRenderer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

// Each component of the design module, drawn still (frozen times) so the images are stable;
// each screen takes its own size.
const std::vector<GalleryScreen> &screens()
{
    static const std::vector<GalleryScreen> list = {
        {"surfaces", {}, R"(
            Row { spacing: 24
                Surface { width: 140; height: 90; radius: Theme.radius.card
                          fill: Theme.palette.card; stroke: Theme.palette.border
                          elevation: "flat" }
                Surface { width: 140; height: 90; radius: Theme.radius.card
                          fill: Theme.palette.card; stroke: Theme.palette.border
                          elevation: "raised" }
                Surface { width: 140; height: 90; radius: Theme.radius.card
                          fill: Theme.palette.elevated; stroke: Theme.palette.border
                          elevation: "floating" }
                Column { spacing: 12
                    Surface { width: 100; height: 30; pill: true; fill: Theme.palette.fill
                              stroke: Theme.palette.borderStrong; elevation: "raised"
                              Text { anchors.centerIn: parent; text: "Пилюля"
                                     font: Theme.typeface.captionStrong
                                     color: Theme.palette.textSecondary } }
                    Row { spacing: 12
                        Surface { width: 30; height: 30; pill: true; fill: Theme.palette.accentTint
                                  stroke: Theme.palette.border }
                        // The capsule of a 100 by 30 frame inset by 6: 88 by 18.
                        Surface { width: 100; height: 30; pill: true; insetAmount: 6
                                  fill: Theme.palette.accentTint; stroke: Theme.palette.accent }
                        // Nothing left to draw.
                        Surface { width: 30; height: 30; pill: true; insetAmount: 15
                                  fill: Theme.palette.danger; stroke: Theme.palette.danger }
                    }
                    Surface { width: 100; height: 30; radius: Theme.radius.small
                              fill: Theme.palette.card; stroke: "transparent"; elevation: "raised"
                              Text { anchors.centerIn: parent; text: "Без обводки"
                                     font: Theme.typeface.caption
                                     color: Theme.palette.textSecondary } }
                }
            })"},
        {"materials", {}, R"(
            Item { width: 4 * 120 + 3 * 16 + 32; height: 112
                // Stripes behind the materials show what they let through.
                Row { anchors.fill: parent
                    Repeater { model: 28
                        Rectangle { required property int index
                                    width: 20; height: 112
                                    color: index % 2 ? Theme.palette.brand
                                                     : Theme.palette.windowBackground } } }
                Row { x: 16; y: 16; spacing: 16
                    Repeater {
                        model: [["hudWindow", "behindWindow", true],
                                ["popover", "behindWindow", true],
                                ["popover", "withinWindow", true],
                                ["popover", "withinWindow", false]]
                        VisualEffectBackground {
                            required property var modelData
                            width: 120; height: 80
                            material: modelData[0]; blendingMode: modelData[1]
                            isAlwaysActive: modelData[2]
                            Text { anchors.centerIn: parent
                                   horizontalAlignment: Text.AlignHCenter
                                   text: parent.material + "\n" + parent.blendingMode
                                         + (parent.isAlwaysActive ? "" : "\nпо окну")
                                   font: Theme.typeface.caption
                                   color: parent.material === "hudWindow"
                                          ? "#FAFAFA" : Theme.palette.textPrimary }
                        }
                    }
                }
            })"},
        {"fade", {}, R"(
            Row { spacing: 24
                Repeater {
                    model: [24, 0]
                    TopFade {
                        required property real modelData
                        width: 200; height: 140; fadeHeight: modelData
                        Column {
                            Repeater { model: 7
                                Rectangle { required property int index
                                            width: 200; height: 20
                                            color: index % 2 ? Theme.palette.fillStrong
                                                             : Theme.palette.accentTint
                                    Text { x: 8; anchors.verticalCenter: parent.verticalCenter
                                           text: "Строка " + (parent.index + 1)
                                           font: Theme.typeface.body
                                           color: Theme.palette.textPrimary } } }
                        }
                    }
                }
            })"},
        {"buttons", {}, R"(
            Column { spacing: 12
                Row { spacing: 12
                    PrimaryButton { text: "Сохранить" }
                    PrimaryButton { text: "Создать агента"; size: "large" }
                    PrimaryButton { text: "Недоступно"; enabled: false }
                    PrimaryButton { text: "Нажата"; down: true }
                }
                Row { spacing: 12
                    SecondaryButton { text: "Повторить" }
                    SecondaryButton { text: "Нажата"; down: true }
                    SecondaryButton { text: "Недоступно"; enabled: false }
                }
                Row { spacing: 12
                    GhostButton { width: 28; height: 28; radius: 8
                        contentItem: Symbol { name: "gearshape"; size: 13
                                              color: Theme.palette.textSecondary } }
                    GhostButton { width: 28; height: 28; pill: true; selected: true
                        contentItem: Symbol { name: "xmark"; size: 13
                                              color: Theme.palette.textSecondary } }
                    GhostButton { width: 28; height: 28; pill: true; down: true
                        contentItem: Symbol { name: "plus"; size: 15
                                              color: Theme.palette.textPrimary } }
                    GhostButton { width: 90; height: 28; pill: true; selected: true
                                  enabled: false
                        contentItem: Text { text: "Вкладка"; font: Theme.typeface.body
                            color: Theme.palette.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter } }
                    PressableButton { down: true
                        contentItem: Rectangle { implicitWidth: 30; implicitHeight: 30
                            radius: 15; color: Theme.palette.primaryFill
                            Symbol { anchors.centerIn: parent; name: "arrow.up"; size: 13
                                     weight: "semibold"; color: Theme.palette.onPrimary } } }
                }
            })"},
        {"keycaps", {}, R"(
            Row { spacing: 8
                KeyCap { key: "⏎" }
                KeyCap { key: "esc" }
                KeyCap { key: "⌘K" }
                Text { text: "отправить · закрыть"; font: Theme.typeface.caption
                       color: Theme.palette.textTertiary }
            })"},
        {"brand", {}, R"(
            Row { spacing: 24
                BrandMark { width: 64; height: 42; color: Theme.palette.brand }
                BrandSign { size: 64 }
                BrandSign { size: 28 }
                AppIconArtwork { width: 128; height: 128 }
            })"},
        {"loaders", {}, R"(
            Row { spacing: 24
                BrandLoader { size: "large"; frozenAt: 1.3 }
                BrandLoader { size: "small"; frozenAt: 1.3 }
                BrandLoader { size: "large"; frozenAt: 0 }
            })"},
        {"shimmer", {}, R"(
            Column { spacing: 12
                Row { spacing: 8
                    ThinkingOrb { orbState: "breathing"; frozenAt: 7.3 }
                    ShimmerText { text: "Думаю..."
                                  font: Qt.font({ family: Theme.typeface.family, pixelSize: 16 }) }
                }
                ShimmerText { text: "Ищу в базе знаний"; font: Theme.typeface.bodyLarge }
            })"},
        {"orbs", {}, R"(
            Column { spacing: 16
                Row { spacing: 24
                    Repeater { model: ["working", "searching", "solving", "composing",
                                       "breathing"]
                        ThinkingOrb { required property string modelData
                                      orbState: modelData; size: "block"; frozenAt: 7.3 } }
                }
                Row { spacing: 68
                    leftPadding: 22
                    Repeater { model: ["working", "searching", "solving", "composing",
                                       "breathing"]
                        ThinkingOrb { required property string modelData
                                      orbState: modelData; frozenAt: 7.3 } }
                }
                Rectangle { width: 64; height: 32; radius: 8; color: Theme.palette.primaryFill
                    ThinkingOrb { anchors.centerIn: parent; ink: "inverted"; frozenAt: 7.3 } }
            })"},
        {"symbols", {}, R"(
            Grid { columns: 16; spacing: 10
                Repeater {
                    model: ["magnifyingglass", "xmark", "xmark.circle.fill", "chevron.left",
                            "chevron.right", "chevron.down", "exclamationmark.triangle",
                            "info.circle", "doc.text", "folder", "gearshape", "person.2",
                            "waveform", "books.vertical", "paintbrush", "slider.horizontal.3",
                            "checkmark", "checkmark.circle.fill", "hand.raised.fill", "minus",
                            "plus", "trash", "ellipsis", "arrow.clockwise", "doc.on.doc",
                            "arrow.down.to.line", "mic", "mic.fill", "stop.fill", "arrow.up",
                            "photo", "cpu"]
                    Symbol { required property string modelData
                             name: modelData; size: 15; color: Theme.palette.textSecondary }
                }
            })"},
    };
    return list;
}

TEST(Gallery, EveryComponentInLightDarkAndGlass)
{
    const GalleryRenderer renderer({u"Velmorix.Design"_s},
                                   QDir(QStringLiteral(VELMORIX_GALLERY_DIR)));
    for (const GalleryScreen &screen : screens())
        renderer.render(screen);
}

} // namespace
} // namespace velmorix::design
