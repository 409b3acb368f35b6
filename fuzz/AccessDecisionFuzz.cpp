#include "core/auth/DeviceKey.h"
#include "fuzz/FuzzRequire.h"
#include "local/link/AccessDecisionFailure.h"
#include "local/link/AccessDecisionVerifier.h"
#include "local/link/ActionCall.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as a call's access decision: reading the token must never crash or hang, and no
// token the fuzzer makes up may pass, since it cannot sign with the server's key.
namespace velmorix::local {
namespace {

const AccessDecisionVerifier &verifier()
{
    static const AccessDecisionVerifier instance(
        ServerKey{QStringLiteral("kid-1"), DeviceKey::makeSoftware().publicKeyBase64URL()},
        QStringLiteral("device-1"));
    return instance;
}

void check(const QString &decision)
{
    ActionCall call;
    call.id = QStringLiteral("call-1");
    call.action = QStringLiteral("exec");
    call.args = QStringLiteral("{}");
    call.decision = decision;
    bool refused = false;
    try {
        verifier().verify(call, QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    } catch (const AccessDecisionFailure &) {
        refused = true;
    }
    require(refused);
}

} // namespace
} // namespace velmorix::local

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    velmorix::local::check(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
