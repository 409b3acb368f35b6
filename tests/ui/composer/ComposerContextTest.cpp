#include "ui/composer/ComposerController.h"
#include "ui/composer/ComposerRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using composer::ColorRole;
using Kind = composer::FolderMenuItem::Kind;

const ComposerContext::Folder docs{u"f1"_s, u"Документы"_s, u"~/Документы"_s};
const ComposerContext::Folder site{u"f2"_s, u"Сайт"_s, u"~/work/site"_s};
const ComposerContext::Folder notes{u"f3"_s, u"Заметки"_s, u"~/notes"_s};

ComposerContext context(bool canChangePlace, bool localWork, QList<ComposerContext::Folder> folders,
                        std::optional<QString> folderID, ExecutionPlace place,
                        std::optional<QString> defaultFolder = std::nullopt)
{
    ComposerContext c;
    c.canChangePlace = canChangePlace;
    c.isLocalWorkAvailable = localWork;
    c.folders = std::move(folders);
    c.folderID = std::move(folderID);
    c.place = place;
    c.defaultFolderPath = std::move(defaultFolder);
    return c;
}

TEST(ComposerContext, FolderStateFollowsPlaceChangeLocalWorkAndTheChosenFolder)
{
    const QString noLocalWork = u"Работа с папками на этом компьютере сейчас недоступна."_s;
    ComposerContext hinted = context(true, false, {docs}, u"f1"_s, ExecutionPlace::thisMac);
    hinted.localWorkHint = u"Администратор выключил работу с папками."_s;
    const struct
    {
        const char *name;
        ComposerContext context;
        FolderState expected;
    } cases[] = {
        {"nothing to choose from",
         context(true, true, {}, std::nullopt, ExecutionPlace::conversation),
         {FolderState::Empty{}}},
        {"only a default folder",
         context(true, true, {}, std::nullopt, ExecutionPlace::conversation, u"~/Velmorix"_s),
         {FolderState::Choice{}}},
        {"folders to choose from",
         context(true, true, {docs}, std::nullopt, ExecutionPlace::cloud),
         {FolderState::Choice{}}},
        {"local work off without a hint",
         context(true, false, {}, std::nullopt, ExecutionPlace::conversation),
         {FolderState::Unavailable{noLocalWork}}},
        {"local work off with a hint, even with folders",
         hinted,
         {FolderState::Unavailable{u"Администратор выключил работу с папками."_s}}},
        // The fixed label reads the chosen folder whatever the place.
        {"fixed folder of a conversation",
         context(false, true, {docs, site}, u"f2"_s, ExecutionPlace::conversation),
         {FolderState::Fixed{u"Сайт"_s, u"folder"_s, u"~/work/site"_s}}},
        {"fixed project machine",
         context(false, true, {docs}, u"gone"_s, ExecutionPlace::cloud),
         {FolderState::Fixed{u"Машина проекта"_s, u"cloud"_s,
                             u"Действия выполняются на машине, выбранной для этого чата."_s}}},
        {"unlisted folder on this computer",
         context(false, true, {docs}, u"gone"_s, ExecutionPlace::thisMac),
         {FolderState::Hidden{}}},
        {"unlisted folder in a conversation",
         context(false, true, {docs}, u"gone"_s, ExecutionPlace::conversation),
         {FolderState::Hidden{}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(composer::folderState(c.context), c.expected) << c.name;
}

TEST(ComposerContext, FolderInEffectModeMenuAndDefaultFolder)
{
    const struct
    {
        const char *name;
        ComposerContext context;
        std::optional<QString> effective;
        bool showsModeMenu;
        bool isDefault;
        bool hasActiveFolder;
    } cases[] = {
        {"chosen folder on this computer",
         context(true, true, {docs}, u"f1"_s, ExecutionPlace::thisMac), u"f1"_s, true, false, true},
        // The identifier is used even when it names no listed folder.
        {"unlisted folder on this computer",
         context(true, true, {docs}, u"gone"_s, ExecutionPlace::thisMac), u"gone"_s, true, false,
         false},
        {"empty identifier on this computer",
         context(true, true, {docs}, u""_s, ExecutionPlace::thisMac), u""_s, true, true, false},
        {"cloud with a folder id and no default",
         context(true, true, {docs}, u"f1"_s, ExecutionPlace::cloud), std::nullopt, false, false,
         false},
        {"conversation with a default folder",
         context(true, true, {docs}, u"f1"_s, ExecutionPlace::conversation, u"~/Velmorix"_s), u""_s,
         true, true, false},
        // A cloud chat works elsewhere: the default folder is in effect, but its mode is not
        // offered from there.
        {"cloud with a default folder",
         context(true, true, {docs}, std::nullopt, ExecutionPlace::cloud, u"~/Velmorix"_s), u""_s,
         false, true, false},
        {"no folder and no default",
         context(true, true, {docs}, std::nullopt, ExecutionPlace::thisMac), std::nullopt, false,
         false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.context.effectiveFolderID(), c.effective) << c.name;
        EXPECT_EQ(composer::showsModeMenu(c.context), c.showsModeMenu) << c.name;
        EXPECT_EQ(composer::isDefaultFolderInEffect(c.context), c.isDefault) << c.name;
        EXPECT_EQ(composer::activeFolder(c.context).has_value(), c.hasActiveFolder) << c.name;
    }
}

TEST(ComposerContext, StripHidesOnlyWhenFolderAndScreenChipBothHide)
{
    ComposerContext hidden = context(false, true, {}, std::nullopt, ExecutionPlace::conversation);
    EXPECT_FALSE(composer::showsStrip(hidden));
    hidden.screen.state = ScreenChoice::State::available;
    EXPECT_TRUE(composer::showsStrip(hidden));
    hidden.screen.state = ScreenChoice::State::unavailable;
    EXPECT_TRUE(composer::showsStrip(hidden));
    EXPECT_TRUE(composer::showsStrip(context(true, true, {}, std::nullopt, ExecutionPlace::cloud)));
}

TEST(ComposerContext, FolderMenuItemsAndFace)
{
    const QString general = composer::generalFolderHelp();
    const auto item = [](const ComposerContext::Folder &folder, bool checked) {
        return composer::FolderMenuItem{Kind::folder, folder.name + u" — "_s + folder.path, checked,
                                        folder.id};
    };
    const composer::FolderMenuItem divider{Kind::divider, {}, false, {}};
    const composer::FolderMenuItem noFolder{Kind::noFolder, u"Без папки"_s, false, {}};
    const composer::FolderMenuItem other{Kind::otherFolder, u"Другая папка…"_s, false, {}};
    const struct
    {
        const char *name;
        ComposerContext context;
        QList<composer::FolderMenuItem> items;
        composer::StripFace face;
    } cases[] = {
        {"three folders, one chosen on this computer",
         context(true, true, {docs, site, notes}, u"f2"_s, ExecutionPlace::thisMac),
         {item(docs, false), item(site, true), item(notes, false), divider, noFolder, divider,
          other},
         {u"folder"_s, u"Сайт"_s, ColorRole::primaryText, u"~/work/site"_s}},
        // After "Без папки" the folder is still chosen, but not in use.
        {"chosen folder in a conversation, with a default",
         context(true, true, {docs, site}, u"f2"_s, ExecutionPlace::conversation, u"~/Velmorix"_s),
         {item(docs, false), item(site, false), divider, other},
         {u"folder"_s, u"Папка по умолчанию"_s, ColorRole::secondaryText,
          u"Команды и файлы ассистента — в папке ~/Velmorix. Выберите другую папку, чтобы он "
          u"работал в ней."_s}},
        {"chosen folder in a conversation, no default",
         context(true, true, {docs}, u"f1"_s, ExecutionPlace::conversation),
         {item(docs, false), divider, other},
         {u"folder"_s, u"Выбрать папку"_s, ColorRole::primaryText, general}},
        {"only a default folder",
         context(true, true, {}, std::nullopt, ExecutionPlace::conversation, u"/srv/общая папка"_s),
         {other},
         {u"folder"_s, u"Папка по умолчанию"_s, ColorRole::secondaryText,
          composer::defaultFolderHelp(u"/srv/общая папка"_s)}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(composer::folderMenuItems(c.context), c.items) << c.name;
        EXPECT_EQ(composer::folderMenuFace(c.context), c.face) << c.name;
    }
}

TEST(ComposerContext, FolderChoicesWriteFolderAndPlaceTogether)
{
    const ComposerContext start =
        context(true, true, {docs, site}, u"f1"_s, ExecutionPlace::thisMac);
    const ComposerContext cleared = composer::clearingFolder(start);
    EXPECT_EQ(cleared.place, ExecutionPlace::conversation);
    EXPECT_EQ(cleared.folderID, u"f1"_s);
    const ComposerContext again = composer::choosingFolder(cleared, u"f1"_s);
    EXPECT_EQ(again, start);
    const ComposerContext other = composer::choosingFolder(start, u"f2"_s);
    EXPECT_EQ(other.folderID, u"f2"_s);
    EXPECT_EQ(other.place, ExecutionPlace::thisMac);
}

TEST(ComposerContext, ModeMenuItemsFaceAndConfirmation)
{
    ComposerContext c = context(true, true, {docs}, u"f1"_s, ExecutionPlace::thisMac);
    c.mode = PermissionMode::ask;
    c.availableModes = {PermissionMode::plan, PermissionMode::ask, PermissionMode::full};
    const QList<composer::ModeMenuItem> items{
        {PermissionMode::plan, u"План"_s, u"list.bullet.clipboard"_s, false},
        {PermissionMode::ask, u"Спрашивать"_s, u"checkmark"_s, true},
        {PermissionMode::full, u"Разрешено всё"_s, u"lock.open"_s, false},
    };
    EXPECT_EQ(composer::modeMenuItems(c), items);
    EXPECT_EQ(composer::modeMenuFace(c),
              (composer::StripFace{u"hand.raised"_s, u"Спрашивать"_s, ColorRole::secondaryText,
                                   u"Читает сам, на правки и команды спрашивает разрешение."_s}));

    EXPECT_TRUE(composer::needsConfirmation(c, PermissionMode::full));
    EXPECT_FALSE(composer::needsConfirmation(c, PermissionMode::sandbox));
    c.mode = PermissionMode::full;
    EXPECT_EQ(composer::modeMenuFace(c).tint, ColorRole::danger);
    // Full again, or anything else from full, needs no question.
    EXPECT_FALSE(composer::needsConfirmation(c, PermissionMode::full));
    EXPECT_FALSE(composer::needsConfirmation(c, PermissionMode::ask));

    c.availableModes.clear();
    EXPECT_TRUE(composer::modeMenuItems(c).isEmpty());
    EXPECT_EQ(composer::modeMenuFace(c).title, u"Разрешено всё"_s);
}

TEST(ComposerContext, FullAccessMessageNamesEveryChatWithoutAFolderOnlyForTheDefaultFolder)
{
    const QString closing = u" Режим будет действовать во всех чатах без выбранной папки."_s;
    EXPECT_FALSE(composer::fullAccessMessage(false).contains(u"во всех чатах"_s));
    EXPECT_TRUE(composer::fullAccessMessage(true).endsWith(closing));
    EXPECT_EQ(composer::fullAccessMessage(true), composer::fullAccessMessage(false) + closing);
    EXPECT_TRUE(composer::fullAccessMessage(false).startsWith(
        u"Ассистент будет выполнять любые команды на этом компьютере сам"_s));
}

// The controller reads the owner's context for each choice and writes it back whole, once.
TEST(ComposerController, EachChoiceIsOneWholeWriteOfTheOwnersContext)
{
    ComposerContext owned = context(true, true, {docs, site}, u"f1"_s, ExecutionPlace::thisMac);
    owned.availableModes = {PermissionMode::ask, PermissionMode::full};
    owned.models = {{u"gpt-5"_s, u"GPT-5"_s, 2}, {u"claude"_s, u"Claude"_s, std::nullopt}};
    owned.masking = {true, true, u"Не удалось сохранить маскирование"_s};
    QList<ComposerContext> writes;
    ComposerController controller([&] { return owned; },
                                  [&](const ComposerContext &c) {
                                      writes.append(c);
                                      owned = c;
                                  });
    int changes = 0;
    QObject::connect(&controller, &ComposerController::changed, [&] { ++changes; });

    controller.chooseFolder(u"f2"_s);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.last().folderID, u"f2"_s);
    EXPECT_EQ(controller.folderTitle(), u"Сайт"_s);
    EXPECT_EQ(changes, 1);

    controller.clearFolder();
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.last().place, ExecutionPlace::conversation);
    EXPECT_EQ(writes.last().folderID, u"f2"_s);
    EXPECT_FALSE(controller.showsModeMenu());

    // Full access waits for the confirmation and writes nothing until then.
    EXPECT_TRUE(controller.chooseMode(u"full"_s));
    EXPECT_EQ(writes.size(), 2);
    controller.confirmFullAccess();
    ASSERT_EQ(writes.size(), 3);
    EXPECT_EQ(writes.last().mode, PermissionMode::full);
    EXPECT_FALSE(controller.chooseMode(u"ask"_s));
    ASSERT_EQ(writes.size(), 4);
    EXPECT_EQ(writes.last().mode, PermissionMode::ask);
    EXPECT_FALSE(controller.chooseMode(u"Full"_s));
    EXPECT_EQ(writes.size(), 4);

    // Masking writes only its switch: the failure stays until the owner clears it.
    controller.setMaskingOn(false);
    ASSERT_EQ(writes.size(), 5);
    EXPECT_EQ(writes.last().masking,
              (MaskingChoice{true, false, u"Не удалось сохранить маскирование"_s}));
    controller.chooseModel(u"claude"_s);
    ASSERT_EQ(writes.size(), 6);
    EXPECT_EQ(controller.shownModelName(), u"Claude"_s);

    // A change on the owner's side reaches the views only through reload().
    owned.models.clear();
    EXPECT_TRUE(controller.hasModel());
    controller.reload();
    EXPECT_FALSE(controller.hasModel());
    const int before = changes;
    controller.reload();
    EXPECT_EQ(changes, before);
}

} // namespace
} // namespace velmorix::ui
