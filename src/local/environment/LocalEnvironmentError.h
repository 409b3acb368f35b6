#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::local {

// A folder cannot get a new workspace before this computer is registered with a runner.
struct LocalEnvironmentError : std::exception
{
    enum class Case { DeviceNotRegistered };
    Case kind = Case::DeviceNotRegistered;

    explicit LocalEnvironmentError(Case which) : kind(which) {}
    const char *what() const noexcept override { return "local environment refused"; }
    // The person's text.
    QString text() const;

    friend bool operator==(const LocalEnvironmentError &a, const LocalEnvironmentError &b)
    {
        return a.kind == b.kind;
    }
};

} // namespace velmorix::local
