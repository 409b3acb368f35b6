#include "local/support/ActionError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(ActionErrorTest, CodesTravelAsTheirExactRawTexts)
{
    EXPECT_EQ(actionErrorCode(u"permission_required"_s), ActionError::Code::PermissionRequired);
    for (const QString &text :
         {u"Permission_required"_s, u"permissionRequired"_s, u""_s, u"timeout"_s})
        EXPECT_FALSE(actionErrorCode(text)) << text.toStdString();
    EXPECT_EQ(rawValue(ActionError::Code::FileTooLarge), u"file_too_large"_s);
    EXPECT_EQ(rawValue(ActionError::Code::Stale), u"stale"_s);
}

TEST(ActionErrorTest, ThePermissionIsSentOnlyWhenOneIsMissing)
{
    const ActionError plain(ActionError::Code::Denied, u"нет"_s);
    EXPECT_EQ(plain.toJSON().encode(), R"({"code":"denied","message":"нет"})");
    const ActionError screen(ActionError::Code::PermissionRequired, u"нет"_s,
                             u"screen_recording"_s);
    EXPECT_EQ(screen.toJSON().encode(),
              R"({"code":"permission_required","message":"нет","permission":"screen_recording"})");
    EXPECT_NE(plain, ActionError(ActionError::Code::Denied, u"нет"_s, u"accessibility"_s));
}

} // namespace
} // namespace velmorix::local
