#include "core/async/CancellationError.h"
#include "local/checkpoints/CheckpointError.h"
#include "local/checkpoints/Checkpoints.h"
#include "local/exec/ActionArguments.h"
#include "local/exec/ActionExecutor.h"
#include "local/rules/WorkspacePath.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDateTime>

namespace velmorix::local {

using namespace Qt::StringLiterals;

namespace {

using Code = ActionError::Code;

// Standard alphabet, "=" only filling the last group, nothing skipped.
std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const qsizetype padding = text.endsWith(u"=="_s) ? 2 : text.endsWith(u'=') ? 1 : 0;
    for (qsizetype index = 0; index < text.size() - padding; ++index) {
        const char16_t c = text[index].unicode();
        const bool valid = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (!valid)
            return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

ActionError notWritten(const QString &description)
{
    return {Code::Internal, u"Файл не записан: "_s + description};
}

} // namespace

ActionExecutor::WriteRequest ActionExecutor::prepareWrite(const WorkspaceFolder &folder,
                                                          const JSONValue &arguments) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
    WriteRequest request;
    request.root = root.path;
    request.rules = root.rules;
    request.path = ActionArguments::requiredString(arguments, u"path"_s);
    request.components = WorkspacePath::resolve(request.path, root).components;
    if (request.components.isEmpty())
        throw ActionError(Code::PathInvalid,
                          u"Нельзя записать файл на место самой папки: укажите имя файла."_s);
    const auto content = ActionArguments::optionalString(arguments, u"content"_s);
    const auto encoded = ActionArguments::optionalString(arguments, u"content_b64"_s);
    if (content.has_value() == encoded.has_value())
        throw ActionError(Code::Unsupported,
                          u"Нужно ровно одно из полей: content или content_b64."_s);
    if (content) {
        request.data = content->toUtf8();
    } else {
        const auto decoded = strictBase64(*encoded);
        if (!decoded)
            throw ActionError(Code::Unsupported, u"Поле content_b64 — не base64."_s);
        request.data = *decoded;
    }
    if (request.data.size() > largestWrite)
        throw ActionError(Code::FileTooLarge,
                          u"Файл больше "_s + QString::number(largestWrite) +
                              u" байт: запись таких файлов не поддерживается."_s);
    try {
        request.former = readExisting(root, request.components, m_checkpoints->fileLimit());
    } catch (const ActionError &error) {
        if (error.code != Code::FileTooLarge)
            throw;
        throw ActionError(Code::FileTooLarge,
                          u"Прежний файл "_s + request.components.join(u'/') +
                              u" слишком велик, чтобы сохранить его для отката, поэтому он не "
                              u"перезаписывается."_s);
    }
    return request;
}

QCoro::Task<JSONValue> ActionExecutor::writeFile(WriteRequest request, WorkspaceFolder folder,
                                                 CallContext call, std::stop_token stop) const
{
    return writeFileWith(*this, std::move(request), std::move(folder), std::move(call), stop);
}

QCoro::Task<JSONValue> ActionExecutor::writeFileWith(ActionExecutor self, WriteRequest request,
                                                     WorkspaceFolder folder, CallContext call,
                                                     std::stop_token stop)
{
    const QString joined = request.components.join(u'/');
    OriginalRecord record{folder.workspaceID,
                          request.root,
                          call.turnID,
                          call.callID,
                          joined,
                          request.former,
                          {},
                          QDateTime::currentDateTimeUtc(),
                          call.activeCheckpoints};
    try {
        co_await self.m_checkpoints->recordOriginal(record, stop);
    } catch (const CheckpointError &error) {
        throw notWritten(error.text());
    }

    QStringList created;
    // Built before the await: GCC 12 destroys a lambda converted inside a co_await twice.
    std::function<void()> write = [&created, request] {
        const WorkspaceRoot root = WorkspacePath::resolveRoot(request.root);
        created = safeWrite(root, request.components, request.data);
    };
    co_await runOffThread(std::move(write));

    // The file is written now: its records follow whatever happens to the call.
    const std::stop_token unstoppable;
    if (!created.isEmpty()) {
        record.createdDirectories = created;
        record.at = QDateTime::currentDateTimeUtc();
        try {
            co_await self.m_checkpoints->recordOriginal(record, unstoppable);
        } catch (const CheckpointError &) {
            // The first record holds the original already, so a rollback still gives the file
            // back; only the new folders would stay. Failing here would tell the agent the file
            // was not written when it was.
        }
    }
    try {
        WrittenRecord written{folder.workspaceID, call.turnID, call.callID, joined, request.data};
        co_await self.m_checkpoints->recordWritten(std::move(written), unstoppable);
    } catch (const CheckpointError &) {
        // Without the digest a rollback treats the file as changed after the turn and asks first.
    }
    co_return JSONValue::object(
        {{u"ok", true}, {u"path", request.path}, {u"bytes", request.data.size()}});
}

} // namespace velmorix::local
