#include "ui/conversation/InlineMarkdownFormatter.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtGui/QTextLayout>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickTextDocument>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QColor codeBackground(25, 28, 31, 18);
const QColor linkColor(0x4B, 0x4C, 0x95);

// A read-only text item as the rows use it, made by QML.
class FormatterTest : public ::testing::Test
{
protected:
    FormatterTest()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextEdit { readOnly: true; textFormat: "
                          "TextEdit.PlainText; width: 400 }",
                          QUrl(u"qrc:/FormatterTest.qml"_s));
        edit.reset(qobject_cast<QQuickItem *>(component.create()));
        formatter.setCodeBackground(codeBackground);
        formatter.setLinkColor(linkColor);
        formatter.setTextDocument(edit->property("textDocument").value<QQuickTextDocument *>());
    }

    QTextDocument *document() const { return formatter.textDocument()->textDocument(); }

    // Each fragment as its formatting (B bold, I italic, S struck, C code, L<href> link) and its
    // text; blocks (lines) apart with " | ".
    std::string describe() const
    {
        std::string out;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block != document()->begin())
                out += " |";
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                out += ' ';
                if (format.fontWeight() >= QFont::Bold)
                    out += 'B';
                if (format.fontItalic())
                    out += 'I';
                if (format.fontStrikeOut())
                    out += 'S';
                if (format.fontFixedPitch()) {
                    out += 'C';
                    EXPECT_EQ(format.fontFamilies().toStringList(),
                              QStringList{u"JetBrains Mono"_s});
                    EXPECT_EQ(format.background().color(), codeBackground);
                }
                if (format.isAnchor()) {
                    out += "L<" + format.anchorHref().toStdString() + '>';
                    EXPECT_EQ(format.foreground().color(), linkColor);
                }
                out += '\'' + fragment.text().toStdString() + '\'';
            }
        }
        return out.empty() ? out : out.substr(1);
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> edit;
    InlineMarkdownFormatter formatter;
};

struct FormatCase
{
    const char *source;
    const char *formatted;
};

TEST_F(FormatterTest, RunsBecomeCharacterFormatsAndMarkupStaysText)
{
    const std::vector<FormatCase> cases = {
        {"**жирный**, *курсив* и ~~зачёркнутый~~", "B'жирный' ', ' I'курсив' ' и ' S'зачёркнутый'"},
        {"вызови `make -j3` сам", "'вызови ' C'make -j3' ' сам'"},
        {"[сводка](https://example.ru/a?b=1) и <user@mail.ru>",
         "L<https://example.ru/a?b=1>'сводка' ' и ' L<mailto:user@mail.ru>'user@mail.ru'"},
        {"[`код`](https://x.ru)", "CL<https://x.ru>'код'"},
        // Links that may not open are plain text.
        {"[файл](file:///etc/passwd) [вход](velmorix://signin?code=1) [тут](docs/a.md)",
         "'файл вход тут'"},
        {"<b>жирный</b> <script>alert(1)</script>", "'<b>жирный</b> <script>alert(1)</script>'"},
        {"<img src=\"https://x.ru/a.png\"> ![кот](https://x.ru/cat.png)",
         "'<img src=\"https://x.ru/a.png\"> кот'"},
        {"&lt;b&gt; &amp;", "'&lt;b&gt; &amp;'"},
        {"# не заголовок\n- не список\n  два  пробела ", "'# не заголовок' | '- не список' | "
                                                         "'  два  пробела '"},
    };
    for (const FormatCase &test : cases) {
        SCOPED_TRACE(test.source);
        formatter.setSource(QString::fromUtf8(test.source));
        EXPECT_EQ(describe(), test.formatted);
    }
}

TEST_F(FormatterTest, CodeIsLaidOutAtItsOwnPixelSizeWhateverTheItemsFont)
{
    edit->setProperty("font", QFont(u"Inter"_s, 22));
    formatter.setSource(u"`x`"_s);
    document()->documentLayout()->blockBoundingRect(document()->begin());

    const QTextLayout *layout = document()->begin().layout();
    ASSERT_EQ(layout->lineCount(), 1);
    const QList<QGlyphRun> runs = layout->lineAt(0).glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.front().rawFont().pixelSize(), InlineMarkdownFormatter::codePixelSize);
}

// Code and a person's own words go in as they are, and the line spacing holds on every line.
TEST_F(FormatterTest, LiteralTextKeepsItsMarkupAndEveryLineItsSpacing)
{
    formatter.setLineSpacing(4);
    formatter.setLiteral(true);
    formatter.setSource(u"**a** `b`\n[c](https://x.ru)\n"_s);
    EXPECT_EQ(describe(), "'**a** `b`' | '[c](https://x.ru)' |");
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::LineDistanceHeight);
        EXPECT_EQ(block.blockFormat().lineHeight(), 4);
    }

    formatter.setLiteral(false);
    EXPECT_EQ(describe(), "B'a' ' ' C'b' | L<https://x.ru>'c' |");
}

TEST_F(FormatterTest, OnlyLinksThatMayOpenArePassedOn)
{
    QSignalSpy activated(&formatter, &InlineMarkdownFormatter::linkActivated);

    formatter.activateLink(u"https://example.ru/docs"_s);
    formatter.activateLink(u"file:///etc/passwd"_s);
    formatter.activateLink(u"velmorix://signin?code=1"_s);
    formatter.activateLink(u"mailto:user@mail.ru"_s);

    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(0).toUrl(), QUrl(u"https://example.ru/docs"_s));
    EXPECT_EQ(activated.at(1).at(0).toUrl(), QUrl(u"mailto:user@mail.ru"_s));
}

// Shown and drawn in a window, a reply naming images on the server fetches none of them, while
// the same engine does fetch an image an Image item asks for.
TEST(InlineMarkdownFormatterFetchTest, ShownMarkupFetchesNothing)
{
    ServerDouble server;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: 400; height: 300\n"
                      "property alias edit: edit\n property alias control: control\n"
                      "TextEdit { id: edit; readOnly: true; textFormat: TextEdit.PlainText; "
                      "width: 400 }\n Image { id: control; y: 200 } }",
                      QUrl(u"qrc:/FetchTest.qml"_s));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(400, 300);
    root->setParentItem(window.contentItem());
    auto *edit = root->property("edit").value<QQuickItem *>();

    InlineMarkdownFormatter formatter;
    formatter.setTextDocument(edit->property("textDocument").value<QQuickTextDocument *>());
    const QString image = server.url(u"/img.png").toString();
    formatter.setSource(u"<img src=\""_s + image + u"\"> ![alt]("_s +
                        server.url(u"/alt.png").toString() + u") [a]("_s + image + u")"_s);
    window.show();
    window.grabWindow();
    root->property("control").value<QQuickItem *>()->setProperty("source",
                                                                 server.url(u"/control.png"));

    ASSERT_TRUE(
        runEventsUntil([&server] { return !server.requestsTo(u"/control.png").isEmpty(); }));
    window.grabWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(formatter.textDocument()->textDocument()->toPlainText(),
              u"<img src=\""_s + image + u"\"> alt a"_s);
}

} // namespace
} // namespace velmorix::ui
