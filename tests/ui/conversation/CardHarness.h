#pragma once

#include "design/LocalOnlyNetworkAccess.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/QmlHarness.h"
#include "ui/conversation/MediaActions.h"
#include "ui/conversation/MediaItem.h"
#include "ui/conversation/MediaServices.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>

class QQuickItem;

#include <memory>
#include <optional>
#include <vector>

namespace velmorix::ui {

// What the cards asked of the media actions, in order.
struct MediaActionCall
{
    QString action;
    QByteArray bytes;
    QString fileName;
    std::optional<MediaItem::Kind> kind;
};

class RecordingMediaActions final : public MediaActions
{
public:
    void open(const QByteArray &bytes, const QString &fileName) override;
    void save(const QByteArray &bytes, const QString &fileName) override;
    void copy(const QByteArray &bytes, const QString &fileName, MediaItem::Kind kind) override;

    std::vector<MediaActionCall> calls;
};

// A QML engine over the conversation module with the media services installed as the program
// installs them: recorded actions, a file namer that records what it was asked, and the fake
// sleeper. Its network access refuses everything remote, unless a test that must see what views
// would fetch asks for it open.
class CardHarness : public QmlHarness
{
public:
    struct NamerCall
    {
        QByteArray bytes;
        std::optional<QString> contentType;
        MediaItem::Kind kind;
    };

    enum class Network { Refused, Open };

    explicit CardHarness(FakeSleeper::Mode sleep = FakeSleeper::Mode::Immediate,
                         Network network = Network::Refused);
    ~CardHarness();

    // Creates the QML with `properties` set before its bindings run; null on errors, each a test
    // failure.
    std::unique_ptr<QObject> createWith(const QByteArray &qml, const QVariantMap &properties);

    std::shared_ptr<RecordingMediaActions> actions = std::make_shared<RecordingMediaActions>();
    std::shared_ptr<std::vector<NamerCall>> namerCalls = std::make_shared<std::vector<NamerCall>>();
    FakeSleeper sleeper;
    design::LocalOnlyNetworkAccess network;
    MediaServices services;
};

// Test pictures: encoded bytes of a `size` picture in `format` ("png", "jpeg", "webp", …).
QByteArray pictureBytes(QSize size, const char *format = "png",
                        const QColor &colour = QColor(0x4B4C95));

// Clicks the middle of a shown item with the mouse.
void click(QQuickItem &item);

// Lets the event loop turn a number of times, for a check that something does not happen.
void letEventsRun(int turns = 20);

// Drives events until the object's QML property `name` equals `value`; false (a test failure)
// when it never does.
bool waitForProperty(const QObject &object, const char *name, const QVariant &value);

} // namespace velmorix::ui
