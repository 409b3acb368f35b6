#include "local/rules/SecretFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(SecretFilesTest, JudgesPathsByFolderNameAndExtension)
{
    const std::pair<QString, bool> cases[] = {
        {u"/Users/a/.ssh/config"_s, true},
        {u"project/.aws/credentials"_s, true},
        {u".gnupg/pubring.kbx"_s, true},
        {u".ssh"_s, false},
        {u".env"_s, true},
        {u".env.local"_s, true},
        {u".envrc"_s, true},
        {u"prod.env"_s, true},
        {u"config/.ENV.production"_s, true},
        {u".env.example"_s, false},
        {u".env.sample"_s, false},
        {u".env.template"_s, false},
        {u".env.dist"_s, false},
        {u"id_rsa"_s, true},
        {u"ID_RSA"_s, true},
        {u"id_rsa.pub"_s, false},
        {u"id_rsa.bak"_s, true},
        {u".npmrc.old"_s, true},
        {u"server.pem"_s, true},
        {u"cert.key"_s, true},
        {u"store.jks"_s, true},
        {u"vault.kdbx"_s, true},
        {u"server.crt"_s, false},
        {u"github.token"_s, true},
        {u"my.secret"_s, true},
        {u"db.passwd"_s, true},
        {u"token"_s, true},
        {u"passwords.txt"_s, true},
        {u"client_secret.json"_s, true},
        {u"api-tokens.yaml"_s, true},
        {u"my secret.txt"_s, true},
        {u"api_key.json"_s, false},
        {u"token.js"_s, false},
        {u"passwords.csv"_s, false},
        {u"tokenizer.json"_s, false},
        {u""_s, false},
        {u"/"_s, false},
    };
    for (const auto &[path, secret] : cases)
        EXPECT_EQ(SecretFiles::isSecretPath(path), secret) << path.toStdString();
}

TEST(SecretFilesTest, FindsAPrivateKeyHeaderOnly)
{
    const QByteArray certificate = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const std::pair<QByteArray, bool> cases[] = {
        {"-----BEGIN RSA PRIVATE KEY-----\nMII", true},
        {"notes\n" + certificate + "-----BEGIN OPENSSH PRIVATE KEY-----\n", true},
        {certificate, false},
        {"-----BEGIN PUBLIC KEY-----\n", false},
        {"-----BEGIN " + QByteArray(60, 'X') + " PRIVATE KEY-----", false},
        {"-----begin rsa private key-----", false},
    };
    for (const auto &[bytes, found] : cases)
        EXPECT_EQ(SecretFiles::containsPrivateKey(bytes), found) << bytes.constData();
}

} // namespace
} // namespace velmorix::local
