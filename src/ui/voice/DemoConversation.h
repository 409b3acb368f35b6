#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace velmorix::chat {
class VoiceModeModel;
}

namespace velmorix::ui {

// A voice conversation shown in a fixed state over the inert services, made from QML for the
// demo and gallery screens: `phase` is "idle", "connecting", "listening", "thinking",
// "speaking" or "error".
class DemoConversation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY modelChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY modelChanged)
    Q_PROPERTY(bool isMicrophoneEnabled READ isMicrophoneEnabled WRITE setMicrophoneEnabled NOTIFY
                   modelChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY modelChanged)
    Q_PROPERTY(QObject *model READ model NOTIFY modelChanged)

public:
    explicit DemoConversation(QObject *parent = nullptr);
    ~DemoConversation() override;

    QString phase() const { return m_phase; }
    void setPhase(const QString &phase);
    QString error() const { return m_error; }
    void setError(const QString &error);
    bool isMicrophoneEnabled() const { return m_isMicrophoneEnabled; }
    void setMicrophoneEnabled(bool enabled);
    double level() const { return m_level; }
    void setLevel(double level);
    QObject *model() const;

Q_SIGNALS:
    void modelChanged();

private:
    void rebuild();

    QString m_phase = QStringLiteral("idle");
    QString m_error;
    bool m_isMicrophoneEnabled = true;
    double m_level = 0;
    std::unique_ptr<chat::VoiceModeModel> m_model;
};

} // namespace velmorix::ui
