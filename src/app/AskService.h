#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace velmorix::app {

struct InstanceMessage;

// Takes what another program (the file manager's "Open with", a shortcut, a script) hands to
// this one through a later start of it, and passes either the files or the text to its handler,
// which opens the quick input with them.
class AskService
{
public:
    // Exactly one of the two carries content: files, or a non-empty text.
    struct Input
    {
        std::optional<QString> text;
        QList<QUrl> files;

        friend bool operator==(const Input &, const Input &) = default;
    };

    // What arrived: file paths, or a text.
    struct Request
    {
        QStringList files;
        std::optional<QString> text;
    };

    using Handler = std::function<void(const Input &)>;

    static constexpr QStringView nothingToPassText =
        u"Нечего передать в Velmorix: нет ни текста, ни файлов.";

    explicit AskService(Handler handler);

    // Calls the handler with the files when any usable one came, else with the text; gives the
    // error text, and calls nothing, when there is neither.
    std::optional<QString> askVelmorix(const Request &request) const;

    // The request a message of a later start carries; none for messages of other kinds.
    static std::optional<Request> request(const InstanceMessage &message);

    // The local regular files among `paths`, in order, as file URLs: relative paths, folders,
    // devices and missing files are left out.
    static QList<QUrl> fileURLs(const QStringList &paths);

private:
    Handler m_handler;
};

} // namespace velmorix::app
