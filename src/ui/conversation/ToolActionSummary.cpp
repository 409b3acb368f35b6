#include "ui/conversation/ToolActionSummary.h"

#include "chat/wire/ToolAction.h"

#include <QtCore/QStringView>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using chat::ToolAction;
using Status = ToolAction::Status;
using Kind = ActionSummary::Kind;

// A title in its three forms: while the action runs, once it is done, and when it failed or was
// cancelled, so a failed step never reads as done.
struct Forms
{
    QStringView present;
    QStringView past;
    QStringView failed;

    QString in(Status status) const
    {
        switch (status) {
        case Status::Pending:
        case Status::Running:
            return present.toString();
        case Status::Done:
            return past.toString();
        case Status::Error:
        case Status::Cancelled:
            break;
        }
        return failed.toString();
    }
};

// Tools titled by a verb followed by the file's name.
struct FileTool
{
    QStringView name;
    Kind kind;
    Forms verbs;
};

constexpr std::array fileTools{
    FileTool{u"read_file", Kind::Read, {u"Читает ", u"Прочитал ", u"Не прочитал "}},
    FileTool{u"write_file", Kind::Edit, {u"Записывает ", u"Записал ", u"Не записал "}},
    FileTool{u"edit_file", Kind::Edit, {u"Изменяет ", u"Изменил ", u"Не изменил "}},
    FileTool{u"save_attachment", Kind::Edit, {u"Сохраняет ", u"Сохранил ", u"Не сохранил "}},
    FileTool{u"desktop_read_file", Kind::Read, {u"Читает ", u"Прочитал ", u"Не прочитал "}},
    FileTool{u"desktop_write_file", Kind::Edit, {u"Записывает ", u"Записал ", u"Не записал "}},
};

struct ScreenTool
{
    QStringView name;
    QStringView present;
    QStringView past;
};

constexpr std::array screenTools{
    ScreenTool{u"screen_apps", u"Смотрит список программ", u"Посмотрел список программ"},
    ScreenTool{u"screen_describe", u"Смотрит окно", u"Посмотрел окно"},
    ScreenTool{u"screen_snapshot", u"Снимает окно", u"Снял окно"},
    ScreenTool{u"screen_command", u"Передаёт команду программе", u"Передал команду программе"},
    ScreenTool{u"screen_press", u"Нажимает в окне", u"Нажал в окне"},
    ScreenTool{u"screen_set_text", u"Вводит текст", u"Ввёл текст"},
    ScreenTool{u"screen_pointer", u"Действует мышью", u"Действовал мышью"},
    ScreenTool{u"screen_keys", u"Нажимает клавиши", u"Нажал клавиши"},
};

constexpr Forms computerCommand{u"Выполняет команду на компьютере",
                                u"Выполнил команду на компьютере",
                                u"Не выполнил команду на компьютере"};
constexpr Forms folderWithoutName{u"Смотрит, что лежит в папке", u"Посмотрел, что лежит в папке",
                                  u"Не посмотрел, что лежит в папке"};
constexpr Forms namedFolder{u"Смотрит папку ", u"Посмотрел папку ", u"Не посмотрел папку "};
constexpr Forms imageGeneration{u"Создаёт изображение", u"Создал изображение",
                                u"Создание изображения"};
constexpr Forms videoGeneration{u"Создаёт видео", u"Запустил создание видео", u"Создание видео"};

// Working folders whose last component names nothing the user would recognise.
constexpr std::array<QStringView, 4> foldersWithoutName{u"", u".", u"/", u"/work"};

ActionSummary::State stepState(Status status)
{
    switch (status) {
    case Status::Pending:
    case Status::Running:
        return ActionSummary::State::Running;
    case Status::Done:
        return ActionSummary::State::Done;
    case Status::Error:
        return ActionSummary::State::Failed;
    case Status::Cancelled:
        break;
    }
    return ActionSummary::State::Denied;
}

// The last component of a file path: trailing slashes do not count, and a path of slashes only
// is the root "/". None for an empty path.
std::optional<QString> lastComponent(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/')
        --end;
    if (end == 0)
        return u"/"_s;
    const qsizetype start = path.lastIndexOf(u'/', end - 1) + 1;
    return path.mid(start, end - start);
}

// "bash" and "desktop_exec": the command line itself when the detail has one, and the exit
// code as the second line; the output is never shown in a step.
void describeCommand(ActionSummary &step, const ToolAction &action, QString title)
{
    step.kind = Kind::Command;
    step.title = std::move(title);
    if (!action.detail)
        return;
    if (action.detail->command) {
        step.isCode = true;
        step.title = *action.detail->command;
    }
    if (const std::optional<std::int64_t> code = action.detail->exitCode) {
        step.detail =
            *code == 0 ? u"выполнено"_s : u"завершилось с кодом "_s + QString::number(*code);
    }
}

QString folderTitle(const ToolAction &action, const std::optional<QString> &fileName)
{
    const std::optional<QString> &path = action.detail ? action.detail->path : std::nullopt;
    const bool hasName = path && fileName &&
                         std::find(foldersWithoutName.cbegin(), foldersWithoutName.cend(), *path) ==
                             foldersWithoutName.cend();
    if (hasName)
        return namedFolder.in(action.status) + *fileName;
    return action.label.value_or(folderWithoutName.in(action.status));
}

} // namespace

std::optional<ActionSummary> actionSummary(const ToolAction &action)
{
    const QString &name = action.name;
    if (name == u"todo"_s || name == u"ask_user"_s)
        return std::nullopt;
    const bool finished = action.status == Status::Done || action.status == Status::Error;
    const std::optional<QString> fileName =
        action.detail && action.detail->path ? lastComponent(*action.detail->path) : std::nullopt;
    const QString fallback = action.label.value_or(name);
    ActionSummary step{.id = action.id(), .state = stepState(action.status)};

    const auto fileTool = std::find_if(fileTools.cbegin(), fileTools.cend(),
                                       [&name](const FileTool &tool) { return tool.name == name; });
    if (fileTool != fileTools.cend()) {
        step.kind = fileTool->kind;
        step.title = fileName ? fileTool->verbs.in(action.status) + *fileName : fallback;
    } else if (name == u"bash"_s) {
        describeCommand(step, action, fallback);
    } else if (name == u"desktop_exec"_s) {
        describeCommand(step, action, action.label.value_or(computerCommand.in(action.status)));
    } else if (name == u"desktop_tree"_s) {
        step.kind = Kind::Read;
        step.title = folderTitle(action, fileName);
    } else if (name == u"grep"_s || name == u"glob"_s) {
        step.kind = Kind::Search;
        const std::optional<QString> &pattern =
            action.detail ? action.detail->pattern : std::nullopt;
        if (pattern)
            step.title = (finished ? u"Искал «"_s : u"Ищет «"_s) + *pattern + u'»';
        else
            step.title = fallback;
    } else if (name == u"git_status"_s || name == u"git_diff"_s) {
        step.title = u"Проверил изменения"_s;
    } else if (name == u"web_search"_s) {
        step.kind = Kind::Search;
        step.title = action.query.value_or(fallback);
    } else if (name == u"generate_image"_s) {
        step.title = imageGeneration.in(action.status);
    } else if (name == u"generate_video"_s) {
        step.title = videoGeneration.in(action.status);
    } else if (std::optional<QString> screenTitle = screenActionTitle(name, finished)) {
        step.kind = Kind::Screen;
        step.title = action.label.value_or(*screenTitle);
    } else if (name.startsWith(u"mcp"_s)) {
        step.kind = Kind::Connector;
        step.title = fallback;
    } else {
        step.title = fallback;
    }
    return step;
}

std::optional<QString> screenActionTitle(const QString &name, bool finished)
{
    const auto tool =
        std::find_if(screenTools.cbegin(), screenTools.cend(),
                     [&name](const ScreenTool &candidate) { return candidate.name == name; });
    if (tool == screenTools.cend())
        return std::nullopt;
    return (finished ? tool->past : tool->present).toString();
}

} // namespace velmorix::ui
