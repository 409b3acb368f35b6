#include "local/checkpoints/Checkpoints.h"

#include "local/checkpoints/CheckpointError.h"
#include "local/checkpoints/CheckpointRollback.h"
#include "local/files/SafeWrites.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::writeFile;
using Status = TurnFileChange::Status;

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

QByteArray goldenFile(const char *name)
{
    return readFile(QStringLiteral(VELMORIX_CHECKPOINT_GOLDEN) + u'/' + QString::fromUtf8(name));
}

template <typename Error, typename T>
std::optional<Error> failureOf(QCoro::Task<T> task)
{
    try {
        runToEnd(std::move(task));
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

class CheckpointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString base = *realPath(m_dir.path());
        m_folder = base + u"/project"_s;
        m_storage = base + u"/storage/checkpoints"_s;
        QDir().mkpath(m_folder);
    }

    QString at(const QString &relative) const { return m_folder + u'/' + relative; }

    // What the executor does for one file write of a call.
    void write(Checkpoints &store, const QString &turn, const QString &path,
               const QByteArray &bytes, QStringList active = {})
    {
        const WorkspaceRoot root = WorkspacePath::resolveRoot(m_folder);
        const QStringList names = path.split(u'/');
        OriginalRecord record{u"w"_s,
                              m_folder,
                              turn,
                              u"call-"_s + path,
                              path,
                              readExisting(root, names, store.fileLimit()),
                              {},
                              start.addSecs(++m_tick),
                              std::move(active)};
        runToEnd(store.recordOriginal(record, {}));
        record.createdDirectories = safeWrite(root, names, bytes);
        if (!record.createdDirectories.isEmpty()) {
            record.at = start.addSecs(++m_tick);
            runToEnd(store.recordOriginal(record, {}));
        }
        runToEnd(store.recordWritten({u"w"_s, turn, record.callID, path, bytes}, {}));
    }

    static QString turnID(const QString &turn)
    {
        return Checkpoints::checkpointID(u"w"_s, turn, {});
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_storage;
    int m_tick = 0;
};

TEST(CheckpointIDTest, NamesTheTurnOrTheCallInItsWorkspace)
{
    EXPECT_EQ(Checkpoints::checkpointID(u"w"_s, u"t"_s, u"c1"_s),
              u"93b9ff9884b53bd0758fb4e673e33bf6"_s);
    EXPECT_EQ(Checkpoints::checkpointID(u"w"_s, u"t"_s, u"c2"_s),
              u"93b9ff9884b53bd0758fb4e673e33bf6"_s);
    EXPECT_EQ(Checkpoints::checkpointID(u"w"_s, std::nullopt, u"t"_s),
              u"47c4d7c7259a563a7a67b3ba2167bb0b"_s);
    EXPECT_NE(Checkpoints::checkpointID(u"w"_s, u""_s, u"c"_s),
              Checkpoints::checkpointID(u"w"_s, std::nullopt, u"c"_s));
    EXPECT_NE(Checkpoints::checkpointID(u"v"_s, u"t"_s, u"c"_s),
              Checkpoints::checkpointID(u"w"_s, u"t"_s, u"c"_s));
}

TEST(CheckpointErrorTest, Texts)
{
    EXPECT_EQ(CheckpointError::fileTooLarge(u"a.bin"_s, 52428800).text(),
              u"Файл a.bin больше 52 МБ: сохранить его для отката нельзя."_s);
    EXPECT_EQ(CheckpointError::fileTooLarge(u"a.bin"_s, 999999).text(),
              u"Файл a.bin больше 0 МБ: сохранить его для отката нельзя."_s);
    EXPECT_EQ(CheckpointError::storage(u"копия файла утрачена"_s).text(),
              u"Не удалось сохранить точку отката: копия файла утрачена."_s);
    EXPECT_EQ(CheckpointError::unknownTurn().text(),
              u"Точка отката не найдена: возможно, её срок хранения вышел."_s);
}

TEST_F(CheckpointsTest, ARealFolderRoundTrip)
{
    ASSERT_TRUE(writeFile(at(u"keep.env"_s), "SECRET=1\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"keep.env"_s)).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(at(u"gone.txt"_s), "will be deleted\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"gone.txt"_s)).constData(), 0640), 0);
    Checkpoints store(m_storage);

    write(store, u"t"_s, u"keep.env"_s, "SECRET=2\n");
    write(store, u"t"_s, u"new.txt"_s, "new\n");
    write(store, u"t"_s, u"deep/er/made.txt"_s, "made\n");
    write(store, u"t"_s, u"nest/inner/x.txt"_s, "x\n");
    write(store, u"t"_s, u"gone.txt"_s, "rewritten\n");
    ASSERT_TRUE(QFile::remove(at(u"gone.txt"_s)));
    // The person's own file in a folder the turn created.
    ASSERT_TRUE(writeFile(at(u"nest/mine.txt"_s), "mine"));

    const std::vector<TurnFileChange> expected = {
        {u"keep.env"_s, Status::Modified, "SECRET=1\n", "SECRET=2\n"},
        {u"new.txt"_s, Status::Added, std::nullopt, "new\n"},
        {u"deep/er/made.txt"_s, Status::Added, std::nullopt, "made\n"},
        {u"nest/inner/x.txt"_s, Status::Added, std::nullopt, "x\n"},
        {u"gone.txt"_s, Status::Deleted, "will be deleted\n", std::nullopt},
    };
    EXPECT_EQ(runToEnd(store.changes(turnID(u"t"_s), {})), expected);

    const RollbackReport report = runToEnd(store.rollback(turnID(u"t"_s), false, {}));
    EXPECT_EQ(report.restored, (QStringList{u"gone.txt"_s, u"keep.env"_s}));
    EXPECT_EQ(report.removed,
              (QStringList{u"nest/inner/x.txt"_s, u"deep/er/made.txt"_s, u"new.txt"_s}));
    EXPECT_TRUE(report.failed.empty());

    EXPECT_EQ(readFile(at(u"keep.env"_s)), "SECRET=1\n");
    EXPECT_EQ(modeOf(at(u"keep.env"_s)), 0600);
    EXPECT_EQ(readFile(at(u"gone.txt"_s)), "will be deleted\n");
    EXPECT_EQ(modeOf(at(u"gone.txt"_s)), 0640);
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"gone.txt"_s, u"keep.env"_s, u"nest"_s}));
    EXPECT_EQ(QDir(at(u"nest"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"mine.txt"_s});

    // Done without failures: the checkpoint is gone.
    EXPECT_TRUE(runToEnd(store.turns(std::nullopt, {})).empty());
    EXPECT_EQ(failureOf<CheckpointError>(store.rollback(turnID(u"t"_s), false, {})),
              CheckpointError::unknownTurn());
}

// A folder the turn created and someone replaced by a link: the link is not followed to the
// empty folder it names.
TEST_F(CheckpointsTest, ACreatedFolderReplacedByALinkLeavesTheLinkedFolderAlone)
{
    Checkpoints store(m_storage);
    write(store, u"t"_s, u"made/x.txt"_s, "x");
    ASSERT_TRUE(QDir(at(u"made"_s)).removeRecursively());
    QDir().mkpath(at(u"kept"_s));
    ASSERT_TRUE(testing::makeLink(at(u"kept"_s), at(u"made"_s)));

    const RollbackReport report = runToEnd(store.rollback(turnID(u"t"_s), false, {}));
    EXPECT_EQ(report, RollbackReport{});
    EXPECT_TRUE(QFileInfo(at(u"kept"_s)).isDir());
    EXPECT_TRUE(QFileInfo(at(u"made"_s)).isSymLink());
}

TEST_F(CheckpointsTest, AnEditAfterTheTurnIsKeptUnlessTheRollbackIsForced)
{
    ASSERT_TRUE(writeFile(at(u"a.txt"_s), "before\n"));
    Checkpoints store(m_storage);
    write(store, u"t"_s, u"a.txt"_s, "turn wrote this\n");
    write(store, u"t"_s, u"a.txt"_s, "turn wrote this last\n");
    write(store, u"t"_s, u"created.txt"_s, "turn made this\n");
    write(store, u"t"_s, u"untouched.txt"_s, "turn made this too\n");
    ASSERT_TRUE(writeFile(at(u"a.txt"_s), "the person's edit\n"));
    ASSERT_TRUE(writeFile(at(u"created.txt"_s), "the person's notes\n"));

    RollbackReport report = runToEnd(store.rollback(turnID(u"t"_s), false, {}));
    const std::map<QString, QString> refused = {
        {u"a.txt"_s, u"Файл изменён после хода: a.txt."_s},
        {u"created.txt"_s, u"Файл изменён после хода: created.txt."_s},
    };
    EXPECT_EQ(report.failed, refused);
    EXPECT_EQ(report.removed, QStringList{u"untouched.txt"_s});
    EXPECT_EQ(readFile(at(u"a.txt"_s)), "the person's edit\n");
    EXPECT_EQ(readFile(at(u"created.txt"_s)), "the person's notes\n");
    EXPECT_EQ(runToEnd(store.turns(u"w"_s, {})).size(), 1u);

    report = runToEnd(store.rollback(turnID(u"t"_s), true, {}));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(report.restored, QStringList{u"a.txt"_s});
    EXPECT_EQ(report.removed, QStringList{u"created.txt"_s});
    EXPECT_EQ(readFile(at(u"a.txt"_s)), "before\n");
    EXPECT_FALSE(QFile::exists(at(u"created.txt"_s)));
}

// A capacity pass of one turn must not delete the checkpoint of another turn still writing: its
// next write would start a fresh manifest and the rollback would miss the earlier originals.
TEST_F(CheckpointsTest, PruneKeepsTheCheckpointsOfRunningCallsUnderATinyCapacity)
{
    for (const QString &name : QStringList{u"a1"_s, u"a2"_s, u"b1"_s})
        ASSERT_TRUE(writeFile(at(name), "12345678"));
    Checkpoints store(m_storage, 604800, 10);

    write(store, u"A"_s, u"a1"_s, "new");
    write(store, u"B"_s, u"b1"_s, "new", {turnID(u"A"_s)});
    write(store, u"A"_s, u"a2"_s, "new", {turnID(u"B"_s)});
    std::vector<CheckpointTurn> turns = runToEnd(store.turns(std::nullopt, {}));
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].files, (QStringList{u"a1"_s, u"a2"_s}));

    const RollbackReport report = runToEnd(store.rollback(turnID(u"A"_s), false, {}));
    EXPECT_EQ(report.restored, (QStringList{u"a2"_s, u"a1"_s}));
    EXPECT_EQ(readFile(at(u"a1"_s)), "12345678");

    // Once no call runs, the budget holds again: only the newest survives.
    write(store, u"C"_s, u"c1"_s, "new");
    ASSERT_TRUE(writeFile(at(u"c2"_s), "12345678"));
    write(store, u"C"_s, u"c2"_s, "new");
    turns = runToEnd(store.turns(std::nullopt, {}));
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].id, turnID(u"C"_s));
}

TEST_F(CheckpointsTest, PruneByAgeSparesTheKeptAndTheExactlyRetained)
{
    Checkpoints store(m_storage, 100);
    write(store, u"kept"_s, u"k.txt"_s, "x"); // written at start + 1 s
    write(store, u"old"_s, u"o.txt"_s, "x");  // + 2 s
    write(store, u"edge"_s, u"e.txt"_s, "x"); // + 3 s: exactly the retention old below
    runToEnd(store.prune(start.addSecs(103), {turnID(u"kept"_s)}, {}));
    std::vector<QString> left;
    for (const CheckpointTurn &turn : runToEnd(store.turns(std::nullopt, {})))
        left.push_back(turn.turnID.value_or(QString()));
    EXPECT_EQ(left, (std::vector<QString>{u"edge"_s, u"kept"_s}));
}

TEST_F(CheckpointsTest, ListingsPassOverCorruptAndForeignEntriesAndPruneLeavesThem)
{
    Checkpoints store(m_storage, 1);
    write(store, u"t"_s, u"f.txt"_s, "x");
    const QString corrupt = m_storage + u"/aaaa1111"_s;
    const QString foreign = m_storage + u"/bbbb2222"_s;
    ASSERT_TRUE(writeFile(corrupt + u"/manifest.json"_s, "{\"turn\":"));
    QByteArray other = readFile(m_storage + u'/' + turnID(u"t"_s) + u"/manifest.json"_s);
    ASSERT_TRUE(writeFile(foreign + u"/manifest.json"_s, other));
    ASSERT_TRUE(writeFile(m_storage + u"/notes/manifest.json"_s, other));
    QDir().mkpath(m_storage + u"/cccc3333"_s);

    const std::vector<CheckpointTurn> turns = runToEnd(store.turns(std::nullopt, {}));
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].id, turnID(u"t"_s));

    const std::optional<CheckpointError> error =
        failureOf<CheckpointError>(store.changes(u"aaaa1111"_s, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(),
              u"Не удалось сохранить точку отката: Файл данных приложения повреждён: "_s + corrupt +
                  u"/manifest.json.."_s);
    EXPECT_EQ(failureOf<CheckpointError>(store.rollback(u"../storage"_s, false, {})),
              CheckpointError::unknownTurn());

    runToEnd(store.prune(start.addSecs(1'000'000), {}, {}));
    EXPECT_TRUE(runToEnd(store.turns(std::nullopt, {})).empty());
    for (const QString &path :
         QStringList{corrupt, foreign, m_storage + u"/notes"_s, m_storage + u"/cccc3333"_s})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(CheckpointsTest, AMissingWorkspaceFolderIsAStorageErrorForChangesAndRollback)
{
    Checkpoints store(m_storage);
    write(store, u"t"_s, u"f.txt"_s, "x");
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    const CheckpointError expected = CheckpointError::storage(
        u"Папка рабочего пространства недоступна: её переместили или удалили."_s);
    EXPECT_EQ(failureOf<CheckpointError>(store.changes(turnID(u"t"_s), {})), expected);
    EXPECT_EQ(failureOf<CheckpointError>(store.rollback(turnID(u"t"_s), false, {})), expected);
}

TEST_F(CheckpointsTest, ALostOriginalFailsTheChangesButNotTheRestOfTheRollback)
{
    for (const QString &name : QStringList{u"one.txt"_s, u"two.txt"_s})
        ASSERT_TRUE(writeFile(at(name), "original " + name.toUtf8()));
    Checkpoints store(m_storage);
    write(store, u"t"_s, u"one.txt"_s, "new");
    write(store, u"t"_s, u"two.txt"_s, "new");
    ASSERT_TRUE(QFile::remove(m_storage + u'/' + turnID(u"t"_s) + u"/blobs/0000"_s));

    EXPECT_EQ(failureOf<CheckpointError>(store.changes(turnID(u"t"_s), {})),
              CheckpointError::storage(u"копия файла утрачена"_s));
    const RollbackReport report = runToEnd(store.rollback(turnID(u"t"_s), false, {}));
    EXPECT_EQ(report.restored, QStringList{u"two.txt"_s});
    EXPECT_EQ(report.failed.at(u"one.txt"_s),
              u"Не удалось сохранить точку отката: копия файла утрачена."_s);
    EXPECT_EQ(readFile(at(u"two.txt"_s)), "original two.txt");
    EXPECT_EQ(runToEnd(store.turns(std::nullopt, {})).size(), 1u);
}

TEST_F(CheckpointsTest, AnOriginalOverTheLimitIsRefusedBeforeAnythingIsWritten)
{
    Checkpoints store(m_storage, 604800, 536870912, 4);
    OriginalRecord record{
        u"w"_s, m_folder, u"t"_s, u"c"_s, u"big.bin"_s, ExistingFile{"12345", 0644}, {}, start, {}};
    EXPECT_EQ(failureOf<CheckpointError>(store.recordOriginal(record, {})),
              CheckpointError::fileTooLarge(u"big.bin"_s, 4));
    EXPECT_FALSE(QFileInfo::exists(m_storage));
    record.original->bytes = "1234";
    runToEnd(store.recordOriginal(record, {}));
    EXPECT_EQ(readFile(m_storage + u'/' + turnID(u"t"_s) + u"/blobs/0000"_s), "1234");
}

// The manifest's exact bytes: key order, numbering (a created file uses up a number), modes,
// folders and the digest of the last write.
TEST_F(CheckpointsTest, TheManifestIsWrittenByteForByteAndPrivately)
{
    Checkpoints store(m_storage);
    const auto record = [&](QString path, std::optional<ExistingFile> original, QStringList created,
                            qint64 offset) {
        OriginalRecord item{u"w"_s,
                            u"/home/person/project"_s,
                            u"turn-1"_s,
                            u"call-1"_s,
                            std::move(path),
                            std::move(original),
                            std::move(created),
                            start.addMSecs(offset),
                            {}};
        runToEnd(store.recordOriginal(item, {}));
    };
    record(u"new.txt"_s, std::nullopt, {}, 0);
    record(u"old.txt"_s, ExistingFile{"old bytes\n", 0600}, {}, 1250);
    record(u"src/app/main.c"_s, std::nullopt, {u"src"_s, u"src/app"_s}, 2500);
    record(u"old.txt"_s, ExistingFile{"dropped\n", 0644}, {u"src"_s}, 3750);
    runToEnd(
        store.recordWritten({u"w"_s, u"turn-1"_s, u"call-2"_s, u"old.txt"_s, "new bytes\n"}, {}));

    const QString folder = m_storage + u'/' + Checkpoints::checkpointID(u"w"_s, u"turn-1"_s, {});
    EXPECT_EQ(readFile(folder + u"/manifest.json"_s), goldenFile("manifest.json"));
    EXPECT_EQ(readFile(folder + u"/blobs/0001"_s), "old bytes\n");
    EXPECT_EQ(QDir(folder + u"/blobs"_s).entryList(QDir::Files), QStringList{u"0001"_s});
    for (const QString &path : QStringList{m_storage, folder, folder + u"/blobs"_s})
        EXPECT_EQ(modeOf(path), 0700) << path.toStdString();
    for (const QString &path : QStringList{folder + u"/manifest.json"_s, folder + u"/blobs/0001"_s})
        EXPECT_EQ(modeOf(path), 0600) << path.toStdString();
}

TEST(CheckpointManifestTest, ReadsOptionalKeysAsAbsentAndRefusesMissingRequiredOnes)
{
    const QByteArray lenient =
        R"({"created_directories":[],"entries":[{"path":"a"},{"blob":null,"path":"b"}],)"
        R"("extra":1,"turn":{"call_id":"c","created_at":1.5,"files":["a","b"],)"
        R"("folder_path":"/p","id":"i","turn_id":null,"updated_at":2,"workspace_id":"w"}})";
    const std::optional<CheckpointManifest> manifest =
        CheckpointManifest::fromJSON(JSONValue::parseData(lenient));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->entries[0].blob, std::nullopt);
    EXPECT_EQ(manifest->entries[1].blob, std::nullopt);
    EXPECT_EQ(manifest->turn.turnID, std::nullopt);
    EXPECT_FALSE(manifest->toJSON().encode().contains("turn_id"));

    QByteArray missing = lenient;
    missing.replace(R"("created_directories":[],)", "");
    EXPECT_EQ(CheckpointManifest::fromJSON(JSONValue::parseData(missing)), std::nullopt);
}

TEST(TurnFileChangeTest, DiffLinesAreEmptyWhenEitherSideIsBinary)
{
    const TurnFileChange binary{u"a"_s, Status::Modified, QByteArray("\0x", 2), "text\n"};
    EXPECT_FALSE(binary.isText());
    EXPECT_TRUE(binary.diffLines().empty());
    const TurnFileChange added{u"a"_s, Status::Added, std::nullopt, "x\n"};
    EXPECT_EQ(added.diffLines(), (std::vector<DiffLine>{{DiffLine::Kind::Added, u"x"_s}}));
}

} // namespace
} // namespace velmorix::local
