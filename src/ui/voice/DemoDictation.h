#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace velmorix::chat {
class DictationModel;
}

namespace velmorix::ui {

// A dictation model shown in a fixed state over the inert services, made from QML for the demo
// and gallery screens: `phase` is "idle", "starting", "recording" or "processing".
class DemoDictation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY modelChanged)
    Q_PROPERTY(QList<double> levels READ levels WRITE setLevels NOTIFY modelChanged)
    // Sets `levels` to that many of the canned levels of the demo screens.
    Q_PROPERTY(int cannedLevels READ cannedLevels WRITE setCannedLevels NOTIFY modelChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY modelChanged)
    Q_PROPERTY(QObject *model READ model NOTIFY modelChanged)

public:
    explicit DemoDictation(QObject *parent = nullptr);
    ~DemoDictation() override;

    QString phase() const { return m_phase; }
    void setPhase(const QString &phase);
    QList<double> levels() const { return m_levels; }
    void setLevels(const QList<double> &levels);
    QString error() const { return m_error; }
    void setError(const QString &error);
    QObject *model() const;

    int cannedLevels() const { return m_cannedLevels; }
    void setCannedLevels(int count);

Q_SIGNALS:
    void modelChanged();

private:
    void rebuild();

    QString m_phase = QStringLiteral("idle");
    QList<double> m_levels;
    int m_cannedLevels = 0;
    QString m_error;
    std::unique_ptr<chat::DictationModel> m_model;
};

} // namespace velmorix::ui
