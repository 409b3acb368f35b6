#include "chat/markdown/LinkPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorix::chat {
namespace {

TEST(LinkPolicyTest, OpensOnlyWebAddressesWithAHostAndMail)
{
    struct Case
    {
        std::string target;
        // The URL opened, or empty when the target opens nothing.
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"https://example.ru/path?q=1#part", "https://example.ru/path?q=1#part"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"HTTPS://Example.RU", "https://example.ru"},
        {"https://пример.рф/", "https://xn--e1afmkfd.xn--p1ai/"},
        {"mailto:user@example.ru", "mailto:user@example.ru"},
        {"https:example.ru", ""},
        {"https:///path", ""},
        {"//example.ru/path", ""},
        {"/etc/passwd", ""},
        {"docs/readme.md", ""},
        {"#part", ""},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html;base64,PHNjcmlwdD4=", ""},
        {"velmorix://signin?code=secret", ""},
        {"VELMORIX:signin?code=secret", ""},
        {"ftp://example.ru/file", ""},
        {"mailto:", ""},
        {"https://exa mple.ru", ""},
    };
    for (const Case &c : cases) {
        const auto url = LinkPolicy::openableLink(QString::fromStdString(c.target));
        EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded).toStdString() : std::string(), c.opened)
            << "target: " << c.target;
    }
}

} // namespace
} // namespace velmorix::chat
