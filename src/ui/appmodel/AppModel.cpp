#include "ui/appmodel/AppModel.h"

#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/library/ChatsService.h"
#include "chat/library/DefaultsModelPreference.h"
#include "chat/library/FilesService.h"
#include "chat/turn/ReconnectPolicy.h"
#include "chat/turn/TurnService.h"
#include "core/account/FeatureAccess.h"
#include "core/async/AssignNotifying.h"
#include "core/async/AsyncStream.h"
#include "core/async/CancellationError.h"
#include "core/auth/AuthState.h"
#include "core/auth/Authenticator.h"
#include "core/auth/SignInError.h"
#include "ui/appmodel/AppCommands.h"
#include "ui/appmodel/AttachmentUploads.h"
#include "ui/composer/ComposerController.h"
#include "ui/conversation/ConversationPresenter.h"
#include "ui/conversation/MediaLibrary.h"
#include "ui/shell/SectionRegistry.h"
#include "ui/shell/SidebarModel.h"
#include "ui/voice/ComposerVoice.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlEngine>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

Q_LOGGING_CATEGORY(lcAppModel, "velmorix.ui.appmodel")

constexpr const char *engineProperty = "_velmorix_appmodel";

// The sign-in field shows an https origin without its scheme; any other scheme stays visible.
QString serverFieldText(const ServerAddress &server)
{
    QString text = server.originText();
    if (text.startsWith(u"https://"))
        text.remove(0, 8);
    return text;
}

} // namespace

AppModel::AppModel(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)),
      m_sections(std::make_unique<SectionRegistry>()),
      m_sidebar(std::make_unique<SidebarModel>(m_dependencies.clock, QTimeZone::systemTimeZone()))
{
    m_serverInput = serverFieldText(initialServer());
    QJSEngine::setObjectOwnership(m_sections.get(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(m_sidebar.get(), QJSEngine::CppOwnership);
    followShellSources();
    makeComposerAndCommands();
    permitSections();
}

AppModel::~AppModel() = default;

void AppModel::install(QQmlEngine &engine, AppModel &model)
{
    QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
    engine.setProperty(engineProperty, QVariant::fromValue(&model));
}

AppModel *AppModel::create(QQmlEngine *engine, QJSEngine *)
{
    auto *installed = engine->property(engineProperty).value<AppModel *>();
    if (!installed)
        qCWarning(lcAppModel) << "no app model installed on the QML engine";
    return installed;
}

// --- observed state --------------------------------------------------------------------------

QString AppModel::screenText() const
{
    switch (m_screen) {
    case Screen::Launching:
        return u"launching"_s;
    case Screen::SignIn:
        return u"signIn"_s;
    case Screen::Main:
        return u"main"_s;
    }
    return u"launching"_s;
}

void AppModel::setScreen(Screen screen)
{
    assignNotifying(m_screen, screen, this, &AppModel::screenChanged);
}

void AppModel::setSignInPhase(SignInPhase phase)
{
    assignNotifying(m_signInPhase, std::move(phase), this, &AppModel::signInPhaseChanged);
}

void AppModel::setServerInput(const QString &text)
{
    assignNotifying(m_serverInput, text, this, &AppModel::serverInputChanged);
}

bool AppModel::canSignIn() const
{
    return ServerAddress::parse(m_serverInput).has_value();
}

void AppModel::setDraft(const QString &text)
{
    assignNotifying(m_draft, text, this, &AppModel::draftChanged);
}

void AppModel::setLaunchesAtLogin(bool enabled)
{
    assignNotifying(m_launchesAtLogin, enabled, this, &AppModel::launchesAtLoginChanged);
}

void AppModel::setPendingAgentID(std::optional<QString> id)
{
    assignNotifying(m_pendingAgentID, std::move(id), this, &AppModel::pendingAgentIDChanged);
}

void AppModel::setChatHostSectionID(std::optional<QString> id)
{
    assignNotifying(m_chatHostSectionID, std::move(id), this, &AppModel::chatHostSectionIDChanged);
}

void AppModel::setCheckpointID(std::optional<QString> id)
{
    assignNotifying(m_checkpointID, std::move(id), this, &AppModel::checkpointIDChanged);
}

// --- server and sign-in ----------------------------------------------------------------------

void AppModel::start()
{
    if (m_stack)
        return;
    connectTo(initialServer());
}

Stack AppModel::makeStack(ServerAddress server) const
{
    return Stack::make(std::move(server), m_dependencies.secrets, m_dependencies.makeTransport(),
                       m_dependencies.makePresenter(), m_dependencies.clock);
}

void AppModel::connectTo(ServerAddress server)
{
    m_authObservation.cancel();
    m_stack = makeStack(std::move(server));
    m_mediaLibrary = std::make_shared<MediaLibrary>(mediaLibraryCapacity,
                                                    MediaLibrary::filesLoader(m_stack->files));
    Q_EMIT stackChanged();
    m_authObservation = TaskHandle::start(
        [this, stack = *m_stack](std::stop_token stop) { return observeAuthState(stack, stop); });
}

void AppModel::signIn()
{
    const std::optional<ServerAddress> typed = ServerAddress::parse(m_serverInput);
    if (!typed)
        return;
    if (m_signInTask.isRunning())
        return;
    if (!m_stack || m_stack->server.origin() != typed->origin()) {
        // Stored before the connection is tried: the next launch starts with it even when this
        // sign-in fails.
        m_dependencies.server.settings().save(*typed);
        connectTo(*typed);
    }
    if (!m_stack)
        return;
    setSignInPhase(SignInPhase::waitingForBrowser());
    m_signInTask = TaskHandle::start(
        [this, stack = *m_stack](std::stop_token stop) { return runSignIn(stack, stop); });
}

QCoro::Task<> AppModel::runSignIn(Stack stack, std::stop_token stop)
{
    // A sign-in cancelled a moment ago still holds the authenticator until it has unwound, which
    // takes one turn of the event loop; without this wait the new one would be refused as
    // already running.
    try {
        co_await m_endingSignIn.finished(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
    }

    SignInPhase outcome = SignInPhase::finishing();
    try {
        co_await stack.authenticator->signIn(stop);
    } catch (const CancellationError &) {
        // By cancelSignIn, which has shown it already, or because the model is going.
        throw;
    } catch (const SignInError &error) {
        outcome = error.kind == SignInError::Case::Cancelled
                      ? SignInPhase::idle()
                      : SignInPhase::failed(
                            errorText(std::current_exception(), signInFallbackText.toString()));
    } catch (...) {
        outcome =
            SignInPhase::failed(errorText(std::current_exception(), signInFallbackText.toString()));
    }
    // The session's store write takes no stop token: the model may have gone meanwhile.
    throwIfStopped(stop);
    setSignInPhase(std::move(outcome));
}

void AppModel::cancelSignIn()
{
    if (!m_signInTask.isRunning())
        return;
    m_endingSignIn = std::move(m_signInTask);
    m_endingSignIn.cancel();
    // The browser cannot tell the program that its tab was closed, so the user's cancel ends
    // the wait and says so; the button works again at once.
    setSignInPhase(SignInPhase::failed(signInCancelledText.toString()));
}

void AppModel::signOut()
{
    if (!m_stack || m_signOutTask.isRunning())
        return;
    m_signOutTask = TaskHandle::start(
        [this, stack = *m_stack](std::stop_token stop) { return runSignOut(stack, stop); });
}

QCoro::Task<> AppModel::runSignOut(Stack stack, std::stop_token stop)
{
    // The reported state reaches the model through the observation; this task changes nothing.
    try {
        co_await stack.authenticator->signOut(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        // The session has ended here all the same; only its stored copy may be left over.
        qCWarning(lcAppModel) << "the stored session could not be removed at sign-out";
    }
}

// --- the session -----------------------------------------------------------------------------

QCoro::Task<> AppModel::observeAuthState(Stack stack, std::stop_token stop)
{
    AsyncStream<AuthState> states = co_await stack.authenticator->addObserver();
    throwIfStopped(stop);
    while (true) {
        // One state at a time: each handling is awaited before the next is taken.
        std::optional<AuthState> state = co_await states.next(stop);
        if (!state)
            break;
        co_await handleAuthState(*state, stack, stop);
    }
}

QCoro::Task<> AppModel::handleAuthState(AuthState state, Stack stack, std::stop_token stop)
{
    switch (state.kind) {
    case AuthState::Case::SignedOut:
        co_await resetSession(stop);
        if (m_signInPhase.is(SignInPhase::Kind::Finishing))
            setSignInPhase(SignInPhase::idle());
        setScreen(Screen::SignIn);
        break;
    case AuthState::Case::SignInRequired:
        co_await resetSession(stop);
        setSignInPhase(SignInPhase::failed(sessionEndedText.toString()));
        setScreen(Screen::SignIn);
        break;
    case AuthState::Case::SignedIn:
        // A later report (a device identifier added, say) does not rebuild a built session.
        if (!m_library)
            co_await enterMain(std::move(stack), stop);
        break;
    }
}

QCoro::Task<> AppModel::enterMain(Stack stack, std::stop_token stop)
{
    m_library =
        std::make_unique<chat::ChatLibraryModel>(chat::ChatLibraryModel::Services::live(stack.api),
                                                 std::make_shared<chat::DefaultsModelPreference>(),
                                                 libraryRefreshInterval, m_dependencies.sleep);
    QJSEngine::setObjectOwnership(m_library.get(), QJSEngine::CppOwnership);
    Q_EMIT libraryChanged();
    setSignInPhase(SignInPhase::idle());
    setScreen(Screen::Main);
    startVoice(stack);
    startNewChat();

    // Never fails: the library keeps the outcome of each request, and the session is built
    // whatever they were.
    co_await m_library->load(stop);
    if (!m_library)
        co_return;
    giveKeptDraftBack();
    m_library->startRefreshing();
    if (m_conversation && m_conversation->messages().empty())
        m_conversation->setContext(m_library->sendContext());
    startSearch(stack);
    startLocalWork(stack, m_library->access());
}

QCoro::Task<> AppModel::resetSession(std::stop_token stop)
{
    stopSearch();
    // Edits of the old session's chats, its sends and follow-ups end before its library goes.
    m_chatEdits.clear();
    m_sessionTasks.cancelAll();
    m_agentChatCreation.reset();
    if (m_library) {
        m_library->stopRefreshing();
        keepDraftAside(m_library->user() ? std::optional<QString>(m_library->user()->id)
                                         : std::nullopt);
        const std::unique_ptr<chat::ChatLibraryModel> dropped = std::exchange(m_library, nullptr);
        Q_EMIT libraryChanged();
    }
    setConversation(nullptr);
    setPendingAgentID(std::nullopt);
    assignSelection(std::nullopt);
    m_uploads->reset();
    setCheckpointID(std::nullopt);
    stopVoice();
    co_await stopLocalWork(stop);
}

void AppModel::keepDraftAside(const std::optional<QString> &userID)
{
    // The next account signing in on this computer must not find, and send, this user's text.
    if (m_draft.isEmpty())
        return;
    if (userID)
        m_keptDraft = KeptDraft{*userID, m_draft};
    setDraft({});
}

void AppModel::giveKeptDraftBack()
{
    const auto &user = m_library->user();
    if (!m_keptDraft || !user || user->id != m_keptDraft->userID)
        return;
    // Text typed since the main screen showed is newer and stays.
    if (m_draft.isEmpty())
        setDraft(m_keptDraft->text);
    m_keptDraft.reset();
}

// Seams of what later parts of the program start and stop with the session; nothing yet.
void AppModel::startSearch(const Stack &) {}
void AppModel::stopSearch() {}
void AppModel::startLocalWork(const Stack &, const FeatureAccess &) {}

QCoro::Task<> AppModel::stopLocalWork(std::stop_token)
{
    co_return;
}

// --- conversations ---------------------------------------------------------------------------

void AppModel::startNewChat()
{
    setChatHostSectionID(std::nullopt);
    newConversation();
    assignSelection(std::nullopt);
}

void AppModel::resetComposerState()
{
    m_uploads->reset();
    setCheckpointID(std::nullopt);
}

} // namespace velmorix::ui
