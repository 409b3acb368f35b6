#include "tests/ui/conversation/CardHarness.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtQml/QQmlComponent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

class RefusedReply final : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                 QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(ContentAccessDenied, u"Views load nothing from the network"_s);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class LocalOnlyManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        const QString scheme = request.url().scheme();
        if (scheme != u"qrc"_s && scheme != u"data"_s &&
            !(scheme == u"file"_s && request.url().host().isEmpty()))
            return new RefusedReply(operation, request, this);
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
};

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

QNetworkAccessManager *RefusingNetworkAccess::create(QObject *parent)
{
    return new LocalOnlyManager(parent);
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
