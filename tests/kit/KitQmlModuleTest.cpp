#include "tests/kit/KitHarness.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

QStringList moduleQmlTypes()
{
    QStringList types;
    QDirIterator files(u":/qt/qml/Velmorix/Kit"_s, {u"*.qml"_s}, QDir::Files);
    while (files.hasNext())
        types.append(QFileInfo(files.next()).completeBaseName());
    types.sort();
    return types;
}

TEST(KitQmlModule, EveryFileLoadsWithoutWarningsInEveryLook)
{
    QStringList types = moduleQmlTypes();
    ASSERT_GE(types.size(), 30);
    types << u"StretchColumn"_s << u"SidebarPinnedStack"_s << u"SoftShadow"_s;
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        KitHarness harness;
        harness.setLook(look);
        for (const QString &type : types) {
            const WarningRecorder warnings;
            auto object = harness.create(type.toUtf8() + " {}\n");
            ASSERT_TRUE(object) << type.toStdString();
            if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
                item->setSize(QSizeF(std::max<qreal>(item->implicitWidth(), 40),
                                     std::max<qreal>(item->implicitHeight(), 40)));
                harness.show(*item);
            }
            EXPECT_EQ(warnings.messages(), QStringList())
                << type.toStdString() << " under " << look.toStdString();
        }
    }
}

} // namespace
} // namespace velmorix::kit
