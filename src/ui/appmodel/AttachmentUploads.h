#pragma once

#include "chat/wire/UploadedFile.h"
#include "core/async/TaskHandle.h"

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <list>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmorix::chat {
class FilesServicing;
} // namespace velmorix::chat

namespace velmorix::ui {

class FilePicking;

// The composer's attachments: files uploaded before the message that carries them, in the order
// their uploads finished, and the batches still uploading.
//
// A batch uploads its files one after the other; a file that cannot be read or uploaded is
// reported through failed() and the batch goes on. Batches may overlap: isUploading holds while
// any of them runs. The owner calls reset() when the composer changes hands (another chat,
// sign-out): the running batches are cancelled and belong to a past generation, so nothing of
// theirs reaches the new composer. Lives on the GUI thread.
class AttachmentUploads : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    // {id, name, isImage} per attachment, in order.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY attachmentsChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)

public:
    explicit AttachmentUploads(QObject *parent = nullptr);
    ~AttachmentUploads() override;

    // "Не удалось загрузить «name»."
    static QString failureText(const QString &fileName);

    const std::vector<chat::UploadedFile> &attachments() const { return m_attachments; }
    QVariantList chips() const;
    bool isUploading() const { return m_runningBatches > 0; }

    // Starts one batch over `urls` in their order; nothing for an empty list or without a
    // service.
    void upload(QList<QUrl> urls, std::shared_ptr<chat::FilesServicing> files);
    // Shows the file dialog and uploads what the user chose as one batch; a cancelled dialog
    // changes nothing. While a dialog is open, another call does nothing.
    void pickAndUpload(std::shared_ptr<FilePicking> picker,
                       std::shared_ptr<chat::FilesServicing> files);
    // Removes every attachment with this id; the others keep their order.
    Q_INVOKABLE void remove(const QString &id);
    // The attachments for a send; the list is empty afterwards.
    std::vector<chat::UploadedFile> take();
    // Puts back attachments a send did not deliver, ahead of any attached since.
    void restore(std::vector<chat::UploadedFile> attachments);
    // Empties the list, closes an open dialog and cancels every running batch; nothing they
    // would still produce is kept.
    void reset();

Q_SIGNALS:
    void attachmentsChanged();
    void isUploadingChanged();
    // A file of a batch failed: the error's own text, else failureText().
    void failed(const QString &text);

private:
    QCoro::Task<> runBatch(QList<QUrl> urls, std::shared_ptr<chat::FilesServicing> files,
                           std::uint64_t generation, std::stop_token stop);
    QCoro::Task<> runPick(std::shared_ptr<FilePicking> picker,
                          std::shared_ptr<chat::FilesServicing> files, std::stop_token stop);
    void append(chat::UploadedFile file);
    void batchEnded(std::uint64_t generation);

    std::vector<chat::UploadedFile> m_attachments;
    int m_runningBatches = 0;
    // Raised by reset(); a batch writes only while the generation it started in is current.
    std::uint64_t m_generation = 0;

    // Last, so that destroying the object cancels them before anything they use goes.
    TaskHandle m_pick;
    // Ended batches are dropped when the next one starts.
    std::list<TaskHandle> m_batches;
};

} // namespace velmorix::ui
