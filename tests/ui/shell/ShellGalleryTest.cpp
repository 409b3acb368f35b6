#include "tests/support/GalleryRenderer.h"
#include "tests/ui/shell/ShellHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QStringList modules{u"Velmorix.Kit"_s, u"Velmorix.UI.Shell"_s, u"Velmorix.UI.AppModel"_s};
const QSize windowSize{1000, 680};

QDir galleryFolder()
{
    return QDir(QString::fromUtf8(VELMORIX_GALLERY_DIR));
}

// Chats in every group and an agent; the empty chat has the fake's three starters.
constexpr auto signedIn = R"(
    fake.sidebarAgents = [{ id: "a1", name: "Юрист" }];
    const day = 24 * 3600 * 1000;
    fake.sidebar.chats = [
        { id: "p", title: "Регламент закупок", updatedAt: Date.now() - 40 * day, isPinned: true },
        { id: "t1", title: "Годовой отчёт: выжимка", updatedAt: Date.now(), isRunning: true },
        { id: "t2", title: "<b>Письмо</b> поставщику", agentName: "Юрист", updatedAt: Date.now() },
        { id: "y", title: "План на квартал", updatedAt: Date.now() - day },
        { id: "w", title: "Разбор договора аренды", updatedAt: Date.now() - 3 * day },
        { id: "e", title: "Черновик презентации", updatedAt: Date.now() - 30 * day }];)";

TEST(ShellGallery, Screens)
{
    const GalleryRenderer renderer(modules, galleryFolder());
    const auto screen = [&](const char *name, const QByteArray &settings) {
        // The page keeps a margin of 24 around the screen.
        const QByteArray qml =
            rootScene(settings, windowSize.width() - 48, windowSize.height() - 48);
        renderer.render({name, windowSize, qml.constData()});
    };
    screen("shell-welcome", R"(fake.screen = "launching")");
    screen("shell-signin-idle", R"(fake.screen = "signIn")");
    screen("shell-signin-waiting",
           R"(fake.screen = "signIn"; fake.signInPhase = "waitingForBrowser")");
    screen("shell-signin-finishing", R"(fake.screen = "signIn"; fake.signInPhase = "finishing")");
    screen("shell-signin-failed", R"(fake.screen = "signIn"; fake.signInPhase = "failed";
        fake.signInMessage = "Сеанс завершён. Войдите заново.")");
    screen("shell-main-empty", signedIn);
    screen("shell-sidebar-hidden", QByteArray(signedIn) + "\nfake.isSidebarPresented = false;");
    screen("shell-section-loading", R"(
        fake.sections.registerSection("projects", "qrc:/none.qml", "qrc:/none.qml");
        fake.selectedSection = { id: "projects", title: "Проекты", systemImage: "folder" };
        fake.setSelection("section", "projects");)");
    screen("shell-alert",
           QByteArray(signedIn) +
               "\nfake.alert = \"Выберите папку, с которой будет работать агент.\";");

    // The address field open with an address that is no server's.
    renderer.render({"shell-signin-invalid-address", windowSize, R"(
        SignInView { width: 952; height: 632; showsServer: true
            serverAddress: "ftp://files.example"; isAddressValid: false
            defaultHost: "velmorix.example" })"});
}

} // namespace
} // namespace velmorix::ui
