#include "local/checkpoints/Journal.h"

#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::writeFile;

// UTC+3 all year: 21:00 UTC is already the next day there.
const QTimeZone moscow(QByteArrayLiteral("Europe/Moscow"));

QDateTime utc(const char *text)
{
    QDateTime date = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    date.setTimeSpec(Qt::UTC);
    return date;
}

JournalEntry entry(const QString &id, const QDateTime &at)
{
    JournalEntry item;
    item.id = id;
    item.callID = u"call-"_s + id;
    item.action = u"write_file"_s;
    item.workspaceID = u"w"_s;
    item.at = at;
    return item;
}

std::vector<QString> idsOf(const std::vector<JournalEntry> &entries)
{
    std::vector<QString> ids;
    for (const JournalEntry &item : entries)
        ids.push_back(item.id);
    return ids;
}

class JournalTest : public ::testing::Test
{
protected:
    QString directory() const { return *realPath(m_dir.path()) + u"/journal"_s; }

    QTemporaryDir m_dir;
};

TEST_F(JournalTest, LinesAreWrittenByteForByteIntoTheDayOfTheGivenTimeZone)
{
    Journal journal(directory(), moscow);
    JournalEntry full =
        entry(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s, utc("2026-12-17T20:59:59.250"));
    full.summary = u"записан src/a.txt"_s;
    full.chatID = u"chat-1"_s;
    full.turnID = u"turn-1"_s;
    full.folder = u"~/project"_s;
    full.application = u"Files"_s;
    full.rung = 2;
    full.actor = CallActor{u"agent"_s, u"agent-7"_s};
    full.approvedBy = ApprovalSource::Rule;
    full.outcome = JournalEntry::Outcome::Failed;
    full.errorCode = u"path_invalid"_s;
    full.detail = u"Путь / не годится"_s;
    const JournalEntry bare =
        entry(u"00000000-0000-0000-0000-000000000001"_s, utc("2026-12-17T21:00:00"));

    runToEnd(journal.append(full, {}));
    runToEnd(journal.append(bare, {}));

    EXPECT_EQ(journal.dayFile(full.at), directory() + u"/2026-12-17.jsonl"_s);
    EXPECT_EQ(
        readFile(directory() + u"/2026-12-17.jsonl"_s),
        testing::readFile(QStringLiteral(VELMORIX_CHECKPOINT_GOLDEN) + u"/2026-12-17.jsonl"_s));
    EXPECT_EQ(
        readFile(directory() + u"/2026-12-18.jsonl"_s),
        testing::readFile(QStringLiteral(VELMORIX_CHECKPOINT_GOLDEN) + u"/2026-12-18.jsonl"_s));
    EXPECT_EQ(modeOf(directory()), 0700);
    EXPECT_EQ(modeOf(directory() + u"/2026-12-17.jsonl"_s), 0600);

    const std::vector<JournalEntry> read = runToEnd(journal.recent(5, {}));
    EXPECT_EQ(read, (std::vector<JournalEntry>{bare, full}));
}

// A crash in the middle of a write leaves a last line without its line feed; the next entry must
// not be glued to it, or both would be lost.
TEST_F(JournalTest, ATornLastLineIsClosedBeforeTheNextEntry)
{
    Journal journal(directory(), moscow);
    const QDateTime noon = utc("2026-12-17T09:00:00");
    runToEnd(journal.append(entry(u"first"_s, noon), {}));
    const QString file = journal.dayFile(noon);
    QFile torn(file);
    ASSERT_TRUE(torn.open(QIODevice::Append));
    torn.write(R"({"action":"write_file","at":17)");
    torn.close();

    runToEnd(journal.append(entry(u"after"_s, noon.addSecs(1)), {}));

    EXPECT_EQ(idsOf(runToEnd(journal.recent(10, {}))),
              (std::vector<QString>{u"after"_s, u"first"_s}));
    EXPECT_EQ(readFile(file).count('\n'), 3);
}

TEST_F(JournalTest, RecentReadsNewestDaysFirstAndPassesOverWhatDoesNotDecode)
{
    Journal journal(directory(), moscow);
    runToEnd(journal.append(entry(u"d1-a"_s, utc("2026-12-15T08:00:00")), {}));
    runToEnd(journal.append(entry(u"d1-b"_s, utc("2026-12-15T09:00:00")), {}));
    runToEnd(journal.append(entry(u"d2-a"_s, utc("2026-12-16T08:00:00")), {}));
    QFile day(directory() + u"/2026-12-16.jsonl"_s);
    ASSERT_TRUE(day.open(QIODevice::Append));
    day.write("\n{\"garbled\n");
    day.write(R"({"action":"a","at":1,"call_id":"c","id":"bad","outcome":"maybe","summary":"",)"
              R"("workspace_id":"w"})"
              "\n");
    day.close();
    runToEnd(journal.append(entry(u"d2-b"_s, utc("2026-12-16T09:00:00")), {}));
    runToEnd(journal.append(entry(u"d2-c"_s, utc("2026-12-16T10:00:00")), {}));
    // Not journal files: another extension, or the right one in capitals.
    ASSERT_TRUE(writeFile(directory() + u"/2026-12-19.jsonl.bak"_s, readFile(day.fileName())));
    ASSERT_TRUE(writeFile(directory() + u"/2026-12-20.JSONL"_s, readFile(day.fileName())));

    EXPECT_EQ(idsOf(runToEnd(journal.recent(3, {}))),
              (std::vector<QString>{u"d2-c"_s, u"d2-b"_s, u"d2-a"_s}));
    EXPECT_EQ(idsOf(runToEnd(journal.recent(10, {}))),
              (std::vector<QString>{u"d2-c"_s, u"d2-b"_s, u"d2-a"_s, u"d1-b"_s, u"d1-a"_s}));
    EXPECT_TRUE(runToEnd(journal.recent(0, {})).empty());
}

TEST_F(JournalTest, AFolderThatCannotBeMadeFailsAsUnavailableNamingIt)
{
    ASSERT_TRUE(writeFile(directory(), "a file where the folder belongs"));
    Journal journal(directory(), moscow);
    try {
        runToEnd(journal.append(entry(u"x"_s, utc("2026-12-17T09:00:00")), {}));
        ADD_FAILURE() << "appended";
    } catch (const LocalStorageError &error) {
        EXPECT_EQ(error.kind, LocalStorageError::Case::Unavailable);
        EXPECT_EQ(error.path, directory());
    }
}

TEST(JournalEntryTest, TheServerFormRoundsTheTimeAndLeavesOutLocalDetails)
{
    JournalEntry item = entry(u"E"_s, QDateTime::fromMSecsSinceEpoch(2500, Qt::UTC));
    item.detail = u"message"_s;
    item.folder = u"~/p"_s;
    item.approvedBy = ApprovalSource::User;
    EXPECT_EQ(item.jsonValue().encode(),
              R"({"action":"write_file","approved_by":"user","at":3,"call_id":"call-E","id":"E",)"
              R"("outcome":"ok","summary":""})");
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s)
                    .match(JournalEntry::newID())
                    .hasMatch());
}

} // namespace
} // namespace velmorix::local
