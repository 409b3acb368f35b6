#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"
#include "tests/ui/conversation/CardHarness.h"
#include "ui/conversation/MediaThumbnailModel.h"
#include "ui/conversation/QuestionCardModel.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

PendingQuestion agentQuestion(QStringList options, bool allowsFreeText)
{
    PendingQuestion question;
    question.id = u"interrupt-1"_s;
    question.prompt = u"Какой вариант?"_s;
    question.options = std::move(options);
    question.allowsFreeText = allowsFreeText;
    question.kind.value = PendingQuestion::Kind::Question{};
    return question;
}

PendingQuestion modelChoice(MediaItem::Kind media, std::vector<PendingQuestion::Choice> choices)
{
    PendingQuestion question;
    question.id = u"interrupt-2"_s;
    question.allowsFreeText = true;
    question.kind.value = PendingQuestion::Kind::Model{media};
    question.choices = std::move(choices);
    return question;
}

PendingQuestion fileRequest(std::vector<PendingQuestion::Choice> choices,
                            std::optional<PendingQuestion::Choice> skip = std::nullopt)
{
    PendingQuestion question;
    question.id = u"interrupt-3"_s;
    question.prompt = u"Приложите изображение-образец"_s;
    question.allowsFreeText = true;
    question.kind.value = PendingQuestion::Kind::File{};
    question.choices = std::move(choices);
    question.skip = std::move(skip);
    return question;
}

PendingQuestion::Choice choice(QString value, QString title,
                               std::optional<QString> detail = std::nullopt)
{
    return PendingQuestion::Choice{std::move(value), std::move(title), std::move(detail), {}};
}

TEST(QuestionCardModel, HeaderHintAndFileActionsByKind)
{
    struct Case
    {
        const char *name;
        PendingQuestion question;
        QString header;
        QString hint;
        int rows;
        QString attachTitle;
    };
    const Case cases[] = {
        {"question, free text",
         agentQuestion({}, true),
         u"Агент ждёт ответа"_s,
         u"Или ответьте своими словами в поле ниже."_s,
         0,
         {}},
        {"question, nothing to choose",
         agentQuestion({}, false),
         u"Агент ждёт ответа"_s,
         u"Выберите один из вариантов."_s,
         0,
         {}},
        {"question, options only",
         agentQuestion({u"Да"_s, u"Нет"_s}, false),
         u"Агент ждёт ответа"_s,
         u"Выберите один из вариантов."_s,
         2,
         {}},
        {"video models",
         modelChoice(MediaItem::Kind::Video, {choice(u"veo"_s, u"Veo"_s, u"по описанию"_s),
                                              choice(u"kling"_s, u"Kling"_s)}),
         u"Выберите модель для видео"_s,
         {},
         2,
         {}},
        {"no image models",
         modelChoice(MediaItem::Kind::Image, {}),
         u"Выберите модель для изображения"_s,
         u"Нет доступных моделей. Остановите ответ и попробуйте позже."_s,
         0,
         {}},
        {"file, no candidates", fileRequest({}), u"Приложите изображение-образец"_s,
         u"Приложите один файл и отправьте его без текста."_s, 0, u"Приложить файл"_s},
        {"file, candidates", fileRequest({choice(u"f1"_s, u"Изображение 1"_s)}),
         u"Приложите изображение-образец"_s, u"Приложите один файл и отправьте его без текста."_s,
         1, u"Загрузить другое"_s},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QuestionCardModel card;
        card.setQuestion(QVariant::fromValue(each.question));
        EXPECT_EQ(card.header(), each.header);
        EXPECT_EQ(card.hint(), each.hint);
        EXPECT_EQ(card.rows().rowCount(), each.rows);
        EXPECT_EQ(card.hasFileActions(), !each.attachTitle.isEmpty());
        if (card.hasFileActions()) {
            EXPECT_EQ(card.attachTitle(), each.attachTitle);
        }
    }
}

TEST(QuestionCardModel, OptionsComeBeforeChoicesAndOnlyModelsHaveIcons)
{
    PendingQuestion mixed = agentQuestion({u"Да"_s, u"Нет"_s}, true);
    mixed.choices = {choice(u"gpt-image"_s, u"Картинки"_s)};
    PendingQuestion files = fileRequest({choice(u"gpt-image"_s, u"Файл"_s)});
    PendingQuestion models =
        modelChoice(MediaItem::Kind::Image, {choice(u"gpt-image"_s, u"GPT"_s)});

    struct Case
    {
        const char *name;
        PendingQuestion question;
        QStringList titles;
        QStringList answers;
        QStringList modelIds;
    };
    const Case cases[] = {
        {"question",
         mixed,
         {u"Да"_s, u"Нет"_s, u"Картинки"_s},
         {u"Да"_s, u"Нет"_s, u"gpt-image"_s},
         {{}, {}, {}}},
        {"file", files, {u"Файл"_s}, {u"gpt-image"_s}, {{}}},
        {"model", models, {u"GPT"_s}, {u"gpt-image"_s}, {u"gpt-image"_s}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QuestionCardModel card;
        card.setQuestion(QVariant::fromValue(each.question));
        QStringList titles, answers, modelIds;
        for (int row = 0; row < card.rows().rowCount(); ++row) {
            const QModelIndex index = card.rows().index(row);
            titles << index.data(QuestionRows::TitleRole).toString();
            answers << index.data(QuestionRows::AnswerRole).toString();
            modelIds << index.data(QuestionRows::ModelIdRole).toString();
        }
        EXPECT_EQ(titles, each.titles);
        EXPECT_EQ(answers, each.answers);
        EXPECT_EQ(modelIds, each.modelIds);
    }
}

class QuestionCardTest : public ::testing::Test
{
protected:
    QQuickItem *show(const PendingQuestion &question)
    {
        view = harness.create("QuestionCard { width: 560 }");
        auto *card = qobject_cast<QQuickItem *>(view.get());
        if (!card)
            return nullptr;
        card->setProperty("question", QVariant::fromValue(question));
        harness.show(*card, QSize(600, 600), Qt::white);
        return card;
    }

    // The answer rows from top to bottom.
    std::vector<QQuickItem *> rows() const
    {
        auto *repeater = view->findChild<QQuickItem *>(u"rows"_s);
        std::vector<QQuickItem *> found;
        for (int i = 0; repeater && i < repeater->property("count").toInt(); ++i) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem *, row),
                                      Q_ARG(int, i));
            found.push_back(row);
        }
        return found;
    }

    CardHarness harness;
    std::unique_ptr<QObject> view;
};

TEST_F(QuestionCardTest, EachTapAnswersWithTheValueNeverTheTitle)
{
    struct Case
    {
        const char *name;
        PendingQuestion question;
        // A row by its place, or -1 for the skip button.
        int tapped;
        QString answer;
    };
    const Case cases[] = {
        {"second option", agentQuestion({u"Первый"_s, u"Второй"_s}, false), 1, u"Второй"_s},
        {"model",
         modelChoice(MediaItem::Kind::Video,
                     {choice(u"veo-3"_s, u"Veo 3"_s), choice(u"kling-2"_s, u"Kling 2"_s)}),
         1, u"kling-2"_s},
        {"file", fileRequest({choice(u"file-a"_s, u"Изображение 1"_s)}), 0, u"file-a"_s},
        {"skip", fileRequest({}, choice(u"__skip__"_s, u"Без изображения"_s)), -1, u"__skip__"_s},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QQuickItem *card = show(each.question);
        ASSERT_NE(card, nullptr);
        QSignalSpy answers(card, SIGNAL(answer(QString)));
        QQuickItem *target =
            each.tapped < 0 ? findItem(*view, "skipButton") : rows().at(std::size_t(each.tapped));
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        click(*target);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.at(0).at(0).toString(), each.answer);
    }
}

TEST_F(QuestionCardTest, AFileRequestOffersToAttachAndSkipsOnlyWhenItMay)
{
    QQuickItem *card = show(fileRequest({}));
    ASSERT_NE(card, nullptr);
    QSignalSpy attaches(card, SIGNAL(attach()));
    QQuickItem *attach = findItem(*view, "attachButton");
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->property("text"), u"Приложить файл"_s);
    EXPECT_FALSE(findItem(*view, "skipButton")->isVisible());
    EXPECT_FALSE(findItem(*view, "answers")->isVisible());
    click(*attach);
    EXPECT_EQ(attaches.size(), 1);

    // A question has no file actions.
    show(agentQuestion({u"Да"_s}, true));
    EXPECT_FALSE(findItem(*view, "fileActions")->isVisible());
}

TEST_F(QuestionCardTest, OnlyModelRowsKeepAPlaceForTheModelsIcon)
{
    const PendingQuestion questions[] = {
        modelChoice(MediaItem::Kind::Image, {choice(u"gpt-image"_s, u"GPT"_s)}),
        fileRequest({choice(u"gpt-image"_s, u"GPT"_s)}),
        agentQuestion({u"gpt-image"_s}, true),
    };
    for (const PendingQuestion &question : questions) {
        show(question);
        const auto shown = rows();
        ASSERT_EQ(shown.size(), 1u);
        QQuickItem *icon = findItem(*shown[0], "modelIcon");
        ASSERT_NE(icon, nullptr);
        const bool model = question.kind.is<PendingQuestion::Kind::Model>();
        EXPECT_EQ(icon->isVisible(), model);
        if (model) {
            EXPECT_EQ(icon->size(), QSizeF(18, 18));
        }
    }
}

TEST_F(QuestionCardTest, RowsWithUnchangedKeysKeepTheirPlaceWhenTheQuestionIsRebuilt)
{
    PendingQuestion first = agentQuestion({u"А"_s, u"Б"_s}, true);
    first.choices = {choice(u"c1"_s, u"Выбор"_s)};
    show(first);
    const auto before = rows();
    ASSERT_EQ(before.size(), 3u);

    PendingQuestion second = first;
    second.options = {u"А"_s, u"Новый"_s, u"Б"_s};
    second.choices = {choice(u"c1"_s, u"Выбор"_s, u"подробнее"_s)};
    view->setProperty("question", QVariant::fromValue(second));
    const auto after = rows();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(after[3], before[2]);
    EXPECT_EQ(findItem(*after[3], "detail")->property("text"), u"подробнее"_s);
    EXPECT_TRUE(findItem(*after[3], "detail")->isVisible());
}

// Every item drawn under `root`, delegates and control contents included.
std::vector<QQuickItem *> drawnItems(QQuickItem &root)
{
    std::vector<QQuickItem *> items;
    for (QQuickItem *child : root.childItems()) {
        items.push_back(child);
        const auto below = drawnItems(*child);
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

TEST(QuestionCardText, EveryTextIsShownAsItCameAndNothingIsFetched)
{
    // An engine that would fetch: only plain text keeps these marks from reaching the server.
    ServerDouble server;
    server.on("GET", u"/pixel.png").reply(ScriptedReply::text(200, "picture"));
    const QString image = u"<img src=\""_s + server.url(u"/pixel.png").toString() + u"\">"_s;
    const QString marked = u"**жирный** <b>текст</b> "_s + image;

    PendingQuestion question =
        fileRequest({PendingQuestion::Choice{u"f"_s, marked, marked, std::nullopt}},
                    PendingQuestion::Choice{u"s"_s, marked, std::nullopt, std::nullopt});
    question.prompt = marked;
    question.options = {marked};

    CardHarness harness(FakeSleeper::Mode::Immediate, CardHarness::Network::Open);
    auto view = harness.create("QuestionCard { width: 560 }");
    auto *card = qobject_cast<QQuickItem *>(view.get());
    ASSERT_NE(card, nullptr);
    card->setProperty("question", QVariant::fromValue(question));
    harness.show(*card, QSize(600, 600), Qt::white);
    ASSERT_FALSE(harness.grab().isNull());

    int marks = 0;
    for (QQuickItem *item : drawnItems(*card)) {
        if (!item->isVisible() || !item->inherits("QQuickText") ||
            !item->property("text").toString().contains(image))
            continue;
        ++marks;
        EXPECT_EQ(item->property("text"), marked);
        EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText));
    }
    // The header, the option, the choice's title and detail, and the skip button.
    EXPECT_EQ(marks, 5);
    letEventsRun(50);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CardNetwork, AnImageAimedAtAServerAsksItNothing)
{
    ServerDouble server;
    server.on("GET", u"/picture.png").reply(ScriptedReply::text(200, "picture"));
    CardHarness harness;
    auto object = harness.create("Image { width: 10; height: 10 }");
    ASSERT_TRUE(object);
    object->setProperty("source", server.url(u"/picture.png"));
    // Image.Error: refused without a word to the server.
    EXPECT_TRUE(runEventsUntil([&object] { return object->property("status").toInt() == 3; }));
    EXPECT_TRUE(server.requests().isEmpty());
}

// What a preview's loader gives, by the number of the call (from 1); it throws to fail.
struct PreviewLoads
{
    std::function<QByteArray(int)> answer;
    int calls = 0;
};

QCoro::Task<QByteArray> loadPreview(std::shared_ptr<PreviewLoads> loads, std::stop_token stop)
{
    const int call = ++loads->calls;
    co_await NextTurn{QCoreApplication::instance()};
    throwIfStopped(stop);
    co_return loads->answer(call);
}

MediaContent preview(QString id, std::optional<QByteArray> preloaded,
                     std::shared_ptr<PreviewLoads> loads)
{
    return MediaContent{std::move(id), std::nullopt, std::move(preloaded),
                        [loads](std::stop_token stop) { return loadPreview(loads, stop); }};
}

TEST(MediaThumbnailTest, APictureThatCameIsShownElseTheLoaderIsAskedOnce)
{
    const QByteArray picture = pictureBytes(QSize(48, 32));
    struct Case
    {
        const char *name;
        std::optional<QByteArray> preloaded;
        std::function<QByteArray(int)> answer;
        bool picture;
        int loads;
    };
    const Case cases[] = {
        {"came with the content", picture, [](int) -> QByteArray { throw std::logic_error("no"); },
         true, 0},
        {"loaded", std::nullopt, [&picture](int) { return picture; }, true, 1},
        {"came undecodable, loaded", QByteArray("junk"), [&picture](int) { return picture; }, true,
         1},
        {"load failed", std::nullopt, [](int) -> QByteArray { throw std::runtime_error("404"); },
         false, 1},
        {"loaded undecodable", std::nullopt, [](int) { return QByteArray("junk"); }, false, 1},
    };
    CardHarness harness;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto loads = std::make_shared<PreviewLoads>(PreviewLoads{each.answer});
        auto object = harness.create("MediaThumbnailModel {}");
        ASSERT_TRUE(object);
        object->setProperty("content",
                            QVariant::fromValue(preview(u"file-1"_s, each.preloaded, loads)));
        letEventsRun();
        EXPECT_EQ(object->property("hasImage").toBool(), each.picture);
        EXPECT_EQ(loads->calls, each.loads);
    }
}

TEST(MediaThumbnailTest, AnotherFileNeverShowsThePictureOfTheOneBefore)
{
    CardHarness harness;
    auto loads = std::make_shared<PreviewLoads>(
        PreviewLoads{[](int) -> QByteArray { throw std::runtime_error("offline"); }});
    auto object = harness.create("MediaThumbnailModel {}");
    ASSERT_TRUE(object);
    object->setProperty(
        "content", QVariant::fromValue(preview(u"file-1"_s, pictureBytes(QSize(8, 8)), loads)));
    ASSERT_TRUE(object->property("hasImage").toBool());
    object->setProperty("content", QVariant::fromValue(preview(u"file-2"_s, std::nullopt, loads)));
    EXPECT_FALSE(object->property("hasImage").toBool());
    letEventsRun();
    EXPECT_EQ(loads->calls, 1);
    EXPECT_FALSE(object->property("hasImage").toBool());
}

} // namespace
} // namespace velmorix::ui
