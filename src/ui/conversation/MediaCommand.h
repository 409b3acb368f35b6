#pragma once

#include <QtCore/QString>

#include <functional>

namespace velmorix::ui {

// An action offered with a media item, such as generating it again. Run on the GUI thread;
// compared by `id` only.
struct MediaCommand
{
    QString id;
    std::function<void()> run;

    friend bool operator==(const MediaCommand &a, const MediaCommand &b) { return a.id == b.id; }
};

} // namespace velmorix::ui
