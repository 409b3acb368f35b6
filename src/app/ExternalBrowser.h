#pragma once

class QUrl;

namespace velmorix::app {

// The user's own web browser, where sign-in pages open with the browser's cookies and saved
// sign-ins.
class ExternalBrowser
{
public:
    virtual ~ExternalBrowser() = default;

    // False when no browser could be started for the address.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace velmorix::app
