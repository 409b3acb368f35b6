#include "ui/conversation/ToolActionSummary.h"

#include "chat/wire/ToolAction.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::ToolAction;
using chat::ToolDetail;
using Kind = ActionSummary::Kind;
using State = ActionSummary::State;
using Status = ToolAction::Status;

constexpr std::array statuses{Status::Pending, Status::Running, Status::Done, Status::Error,
                              Status::Cancelled};
// The step's state for each status above: a cancelled step reads as denied.
constexpr std::array states{State::Running, State::Running, State::Done, State::Failed,
                            State::Denied};

ToolDetail pathDetail(const char *path)
{
    return ToolDetail{.path = QString::fromUtf8(path)};
}

// Three titles in the order of `statuses`: present while pending or running, past once done,
// the failed form after an error or a cancel.
std::array<QString, 5> threeForms(const QString &present, const QString &past,
                                  const QString &failed)
{
    return {present, present, past, failed, failed};
}

// Two titles: the past form once the action finished, with or without an error.
std::array<QString, 5> twoForms(const QString &present, const QString &past)
{
    return {present, present, past, past, present};
}

std::array<QString, 5> always(const QString &title)
{
    return {title, title, title, title, title};
}

TEST(ToolActionSummaryTest, EveryToolIsTitledByItsStatus)
{
    struct Case
    {
        const char *name;
        std::optional<QString> label;
        std::optional<QString> query;
        std::optional<ToolDetail> detail;
        Kind kind;
        std::array<QString, 5> titles;
        bool isCode = false;
        std::optional<QString> stepDetail = std::nullopt;
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        // Commands show the command line and its exit code, never the output.
        {"bash", none, none,
         ToolDetail{.command = u"ls -la"_s, .output = u"total 0"_s, .exitCode = 2}, Kind::Command,
         always(u"ls -la"_s), true, u"завершилось с кодом 2"_s},
        {"bash", none, none, ToolDetail{.command = u"make"_s, .exitCode = 0}, Kind::Command,
         always(u"make"_s), true, u"выполнено"_s},
        {"bash", none, none, ToolDetail{.command = u"make"_s}, Kind::Command, always(u"make"_s),
         true},
        {"bash", u"Сборка"_s, none, ToolDetail{.exitCode = -9}, Kind::Command, always(u"Сборка"_s),
         false, u"завершилось с кодом -9"_s},
        {"bash", u"Сборка"_s, none, none, Kind::Command, always(u"Сборка"_s)},
        {"bash", none, none, none, Kind::Command, always(u"bash"_s)},
        {"desktop_exec", none, none, none, Kind::Command,
         threeForms(u"Выполняет команду на компьютере"_s, u"Выполнил команду на компьютере"_s,
                    u"Не выполнил команду на компьютере"_s)},
        {"desktop_exec", none, none, ToolDetail{.exitCode = 1}, Kind::Command,
         threeForms(u"Выполняет команду на компьютере"_s, u"Выполнил команду на компьютере"_s,
                    u"Не выполнил команду на компьютере"_s),
         false, u"завершилось с кодом 1"_s},
        {"desktop_exec", u"Тесты"_s, none, none, Kind::Command, always(u"Тесты"_s)},
        {"desktop_exec", u"Тесты"_s, none, ToolDetail{.command = u"ctest"_s, .exitCode = 0},
         Kind::Command, always(u"ctest"_s), true, u"выполнено"_s},
        // Files: a failed or cancelled step never reads as done.
        {"read_file", u"Чтение"_s, none, pathDetail("/work/docs/notes.md"), Kind::Read,
         threeForms(u"Читает notes.md"_s, u"Прочитал notes.md"_s, u"Не прочитал notes.md"_s)},
        {"read_file", u"Чтение"_s, none, none, Kind::Read, always(u"Чтение"_s)},
        {"read_file", none, none, ToolDetail{.command = u"cat"_s}, Kind::Read,
         always(u"read_file"_s)},
        {"write_file", none, none, pathDetail("out/report.md"), Kind::Edit,
         threeForms(u"Записывает report.md"_s, u"Записал report.md"_s, u"Не записал report.md"_s)},
        {"write_file", none, none, none, Kind::Edit, always(u"write_file"_s)},
        {"edit_file", none, none, pathDetail("main.cpp"), Kind::Edit,
         threeForms(u"Изменяет main.cpp"_s, u"Изменил main.cpp"_s, u"Не изменил main.cpp"_s)},
        {"edit_file", u"Правка"_s, none, none, Kind::Edit, always(u"Правка"_s)},
        {"save_attachment", none, none, pathDetail("/tmp/счёт.pdf"), Kind::Edit,
         threeForms(u"Сохраняет счёт.pdf"_s, u"Сохранил счёт.pdf"_s, u"Не сохранил счёт.pdf"_s)},
        {"save_attachment", u"Вложение"_s, none, none, Kind::Edit, always(u"Вложение"_s)},
        {"desktop_read_file", none, none, pathDetail("/home/u/a.txt"), Kind::Read,
         threeForms(u"Читает a.txt"_s, u"Прочитал a.txt"_s, u"Не прочитал a.txt"_s)},
        {"desktop_read_file", none, none, none, Kind::Read, always(u"desktop_read_file"_s)},
        {"desktop_write_file", none, none, pathDetail("/home/u/b.txt"), Kind::Edit,
         threeForms(u"Записывает b.txt"_s, u"Записал b.txt"_s, u"Не записал b.txt"_s)},
        {"desktop_write_file", u"Запись"_s, none, none, Kind::Edit, always(u"Запись"_s)},
        // Folders: a folder with a name of its own is named, even over a label.
        {"desktop_tree", u"Обзор"_s, none, pathDetail("/work/src"), Kind::Read,
         threeForms(u"Смотрит папку src"_s, u"Посмотрел папку src"_s, u"Не посмотрел папку src"_s)},
        {"desktop_tree", none, none, pathDetail("/work"), Kind::Read,
         threeForms(u"Смотрит, что лежит в папке"_s, u"Посмотрел, что лежит в папке"_s,
                    u"Не посмотрел, что лежит в папке"_s)},
        {"desktop_tree", none, none, pathDetail("."), Kind::Read,
         threeForms(u"Смотрит, что лежит в папке"_s, u"Посмотрел, что лежит в папке"_s,
                    u"Не посмотрел, что лежит в папке"_s)},
        {"desktop_tree", u"Обзор"_s, none, pathDetail("/"), Kind::Read, always(u"Обзор"_s)},
        {"desktop_tree", u"Обзор"_s, none, none, Kind::Read, always(u"Обзор"_s)},
        // Searches.
        {"grep", none, none, ToolDetail{.pattern = u"TODO"_s}, Kind::Search,
         twoForms(u"Ищет «TODO»"_s, u"Искал «TODO»"_s)},
        {"glob", u"Поиск файлов"_s, none, ToolDetail{.path = u"src"_s}, Kind::Search,
         always(u"Поиск файлов"_s)},
        {"glob", none, none, none, Kind::Search, always(u"glob"_s)},
        {"web_search", u"Поиск"_s, u"курс рубля"_s, none, Kind::Search, always(u"курс рубля"_s)},
        {"web_search", u"Поиск"_s, none, none, Kind::Search, always(u"Поиск"_s)},
        // Fixed titles.
        {"git_status", u"Статус"_s, none, none, Kind::Other, always(u"Проверил изменения"_s)},
        {"git_diff", none, none, none, Kind::Other, always(u"Проверил изменения"_s)},
        {"generate_image", u"Картинка"_s, none, none, Kind::Other,
         threeForms(u"Создаёт изображение"_s, u"Создал изображение"_s, u"Создание изображения"_s)},
        {"generate_video", none, none, none, Kind::Other,
         threeForms(u"Создаёт видео"_s, u"Запустил создание видео"_s, u"Создание видео"_s)},
        // Screen control.
        {"screen_keys", none, none, none, Kind::Screen,
         twoForms(u"Нажимает клавиши"_s, u"Нажал клавиши"_s)},
        {"screen_set_text", none, none, none, Kind::Screen,
         twoForms(u"Вводит текст"_s, u"Ввёл текст"_s)},
        {"screen_keys", u"Копирует текст"_s, none, none, Kind::Screen, always(u"Копирует текст"_s)},
        {"screen_zoom", u"Увеличивает"_s, none, none, Kind::Other, always(u"Увеличивает"_s)},
        {"screen_zoom", none, none, none, Kind::Other, always(u"screen_zoom"_s)},
        // Connectors and everything else.
        {"mcp_github_search", none, none, none, Kind::Connector, always(u"mcp_github_search"_s)},
        {"mcp", u"Коннектор"_s, none, none, Kind::Connector, always(u"Коннектор"_s)},
        {"MCP_github_search", none, none, none, Kind::Other, always(u"MCP_github_search"_s)},
        {"Bash", none, none, ToolDetail{.command = u"ls"_s}, Kind::Other, always(u"Bash"_s)},
        {"calendar", u"Календарь"_s, none, none, Kind::Other, always(u"Календарь"_s)},
    };
    for (const Case &row : cases) {
        for (std::size_t index = 0; index < statuses.size(); ++index) {
            const ToolAction action{
                .name = QString::fromUtf8(row.name),
                .status = statuses[index],
                .label = row.label,
                .runID = u"run-7"_s,
                .query = row.query,
                .detail = row.detail,
            };
            const ActionSummary expected{
                .id = u"run-7"_s,
                .kind = row.kind,
                .title = row.titles[index],
                .isCode = row.isCode,
                .detail = row.stepDetail,
                .state = states[index],
            };
            EXPECT_EQ(actionSummary(action), expected)
                << row.name << " " << chat::toWire(statuses[index]).toStdString() << " "
                << (row.label ? row.label->toStdString() : "") << ": got "
                << actionSummary(action).value_or(ActionSummary{}).title.toStdString();
        }
    }
}

TEST(ToolActionSummaryTest, HiddenToolsGiveNoStepAndOthersKeepTheActionsId)
{
    for (const char *name : {"todo", "ask_user"}) {
        EXPECT_EQ(actionSummary(ToolAction{.name = QString::fromUtf8(name)}), std::nullopt) << name;
    }
    const ToolAction subAgent{.name = u"bash"_s, .agentID = u"researcher"_s};
    EXPECT_EQ(actionSummary(subAgent)->id, u"researcher/tool:bash"_s);
}

TEST(ToolActionSummaryTest, AFileNameIsThePathsLastComponent)
{
    struct Case
    {
        const char *path;
        QString title;
    };
    const Case cases[] = {
        {"notes.md", u"Прочитал notes.md"_s},
        {"/srv/data/", u"Прочитал data"_s},
        {"a//b.txt", u"Прочитал b.txt"_s},
        {"/", u"Прочитал /"_s},
        {"", u"read_file"_s},
    };
    for (const Case &row : cases) {
        const ToolAction action{.name = u"read_file"_s, .detail = pathDetail(row.path)};
        EXPECT_EQ(actionSummary(action)->title, row.title) << row.path;
    }
}

TEST(ToolActionSummaryTest, ScreenTitlesCoverTheScreenToolsOnly)
{
    EXPECT_EQ(screenActionTitle(u"screen_apps"_s, false), u"Смотрит список программ"_s);
    EXPECT_EQ(screenActionTitle(u"screen_pointer"_s, true), u"Действовал мышью"_s);
    EXPECT_EQ(screenActionTitle(u"screen_zoom"_s, true), std::nullopt);
    EXPECT_EQ(screenActionTitle(u"bash"_s, false), std::nullopt);
}

} // namespace
} // namespace velmorix::ui
