#include "design/SymbolTable.h"

#include "design/Symbol.h"
#include "tests/support/QmlHarness.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtSvg/QSvgRenderer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

TEST(SymbolTable, EveryNameResolvesToAVendoredSvgThatRenders)
{
    const SymbolTable &table = SymbolTable::builtIn();
    ASSERT_GE(table.names().size(), 140);
    for (const QString &name : table.names()) {
        const auto path = table.resourcePath(name);
        ASSERT_TRUE(path) << name.toStdString();
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QSvgRenderer renderer(file.readAll());
        EXPECT_TRUE(renderer.isValid()) << name.toStdString();
        EXPECT_FALSE(Symbol::svgFor(name, Qt::red, u"semibold"_s).isEmpty()) << name.toStdString();
    }
}

TEST(SymbolTable, NamesTheViewsRelyOn)
{
    const SymbolTable &table = SymbolTable::builtIn();
    for (const QString &name :
         {u"magnifyingglass"_s, u"xmark"_s, u"xmark.circle.fill"_s, u"chevron.left"_s,
          u"chevron.right"_s, u"exclamationmark.triangle"_s, u"info.circle"_s, u"doc.text"_s})
        EXPECT_TRUE(table.resourcePath(name)) << name.toStdString();
}

TEST(SymbolTable, VendorsOnlyTheFilesTheTableNames)
{
    const SymbolTable &table = SymbolTable::builtIn();
    QSet<QString> named;
    for (const QString &name : table.names())
        named.insert(
            QFileInfo(*table.resourcePath(name)).absoluteFilePath().section(u"/icons/"_s, 1));
    const QDir icons(QStringLiteral(VELMORIX_DESIGN_SOURCE_DIR "/icons"));
    QDirIterator files(icons.path(), {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
    int vendored = 0;
    while (files.hasNext()) {
        const QString relative = icons.relativeFilePath(files.next());
        EXPECT_TRUE(named.contains(relative)) << relative.toStdString() << " is not in the table";
        ++vendored;
    }
    EXPECT_EQ(vendored, named.size());
    EXPECT_TRUE(QFile::exists(icons.filePath(u"LICENSE"_s)));
}

TEST(SymbolTable, ParseSkipsCommentsAndMalformedLines)
{
    const SymbolTable table = SymbolTable::parse("# comment\n\nplus\toutline/plus.svg\n"
                                                 "broken line\nx\ty\tz\n");
    EXPECT_EQ(table.names(), QStringList{u"plus"_s});
}

TEST(Symbol, AnUnknownNameIsReportedNotDrawnBlank)
{
    QmlHarness harness;
    const WarningRecorder warnings;
    const auto object =
        harness.create("import Velmorix.Design\nSymbol { name: \"no.such.symbol\" }");
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->property("valid").toBool());
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_TRUE(warnings.messages().constFirst().contains(u"no.such.symbol"_s));
}

TEST(Symbol, TakesTheColourAndWeightAndKeepsTheRest)
{
    const QByteArray svg = Symbol::svgFor(u"chevron.right"_s, QColor(0x12, 0x34, 0x56), u"light"_s);
    EXPECT_TRUE(svg.contains("stroke=\"#123456\""));
    EXPECT_TRUE(svg.contains("stroke-width=\"1.5\""));
    EXPECT_FALSE(svg.contains("currentColor"));
    EXPECT_TRUE(Symbol::svgFor(u"chevron.right"_s, Qt::black, u"heavy-ish"_s).isEmpty());
}

} // namespace
} // namespace velmorix::design
