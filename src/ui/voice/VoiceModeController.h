#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

namespace velmorix::chat {
class VoiceModeModel;
}

namespace velmorix::ui {

// The voice mode sheet's view of one conversation: every text, size and face the sheet draws,
// and the two things the user can do besides closing (the microphone and a typed request).
class VoiceModeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    // Seconds at which the orb stands still; undefined animates it.
    Q_PROPERTY(QVariant frozenTime READ frozenTime WRITE setFrozenTime NOTIFY frozenTimeChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(double haloDiameter READ haloDiameter NOTIFY changed)
    Q_PROPERTY(QString orbState READ orbState NOTIFY changed)
    Q_PROPERTY(QVariant orbFrozenAt READ orbFrozenAt NOTIFY changed)
    Q_PROPERTY(double orbOpacity READ orbOpacity NOTIFY changed)
    Q_PROPERTY(bool isMicrophoneEnabled READ isMicrophoneEnabled NOTIFY changed)

public:
    explicit VoiceModeController(QObject *parent = nullptr);

    QObject *modelObject() const;
    void setModelObject(QObject *model);
    void setModel(chat::VoiceModeModel *model);
    QVariant frozenTime() const { return m_frozenTime; }
    void setFrozenTime(const QVariant &time);

    QString phase() const;
    QString statusText() const;
    bool isError() const;
    double haloDiameter() const;
    QString orbState() const;
    QVariant orbFrozenAt() const;
    double orbOpacity() const;
    bool isMicrophoneEnabled() const;

    Q_INVOKABLE bool canSend(const QString &draft) const;
    // Hands the trimmed draft to the conversation; false (and nothing sent) when it is empty.
    Q_INVOKABLE bool send(const QString &draft);
    Q_INVOKABLE void toggleMicrophone();

Q_SIGNALS:
    void modelChanged();
    void frozenTimeChanged();
    void changed();

private:
    std::optional<double> frozenSeconds() const;

    QPointer<chat::VoiceModeModel> m_model;
    QVariant m_frozenTime;
};

} // namespace velmorix::ui
