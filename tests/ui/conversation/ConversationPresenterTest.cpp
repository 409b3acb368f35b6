#include "ui/conversation/ConversationPresenter.h"

#include "tests/chat/conversation/ConversationTesting.h"
#include "tests/ui/conversation/RowTesting.h"
#include "ui/conversation/LinkOpening.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::cancelPath;
using chat::chatPath;
using chat::turnPath;

class RecordingLinks : public LinkOpening
{
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

class ConversationPresenterTest : public chat::ConversationFixture
{
protected:
    std::unique_ptr<ConversationPresenter> present(chat::ConversationModel &model)
    {
        return std::make_unique<ConversationPresenter>(
            &model,
            ConversationPresenter::Inputs{
                .frames = &frames,
                .links = links,
                .emptyTitle = u"Чем помочь?"_s,
                .suggestions = {PromptSuggestion{u"doc.text"_s, u"Отчёт"_s, u"Собрать отчёт"_s,
                                                 u"Собери отчёт за квартал"_s},
                                PromptSuggestion{u"terminal"_s, u"Команда"_s,
                                                 u"Выполнить команду"_s, u"Запусти "_s,
                                                 u"thisMac"_s}},
            });
    }

    std::vector<std::string> shownRows(ConversationPresenter &presenter) const
    {
        return testing::describe(presenter.rows()->rows());
    }

    std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
    testing::ManualFrames frames;
};

TEST_F(ConversationPresenterTest, ANewChatShowsTheEmptyStateAndItsChips)
{
    auto model = makeModel(true);
    auto presenter = present(*model);
    QSignalSpy suggested(presenter.get(), &ConversationPresenter::suggest);

    EXPECT_TRUE(presenter->showsEmptyState());
    EXPECT_FALSE(presenter->isLoading());
    EXPECT_FALSE(presenter->hasMessages());
    EXPECT_EQ(presenter->emptyTitle(), u"Чем помочь?"_s);
    const QVariantList chips = presenter->suggestionList();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(1).toMap().value(u"place"_s), u"thisMac"_s);
    EXPECT_FALSE(chips.at(0).toMap().value(u"hasPlace"_s).toBool());

    presenter->pickSuggestion(1);
    presenter->pickSuggestion(2);
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(suggested.at(0).at(0).value<PromptSuggestion>(), presenter->suggestions()[1]);
}

TEST_F(ConversationPresenterTest, TheFirstLoadShowsTheLoaderThenTheMessages)
{
    history.count = 20;
    auto model = makeModel();
    auto presenter = present(*model);
    QSignalSpy emptyState(presenter.get(), &ConversationPresenter::showsEmptyStateChanged);

    model->load();
    EXPECT_TRUE(presenter->isLoading());
    EXPECT_FALSE(presenter->showsEmptyState());
    runToEnd(model->loadFinished({}));

    EXPECT_FALSE(presenter->isLoading());
    EXPECT_TRUE(presenter->hasMessages());
    EXPECT_FALSE(presenter->showsEmptyState());
    EXPECT_TRUE(presenter->hasEarlier());
    EXPECT_EQ(presenter->rows()->rows().front().key, u"m5/paragraph:0"_s);
    EXPECT_GE(emptyState.size(), 1);

    presenter->loadEarlier();
    ASSERT_TRUE(
        runEventsUntil([&] { return presenter->rows()->rows().front().key == u"m0/user"_s; }));
    EXPECT_FALSE(presenter->hasEarlier());
}

TEST_F(ConversationPresenterTest, AFailedLoadShowsItsNotice)
{
    server.on("GET", chatPath).reply(ScriptedReply::json(500, R"({"detail":"Сбой базы"})"));
    auto model = makeModel();
    auto presenter = present(*model);
    QSignalSpy notice(presenter.get(), &ConversationPresenter::noticeChanged);

    model->load();
    runToEnd(model->loadFinished({}));

    EXPECT_TRUE(presenter->hasNotice());
    EXPECT_EQ(presenter->notice(), u"Сбой базы"_s);
    EXPECT_TRUE(presenter->showsEmptyState());
    model->dismissNotice();
    EXPECT_FALSE(presenter->hasNotice());
    EXPECT_EQ(notice.size(), 2);
}

TEST_F(ConversationPresenterTest, AReplyStreamsIntoTheRowsOnceAFrameAndStopGoesToTheModel)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream(
                   {chat::textDelta(u"Привет, "_s, "1"), chat::textDelta(u"**мир**\n\n- a"_s, "2")})
                   .keptOpen());
    auto model = makeModel(true);
    auto presenter = present(*model);

    presenter->send(u"Вопрос"_s);
    ASSERT_TRUE(runEventsUntil([&] {
        return !model->messages().empty() && model->messages().back().text.endsWith(u"- a"_s);
    }));
    EXPECT_TRUE(presenter->isRunning());
    // The deltas wait for the frame.
    EXPECT_EQ(shownRows(*presenter).back(), "tail 24 indicator");
    ASSERT_TRUE(frames.tick());
    EXPECT_EQ(shownRows(*presenter),
              (std::vector<std::string>{"user 24 'Вопрос'", "paragraph 24 'Привет, **мир**'",
                                        "paragraph 14 li(*/14) 'a'", "tail 14 indicator+text"}));
    EXPECT_EQ(presenter->textOf(2), u"Привет, **мир**\n\n- a"_s);

    presenter->stop();
    ASSERT_TRUE(runEventsUntil([&] { return server.requestsTo(cancelPath).size() == 1; }));
}

TEST_F(ConversationPresenterTest, OnlyLinksThePolicyAllowsGoToTheOpener)
{
    auto model = makeModel(true);
    auto presenter = present(*model);

    for (const QString &link :
         {u"https://example.ru/a?b=1"_s, u"file:///etc/passwd"_s, u"velmorix://signin?code=1"_s,
          u"docs/readme.md"_s, u"javascript:alert(1)"_s, u"http:///nohost"_s,
          u"mailto:user@mail.ru"_s}) {
        presenter->openLink(QUrl(link));
    }

    EXPECT_EQ(links->opened,
              (QList<QUrl>{QUrl(u"https://example.ru/a?b=1"_s), QUrl(u"mailto:user@mail.ru"_s)}));
}

} // namespace
} // namespace velmorix::ui
