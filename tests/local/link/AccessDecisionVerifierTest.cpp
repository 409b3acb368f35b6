#include "local/link/AccessDecisionVerifier.h"

#include "core/crypto/Base64URL.h"
#include "local/link/AccessDecisionFailure.h"
#include "local/link/ActionCall.h"
#include "tests/local/link/LinkTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Case = AccessDecisionFailure::Case;

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
const double nowSeconds = 1'800'000'000.0;
const QString args = uR"({"command":"ls","timeout":5})"_s;

struct Fixture
{
    testing::DecisionSigner signer;
    AccessDecisionVerifier verifier{signer.serverKey(), u"device-1"_s};

    ActionCall call() const
    {
        ActionCall call;
        call.id = u"call-1"_s;
        call.action = u"exec"_s;
        call.workspaceID = u"ws-1"_s;
        call.args = args;
        return call;
    }

    JSONValue header() const
    {
        return JSONValue::object({{u"alg", u"ES256"}, {u"kid", signer.kid}});
    }

    JSONValue::Object payload() const
    {
        JSONValue::Object payload;
        payload.insert(u"iss"_s, u"velmorix"_s);
        payload.insert(u"aud"_s, u"device-1"_s);
        payload.insert(u"call"_s, u"call-1"_s);
        payload.insert(u"act"_s, u"exec"_s);
        payload.insert(u"ws"_s, u"ws-1"_s);
        payload.insert(u"args"_s, AccessDecisionVerifier::argumentsDigest(args));
        payload.insert(u"exp"_s, nowSeconds + 60);
        payload.insert(u"iat"_s, nowSeconds - 5);
        return payload;
    }

    // The first failure the verifier reports; none when the decision holds.
    std::optional<Case> check(const ActionCall &call) const
    {
        try {
            verifier.verify(call, now);
        } catch (const AccessDecisionFailure &failure) {
            return failure.kind;
        }
        return std::nullopt;
    }
};

JSONValue without(JSONValue::Object object, QStringView key)
{
    JSONValue::Object copy;
    for (const auto &[name, value] : object) {
        if (name != key)
            copy.insert(name, value);
    }
    return JSONValue(std::move(copy));
}

JSONValue with(JSONValue::Object object, const QString &key, JSONValue value)
{
    object.insert(key, std::move(value));
    return JSONValue(std::move(object));
}

TEST(AccessDecisionVerifierTest, ASoundDecisionHolds)
{
    const Fixture f;
    ActionCall call = f.call();
    call.decision = f.signer.token(f.header(), JSONValue(f.payload()));
    EXPECT_EQ(f.check(call), std::nullopt);
}

TEST(AccessDecisionVerifierTest, EachBindingIsCheckedInItsOrder)
{
    const Fixture f;
    const testing::DecisionSigner stranger;
    struct Row
    {
        const char *what;
        std::function<void(const Fixture &, ActionCall &)> change;
        std::optional<Case> expected;
    };
    const JSONValue::Object payload = f.payload();
    const std::vector<Row> rows = {
        {"forged: signed by another key",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = stranger.token(f.header(), JSONValue(payload));
         },
         Case::Signature},
        {"forged and from another issuer reports the signature first",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = stranger.token(f.header(), with(payload, u"iss"_s, u"evil"_s));
         },
         Case::Signature},
        {"alg none",
         [&](const Fixture &f, ActionCall &call) {
             call.decision =
                 f.signer.token(JSONValue::object({{u"alg", u"none"}, {u"kid", f.signer.kid}}),
                                JSONValue(payload));
         },
         Case::Algorithm},
        {"alg in lower case",
         [&](const Fixture &f, ActionCall &call) {
             call.decision =
                 f.signer.token(JSONValue::object({{u"alg", u"es256"}, {u"kid", f.signer.kid}}),
                                JSONValue(payload));
         },
         Case::Algorithm},
        {"another kid",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(
                 JSONValue::object({{u"alg", u"ES256"}, {u"kid", u"kid-2"}}), JSONValue(payload));
         },
         Case::UnknownKey},
        {"no kid",
         [&](const Fixture &f, ActionCall &call) {
             call.decision =
                 f.signer.token(JSONValue::object({{u"alg", u"ES256"}}), JSONValue(payload));
         },
         Case::UnknownKey},
        {"another issuer",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"iss"_s, u"Velmorix"_s));
         },
         Case::Issuer},
        {"another audience",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"aud"_s, u"device-2"_s));
         },
         Case::Audience},
        {"a decision for another call",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), JSONValue(payload));
             call.id = u"call-2"_s;
         },
         Case::Call},
        {"a decision for another action",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), JSONValue(payload));
             call.action = u"write_file"_s;
         },
         Case::Action},
        {"a decision for another workspace",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), JSONValue(payload));
             call.workspaceID = u"ws-2"_s;
         },
         Case::Workspace},
        {"no ws in the payload for a call in a workspace",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), without(payload, u"ws"));
         },
         Case::Workspace},
        {"no ws in the payload for a call in the default folder",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), without(payload, u"ws"));
             call.workspaceID.clear();
         },
         std::nullopt},
        {"the same arguments re-spaced",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), JSONValue(payload));
             call.args = uR"({"command": "ls", "timeout": 5})"_s;
         },
         Case::Arguments},
        {"exp 29 s past",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"exp"_s, nowSeconds - 29));
         },
         std::nullopt},
        {"exp 31 s past",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"exp"_s, nowSeconds - 31));
         },
         Case::Expired},
        {"no exp",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), without(payload, u"exp"));
         },
         Case::Malformed},
        {"iat 20 s ahead",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"iat"_s, nowSeconds + 20));
         },
         std::nullopt},
        {"iat 40 s ahead",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"iat"_s, nowSeconds + 40));
         },
         Case::NotYetValid},
        {"iat that is no number is ignored",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), with(payload, u"iat"_s, u"soon"_s));
         },
         std::nullopt},
        {"no args on a call with an otherwise sound decision",
         [&](const Fixture &f, ActionCall &call) {
             call.decision = f.signer.token(f.header(), JSONValue(payload));
             call.args.reset();
         },
         Case::Missing},
        {"no decision", [](const Fixture &, ActionCall &) {}, Case::Missing},
        {"an empty decision", [](const Fixture &, ActionCall &call) { call.decision = u""_s; },
         Case::Missing},
    };
    for (const Row &row : rows) {
        ActionCall call = f.call();
        row.change(f, call);
        EXPECT_EQ(f.check(call), row.expected) << row.what;
    }
}

TEST(AccessDecisionVerifierTest, ATokenOfTheWrongShapeIsMalformed)
{
    const Fixture f;
    const QString sound = f.signer.token(f.header(), JSONValue(f.payload()));
    const QStringList pieces = sound.split(u'.');
    const QString notAnObject = base64URLEncodedString("[1]");
    const QStringList decisions = {
        pieces[0] + u'.' + pieces[1],
        sound + u".x"_s,
        pieces[0] + u".." + pieces[2],
        u"!!!."_s + pieces[1] + u'.' + pieces[2],
        notAnObject + u'.' + pieces[1] + u'.' + pieces[2],
        pieces[0] + u'.' + base64URLEncodedString("{\"iss\":") + u'.' + pieces[2],
    };
    for (const QString &decision : decisions) {
        ActionCall call = f.call();
        call.decision = decision;
        EXPECT_EQ(f.check(call), Case::Malformed) << decision.toStdString();
    }
}

TEST(AccessDecisionVerifierTest, TheSignatureCoversThePiecesAsTheyStand)
{
    const Fixture f;
    const QString sound = f.signer.token(f.header(), JSONValue(f.payload()));
    QStringList pieces = sound.split(u'.');
    // The same header object encoded with its fill: it decodes alike but is not what was signed.
    pieces[0] = QString::fromLatin1(f.header().encode().toBase64());
    ActionCall call = f.call();
    call.decision = pieces.join(u'.');
    EXPECT_EQ(f.check(call), Case::Signature);
}

TEST(AccessDecisionVerifierTest, AServerKeyInPaddedBase64VerifiesLikeBase64url)
{
    const Fixture f;
    const QByteArray keyBytes = *base64URLDecoded(f.signer.serverKey().publicKey);
    const AccessDecisionVerifier padded({f.signer.kid, QString::fromLatin1(keyBytes.toBase64())},
                                        u"device-1"_s);
    ActionCall call = f.call();
    call.decision = f.signer.token(f.header(), JSONValue(f.payload()));
    EXPECT_NO_THROW(padded.verify(call, now));
}

TEST(AccessDecisionVerifierTest, TheDigestIsBase64urlOfTheExactBytes)
{
    // SHA-256("abc") in base64url without fill.
    EXPECT_EQ(AccessDecisionVerifier::argumentsDigest(u"abc"_s),
              u"ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0"_s);
}

TEST(AccessDecisionVerifierTest, TheReasonsHaveTheirJournalNames)
{
    EXPECT_EQ(rawValue(Case::UnknownKey), u"unknownKey"_s);
    EXPECT_EQ(rawValue(Case::NotYetValid), u"notYetValid"_s);
    EXPECT_EQ(rawValue(Case::Missing), u"missing"_s);
}

} // namespace
} // namespace velmorix::local
