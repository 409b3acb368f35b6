#include "local/link/AccessDecisionVerifier.h"

#include "core/crypto/Base64URL.h"
#include "core/crypto/Crypto.h"
#include "core/crypto/ES256.h"
#include "core/json/JSONValue.h"
#include "local/link/AccessDecisionFailure.h"
#include "local/link/ActionCall.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString rawValue(AccessDecisionFailure::Case kind)
{
    using Case = AccessDecisionFailure::Case;
    switch (kind) {
    case Case::Missing:
        return u"missing"_s;
    case Case::Malformed:
        return u"malformed"_s;
    case Case::Algorithm:
        return u"algorithm"_s;
    case Case::UnknownKey:
        return u"unknownKey"_s;
    case Case::Signature:
        return u"signature"_s;
    case Case::Issuer:
        return u"issuer"_s;
    case Case::Audience:
        return u"audience"_s;
    case Case::Call:
        return u"call"_s;
    case Case::Action:
        return u"action"_s;
    case Case::Workspace:
        return u"workspace"_s;
    case Case::Arguments:
        return u"arguments"_s;
    case Case::Expired:
        return u"expired"_s;
    case Case::NotYetValid:
        return u"notYetValid"_s;
    }
    return u"malformed"_s;
}

namespace {

using Case = AccessDecisionFailure::Case;

[[noreturn]] void refuse(Case kind)
{
    throw AccessDecisionFailure(kind);
}

// A base64url piece holding a JSON object.
JSONValue objectPiece(QStringView piece)
{
    const std::optional<QByteArray> bytes = base64URLDecoded(piece);
    if (!bytes)
        refuse(Case::Malformed);
    try {
        JSONValue value = JSONValue::parseData(*bytes);
        if (value.objectValue() == nullptr)
            refuse(Case::Malformed);
        return value;
    } catch (const JSONValue::Failure &) {
        refuse(Case::Malformed);
    }
}

// A string member equal to `expected`; a missing or non-string member never is.
bool holds(const JSONValue &object, QStringView key, const QString &expected)
{
    const std::optional<QString> value = object[key].stringValue();
    return value && *value == expected;
}

} // namespace

QDateTime AccessDecisionVerifier::verify(const ActionCall &call, const QDateTime &now) const
{
    if (!call.decision || call.decision->isEmpty() || !call.args)
        refuse(Case::Missing);

    const QStringView token(*call.decision);
    const qsizetype firstDot = token.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : token.indexOf(u'.', firstDot + 1);
    if (secondDot < 0 || token.indexOf(u'.', secondDot + 1) >= 0)
        refuse(Case::Malformed);
    const QStringView headerPiece = token.first(firstDot);
    const QStringView payloadPiece = token.sliced(firstDot + 1, secondDot - firstDot - 1);
    const QStringView signaturePiece = token.sliced(secondDot + 1);

    const JSONValue header = objectPiece(headerPiece);
    const JSONValue payload = objectPiece(payloadPiece);

    if (!holds(header, u"alg", u"ES256"_s))
        refuse(Case::Algorithm);
    if (!holds(header, u"kid", m_serverKey.kid))
        refuse(Case::UnknownKey);
    // Over the pieces exactly as they stand in the token, never a re-encoding.
    if (!ES256::verify(signaturePiece, token.first(secondDot).toUtf8(), m_serverKey.publicKey))
        refuse(Case::Signature);
    if (!holds(payload, u"iss", u"velmorix"_s))
        refuse(Case::Issuer);
    if (!holds(payload, u"aud", m_deviceID))
        refuse(Case::Audience);
    if (!holds(payload, u"call", call.id))
        refuse(Case::Call);
    if (!holds(payload, u"act", call.action))
        refuse(Case::Action);
    if (payload[u"ws"].stringValue().value_or(QString()) != call.workspaceID)
        refuse(Case::Workspace);
    if (!holds(payload, u"args", argumentsDigest(*call.args)))
        refuse(Case::Arguments);

    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    const std::optional<double> expiry = payload[u"exp"].doubleValue();
    if (!expiry || !std::isfinite(*expiry))
        refuse(Case::Malformed);
    if (seconds > *expiry + clockMargin)
        refuse(Case::Expired);
    const std::optional<double> issued = payload[u"iat"].doubleValue();
    if (issued && std::isfinite(*issued) && seconds < *issued - clockMargin)
        refuse(Case::NotYetValid);
    // Within QDateTime's range; a later expiry is the latest instant it can hold.
    const double milliseconds = std::min(*expiry * 1000.0, 8.0e15);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
}

QString AccessDecisionVerifier::argumentsDigest(const QString &args)
{
    return base64URLEncodedString(crypto::sha256(args.toUtf8()));
}

} // namespace velmorix::local
