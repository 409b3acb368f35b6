#include "ui/appmodel/ComposerSituation.h"

#include "core/account/FeatureAccess.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

static void PrintTo(const ComposerChoice &choice, std::ostream *out)
{
    if (const auto *attach = std::get_if<ComposerChoice::Attach>(&choice.value))
        *out << "attach " << attach->folderID.value_or(u"-"_s).toStdString();
    else if (const auto *next = std::get_if<ComposerChoice::NewChat>(&choice.value))
        *out << "new chat " << chat::toWire(next->place).toStdString() << " "
             << next->folderID.value_or(u"-"_s).toStdString();
    else
        *out << "unchanged";
}

namespace {

using Link = ComposerSituation::Link;
using Place = ExecutionPlace;
using Mode = PermissionMode;

const QString hint = u"Этот компьютер ещё не на связи с сервером. Папки станут доступны, когда "
                     u"связь появится."_s;

// A started ordinary chat on a linked computer with commands in chats switched on: two folders,
// the default folder in "autoEdit", the first folder in "plan".
ComposerSituation commandsOn()
{
    ComposerSituation s;
    s.isStarted = true;
    s.isLocalWorkRunning = true;
    s.deviceID = u"dev-1"_s;
    s.link = Link::online;
    s.allowsChatCommands = true;
    s.folders = {{u"ws-a"_s, u"Проект"_s, u"~/proj"_s}, {u"ws-b"_s, u"Заметки"_s, u"~/notes"_s}};
    s.modes = {{u""_s, Mode::autoEdit}, {u"ws-a"_s, Mode::plan}};
    s.defaultFolderPath = u"~"_s;
    s.localWorkHint = hint;
    return s;
}

ComposerSituation with(std::function<void(ComposerSituation &)> change)
{
    ComposerSituation s = commandsOn();
    change(s);
    return s;
}

// A new chat on a computer where local work runs, commands in chats switched off.
ComposerSituation newChat(std::function<void(ComposerSituation &)> change = {})
{
    ComposerSituation s = commandsOn();
    s.isStarted = false;
    s.allowsChatCommands = false;
    s.localWorkHint.reset();
    if (change)
        change(s);
    return s;
}

// The parts of a composer context that the situation decides.
struct Offer
{
    Place place;
    std::optional<QString> folderID;
    Mode mode;
    QList<Place> availablePlaces;
    bool canChangePlace;
    bool isLocalWorkAvailable;
    std::optional<QString> localWorkHint;
    std::optional<QString> defaultFolderPath;

    static Offer of(const ComposerContext &c)
    {
        return {c.place,           c.folderID,         c.mode,
                c.availablePlaces, c.canChangePlace,   c.isLocalWorkAvailable,
                c.localWorkHint,   c.defaultFolderPath};
    }

    friend bool operator==(const Offer &, const Offer &) = default;
    friend void PrintTo(const Offer &o, std::ostream *out)
    {
        *out << chat::toWire(o.place).toStdString() << " folder "
             << o.folderID.value_or(u"-"_s).toStdString() << " mode "
             << chat::toWire(o.mode).toStdString() << " places " << o.availablePlaces.size()
             << " change " << o.canChangePlace << " local " << o.isLocalWorkAvailable << " hint "
             << o.localWorkHint.has_value() << " default "
             << o.defaultFolderPath.value_or(u"-"_s).toStdString();
    }
};

const QList<Place> twoPlaces{Place::conversation, Place::thisMac};
const QList<Place> allPlaces{Place::conversation, Place::cloud, Place::thisMac};

struct OfferCase
{
    const char *name;
    ComposerSituation situation;
    Offer offer;
};

TEST(ComposerSituationTest, BaseContextOffersFollowTheChatsSituation)
{
    const OfferCase cases[] = {
        // Chat commands: the attached folder, else the conversation with the default folder.
        {"attached folder",
         with([](auto &s) { s.attachedFolderID = u"ws-a"_s; }),
         {Place::thisMac, u"ws-a"_s, Mode::plan, twoPlaces, true, true, {}, u"~"_s}},
        {"attached folder without a mode of its own takes the default folder's",
         with([](auto &s) { s.attachedFolderID = u"ws-b"_s; }),
         {Place::thisMac, u"ws-b"_s, Mode::autoEdit, twoPlaces, true, true, {}, u"~"_s}},
        {"no attached folder",
         commandsOn(),
         {Place::conversation, {}, Mode::autoEdit, twoPlaces, true, true, {}, u"~"_s}},
        {"default folder without a mode asks",
         with([](auto &s) { s.modes.remove(u""_s); }),
         {Place::conversation, {}, Mode::ask, twoPlaces, true, true, {}, u"~"_s}},
        {"attached folder removed since",
         with([](auto &s) { s.attachedFolderID = u"ws-gone"_s; }),
         {Place::conversation, {}, Mode::autoEdit, twoPlaces, true, true, {}, u"~"_s}},
        {"section chat with commands",
         with([](auto &s) {
             s.isStarted = false;
             s.isSectionChat = true;
             s.attachedFolderID = u"ws-a"_s;
         }),
         {Place::thisMac, u"ws-a"_s, Mode::plan, twoPlaces, true, true, {}, u"~"_s}},
        // A started chat without chat commands keeps where it runs.
        {"started chat, commands off",
         with([](auto &s) {
             s.allowsChatCommands = false;
             s.attachedFolderID = u"ws-a"_s;
         }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"started chat in a folder of this computer",
         with([](auto &s) { s.workspaceID = u"ws-a"_s; }),
         {Place::thisMac, u"ws-a"_s, Mode::plan, allPlaces, false, true, {}, {}}},
        {"started chat in a folder without a mode",
         with([](auto &s) { s.workspaceID = u"ws-b"_s; }),
         {Place::thisMac, u"ws-b"_s, Mode::ask, allPlaces, false, true, {}, {}}},
        {"started chat in a remote workspace",
         with([](auto &s) { s.workspaceID = u"ws-remote"_s; }),
         {Place::cloud, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"link disabled",
         with([](auto &s) { s.link = Link::disabled; }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"update required",
         with([](auto &s) { s.link = Link::updateRequired; }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"no registered device",
         with([](auto &s) { s.deviceID.reset(); }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"no default folder",
         with([](auto &s) { s.defaultFolderPath.reset(); }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        // A section chat before its first message.
        {"section chat still loading is no ordinary chat",
         with([](auto &s) {
             s.isStarted = false;
             s.isSectionChat = true;
             s.isLoading = true;
         }),
         {Place::conversation, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        {"section chat in a workspace",
         with([](auto &s) {
             s.isStarted = false;
             s.isSectionChat = true;
             s.workspaceID = u"ws-remote"_s;
         }),
         {Place::cloud, {}, Mode::ask, allPlaces, false, true, {}, {}}},
        // New chats.
        {"new chat on this computer",
         newChat([](auto &s) {
             s.newChatPlace = Place::thisMac;
             s.newChatFolderID = u"ws-a"_s;
         }),
         {Place::thisMac, u"ws-a"_s, Mode::plan, twoPlaces, true, true, {}, {}}},
        {"new chat in a folder without a mode",
         newChat([](auto &s) {
             s.newChatPlace = Place::thisMac;
             s.newChatFolderID = u"ws-b"_s;
         }),
         {Place::thisMac, u"ws-b"_s, Mode::ask, twoPlaces, true, true, {}, {}}},
        {"new chat with chat commands takes the default folder's mode",
         newChat([](auto &s) {
             s.allowsChatCommands = true;
             s.newChatFolderID = u"ws-a"_s;
         }),
         {Place::conversation, u"ws-a"_s, Mode::autoEdit, twoPlaces, true, true, {}, u"~"_s}},
        {"new chat on this computer never uses chat commands",
         newChat([](auto &s) {
             s.allowsChatCommands = true;
             s.newChatPlace = Place::thisMac;
         }),
         {Place::thisMac, {}, Mode::ask, twoPlaces, true, true, {}, {}}},
        {"new chat while local work is not running",
         newChat([](auto &s) {
             s.isLocalWorkRunning = false;
             s.newChatPlace = Place::thisMac;
             s.localWorkHint = hint;
         }),
         {Place::conversation, {}, Mode::ask, {Place::conversation}, true, false, hint, {}}},
        {"pending agent chat, local work running",
         newChat([](auto &s) {
             s.isAgentChat = true;
             s.isNewAgentChat = true;
             s.allowsChatCommands = true;
             s.newChatPlace = Place::thisMac;
             s.localWorkHint = u"В чате с агентом папки этого компьютера не используются."_s;
         }),
         {Place::conversation,
          {},
          Mode::ask,
          {Place::conversation},
          true,
          false,
          u"В чате с агентом папки этого компьютера не используются."_s,
          {}}},
    };
    for (const OfferCase &c : cases)
        EXPECT_EQ(Offer::of(c.situation.baseContext()), c.offer) << c.name;
}

TEST(ComposerSituationTest, BaseContextListsTheFoldersAllModesAndNeutralChoices)
{
    for (const ComposerSituation &s :
         {commandsOn(), with([](auto &s) { s.workspaceID = u"ws-remote"_s; }), newChat()}) {
        const ComposerContext context = s.baseContext();
        EXPECT_EQ(context.folders, s.folders);
        EXPECT_EQ(context.availableModes,
                  (QList<Mode>{Mode::plan, Mode::ask, Mode::autoEdit, Mode::sandbox, Mode::full}));
        EXPECT_TRUE(context.models.isEmpty());
        EXPECT_EQ(context.modelID, std::nullopt);
        EXPECT_EQ(context.screen, ScreenChoice{});
        EXPECT_EQ(context.masking, MaskingChoice::locked());
    }
}

TEST(ComposerSituationTest, ChatCommandsNeedAnOrdinaryChatAndAServingLink)
{
    struct Case
    {
        const char *name;
        ComposerSituation situation;
        bool usesChatCommands;
    };
    const Case cases[] = {
        {"linked and switched on", commandsOn(), true},
        // The link may still come back in these states.
        {"offline", with([](auto &s) { s.link = Link::offline; }), true},
        {"stopped", with([](auto &s) { s.link = Link::stopped; }), true},
        {"signed out", with([](auto &s) { s.link = Link::signedOut; }), true},
        {"connecting", with([](auto &s) { s.link = Link::connecting; }), true},
        {"disabled", with([](auto &s) { s.link = Link::disabled; }), false},
        {"update required", with([](auto &s) { s.link = Link::updateRequired; }), false},
        {"switched off", with([](auto &s) { s.allowsChatCommands = false; }), false},
        {"local work not running", with([](auto &s) { s.isLocalWorkRunning = false; }), false},
        {"workspace chat", with([](auto &s) { s.workspaceID = u"ws-a"_s; }), false},
        {"agent chat", with([](auto &s) { s.isAgentChat = true; }), false},
        {"read-only chat", with([](auto &s) { s.isReadOnly = true; }), false},
        {"loading section chat", with([](auto &s) {
             s.isSectionChat = true;
             s.isLoading = true;
         }),
         false},
        // Loading alone does not matter outside a section.
        {"loading ordinary chat", with([](auto &s) { s.isLoading = true; }), true},
        {"new chat in the conversation", newChat([](auto &s) { s.allowsChatCommands = true; }),
         true},
        {"new chat on this computer", newChat([](auto &s) {
             s.allowsChatCommands = true;
             s.newChatPlace = Place::thisMac;
         }),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.situation.usesChatCommands(), c.usesChatCommands) << c.name;
}

TEST(ComposerSituationTest, ChoiceAttachesInChatsWithCommandsElseSetsTheNextNewChat)
{
    const auto contextWith = [](const ComposerSituation &s, Place place,
                                std::optional<QString> folderID) {
        ComposerContext context = s.baseContext();
        context.place = place;
        context.folderID = std::move(folderID);
        return context;
    };
    struct Case
    {
        const char *name;
        ComposerSituation situation;
        Place place;
        std::optional<QString> folderID;
        ComposerChoice choice;
    };
    const ComposerSituation started = commandsOn();
    const ComposerSituation fresh = newChat();
    const ComposerSituation remembered = newChat([](auto &s) { s.newChatFolderID = u"ws-b"_s; });
    const ComposerSituation noFolders = newChat([](auto &s) { s.folders.clear(); });
    const ComposerSituation noCommands = with([](auto &s) { s.allowsChatCommands = false; });
    const Case cases[] = {
        {"attach a folder", started, Place::thisMac, u"ws-b"_s, ComposerChoice::attach(u"ws-b"_s)},
        // Leaving this computer detaches, whatever folder the context still names.
        {"detach", started, Place::conversation, u"ws-b"_s, ComposerChoice::attach(std::nullopt)},
        {"started chat without commands", noCommands, Place::thisMac, u"ws-a"_s,
         ComposerChoice::unchanged()},
        {"new chat with a folder", fresh, Place::thisMac, u"ws-b"_s,
         ComposerChoice::newChat(Place::thisMac, u"ws-b"_s)},
        {"new chat without a folder keeps the remembered one",
         remembered,
         Place::thisMac,
         {},
         ComposerChoice::newChat(Place::thisMac, u"ws-b"_s)},
        {"new chat without any folder picks the first listed",
         fresh,
         Place::thisMac,
         {},
         ComposerChoice::newChat(Place::thisMac, u"ws-a"_s)},
        {"new chat with no folders at all",
         noFolders,
         Place::thisMac,
         {},
         ComposerChoice::newChat(Place::thisMac, std::nullopt)},
        {"new chat back to the conversation",
         fresh,
         Place::conversation,
         {},
         ComposerChoice::newChat(Place::conversation, u"ws-a"_s)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.situation.choice(contextWith(c.situation, c.place, c.folderID)), c.choice)
            << c.name;
}

TEST(ComposerSituationTest, LocalWorkHintNamesTheFirstObstacle)
{
    FeatureAccess allowed;
    allowed.features.insert(u"desktop_files"_s, {true, true, true, std::nullopt});
    FeatureAccess refused;
    refused.features.insert(u"desktop_files"_s, {true, true, false, std::nullopt});
    const QString agent = u"В чате с агентом папки этого компьютера не используются."_s;
    const QString off = u"Работа с папками на компьютере выключена для вашей учётной записи. Её "
                        u"включает администратор организации."_s;
    struct Case
    {
        const char *name;
        bool isAgentChatPending;
        bool hasLibrary;
        FeatureAccess access;
        QString hint;
    };
    const Case cases[] = {
        {"agent chat before everything", true, true, refused, agent},
        {"refused by the organisation", false, true, refused, off},
        // An absent decision counts as refused.
        {"not decided", false, true, FeatureAccess{}, off},
        {"allowed", false, true, allowed, hint},
        // Without a library the decisions are not known yet.
        {"no library", false, false, FeatureAccess{}, hint},
    };
    for (const Case &c : cases)
        EXPECT_EQ(localWorkHint(c.isAgentChatPending, c.hasLibrary, c.access), c.hint) << c.name;
}

} // namespace
} // namespace velmorix::ui
