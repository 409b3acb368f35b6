#include "tests/ui/conversation/CardHarness.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtQml/QQmlComponent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

QStringList cardImports()
{
    return {u"QtQuick"_s, u"Velmorix.Design"_s, u"Velmorix.UI.Conversation"_s};
}

} // namespace

void RecordingMediaActions::open(const QByteArray &bytes, const QString &fileName)
{
    calls.push_back({u"open"_s, bytes, fileName, std::nullopt});
}

void RecordingMediaActions::save(const QByteArray &bytes, const QString &fileName)
{
    calls.push_back({u"save"_s, bytes, fileName, std::nullopt});
}

void RecordingMediaActions::copy(const QByteArray &bytes, const QString &fileName,
                                 MediaItem::Kind kind)
{
    calls.push_back({u"copy"_s, bytes, fileName, kind});
}

CardHarness::CardHarness(FakeSleeper::Mode sleep, Network access)
    : QmlHarness(cardImports()), sleeper(sleep),
      services(
          actions,
          [calls = namerCalls](const QByteArray &bytes, std::optional<QString> contentType,
                               MediaItem::Kind kind) {
              calls->push_back({bytes, contentType, kind});
              return kind == MediaItem::Kind::Video ? u"Видео.mp4"_s : u"Изображение.png"_s;
          },
          sleeper.sleeper())
{
    if (access == Network::Refused)
        engine.setNetworkAccessManagerFactory(&network);
    MediaServices::install(engine, services);
}

CardHarness::~CardHarness() = default;

std::unique_ptr<QObject> CardHarness::createWith(const QByteArray &qml,
                                                 const QVariantMap &properties)
{
    QByteArray text;
    for (const QString &module : cardImports())
        text += "import " + module.toUtf8() + '\n';
    QQmlComponent component(&engine);
    component.setData(text + qml, QUrl(u"qrc:/cards-test.qml"_s));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    for (const QQmlError &error : component.errors())
        ADD_FAILURE() << error.toString().toStdString();
    return object;
}

QByteArray pictureBytes(QSize size, const char *format, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, colour.lighter(160));
    gradient.setColorAt(1, colour);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

void click(QQuickItem &item)
{
    ASSERT_NE(item.window(), nullptr);
    const QPointF middle = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    QTest::mouseClick(item.window(), Qt::LeftButton, {}, middle.toPoint());
}

void letEventsRun(int turns)
{
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
}

bool waitForProperty(const QObject &object, const char *name, const QVariant &value)
{
    const bool reached =
        runEventsUntil([&object, name, &value] { return object.property(name) == value; });
    if (!reached) {
        ADD_FAILURE() << name << " is " << object.property(name).toString().toStdString()
                      << ", not " << value.toString().toStdString();
    }
    return reached;
}

} // namespace velmorix::ui
