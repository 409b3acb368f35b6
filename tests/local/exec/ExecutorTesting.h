#pragma once

#include "local/checkpoints/Checkpoints.h"
#include "local/exec/ActionExecutor.h"
#include "local/exec/GitLocator.h"
#include "local/exec/ProcessRegistry.h"
#include "local/exec/SandboxLaunch.h"
#include "local/support/ActionError.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmorix::local::testing {

// Expects `action` to fail with exactly `expected`.
inline void expectActionError(const std::function<void()> &action, const ActionError &expected)
{
    try {
        action();
        ADD_FAILURE() << "no error; expected " << expected.message.toStdString();
    } catch (const ActionError &error) {
        EXPECT_EQ(error.code, expected.code) << error.message.toStdString();
        EXPECT_EQ(error.message, expected.message);
    }
}

// A sandbox with a tier whose plans wrap nothing: runs as full access makes them, for tests of
// what runs rather than of the confinement.
class PassThroughSandbox final : public SandboxLaunch
{
public:
    QString tier() const override { return u"landlock"_qs; }
    SandboxPlan plan(const SandboxRequest &) const override { return {}; }
};

// A working folder in a fresh temporary folder, its checkpoint store elsewhere, and an executor
// over them with the launcher the build made.
class ExecutorTest : public ::testing::Test
{
protected:
    ExecutorTest()
        : m_root(*realPath(m_folderDir.path())),
          m_checkpoints(std::make_shared<Checkpoints>(m_storeDir.filePath(u"checkpoints"_qs), 3600,
                                                      1'000'000'000, 1000)),
          m_processes(std::make_shared<ProcessRegistry>())
    {}

    ActionExecutor executor(
        std::shared_ptr<const SandboxLaunch> sandbox = std::make_shared<UnavailableSandbox>()) const
    {
        ActionExecutor::Configuration configuration;
        configuration.appVersion = u"1.2.3"_qs;
        configuration.homePath = u"/home/someone"_qs;
        configuration.baseEnvironment = {{u"PATH"_qs, u"/usr/bin:/bin"_qs}};
        configuration.temporaryDirectories = {m_storeDir.path()};
        configuration.gitPath = GitLocator::locate();
        configuration.launcherPath = QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER);
        return ActionExecutor(configuration, m_processes, m_checkpoints, std::move(sandbox));
    }

    WorkspaceFolder folder() const
    {
        WorkspaceFolder folder;
        folder.workspaceID = u"w"_qs;
        folder.name = u"project"_qs;
        folder.path = m_root;
        folder.mode = FolderMode::Full;
        return folder;
    }

    QString at(const QString &relative) const { return m_root + u'/' + relative; }
    bool put(const QString &relative, const QByteArray &bytes) const
    {
        return writeFile(at(relative), bytes);
    }

    QTemporaryDir m_folderDir;
    QTemporaryDir m_storeDir;
    QString m_root;
    std::shared_ptr<Checkpoints> m_checkpoints;
    std::shared_ptr<ProcessRegistry> m_processes;
};

} // namespace velmorix::local::testing
