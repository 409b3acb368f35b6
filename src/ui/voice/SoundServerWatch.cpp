#include "ui/voice/SoundServerWatch.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace velmorix::ui {

namespace {

// A device that appears comes with several events in a row; one reinstall answers them all.
constexpr std::chrono::milliseconds settleTime{150};

} // namespace

SoundServerWatch::SoundServerWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &SoundServerWatch::changed);

    m_loop = pa_threaded_mainloop_new();
    if (m_loop == nullptr)
        return;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Velmorix");
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, &SoundServerWatch::contextState, this);
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context *, pa_subscription_event_type_t event, uint32_t, void *user) {
            // A device that starts or stops playing also reports a change of itself; only a
            // device that comes or goes, or a new default, is a new configuration.
            const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
            if (facility != PA_SUBSCRIPTION_EVENT_SERVER && type == PA_SUBSCRIPTION_EVENT_CHANGE)
                return;
            auto *watch = static_cast<SoundServerWatch *>(user);
            watch->askDefaults();
            watch->noticed();
        },
        this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    pa_threaded_mainloop_start(m_loop);
}

SoundServerWatch::~SoundServerWatch()
{
    if (m_loop != nullptr)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context != nullptr) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop != nullptr)
        pa_threaded_mainloop_free(m_loop);
}

QString SoundServerWatch::defaultSource() const
{
    const std::lock_guard lock(m_mutex);
    return m_source;
}

QString SoundServerWatch::defaultSink() const
{
    const std::lock_guard lock(m_mutex);
    return m_sink;
}

void SoundServerWatch::contextState(pa_context *context, void *user)
{
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    auto *watch = static_cast<SoundServerWatch *>(user);
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    pa_operation_unref(pa_context_subscribe(context, mask, nullptr, nullptr));
    watch->askDefaults();
}

// On the sound server's thread.
void SoundServerWatch::askDefaults()
{
    pa_operation *operation = pa_context_get_server_info(
        m_context,
        [](pa_context *, const pa_server_info *info, void *user) {
            if (info == nullptr)
                return;
            auto *watch = static_cast<SoundServerWatch *>(user);
            const std::lock_guard lock(watch->m_mutex);
            watch->m_source = QString::fromUtf8(info->default_source_name);
            watch->m_sink = QString::fromUtf8(info->default_sink_name);
        },
        this);
    if (operation != nullptr)
        pa_operation_unref(operation);
}

// On the sound server's thread: the settling timer belongs to the main thread.
void SoundServerWatch::noticed()
{
    QMetaObject::invokeMethod(this, [this] { m_settle.start(); });
}

} // namespace velmorix::ui
