#include "tests/support/CoroutineTesting.h"
#include "tests/ui/conversation/CardHarness.h"
#include "ui/conversation/MediaImage.h"
#include "ui/conversation/ReadyMediaModel.h"

#include <QtGui/QAccessible>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

// What a content's loader gives, by the number of the call (from 1); it throws to fail.
struct LoadScript
{
    std::function<QByteArray(int)> answer;
    int calls = 0;
};

QCoro::Task<QByteArray> runLoad(std::shared_ptr<LoadScript> script, Sleeper gate,
                                std::stop_token stop)
{
    const int call = ++script->calls;
    co_await gate(0ms, stop);
    co_await NextTurn{QCoreApplication::instance()};
    throwIfStopped(stop);
    co_return script->answer(call);
}

QString accessibleName(QQuickItem &item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

class ReadyMediaTest : public ::testing::Test
{
protected:
    MediaItem item(MediaItem::Kind kind, std::optional<QByteArray> preloaded,
                   QString contentId = u"file-1"_s)
    {
        MediaItem made;
        made.id = u"media-1"_s;
        made.kind = kind;
        made.state = MediaItem::State::ready();
        made.content = MediaContent{std::move(contentId), u"image/png"_s, std::move(preloaded),
                                    [script = script, gate = gate.sleeper()](std::stop_token stop) {
                                        return runLoad(script, gate, std::move(stop));
                                    }};
        return made;
    }

    // The view shown in a window, with the item given.
    QQuickItem *show(const MediaItem &given)
    {
        view = harness.create("ReadyMedia {}");
        auto *shown = qobject_cast<QQuickItem *>(view.get());
        if (!shown)
            return nullptr;
        shown->setProperty("item", QVariant::fromValue(given));
        harness.show(*shown, QSize(700, 500), Qt::white);
        return shown;
    }

    ReadyMediaModel &model() const { return *view->findChild<ReadyMediaModel *>(); }
    QQuickItem *part(const char *name) const { return findItem(*view, name); }
    QString presentation() const { return model().presentation(); }

    CardHarness harness;
    FakeSleeper gate{FakeSleeper::Mode::Immediate};
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    std::unique_ptr<QObject> view;
};

class HeldLoadTest : public ReadyMediaTest
{
protected:
    HeldLoadTest() { gate = FakeSleeper(FakeSleeper::Mode::Hold); }
};

TEST_F(ReadyMediaTest, BytesThatCameWithTheItemShowAtOnceWithoutTheLoader)
{
    script->answer = [](int) { return pictureBytes(QSize(10, 10)); };
    ASSERT_TRUE(show(item(MediaItem::Kind::Image, pictureBytes(QSize(1000, 500)))));
    EXPECT_EQ(presentation(), u"image"_s);
    QQuickItem *picture = part("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("sourceSize").toSize(), QSize(1000, 500));
    letEventsRun();
    EXPECT_EQ(script->calls, 0);
}

TEST_F(HeldLoadTest, AFailedLoadOffersToLoadAgainWhichAsksTheLoaderNotTheBytesThatCame)
{
    script->answer = [](int call) {
        if (call == 1)
            throw std::runtime_error("503");
        return pictureBytes(QSize(200, 50));
    };
    ASSERT_TRUE(show(item(MediaItem::Kind::Image, pictureBytes(QSize(100, 50)))));
    ASSERT_EQ(presentation(), u"image"_s);

    QMetaObject::invokeMethod(&model(), "reload");
    EXPECT_EQ(presentation(), u"loading"_s);
    EXPECT_EQ(model().loadingCaption(), u"Загружаем изображение…"_s);
    EXPECT_EQ(script->calls, 1);
    gate.release();
    ASSERT_TRUE(waitForProperty(model(), "presentation", u"failed"_s));
    ASSERT_NE(part("loadFailure"), nullptr);
    EXPECT_EQ(part("loadFailure")->property("text"), u"Не удалось загрузить изображение."_s);

    QQuickItem *reload = part("reloadButton");
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->property("text"), u"Загрузить ещё раз"_s);
    click(*reload);
    EXPECT_EQ(presentation(), u"loading"_s);
    EXPECT_EQ(script->calls, 2);
    gate.release();
    ASSERT_TRUE(waitForProperty(model(), "presentation", u"image"_s));
    EXPECT_EQ(part("picture")->property("sourceSize").toSize(), QSize(200, 50));
    EXPECT_EQ(model().attempt(), 2);
}

TEST_F(HeldLoadTest, ANewContentLoadsAgainAndAnOldLoadIsDropped)
{
    script->answer = [](int call) { return pictureBytes(QSize(10 * call, 10)); };
    auto shown = show(item(MediaItem::Kind::Image, std::nullopt, u"file-1"_s));
    ASSERT_TRUE(shown);
    EXPECT_EQ(presentation(), u"loading"_s);
    ASSERT_EQ(script->calls, 1);

    shown->setProperty(
        "item", QVariant::fromValue(item(MediaItem::Kind::Image, std::nullopt, u"file-2"_s)));
    EXPECT_EQ(script->calls, 2);
    gate.release();
    ASSERT_TRUE(waitForProperty(model(), "presentation", u"image"_s));
    // The first load was cancelled: only the second one's picture shows.
    EXPECT_EQ(part("picture")->property("sourceSize").toSize(), QSize(20, 10));
}

TEST_F(ReadyMediaTest, AVideoIsAnnouncedAndNeverDecoded)
{
    // Bytes that would decode as a picture, given as a video.
    const QByteArray bytes = pictureBytes(QSize(64, 36));
    ASSERT_TRUE(show(item(MediaItem::Kind::Video, bytes)));
    EXPECT_EQ(presentation(), u"video"_s);
    EXPECT_FALSE(model().image().isValid());
    EXPECT_EQ(part("picture")->property("status").value<MediaImage::Status>(),
              MediaImage::Status::Null);
    QQuickItem *row = part("videoRow");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->height(), 44);

    click(*part("copyButton"));
    ASSERT_EQ(harness.actions->calls.size(), 1u);
    EXPECT_EQ(harness.actions->calls[0].action, u"copy"_s);
    EXPECT_EQ(harness.actions->calls[0].kind, MediaItem::Kind::Video);
    EXPECT_EQ(harness.actions->calls[0].fileName, u"Видео.mp4"_s);
}

TEST_F(ReadyMediaTest, AnItemsOwnFileNameGivesTheLargerBoundsTheLabelAndTheName)
{
    struct Case
    {
        const char *name;
        std::optional<QString> fileName;
        QSize picture;
        QSize shown;
        QString label;
        QString actionName;
    };
    const Case cases[] = {
        {"generated", std::nullopt, QSize(1000, 500), QSize(320, 160), u"Созданное изображение"_s,
         u"Изображение.png"_s},
        {"generated, tall", std::nullopt, QSize(300, 900), QSize(107, 320),
         u"Созданное изображение"_s, u"Изображение.png"_s},
        {"named", u"a.png"_s, QSize(1000, 500), QSize(640, 320), u"Изображение a.png"_s,
         u"a.png"_s},
        {"named, tall", u"a.png"_s, QSize(300, 900), QSize(140, 420), u"Изображение a.png"_s,
         u"a.png"_s},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        harness.actions->calls.clear();
        harness.namerCalls->clear();
        const QByteArray bytes = pictureBytes(each.picture);
        MediaItem given = item(MediaItem::Kind::Image, bytes);
        given.fileName = each.fileName;
        ASSERT_TRUE(show(given));
        QQuickItem *button = part("imageButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size().toSize(), each.shown);
        EXPECT_EQ(accessibleName(*button), each.label);

        // The picture opens as the "Открыть" button does.
        click(*button);
        click(*part("openButton"));
        click(*part("saveButton"));
        click(*part("copyButton"));
        ASSERT_EQ(harness.actions->calls.size(), 4u);
        const QString order[] = {u"open"_s, u"open"_s, u"save"_s, u"copy"_s};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(harness.actions->calls[i].action, order[i]);
            EXPECT_EQ(harness.actions->calls[i].bytes, bytes);
            EXPECT_EQ(harness.actions->calls[i].fileName, each.actionName);
        }
        EXPECT_EQ(harness.actions->calls[3].kind, MediaItem::Kind::Image);
        if (each.fileName) {
            EXPECT_TRUE(harness.namerCalls->empty());
        } else {
            ASSERT_FALSE(harness.namerCalls->empty());
            EXPECT_EQ(harness.namerCalls->front().bytes, bytes);
            EXPECT_EQ(harness.namerCalls->front().contentType, u"image/png"_s);
            EXPECT_EQ(harness.namerCalls->front().kind, MediaItem::Kind::Image);
        }
    }
}

TEST_F(ReadyMediaTest, OnlyCopyConfirmsAndGenerateAgainNeedsTheItemsCommand)
{
    auto runs = std::make_shared<int>(0);
    MediaItem given = item(MediaItem::Kind::Image, pictureBytes(QSize(40, 40)));
    ASSERT_TRUE(show(given));
    EXPECT_FALSE(part("regenerateButton")->isVisible());

    given.retry = MediaCommand{u"again"_s, [runs] { ++*runs; }};
    ASSERT_TRUE(show(given));
    QQuickItem *regenerate = part("regenerateButton");
    ASSERT_TRUE(regenerate->isVisible());
    EXPECT_EQ(regenerate->property("title"), u"Создать заново"_s);
    click(*regenerate);
    EXPECT_EQ(*runs, 1);

    for (const char *name : {"openButton", "saveButton", "regenerateButton"}) {
        click(*part(name));
        EXPECT_FALSE(part(name)->property("isConfirmed").toBool()) << name;
    }
    QQuickItem *copy = part("copyButton");
    click(*copy);
    EXPECT_TRUE(copy->property("isConfirmed").toBool());
    // The check mark goes again by itself.
    EXPECT_TRUE(waitForProperty(*copy, "isConfirmed", false));
}

TEST_F(ReadyMediaTest, BytesThatDoNotDecodeStillOpenSaveAndCopy)
{
    const QByteArray bytes("\x89PNG not really a picture");
    ASSERT_TRUE(show(item(MediaItem::Kind::Image, bytes)));
    EXPECT_EQ(presentation(), u"undecodable"_s);
    QQuickItem *text = part("undecodable");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(
        text->property("text"),
        u"Не удалось показать изображение. Его можно сохранить и открыть в другой программе."_s);
    click(*part("saveButton"));
    ASSERT_EQ(harness.actions->calls.size(), 1u);
    EXPECT_EQ(harness.actions->calls[0].bytes, bytes);
}

} // namespace
} // namespace velmorix::ui
