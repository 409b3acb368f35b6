#include "ui/conversation/ActivityState.h"
#include "ui/conversation/ConversationMessage.h"
#include "ui/conversation/PermissionRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// One edit of a value and whether the edited value must still equal the original.
template <typename Value>
struct Edit
{
    const char *name;
    std::function<void(Value &)> apply;
    bool staysEqual;
};

template <typename Value>
void expectEquality(const Value &original, const std::vector<Edit<Value>> &edits)
{
    ASSERT_TRUE(original == original);
    for (const Edit<Value> &edit : edits) {
        Value edited = original;
        edit.apply(edited);
        EXPECT_EQ(edited == original, edit.staysEqual) << edit.name;
        EXPECT_EQ(original == edited, edit.staysEqual) << edit.name;
    }
}

QCoro::Task<QByteArray> firstBytes(std::stop_token)
{
    co_return QByteArray("first");
}

QCoro::Task<QByteArray> otherBytes(std::stop_token)
{
    co_return QByteArray("other");
}

QCoro::Task<std::optional<MediaItem>> stillGenerating(std::stop_token)
{
    co_return std::nullopt;
}

MediaItem readyImage()
{
    return MediaItem{
        .id = u"file:f1"_s,
        .kind = MediaItem::Kind::Image,
        .state = MediaItem::State::ready(),
        .content = MediaContent{.id = u"f1"_s, .contentType = u"image/png"_s, .load = firstBytes},
        .refresh = MediaRefresh{.id = u"p1"_s, .poll = stillGenerating},
        .retry = MediaCommand{.id = u"retry:m1:"_s, .run = [] {}},
        .fileName = u"cat.png"_s,
    };
}

TEST(ConversationValuesTest, MediaItemsCompareTheirDataButNeverTheirOperations)
{
    int runs = 0;
    expectEquality<MediaItem>(
        readyImage(),
        {
            {"another loader", [](MediaItem &item) { item.content->load = otherBytes; }, true},
            {"another poll",
             [](MediaItem &item) {
                 item.refresh->poll = [](std::stop_token stop) { return stillGenerating(stop); };
             },
             true},
            {"another retry action",
             [&runs](MediaItem &item) { item.retry->run = [&runs] { ++runs; }; }, true},
            {"id", [](MediaItem &item) { item.id = u"file:f2"_s; }, false},
            {"kind", [](MediaItem &item) { item.kind = MediaItem::Kind::Video; }, false},
            {"generating instead of ready",
             [](MediaItem &item) { item.state = MediaItem::State::generating(); }, false},
            {"failed instead of ready",
             [](MediaItem &item) { item.state = MediaItem::State::failed(u""_s); }, false},
            {"content key", [](MediaItem &item) { item.content->id = u"f2"_s; }, false},
            {"content type", [](MediaItem &item) { item.content->contentType.reset(); }, false},
            {"no content", [](MediaItem &item) { item.content.reset(); }, false},
            {"bytes in hand",
             [](MediaItem &item) { item.content->preloaded = QByteArray("first"); }, false},
            {"refresh key", [](MediaItem &item) { item.refresh->id = u"p2"_s; }, false},
            {"no refresh", [](MediaItem &item) { item.refresh.reset(); }, false},
            {"retry id", [](MediaItem &item) { item.retry->id = u"retry:m1:flux"_s; }, false},
            {"no retry", [](MediaItem &item) { item.retry.reset(); }, false},
            {"file name", [](MediaItem &item) { item.fileName.reset(); }, false},
        });
    EXPECT_EQ(runs, 0);
}

TEST(ConversationValuesTest, MediaStatesAndPreloadedBytes)
{
    using State = MediaItem::State;
    EXPECT_NE(State::failed(u"Сервис перегружен"_s), State::failed(u"Истекло время"_s));
    EXPECT_EQ(State::failed(u"Истекло время"_s), State::failed(u"Истекло время"_s));
    EXPECT_NE(State::generating(), State::ready());
    EXPECT_EQ(State::generating(), State::generating());

    const QByteArray bytes("\x89PNG\r\n", 6);
    const QByteArray copy(bytes.constData(), bytes.size());
    ASSERT_NE(bytes.constData(), copy.constData());
    const MediaContent held{.id = u"f1"_s, .contentType = u"image/png"_s, .preloaded = bytes};
    MediaContent heldElsewhere = held;
    heldElsewhere.preloaded = copy;
    MediaContent notHeld = held;
    notHeld.preloaded.reset();
    EXPECT_EQ(held, heldElsewhere);
    EXPECT_NE(held, notHeld);
    MediaContent otherBytes = held;
    otherBytes.preloaded = QByteArray("\x89PNG\r\r", 6);
    EXPECT_NE(held, otherBytes);
}

TEST(ConversationValuesTest, ActionSummariesCompareEveryField)
{
    const ActionSummary step{
        .id = u"run-1"_s,
        .kind = ActionSummary::Kind::Command,
        .title = u"ls -la"_s,
        .isCode = true,
        .detail = u"выполнено"_s,
        .state = ActionSummary::State::Done,
    };
    expectEquality<ActionSummary>(
        step,
        {
            {"id", [](ActionSummary &s) { s.id = u"run-2"_s; }, false},
            {"kind", [](ActionSummary &s) { s.kind = ActionSummary::Kind::Read; }, false},
            {"title", [](ActionSummary &s) { s.title = u"ls"_s; }, false},
            {"code flag", [](ActionSummary &s) { s.isCode = false; }, false},
            {"empty detail", [](ActionSummary &s) { s.detail = u""_s; }, false},
            {"state", [](ActionSummary &s) { s.state = ActionSummary::State::Failed; }, false},
        });
    ActionSummary withoutDetail = step;
    withoutDetail.detail.reset();
    ActionSummary emptyDetail = step;
    emptyDetail.detail = u""_s;
    EXPECT_NE(withoutDetail, emptyDetail);
}

TEST(ConversationValuesTest, MessagesCompareEveryShownFieldAndListsElementByElement)
{
    const ConversationMessage message{
        .id = u"m1"_s,
        .role = ConversationMessage::Role::Assistant,
        .text = u"Готово"_s,
        .attachments = {{.id = u"a1"_s, .name = u"plan.pdf"_s}},
        .files = {{.id = u"f9"_s, .name = u"notes.txt"_s}},
        .media = {readyImage()},
        .actions = {{.id = u"run-1"_s, .title = u"Проверил изменения"_s}},
        .footnote = u"Остановлено"_s,
        .isStreaming = false,
    };
    using M = ConversationMessage;
    expectEquality<M>(
        message,
        {
            {"media operations", [](M &m) { m.media[0].content->load = otherBytes; }, true},
            {"id", [](M &m) { m.id = u"m2"_s; }, false},
            {"role", [](M &m) { m.role = M::Role::User; }, false},
            {"text", [](M &m) { m.text = u"Готово!"_s; }, false},
            {"attachment name", [](M &m) { m.attachments[0].name = u"plan2.pdf"_s; }, false},
            {"attachment image flag", [](M &m) { m.attachments[0].isImage = true; }, false},
            {"one more file", [](M &m) { m.files.push_back(m.files[0]); }, false},
            {"file id", [](M &m) { m.files[0].id = u"f8"_s; }, false},
            {"media state", [](M &m) { m.media[0].state = MediaItem::State::generating(); }, false},
            {"no media", [](M &m) { m.media.clear(); }, false},
            {"step title", [](M &m) { m.actions[0].title = u"Проверил"_s; }, false},
            {"no footnote", [](M &m) { m.footnote.reset(); }, false},
            {"streaming", [](M &m) { m.isStreaming = true; }, false},
        });
}

PermissionRequest writeRequest()
{
    return PermissionRequest{
        .id = u"req-1"_s,
        .kind = {PermissionRequest::Kind::Write{}},
        .intent = u"Записать отчёт"_s,
        .command = u"report.md"_s,
        .folder = u"/home/user/work"_s,
        .isDefaultFolder = true,
        .canAllowAlways = true,
        .workspaceID = u"ws-1"_s,
        .canStopAsking = false,
    };
}

TEST(ConversationValuesTest, PermissionRequestsCompareTheirKindWithItsData)
{
    using R = PermissionRequest;
    using Kind = R::Kind;
    const FileChange change{.path = u"report.md"_s,
                            .lines = {{FileChange::Line::Kind::Added, u"# Отчёт"_s}}};
    expectEquality<R>(
        writeRequest(),
        {
            {"read instead of a write without preview", [](R &r) { r.kind = {Kind::Read{}}; },
             false},
            {"write with a preview", [&change](R &r) { r.kind = {Kind::Write{change}}; }, false},
            {"command", [](R &r) { r.kind = {Kind::Command{.isNetworkOpen = false}}; }, false},
            {"intent", [](R &r) { r.intent = u"Записать"_s; }, false},
            {"command text", [](R &r) { r.command.clear(); }, false},
            {"folder", [](R &r) { r.folder.clear(); }, false},
            {"default folder flag", [](R &r) { r.isDefaultFolder = false; }, false},
            {"allow always offered", [](R &r) { r.canAllowAlways = false; }, false},
            {"workspace", [](R &r) { r.workspaceID.reset(); }, false},
            {"stop asking offered", [](R &r) { r.canStopAsking = true; }, false},
        });

    const auto screen = [](std::optional<QString> window) {
        return Kind{Kind::Screen{.application = u"Firefox"_s,
                                 .window = std::move(window),
                                 .reason = u"Открыть страницу"_s}};
    };
    EXPECT_EQ(screen(u"Почта"_s), screen(u"Почта"_s));
    EXPECT_NE(screen(u"Почта"_s), screen(std::nullopt));
    EXPECT_NE(Kind{Kind::Command{.isNetworkOpen = true}},
              Kind{Kind::Command{.isNetworkOpen = false}});
    EXPECT_NE(Kind{Kind::Write{change}}, Kind{Kind::Write{FileChange{.path = u"report.md"_s}}});
}

TEST(ConversationValuesTest, FileChangesCountTheirAddedAndRemovedLines)
{
    using Kind = FileChange::Line::Kind;
    struct Case
    {
        const char *name;
        std::vector<Kind> kinds;
        qsizetype added;
        qsizetype removed;
    };
    const Case cases[] = {
        {"no lines", {}, 0, 0},
        {"context only", {Kind::Context, Kind::Context}, 0, 0},
        {"mixed",
         {Kind::Removed, Kind::Added, Kind::Context, Kind::Added, Kind::Removed, Kind::Added},
         3,
         2},
    };
    for (const Case &row : cases) {
        FileChange change{.path = u"a.txt"_s};
        for (Kind kind : row.kinds)
            change.lines.push_back({kind, u"line"_s});
        EXPECT_EQ(change.addedCount(), row.added) << row.name;
        EXPECT_EQ(change.removedCount(), row.removed) << row.name;
    }

    const FileChange change{.path = u"a.txt"_s, .lines = {{Kind::Added, u"x"_s}}};
    EXPECT_NE(change, (FileChange{.path = u"a.txt"_s, .lines = {{Kind::Removed, u"x"_s}}}));
    EXPECT_NE(change, (FileChange{.path = u"a.txt"_s, .lines = {{Kind::Added, u"y"_s}}}));
    EXPECT_NE(change, (FileChange{.path = u"b.txt"_s, .lines = {{Kind::Added, u"x"_s}}}));
}

TEST(ConversationValuesTest, ActivityIsEmptyWithNothingToShowWhateverTheRollback)
{
    const SystemPermissionNotice notice{
        .id = u"screen"_s,
        .title = u"Нет доступа к экрану"_s,
        .reason = u"Нужен снимок окна"_s,
        .location = u"Настройки системы"_s,
        .actionTitle = u"Открыть настройки"_s,
    };
    using A = ActivityState;
    struct Case
    {
        const char *name;
        std::function<void(A &)> apply;
        bool isEmpty;
    };
    const Case cases[] = {
        {"nothing", [](A &) {}, true},
        {"only a rollback", [](A &a) { a.canRollback = true; }, true},
        {"a step", [](A &a) { a.steps.push_back({.id = u"s"_s}); }, false},
        {"a request", [](A &a) { a.request = writeRequest(); }, false},
        {"a notice", [&notice](A &a) { a.systemPermission = notice; }, false},
        {"a change", [](A &a) { a.changes.push_back({.path = u"a.txt"_s}); }, false},
    };
    for (const Case &row : cases) {
        A state;
        row.apply(state);
        EXPECT_EQ(state.isEmpty(), row.isEmpty) << row.name;
    }

    const A withNotice{.systemPermission = notice};
    expectEquality<A>(
        withNotice,
        {
            {"notice id", [](A &a) { a.systemPermission->id = u"input"_s; }, false},
            {"notice title", [](A &a) { a.systemPermission->title.clear(); }, false},
            {"notice reason", [](A &a) { a.systemPermission->reason.clear(); }, false},
            {"notice location", [](A &a) { a.systemPermission->location.clear(); }, false},
            {"notice action", [](A &a) { a.systemPermission->actionTitle.clear(); }, false},
            {"no notice", [](A &a) { a.systemPermission.reset(); }, false},
            {"rollback", [](A &a) { a.canRollback = true; }, false},
            {"a step", [](A &a) { a.steps.push_back({.id = u"s"_s}); }, false},
            {"a request", [](A &a) { a.request = writeRequest(); }, false},
            {"a change", [](A &a) { a.changes.push_back({.path = u"a.txt"_s}); }, false},
        });
}

} // namespace
} // namespace velmorix::ui
