#include "ui/conversation/SystemMediaDesktop.h"

#include <QtCore/QMimeData>
#include <QtCore/QStringList>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

namespace velmorix::ui {

void SystemMediaDesktop::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void SystemMediaDesktop::setClipboard(std::unique_ptr<QMimeData> data)
{
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void SystemMediaDesktop::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void SystemMediaDesktop::chooseSaveLocation(const QString &proposedName, const QString &nameFilter,
                                            SaveChoice done)
{
    // No parent: the main window is a Qt Quick window, and it stays usable while the dialog is
    // open. open() returns at once, so no nested event loop runs under a coroutine.
    auto *dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!nameFilter.isEmpty())
        dialog->setNameFilter(nameFilter);
    dialog->selectFile(proposedName);
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList chosen = dialog->selectedFiles();
            if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) {
                done(std::nullopt);
                return;
            }
            done(chosen.first());
        });
    dialog->open();
}

void SystemMediaDesktop::showAlert(const QString &message, const QString &informativeText)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setInformativeText(informativeText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace velmorix::ui
