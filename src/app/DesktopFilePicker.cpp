#include "app/DesktopFilePicker.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::app {

namespace {

QCoro::Task<QList<QUrl>> showDialog(QPointer<QWindow> parent, std::stop_token stop)
{
    throwIfStopped(stop);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        co_return QList<QUrl>();
    // Destroying the dialog closes it, also when a stop unwinds this frame.
    const auto dialog = std::make_unique<QFileDialog>();
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, u"Приложить"_s);
    if (parent) {
        // A dialog without a parent widget takes its window's transient parent, for the
        // platform's dialog too.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(parent);
        dialog->setWindowModality(Qt::WindowModal);
    }
    bool accepted = false;
    Suspension suspension(std::move(stop));
    QObject::connect(dialog.get(), &QDialog::finished, suspension.context(),
                     [&accepted, &suspension](int result) {
                         accepted = result == QDialog::Accepted;
                         suspension.wake();
                     });
    // Not exec(): the event loop, and with it every running task, goes on while it is open.
    dialog->open();
    co_await suspension;
    if (!accepted)
        co_return QList<QUrl>();
    co_return dialog->selectedUrls();
}

} // namespace

DesktopFilePicker::DesktopFilePicker(std::function<QWindow *()> transientParent)
    : m_transientParent(std::move(transientParent))
{}

QCoro::Task<QList<QUrl>> DesktopFilePicker::pickFiles(std::stop_token stop)
{
    QPointer<QWindow> parent = m_transientParent ? m_transientParent() : nullptr;
    return showDialog(std::move(parent), std::move(stop));
}

} // namespace velmorix::app
