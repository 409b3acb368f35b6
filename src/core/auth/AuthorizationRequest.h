#pragma once

#include "core/auth/PKCE.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace velmorix {

// One browser sign-in as it starts: the address to open, the state the callback must carry back
// and the proof key whose verifier the code exchange needs.
struct AuthorizationRequest
{
    QUrl url;
    QString state;
    PKCE pkce;

    friend bool operator==(const AuthorizationRequest &, const AuthorizationRequest &) = default;
};

} // namespace velmorix
