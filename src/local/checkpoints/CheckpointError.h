#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <exception>

namespace velmorix::local {

// The one failure of the checkpoint store; its text is what the person sees.
struct CheckpointError : std::exception
{
    enum class Case { FileTooLarge, Storage, UnknownTurn };

    Case kind = Case::Storage;
    // FileTooLarge: the entry's path; Storage: the lower layer's text, unchanged.
    QString detail;
    // FileTooLarge: the store's file limit in bytes.
    std::int64_t limit = 0;

    static CheckpointError fileTooLarge(QString path, std::int64_t limit)
    {
        return {Case::FileTooLarge, std::move(path), limit};
    }
    static CheckpointError storage(QString message) { return {Case::Storage, std::move(message)}; }
    static CheckpointError unknownTurn() { return {Case::UnknownTurn, {}}; }

    CheckpointError(Case which, QString text, std::int64_t bytes = 0)
        : kind(which), detail(std::move(text)), limit(bytes)
    {}
    QString text() const;
    const char *what() const noexcept override { return "checkpoint failed"; }
    friend bool operator==(const CheckpointError &a, const CheckpointError &b)
    {
        return a.kind == b.kind && a.detail == b.detail && a.limit == b.limit;
    }
};

} // namespace velmorix::local
