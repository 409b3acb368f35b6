#include "tests/local/exec/ExecutorTesting.h"
#include "tests/support/CoroutineTesting.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::expectActionError;
using Code = ActionError::Code;

class ExecutorWriteTest : public testing::ExecutorTest
{
protected:
    ActionExecutor::WriteRequest prepare(const JSONValue &arguments) const
    {
        return executor().prepareWrite(folder(), arguments);
    }
    JSONValue write(const JSONValue &arguments) const
    {
        const ActionExecutor::CallContext call{u"call"_s, u"turn"_s, {}};
        return runToEnd(executor().writeFile(prepare(arguments), folder(), call, {}));
    }
};

TEST_F(ExecutorWriteTest, ChecksPathAndContentBeforeWriting)
{
    const QString oneOf = u"Нужно ровно одно из полей: content или content_b64."_s;
    const QString tooLarge = u"Файл больше 5000000 байт: запись таких файлов не поддерживается."_s;
    struct Case
    {
        JSONValue arguments;
        ActionError error;
    };
    const Case cases[] = {
        {JSONValue::object({{u"path", u"."_s}, {u"content", u""_s}}),
         {Code::PathInvalid, u"Нельзя записать файл на место самой папки: укажите имя файла."_s}},
        {JSONValue::object({{u"path", u"/work"_s}, {u"content", u""_s}}),
         {Code::PathInvalid, u"Нельзя записать файл на место самой папки: укажите имя файла."_s}},
        {JSONValue::object({{u"path", u"a"_s}}), {Code::Unsupported, oneOf}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content", u"x"_s}, {u"content_b64", u"eA=="_s}}),
         {Code::Unsupported, oneOf}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content", u"x"_s}, {u"content_b64", u"%%"_s}}),
         {Code::Unsupported, oneOf}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content", 5}}),
         {Code::Unsupported, u"Поле «content» должно быть строкой."_s}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content_b64", u"aGVs bG8="_s}}),
         {Code::Unsupported, u"Поле content_b64 — не base64."_s}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content_b64", u"aGVsbG8"_s}}),
         {Code::Unsupported, u"Поле content_b64 — не base64."_s}},
        {JSONValue::object({{u"path", u"a"_s}, {u"content", QString(5000001, u'x')}}),
         {Code::FileTooLarge, tooLarge}},
        // The limit counts UTF-8 bytes, not characters.
        {JSONValue::object({{u"path", u"a"_s}, {u"content", QString(2500001, u'ж')}}),
         {Code::FileTooLarge, tooLarge}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.encode().left(120).toStdString());
        expectActionError([&] { prepare(c.arguments); }, c.error);
    }
    EXPECT_EQ(prepare(JSONValue::object({{u"path", u"a"_s}, {u"content_b64", u"aGVsbG8="_s}})).data,
              "hello");
    EXPECT_EQ(prepare(JSONValue::object({{u"path", u"a"_s}, {u"content", QString(5000000, u'x')}}))
                  .data.size(),
              5000000);
}

TEST_F(ExecutorWriteTest, RecordsTheAbsenceAndTheCreatedFoldersThenWrites)
{
    const JSONValue result =
        write(JSONValue::object({{u"path", u"a/b/c.txt"_s}, {u"content", u"new\n"_s}}));
    EXPECT_EQ(result, JSONValue::object({{u"ok", true}, {u"path", u"a/b/c.txt"_s}, {u"bytes", 4}}));
    EXPECT_EQ(testing::readFile(at(u"a/b/c.txt"_s)), "new\n");
    EXPECT_EQ(write(JSONValue::object({{u"path", u"empty"_s}, {u"content", u""_s}}))[u"bytes"],
              JSONValue(0));

    // The rollback takes the file and both folders away again.
    const auto turn = runToEnd(m_checkpoints->turn(u"w"_s, u"turn"_s, {}));
    ASSERT_TRUE(turn);
    const RollbackReport report = runToEnd(m_checkpoints->rollback(turn->id, false, {}));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_FALSE(QFileInfo::exists(at(u"a"_s)));
    EXPECT_FALSE(QFileInfo::exists(at(u"empty"_s)));
}

TEST_F(ExecutorWriteTest, AFormerFileTooLargeToSaveIsLeftAsItIs)
{
    const QByteArray big(1001, 'b');
    ASSERT_TRUE(put(u"dir/big.txt"_s, big));
    expectActionError(
        [&] {
            prepare(JSONValue::object({{u"path", u"dir/big.txt"_s}, {u"content", u"x"_s}}));
        },
        {Code::FileTooLarge, u"Прежний файл dir/big.txt слишком велик, чтобы сохранить его для "
                             u"отката, поэтому он не перезаписывается."_s});
    EXPECT_EQ(testing::readFile(at(u"dir/big.txt"_s)), big);
}

} // namespace
} // namespace velmorix::local
