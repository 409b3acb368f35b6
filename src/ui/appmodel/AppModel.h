#pragma once

#include "chat/conversation/ConversationOptions.h"
#include "chat/conversation/ConversationSignal.h"
#include "chat/turn/SendContext.h"
#include "chat/wire/UploadedFile.h"
#include "core/async/Clock.h"
#include "core/async/SharedTask.h"
#include "core/async/Sleep.h"
#include "core/async/TaskGroup.h"
#include "core/async/TaskHandle.h"
#include "ui/appmodel/AppSecrets.h"
#include "ui/appmodel/ServerChoice.h"
#include "ui/appmodel/SignInPhase.h"
#include "ui/appmodel/Stack.h"
#include "ui/composer/ExecutionPlace.h"
#include "ui/conversation/MediaBridge.h"
#include "ui/conversation/PendingQuestion.h"
#include "ui/conversation/PromptSuggestion.h"
#include "ui/shell/SidebarSelection.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

class QJSEngine;
class QQmlEngine;

namespace velmorix {
struct AuthState;
struct FeatureAccess;
class HTTPTransport;
class WebAuthenticationPresenting;
} // namespace velmorix

namespace velmorix::chat {
class ChatLibraryModel;
class ConversationModel;
} // namespace velmorix::chat

namespace velmorix::ui {
class AppCommands;
class AttachmentUploads;
class FilePicking;
class ComposerController;
class ComposerVoice;
class VoiceAudioEngine;
class ConversationPresenter;
struct ComposerContext;
struct ComposerSituation;
class FrameScheduler;
class LinkOpening;
class MediaLibrary;
class SectionRegistry;
class SidebarModel;

// The root model of the user interface and the program's composition root: which server, the
// sign-in state, the service stack of that server, and the signed-in session's models (the chat
// catalogue and the open conversation), built after sign-in and dropped after sign-out.
//
// One instance per process, on the GUI thread; making it opens no connection and reads no
// secret, start() begins the work with the server. The tasks it starts are its last members, so
// destroying it cancels them before anything they use goes; none of them writes into it after.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("chat/conversation/ConversationModel.h")
    Q_MOC_INCLUDE("chat/library/ChatLibraryModel.h")
    Q_MOC_INCLUDE("ui/shell/SectionRegistry.h")
    Q_MOC_INCLUDE("ui/shell/SidebarModel.h")
    Q_MOC_INCLUDE("ui/conversation/ConversationPresenter.h")
    Q_MOC_INCLUDE("ui/composer/ComposerController.h")
    Q_MOC_INCLUDE("ui/appmodel/AppCommands.h")
    Q_MOC_INCLUDE("ui/appmodel/AttachmentUploads.h")
    Q_MOC_INCLUDE("ui/voice/ComposerVoice.h")

    // "launching", "signIn" or "main".
    Q_PROPERTY(QString screen READ screenText NOTIFY screenChanged)
    // "failed", "idle", "waitingForBrowser" or "finishing"; signInMessage is the failure's text.
    Q_PROPERTY(QString signInPhase READ signInPhaseText NOTIFY signInPhaseChanged)
    Q_PROPERTY(QString signInMessage READ signInMessage NOTIFY signInPhaseChanged)
    Q_PROPERTY(QString serverInput READ serverInput WRITE setServerInput NOTIFY serverInputChanged)
    Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY serverInputChanged)
    Q_PROPERTY(velmorix::chat::ChatLibraryModel *library READ library NOTIFY libraryChanged)
    Q_PROPERTY(velmorix::chat::ConversationModel *conversation READ conversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    // Whether the program starts when the user logs in; the delegate writes the system's state.
    Q_PROPERTY(bool launchesAtLogin READ launchesAtLogin WRITE setLaunchesAtLogin NOTIFY
                   launchesAtLoginChanged)

    // The window shell's state. The selection: "chat", "agent", "device", "section", or "" for
    // none, with the identifier.
    Q_PROPERTY(QString selectionKind READ selectionKind NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionID READ selectionID NOTIFY selectionChanged)
    // {id, title, systemImage} of the selected section when it is offered; empty otherwise.
    Q_PROPERTY(QVariantMap selectedSection READ selectedSection NOTIFY selectionChanged)
    Q_PROPERTY(
        bool isChatHostSectionSelected READ isChatHostSectionSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool isSidebarPresented READ isSidebarPresented WRITE setSidebarPresented NOTIFY
                   isSidebarPresentedChanged)
    Q_PROPERTY(bool isInspectorPresented READ isInspectorPresented WRITE setInspectorPresented
                   NOTIFY isInspectorPresentedChanged)
    Q_PROPERTY(QString chatTitle READ chatTitle NOTIFY chatTitleChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY chatTitleChanged)
    // A failure for the window's alert; empty when none.
    Q_PROPERTY(QString alert READ alert NOTIFY alertChanged)
    Q_PROPERTY(int pendingRequestCount READ pendingRequestCount NOTIFY pendingRequestCountChanged)
    Q_PROPERTY(velmorix::ui::SectionRegistry *sections READ sections CONSTANT)
    Q_PROPERTY(velmorix::ui::SidebarModel *sidebar READ sidebar CONSTANT)
    // {id, name} per agent the sidebar offers a chat with.
    Q_PROPERTY(QVariantList sidebarAgents READ sidebarAgents NOTIFY sidebarAgentsChanged)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged)
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
    Q_PROPERTY(QString accountOrganization READ accountOrganization NOTIFY accountChanged)
    // The host of the built-in server, for the sign-in screen's placeholder and hint.
    Q_PROPERTY(QString defaultServerHost READ defaultServerHost CONSTANT)

    // The open chat for the conversation pane: its rows and row actions; null without one.
    Q_PROPERTY(
        velmorix::ui::ConversationPresenter *presenter READ presenter NOTIFY conversationChanged)
    // The one line above the composer; empty when none.
    Q_PROPERTY(QString conversationNotice READ conversationNotice NOTIFY conversationNoticeChanged)
    // The PendingQuestion the running turn waits on; undefined while none.
    Q_PROPERTY(QVariant pendingQuestion READ pendingQuestionValue NOTIFY pendingQuestionChanged)
    Q_PROPERTY(bool hasEarlierMessages READ hasEarlierMessages NOTIFY conversationFlagsChanged)
    Q_PROPERTY(
        bool isLoadingConversation READ isLoadingConversation NOTIFY conversationFlagsChanged)
    Q_PROPERTY(
        bool isConversationRunning READ isConversationRunning NOTIFY conversationFlagsChanged)
    // The composer's attachments: chips {id, name, isImage} and whether a batch uploads.
    Q_PROPERTY(velmorix::ui::AttachmentUploads *uploads READ uploads CONSTANT)
    // The composer's choices for the open chat: folder, place, mode, model and masking.
    Q_PROPERTY(velmorix::ui::ComposerController *composer READ composer CONSTANT)
    // The app's commands {id, title, shortcut, enabled}; the window binds their keys.
    Q_PROPERTY(velmorix::ui::AppCommands *commands READ commands CONSTANT)
    // {systemImage, title, detail, prompt, hasPlace, place} per chip of the empty chat.
    Q_PROPERTY(
        QVariantList promptSuggestions READ promptSuggestionList NOTIFY promptSuggestionsChanged)
    // The composer's voice entry of the signed-in session; none before sign-in.
    Q_PROPERTY(velmorix::ui::ComposerVoice *voice READ voice NOTIFY voiceChanged)

public:
    enum class Screen { Launching, SignIn, Main };

    static constexpr QStringView signInFallbackText = u"Не удалось войти.";
    static constexpr QStringView sessionEndedText = u"Сеанс завершён. Войдите заново.";
    static constexpr QStringView signInCancelledText = u"Вход отменён.";
    static constexpr std::chrono::seconds libraryRefreshInterval{60};
    static constexpr int mediaLibraryCapacity = 24;

    // Everything the model reaches the outside through, so tests put in their own.
    struct Dependencies
    {
        ServerChoice server;
        AppSecrets secrets;
        // One transport per stack, shared by its OAuth client and its API client.
        std::function<std::shared_ptr<HTTPTransport>()> makeTransport;
        // One browser sign-in per stack.
        std::function<std::shared_ptr<WebAuthenticationPresenting>()> makePresenter;
        Clock clock = liveClock();
        // Given to the models the app model makes.
        Sleeper sleep = liveSleeper();
        // Where the links of replies open; none opens nothing.
        std::shared_ptr<LinkOpening> links;
        // The desktop's file dialog for attaching files; none attaches nothing.
        std::shared_ptr<FilePicking> filePicker;
    };

    explicit AppModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AppModel() override;

    // Makes `model` the AppModel of every QML file `engine` loads; before the first one loads.
    static void install(QQmlEngine &engine, AppModel &model);
    static AppModel *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    Screen screen() const { return m_screen; }
    QString screenText() const;
    const SignInPhase &phase() const { return m_signInPhase; }
    QString signInPhaseText() const { return m_signInPhase.rawValue(); }
    QString signInMessage() const { return m_signInPhase.message(); }
    const QString &serverInput() const { return m_serverInput; }
    void setServerInput(const QString &text);
    // Whether the typed address is one the program accepts.
    bool canSignIn() const;
    chat::ChatLibraryModel *library() const { return m_library.get(); }
    chat::ConversationModel *conversation() const { return m_conversation.get(); }
    const QString &draft() const { return m_draft; }
    void setDraft(const QString &text);
    bool launchesAtLogin() const { return m_launchesAtLogin; }
    void setLaunchesAtLogin(bool enabled);
    const std::optional<Stack> &stack() const { return m_stack; }
    const std::optional<QString> &pendingAgentID() const { return m_pendingAgentID; }
    const std::optional<QString> &chatHostSectionID() const { return m_chatHostSectionID; }
    const std::optional<QString> &checkpointID() const { return m_checkpointID; }
    const std::vector<chat::UploadedFile> &attachments() const;
    AttachmentUploads *uploads() const { return m_uploads.get(); }
    bool isSigningIn() const { return m_signInTask.isRunning(); }

    const std::optional<SidebarSelection> &selection() const { return m_selection; }
    QString selectionKind() const;
    QString selectionID() const;
    QVariantMap selectedSection() const;
    bool isChatHostSectionSelected() const;
    bool isSidebarPresented() const { return m_sidebarPresented; }
    void setSidebarPresented(bool presented);
    bool isInspectorPresented() const { return m_inspectorPresented; }
    void setInspectorPresented(bool presented);
    QString chatTitle() const;
    QString emptyTitle() const;
    const QString &alert() const { return m_alert; }
    void setAlert(const QString &text);
    int pendingRequestCount() const { return 0; }
    SectionRegistry *sections() const { return m_sections.get(); }
    SidebarModel *sidebar() const { return m_sidebar.get(); }
    QVariantList sidebarAgents() const;
    bool hasAccount() const;
    QString accountName() const;
    QString accountOrganization() const;
    static QString defaultServerHost();

    ConversationPresenter *presenter() const { return m_presenter.get(); }
    const QString &conversationNotice() const { return m_notice; }
    const std::optional<PendingQuestion> &pendingQuestion() const { return m_question; }
    QVariant pendingQuestionValue() const;
    bool hasEarlierMessages() const { return m_flags.hasEarlier; }
    bool isLoadingConversation() const { return m_flags.isLoading; }
    bool isConversationRunning() const { return m_flags.isRunning; }
    const std::vector<PromptSuggestion> &promptSuggestions() const { return m_suggestions; }
    QVariantList promptSuggestionList() const;
    // Streaming changes of the pane wait for the window's frames; none applies them at once. The
    // window outlives the model's use of it: it is set once the window exists.
    void setFrameScheduler(FrameScheduler *frames) { m_frames = frames; }
    MediaLibrary *mediaLibrary() const { return m_mediaLibrary.get(); }
    ComposerController *composer() const { return m_composer.get(); }
    AppCommands *commands() const { return m_commands.get(); }
    // The chat's situation for the composer, assembled afresh on every read.
    ComposerSituation composerSituation() const;
    // What the composer offers for the chat and what is chosen; writing it back applies the
    // changes.
    ComposerContext composerContext() const;
    void setComposerContext(const ComposerContext &context);
    // The masking switch: the open chat follows at once, the library stores it.
    void setMasking(bool enabled);
    ComposerVoice *voice() const { return m_voice.get(); }
    // Whether a voice conversation may open now: an open chat of the person's own that is neither
    // read-only, loading, an agent's, bound to a workspace, nor about to start on this computer.
    bool isVoiceModeAvailable() const;

    // One audio engine for dictation, and one more per voice conversation.
    using MakeVoiceAudio = std::function<std::shared_ptr<VoiceAudioEngine>(bool conversation)>;
    // The voice entry over the stack's API client (whose tokens are the authenticator's). Every
    // function of the entry holds `app` weakly: once it is gone, nothing is delivered, voice mode
    // is unavailable and the scope is empty.
    static std::unique_ptr<ComposerVoice> makeVoice(const APIClient &api, AppModel *app,
                                                    MakeVoiceAudio makeAudio = {});

    // Resolves the server and connects to it; once connected, does nothing.
    Q_INVOKABLE void start();
    // Signs in to the typed server, connecting to it first when it is another one; one sign-in
    // at a time.
    Q_INVOKABLE void signIn();
    // Ends a sign-in that waits for the browser; a new one may start at once.
    Q_INVOKABLE void cancelSignIn();
    Q_INVOKABLE void signOut();
    // An empty new chat, with no section hosting it; clears the selection.
    Q_INVOKABLE void startNewChat();

    // The sidebar's two-way selection: `kind` "" (or any unknown kind) for none.
    Q_INVOKABLE void setSelection(const QString &kind, const QString &id);
    // The rail's choice: choosing the selection again closes a chat open inside its section.
    Q_INVOKABLE void select(const QString &kind, const QString &id);
    // The rail's "Чаты": from a section back to the open chat when it has messages, else to none.
    Q_INVOKABLE void goHome();
    // Leaves a chat opened inside a section for a fresh one.
    Q_INVOKABLE void closeSectionChat();
    Q_INVOKABLE void dismissAlert();
    // Opens the global search; nothing until the search comes.
    Q_INVOKABLE void showSearch();
    // Stops the open chat's turn.
    Q_INVOKABLE void stopAll();
    // Asks for the settings window.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void togglePin(const QString &chatID);
    // Deletes the chat at the server; when it was the open one, a new chat follows once the
    // deletion is confirmed.
    Q_INVOKABLE void deleteChat(const QString &chatID);

    // Opens a listed (or unlisted) chat, loading its first page; the open one stays as it is.
    Q_INVOKABLE void openChat(const QString &chatID);
    // An empty chat with the agent; the chat is made at the server by the first send.
    Q_INVOKABLE void newAgentChat(const QString &agentID);
    // Sends the composer's text and attachments.
    Q_INVOKABLE void send();
    // Sends a finished text (voice); gives it back to the composer when it is not taken.
    Q_INVOKABLE void sendText(const QString &text);
    // Answers the question or media choice the running turn waits on.
    Q_INVOKABLE void answer(const QString &text);
    Q_INVOKABLE void appendToDraft(const QString &text);
    Q_INVOKABLE void loadEarlierMessages();
    // Picks files in the desktop's file dialog and uploads them as the next message's attachments.
    Q_INVOKABLE void attachFiles();
    // Uploads local files (dropped or handed over) as the next message's attachments.
    Q_INVOKABLE void uploadFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void removeAttachment(const QString &id);
    // Runs the command when it is enabled.
    Q_INVOKABLE bool triggerCommand(const QString &id);
    // A chip of the empty chat, by its title: its prompt into the composer.
    Q_INVOKABLE void applySuggestion(const QString &title);

    // The server this model would start with.
    ServerAddress initialServer() const { return m_dependencies.server.initial(); }
    // A new stack for `server` replaces the current one (the old server's session stays stored),
    // and the model follows its authenticator from now on.
    void connectTo(ServerAddress server);
    void newConversation();
    void setConversation(std::unique_ptr<chat::ConversationModel> conversation);
    void resetComposerState();

    // What the line above the composer may say, in its order of precedence.
    struct NoticeSources
    {
        std::optional<QString> conversationNotice;
        std::optional<QString> phaseStatus;
        bool isUploading = false;
        // The open chat's requests for permission, of local work or screen control.
        bool hasPermissionRequests = false;
        bool needsSystemPermission = false;
        bool isPaused = false;
        std::optional<QString> libraryNotice;
    };
    static QString noticeFor(const NoticeSources &sources);

    // The version this program reports about itself: the application's version, "0.1.0" when
    // none is set.
    static QString appVersion();
    // Why screen control cannot be used under `access`; none when it can.
    static std::optional<QString> screenControlUnavailableText(const FeatureAccess &access);
    // The error's own text for the user when it has one, else `fallback`.
    static QString errorText(const std::exception_ptr &error, const QString &fallback);
    // Every line of `text`, empty ones included, behind "> ".
    static QString quoted(const QString &text);

Q_SIGNALS:
    void screenChanged();
    void signInPhaseChanged();
    void serverInputChanged();
    void libraryChanged();
    void conversationChanged();
    void draftChanged();
    void launchesAtLoginChanged();
    void stackChanged();
    void pendingAgentIDChanged();
    void chatHostSectionIDChanged();
    void checkpointIDChanged();
    void selectionChanged();
    void isSidebarPresentedChanged();
    void isInspectorPresentedChanged();
    void chatTitleChanged();
    void alertChanged();
    void pendingRequestCountChanged();
    void sidebarAgentsChanged();
    void accountChanged();
    void conversationNoticeChanged();
    void pendingQuestionChanged();
    void conversationFlagsChanged();
    void promptSuggestionsChanged();
    void voiceChanged();
    // The settings window was asked for; the program's layer opens it.
    void settingsRequested();

private:
    // A draft left unsent when its user's session ended, given back only to that user.
    struct KeptDraft
    {
        QString userID;
        QString text;
    };

    // The open conversation's flags the window reads, notified together.
    struct ConversationFlags
    {
        bool hasEarlier = false;
        bool isLoading = false;
        bool isRunning = false;

        friend bool operator==(const ConversationFlags &, const ConversationFlags &) = default;
    };

    void setScreen(Screen screen);
    void assignSelection(std::optional<SidebarSelection> selection);
    // Forwards the library's and the conversation's changes to the shell's properties.
    void followShellSources();
    void startChatEdit(std::function<QCoro::Task<>(std::stop_token)> edit);
    // Recomputes every value derived from the conversation, the library and the composer, each
    // notified only when it changed; called on any of their inputs' signals.
    void refreshDerived();
    QString computeNotice() const;
    std::optional<PendingQuestion> computeQuestion() const;
    void followConversation();
    void followLibrary();
    void takeBackUnsentDraft();
    std::unique_ptr<chat::ConversationModel> makeConversation(const QString &chatID,
                                                              const chat::SendContext &context,
                                                              chat::ConversationOptions options);
    // The open conversation's send context changed by `edit`; nothing without a conversation.
    void editSendContext(const std::function<void(chat::SendContext &)> &edit);
    // The content of a stored file through the session's media cache, held weakly.
    MediaBridge::Content mediaContent() const;
    // The conversation's send context made current before a turn.
    void prepareSendContext();
    QCoro::Task<> loadOpenedChat(QString chatID, std::stop_token stop);
    QCoro::Task<> deliver(QString text, std::vector<chat::UploadedFile> files,
                          std::stop_token stop);
    // Creates the pending agent's chat at the server and opens it; one creation at a time, later
    // callers wait for the running one. False when it was not made.
    QCoro::Task<bool> startAgentChat(QString agentID, std::stop_token stop);
    QCoro::Task<> afterSignal(chat::ConversationSignal signal, std::stop_token stop);
    QCoro::Task<> runDeleteChat(QString chatID, std::stop_token stop);
    void refreshChanges();
    void feedSidebar();
    void permitSections();
    void updateCommands();
    void makeComposerAndCommands();
    void setSignInPhase(SignInPhase phase);
    void setPendingAgentID(std::optional<QString> id);
    void setChatHostSectionID(std::optional<QString> id);
    void setCheckpointID(std::optional<QString> id);
    Stack makeStack(ServerAddress server) const;

    QCoro::Task<> observeAuthState(Stack stack, std::stop_token stop);
    QCoro::Task<> handleAuthState(AuthState state, Stack stack, std::stop_token stop);
    QCoro::Task<> enterMain(Stack stack, std::stop_token stop);
    QCoro::Task<> resetSession(std::stop_token stop);
    QCoro::Task<> runSignIn(Stack stack, std::stop_token stop);
    QCoro::Task<> runSignOut(Stack stack, std::stop_token stop);

    void keepDraftAside(const std::optional<QString> &userID);
    void giveKeptDraftBack();

    // The composer's voice entry lives from the main screen's start to the session's end.
    void startVoice(const Stack &stack);
    void stopVoice();
    // Tells the voice entry when voice mode became available or stopped being so.
    void reconsiderVoiceMode();
    // Seams for what later parts of the program start and stop with the session: global search,
    // and local work with screen control. They do nothing yet.
    void startSearch(const Stack &stack);
    void stopSearch();
    void startLocalWork(const Stack &stack, const FeatureAccess &access);
    QCoro::Task<> stopLocalWork(std::stop_token stop);

    Dependencies m_dependencies;

    Screen m_screen = Screen::Launching;
    SignInPhase m_signInPhase = SignInPhase::idle();
    QString m_serverInput;
    std::optional<Stack> m_stack;
    QString m_draft;
    bool m_launchesAtLogin = false;
    std::optional<KeptDraft> m_keptDraft;
    std::optional<QString> m_pendingAgentID;
    std::optional<QString> m_chatHostSectionID;
    std::optional<QString> m_checkpointID;
    std::unique_ptr<chat::ChatLibraryModel> m_library;
    std::unique_ptr<chat::ConversationModel> m_conversation;
    std::optional<SidebarSelection> m_selection;
    bool m_sidebarPresented = true;
    bool m_inspectorPresented = false;
    QString m_alert;
    std::unique_ptr<SectionRegistry> m_sections;
    std::unique_ptr<SidebarModel> m_sidebar;
    // The session's media cache, one per stack.
    std::shared_ptr<MediaLibrary> m_mediaLibrary;
    FrameScheduler *m_frames = nullptr;
    // After the conversation, so that it goes first.
    std::unique_ptr<ConversationPresenter> m_presenter;
    QString m_notice;
    std::optional<PendingQuestion> m_question;
    ConversationFlags m_flags;
    // The chat's title and the empty chat's title as last notified.
    std::pair<QString, QString> m_shownTitles;
    std::vector<PromptSuggestion> m_suggestions;
    // The place and folder chosen for the next new chat.
    ExecutionPlace m_place = ExecutionPlace::conversation;
    std::optional<QString> m_folderID;
    std::unique_ptr<ComposerController> m_composer;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<AttachmentUploads> m_uploads;
    // After what its functions reach through the app model, so it goes first.
    std::unique_ptr<ComposerVoice> m_voice;
    bool m_voiceModeAvailable = false;
    // The agent chat being made at the server, shared by every send that waits for it.
    std::optional<SharedTask<bool>> m_agentChatCreation;

    // Last, so that they are cancelled before anything they use goes.
    // The open chat's loading; replaced when another opens.
    TaskHandle m_chatLoad;
    // Sends, signal follow-ups and the agent chat's creation of this session.
    TaskGroup m_sessionTasks;
    // Pins and deletions under way, each to its end; finished ones are dropped at the next.
    std::list<TaskHandle> m_chatEdits;
    TaskHandle m_signOutTask;
    // A cancelled sign-in until it has unwound; the next one waits for it.
    TaskHandle m_endingSignIn;
    TaskHandle m_signInTask;
    TaskHandle m_authObservation;
};

} // namespace velmorix::ui
