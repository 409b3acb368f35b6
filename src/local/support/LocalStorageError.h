#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::local {

// Why a local store could not read or write its file; the text is what the person sees.
struct LocalStorageError : std::exception
{
    enum class Case { Corrupted, Unavailable };

    Case kind = Case::Unavailable;
    QString path;
    // The system's description of the error; empty for Corrupted.
    QString reason;

    static LocalStorageError corrupted(QString path)
    {
        return {Case::Corrupted, std::move(path), {}};
    }
    static LocalStorageError unavailable(QString path, QString reason)
    {
        return {Case::Unavailable, std::move(path), std::move(reason)};
    }
    // The reason for a system error number.
    static LocalStorageError unavailable(QString path, int errorNumber);

    LocalStorageError(Case which, QString file, QString why)
        : kind(which), path(std::move(file)), reason(std::move(why))
    {}
    QString text() const;
    const char *what() const noexcept override { return "local storage failed"; }
    friend bool operator==(const LocalStorageError &a, const LocalStorageError &b)
    {
        return a.kind == b.kind && a.path == b.path && a.reason == b.reason;
    }
};

} // namespace velmorix::local
