#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::local {

// Why a folder cannot be chosen, added, changed or removed; text() is what the person sees.
struct WorkspaceFolderError : std::exception
{
    enum class Case {
        NotADirectory,
        TooBroad,
        Protected,
        AlreadyAdded,
        UnknownWorkspace,
        InvalidWorkspaceID,
        DefaultFolder,
    };

    Case kind = Case::NotADirectory;
    // The path or workspace identifier the case carries; empty for the last two.
    QString payload;

    WorkspaceFolderError(Case which, QString detail = {}) : kind(which), payload(std::move(detail))
    {}
    QString text() const;
    const char *what() const noexcept override { return "workspace folder refused"; }
    friend bool operator==(const WorkspaceFolderError &a, const WorkspaceFolderError &b)
    {
        return a.kind == b.kind && a.payload == b.payload;
    }
};

} // namespace velmorix::local
