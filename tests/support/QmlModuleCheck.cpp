#include "tests/support/QmlModuleCheck.h"

#include "tests/support/QmlHarness.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

QStringList moduleQmlTypes(const QString &uri)
{
    QStringList types;
    const QString folder = u":/qt/qml/"_s + QString(uri).replace(u'.', u'/');
    QDirIterator files(folder, {u"*.qml"_s}, QDir::Files);
    while (files.hasNext())
        types.append(QFileInfo(files.next()).completeBaseName());
    types.sort();
    return types;
}

} // namespace

void expectModuleLoads(const QString &uri, qsizetype qmlFileCount, const QStringList &itemTypes)
{
    QStringList types = moduleQmlTypes(uri);
    ASSERT_EQ(types.size(), qmlFileCount)
        << "QML files of " << uri.toStdString() << " in the resources";
    types << itemTypes;
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        QmlHarness harness({uri});
        harness.setLook(look);
        for (const QString &type : types) {
            const WarningRecorder warnings;
            auto object = harness.create(type.toUtf8() + " {}\n");
            EXPECT_TRUE(object) << type.toStdString();
            if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
                item->setSize(QSizeF(std::max<qreal>(item->implicitWidth(), 40),
                                     std::max<qreal>(item->implicitHeight(), 40)));
                harness.render(*item, Qt::white);
            }
            EXPECT_EQ(warnings.messages(), QStringList())
                << type.toStdString() << " under " << look.toStdString();
        }
    }
}

} // namespace velmorix
