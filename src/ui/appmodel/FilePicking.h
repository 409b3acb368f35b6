#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <stop_token>

namespace velmorix::ui {

// The desktop's dialog for choosing files to attach. The program's layer gives the live one; the
// app model never links a widget toolkit.
class FilePicking
{
public:
    virtual ~FilePicking() = default;

    // Shows the dialog without blocking the event loop: regular files only, several at once, the
    // accept button "Приложить". Gives the chosen local files in the dialog's order, none when
    // the user cancels. A stop closes the dialog and throws CancellationError.
    virtual QCoro::Task<QList<QUrl>> pickFiles(std::stop_token stop) = 0;
};

} // namespace velmorix::ui
