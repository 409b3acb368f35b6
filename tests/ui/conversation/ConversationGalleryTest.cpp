#include "tests/support/QmlTesting.h"
#include "tests/ui/conversation/PaneHarness.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui::testing {
namespace {

using Marker = Container::Marker;
using Kind = Row::Kind;

// A long conversation with every kind of row: steps in every state, headings, a list nested in
// a quote, a task list, a numbered list from 7, a code block cut in two, a table, a formula, a
// rule, a footnote, and a reply still streaming.
std::vector<Row> longConversation()
{
    const auto step = [](QString id, ActionSummary::Kind kind, QString title, bool isCode,
                         std::optional<QString> detail, ActionSummary::State state) {
        return ActionSummary{.id = std::move(id),
                             .kind = kind,
                             .title = std::move(title),
                             .isCode = isCode,
                             .detail = std::move(detail),
                             .state = state};
    };
    std::vector<Row> rows{
        userRow(u"u1"_s, u"Собери отчёт по продажам за квартал и сравни с прошлым годом."_s,
                {{.id = u"f1"_s, .name = u"продажи-2024-квартал-3-итоговая-выгрузка.xlsx"_s},
                 {.id = u"f2"_s, .name = u"график.png"_s, .isImage = true}},
                0),
        stepsRow(
            u"a1"_s,
            {step(u"s1"_s, ActionSummary::Kind::Read, u"Прочитал продажи-2024.xlsx"_s, false, {},
                  ActionSummary::State::Done),
             step(u"s2"_s, ActionSummary::Kind::Command, u"python3 report.py --quarter 3"_s, true,
                  u"Готово: 1 204 строки\nпредупреждений нет"_s, ActionSummary::State::Running),
             step(u"s3"_s, ActionSummary::Kind::Edit, u"Не изменил отчёт.md"_s, false,
                  u"Файл занят другой программой"_s, ActionSummary::State::Failed),
             step(u"s4"_s, ActionSummary::Kind::Screen, u"Снимок экрана"_s, false, {},
                  ActionSummary::State::WaitingForApproval),
             step(u"s5"_s, ActionSummary::Kind::Connector, u"Отправить письмо"_s, false, {},
                  ActionSummary::State::Denied)}),
    };
    const auto add = [&](QString piece, Kind kind, QString text, double gap = 14,
                         std::vector<Container> containers = {}) -> Row & {
        rows.push_back(
            blockRow(u"a1"_s, std::move(piece), kind, std::move(text), gap, std::move(containers)));
        return rows.back();
    };
    add(u"h1"_s, Kind::Heading, u"Отчёт за третий квартал"_s).level = 1;
    add(u"p1"_s, Kind::Paragraph,
        u"Выручка выросла на **12 %** к прошлому году, а средний чек — на `4,3 %`. "
        u"Подробности в [сводке](https://example.org/report)."_s);
    add(u"h2"_s, Kind::Heading, u"Главное"_s).level = 2;
    add(u"q1"_s, Kind::Paragraph, u"Из письма отдела продаж:"_s, 14, {quote()});
    add(u"q2"_s, Kind::Paragraph, u"Север вырос сильнее всех"_s, 8,
        {quote(true), listItem(14, Marker::Bullet)});
    add(u"q3"_s, Kind::Paragraph, u"Москва и область"_s, 8,
        {quote(true), listItem(14, Marker::None, {}, true), listItem(14, Marker::Bullet)});
    add(u"q4"_s, Kind::Paragraph, u"Юг отстал из-за поставок"_s, 8,
        {quote(true), listItem(14, Marker::Bullet)});
    add(u"h3"_s, Kind::Heading, u"Задачи"_s).level = 3;
    add(u"t1"_s, Kind::Paragraph, u"Выгрузить данные"_s, 14, {listItem(14, Marker::Checked)});
    add(u"t2"_s, Kind::Paragraph, u"Проверить возвраты"_s, 8, {listItem(14, Marker::Unchecked)});
    for (int i = 0; i < 4; ++i) {
        add(u"n%1"_s.arg(i), Kind::Paragraph,
            QStringList{u"Сверить итоги"_s, u"Обновить прогноз"_s, u"Разослать отчёт"_s,
                        u"Назначить встречу"_s}[i],
            i == 0 ? 14 : 8, {listItem(26, Marker::Number, u"%1."_s.arg(7 + i))});
    }
    Row &code = add(u"c0"_s, Kind::Code,
                    u"import pandas as pd\n\nsales = pd.read_excel(\"продажи-2024.xlsx\")\n"
                    u"quarter = sales[sales.quarter == 3]"_s);
    code.language = u"python"_s;
    code.continuesBelow = true;
    Row &rest = add(u"c1"_s, Kind::Code,
                    u"print(quarter.groupby(\"region\").revenue.sum().sort_values(ascending=False)"
                    u".head(10).to_string())"_s,
                    0);
    rest.continuesAbove = true;
    Row &table = add(u"tb"_s, Kind::Table, {});
    table.table = chat::MarkdownTable{.header = {u"Регион"_s, u"Выручка"_s, u"Рост"_s},
                                      .alignments = {chat::MarkdownTable::Alignment::Leading,
                                                     chat::MarkdownTable::Alignment::Trailing,
                                                     chat::MarkdownTable::Alignment::Center},
                                      .rows = {{u"Север"_s, u"41,2 млн"_s, u"+18 %"_s},
                                               {u"Москва и область"_s, u"96,7 млн"_s, u"+11 %"_s},
                                               {u"Юг"_s, u"22,9 млн"_s, u"−3 %"_s}}};
    add(u"m"_s, Kind::Math, u"\\Delta = \\frac{R_{2024} - R_{2023}}{R_{2023}}"_s);
    add(u"r"_s, Kind::Rule, {});
    add(u"p2"_s, Kind::Paragraph, u"Если нужно, разложу рост по товарным группам."_s);
    rows.push_back(tailRow(u"a1"_s, false, u"Остановлено"_s,
                           {{.id = u"r1"_s, .name = u"отчёт-3-квартал.md"_s}}));
    rows.push_back(userRow(u"u2"_s, u"Да, разложи."_s));
    Row streaming = tailRow(u"a2"_s, true);
    streaming.gapAbove = 24;
    streaming.indicatorHasText = false;
    rows.push_back(streaming);
    return rows;
}

void renderPane(const char *name, std::vector<Row> rows, const QByteArray &properties, QSize size)
{
    const QDir folder(QStringLiteral(VELMORIX_GALLERY_DIR));
    ASSERT_TRUE(folder.mkpath(u"."_s));
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        SCOPED_TRACE(std::string(name) + " under " + look.toStdString());
        const WarningRecorder warnings;
        PaneHarness pane(rows, properties, size, look);
        ASSERT_NE(pane.view, nullptr);
        const QImage image = pane.harness.grab();
        EXPECT_EQ(warnings.messages(), QStringList());
        EXPECT_TRUE(drawsBesidesPage(image));
        EXPECT_TRUE(
            image.save(folder.filePath(QString::fromLatin1(name) + u'-' + look + u".png"_s)));
    }
}

TEST(ConversationGalleryTest, LongConversation)
{
    renderPane("conversation", longConversation(),
               "notice: \"Агент ждёт разрешения на снимок экрана\"; "
               "textOfRow: function(row) { return \"\" }",
               {860, 2000});
}

TEST(ConversationGalleryTest, EmptyAndLoading)
{
    renderPane(
        "empty", {},
        "emptyTitle: \"Чем займёмся сегодня?\"; suggestions: ["
        "{systemImage: \"doc.text\", title: \"Разобрать документ\", detail: \"\", prompt: \"\"},"
        "{systemImage: \"chart.bar\", title: \"Построить отчёт\", detail: \"\", prompt: \"\"},"
        "{systemImage: \"envelope\", title: \"Написать письмо\", detail: \"\", prompt: \"\"}]",
        {860, 600});
    renderPane("loading", {}, "isLoading: true", {860, 600});
}

} // namespace
} // namespace velmorix::ui::testing
