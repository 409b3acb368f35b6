#include "tests/local/exec/ExecutorTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::expectActionError;
using Code = ActionError::Code;

constexpr std::chrono::milliseconds runLimit{30'000};

// A sandbox with a tier: the wrapper and a policy the launcher is given.
class WrappingSandbox final : public SandboxLaunch
{
public:
    QString tier() const override { return u"landlock"_s; }
    SandboxPlan plan(const SandboxRequest &request) const override
    {
        lastRequest = request;
        return {{u"/usr/bin/env"_s, u"WRAPPED=1"_s}, "policy"};
    }
    mutable SandboxRequest lastRequest;
};

class ExecutorCommandTest : public testing::ExecutorTest
{
protected:
    ActionExecutor::CommandRequest prepare(const QString &arguments) const
    {
        return executor().prepareCommand(folder(), JSONValue::parseText(arguments));
    }
    JSONValue
    run(const QString &arguments, bool sandboxed = false,
        std::shared_ptr<const SandboxLaunch> sandbox = std::make_shared<UnavailableSandbox>(),
        std::stop_token stop = {}) const
    {
        return runToEnd(
            executor(std::move(sandbox))
                .runCommand(prepare(arguments), sandboxed, true, u"call"_s, u"w"_s, stop),
            runLimit);
    }
};

TEST_F(ExecutorCommandTest, ChecksTheArgumentsBeforeAnythingRuns)
{
    ASSERT_TRUE(put(u"file"_s, ""));
    ASSERT_TRUE(put(u"sub/x"_s, ""));
    const auto badVariable = [](const QString &name) {
        return ActionError(Code::Unsupported,
                           u"Переменная окружения «"_s + name + u"» задана неверно."_s);
    };
    struct Case
    {
        QString arguments;
        ActionError error;
    };
    const Case cases[] = {
        {uR"({})"_s, {Code::Unsupported, u"В вызове нет обязательного поля «cmd»."_s}},
        {uR"({"cmd": " \n\t "})"_s, {Code::Unsupported, u"Пустая команда."_s}},
        {uR"({"cmd": "echo \u0000"})"_s,
         {Code::Unsupported, u"В команде есть недопустимый символ."_s}},
        {uR"({"cmd": "ls", "cwd": 3})"_s,
         {Code::Unsupported, u"Поле «cwd» должно быть строкой."_s}},
        {uR"({"cmd": "ls", "cwd": "file"})"_s,
         {Code::NotFound, u"Нет такого файла или каталога: file."_s}},
        {uR"({"cmd": "ls", "cwd": "../up"})"_s,
         {Code::PathInvalid, u"Путь с «..» не принимается: ../up. Указывайте путь относительно "
                             u"папки без подъёма вверх."_s}},
        {uR"({"cmd": "ls", "env": {"1A": "x"}})"_s, badVariable(u"1A"_s)},
        {uR"({"cmd": "ls", "env": {"A": 1}})"_s, badVariable(u"A"_s)},
        {uR"({"cmd": "ls", "env": {"A": "x\u0000"}})"_s, badVariable(u"A"_s)},
        {uR"({"cmd": "ls", "env": ["A"]})"_s,
         {Code::Unsupported, u"Поле env должно быть объектом со строковыми значениями."_s}},
        {uR"({"cmd": "ls", "timeout_seconds": 30.5})"_s,
         {Code::Unsupported, u"Поле «timeout_seconds» должно быть целым числом."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        expectActionError([&] { prepare(c.arguments); }, c.error);
    }
}

TEST_F(ExecutorCommandTest, ReadsTheCommandItsFolderEnvironmentAndTimeOut)
{
    ASSERT_TRUE(put(u"sub/x"_s, ""));
    const auto request =
        prepare(uR"({"cmd": "  ls  ", "cwd": "/work/sub", "env": {"A_1": "", "_B": "v"}})"_s);
    EXPECT_EQ(request.command, u"  ls  "_s);
    EXPECT_EQ(request.workingDirectory, m_root + u"/sub"_s);
    EXPECT_EQ(request.environment, (QMap<QString, QString>{{u"A_1"_s, u""_s}, {u"_B"_s, u"v"_s}}));
    EXPECT_EQ(prepare(uR"({"cmd": "ls", "env": null})"_s).environment.size(), 0);
    EXPECT_EQ(prepare(uR"({"cmd": "ls"})"_s).workingDirectory, m_root);
    struct Case
    {
        QString timeout;
        std::int64_t seconds;
    };
    for (const Case &c : {Case{u"0"_s, 1}, Case{u"-5"_s, 1}, Case{u"100000"_s, 900},
                          Case{u"null"_s, 120}, Case{u"30"_s, 30}}) {
        EXPECT_EQ(
            prepare(uR"({"cmd": "ls", "timeout_seconds": )"_s + c.timeout + u"}"_s).timeoutSeconds,
            c.seconds);
    }
}

TEST_F(ExecutorCommandTest, TheEnvironmentKeepsDefaultsAndConfinedRunsLoseSessionSecrets)
{
    ActionExecutor::Configuration configuration = executor().configuration();
    configuration.baseEnvironment = {
        {u"PATH"_s, u"/bin"_s},    {u"PWD"_s, u"/old"_s},
        {u"LC_ALL"_s, u"C"_s},     {u"SSH_AUTH_SOCK"_s, u"/run/agent"_s},
        {u"DISPLAY"_s, u":0"_s},   {u"GITHUB_TOKEN"_s, u"t"_s},
        {u"my_api_key"_s, u"k"_s}, {u"DB_PASSWORD"_s, u"p"_s}};
    const ActionExecutor custom(configuration, m_processes, m_checkpoints,
                                std::make_shared<UnavailableSandbox>());
    const QMap<QString, QString> added{{u"HOME"_s, u"/tmp"_s}, {u"DISPLAY"_s, u":9"_s}};
    const QMap<QString, QString> common{{u"PATH"_s, u"/bin"_s},
                                        {u"LC_ALL"_s, u"C"_s},
                                        {u"HOME"_s, u"/tmp"_s},
                                        {u"SHELL"_s, u"/bin/bash"_s},
                                        {u"DISPLAY"_s, u":9"_s}};
    QMap<QString, QString> full = common;
    full.insert(u"SSH_AUTH_SOCK"_s, u"/run/agent"_s);
    full.insert(u"GITHUB_TOKEN"_s, u"t"_s);
    full.insert(u"my_api_key"_s, u"k"_s);
    full.insert(u"DB_PASSWORD"_s, u"p"_s);
    EXPECT_EQ(custom.commandEnvironment(added, false), full);
    EXPECT_EQ(custom.commandEnvironment(added, true), common);
    // Neither LANG nor LC_ALL: a locale that always exists.
    EXPECT_EQ(executor().commandEnvironment({}, false).value(u"LANG"_s), u"C.UTF-8"_s);
    EXPECT_EQ(executor().commandEnvironment({}, false).value(u"HOME"_s), u"/home/someone"_s);
}

TEST_F(ExecutorCommandTest, RunsWithBashInTheFolderAndAnswersWithTheOutcome)
{
    ASSERT_TRUE(put(u"sub/x"_s, ""));
    const JSONValue result = run(
        uR"({"cmd": "echo $0 $PWD $V; echo oops >&2; exit 3", "cwd": "sub", "env": {"V": "v"}})"_s);
    EXPECT_EQ(result[u"ok"], JSONValue(false));
    EXPECT_EQ(result[u"exit_code"], JSONValue(3));
    EXPECT_EQ(result[u"stdout"], JSONValue(u"/bin/bash "_s + m_root + u"/sub v\n"_s));
    EXPECT_EQ(result[u"stderr"], JSONValue(u"oops\n"_s));
    EXPECT_EQ(result[u"timed_out"], JSONValue(false));
    EXPECT_EQ(result[u"truncated"], JSONValue(false));
    EXPECT_TRUE(result[u"duration_ms"].intValue().has_value());
    EXPECT_EQ(result.objectValue()->size(), 7u);
    EXPECT_TRUE(m_processes->isRegistered(u"call"_s));
}

TEST_F(ExecutorCommandTest, AStopThroughTheRegistryFailsTheCallAsCancelled)
{
    m_processes->stopCall(u"call"_s);
    expectActionError([&] { run(uR"({"cmd": "sleep 30"})"_s); },
                      {Code::Cancelled, u"Команда остановлена."_s});
}

TEST_F(ExecutorCommandTest, ConfinedRunsFailClosedWithoutATierAndCarryThePolicyWithOne)
{
    expectActionError([&] { run(uR"({"cmd": "true"})"_s, true); },
                      {Code::Unsupported,
                       u"Команду нельзя выполнить в песочнице: на этом компьютере недоступны ни "
                       u"bubblewrap, ни Landlock. Без песочницы команды выполняются только в "
                       u"режиме «Полный доступ»."_s});
    // A policy the launcher cannot apply is refused before the program runs.
    const auto sandbox = std::make_shared<WrappingSandbox>();
    expectActionError([&] { run(uR"({"cmd": "true"})"_s, true, sandbox); },
                      {Code::Internal, u"Не удалось запустить команду: velmorix-sandbox: policy "
                                       u"is not terminated."_s});
    EXPECT_EQ(sandbox->lastRequest.workspace, m_root);
    EXPECT_EQ(sandbox->lastRequest.network, NetworkAccess::Closed);
    EXPECT_TRUE(sandbox->lastRequest.serviceFoldersWritable);
    EXPECT_EQ(executor(sandbox).capacityReport(std::nullopt)[u"sandbox"], JSONValue(u"landlock"_s));
}

} // namespace
} // namespace velmorix::local
