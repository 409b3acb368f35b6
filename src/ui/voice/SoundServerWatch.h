#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <mutex>

struct pa_context;
struct pa_threaded_mainloop;

namespace velmorix::ui {

// Tells when the sound server's devices or its default input or output change, and which are
// the defaults. Qt 6.4 neither reports these changes nor learns a new default, so the engine
// asks the server itself. Lives on the main thread; `changed` comes there, once per burst.
class SoundServerWatch final : public QObject
{
    Q_OBJECT

public:
    explicit SoundServerWatch(QObject *parent = nullptr);
    ~SoundServerWatch() override;

    // The names of the default source and sink; empty before the server has answered.
    QString defaultSource() const;
    QString defaultSink() const;

Q_SIGNALS:
    void changed();

private:
    static void contextState(pa_context *context, void *user);
    void askDefaults();
    void noticed();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    QTimer m_settle;
    mutable std::mutex m_mutex;
    QString m_source;
    QString m_sink;
};

} // namespace velmorix::ui
