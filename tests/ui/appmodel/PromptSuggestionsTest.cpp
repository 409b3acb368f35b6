#include "ui/appmodel/PromptSuggestions.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

QStringList titles(const std::vector<PromptSuggestion> &suggestions)
{
    QStringList list;
    for (const PromptSuggestion &suggestion : suggestions)
        list.append(suggestion.title);
    return list;
}

TEST(PromptSuggestionsTest, TheFolderSuggestionLeadsOnlyWhileLocalWorkRunsOutsideSections)
{
    const QStringList withFolder{u"Разобраться в папке"_s, u"Разобрать документ"_s,
                                 u"Написать письмо"_s, u"Составить план"_s};
    const QStringList general{u"Разобрать документ"_s, u"Написать письмо"_s, u"Составить план"_s,
                              u"Объяснить тему"_s};
    struct Case
    {
        const char *name;
        bool isAgentChatPending;
        bool isLocalWorkAvailable;
        bool hasHostSection;
        QStringList titles;
    };
    const Case cases[] = {
        {"local work", false, true, false, withFolder},
        {"no local work", false, false, false, general},
        {"a project's chat", false, true, true, general},
        // A pending agent chat shows the agent instead.
        {"pending agent chat", true, true, false, {}},
        {"pending agent chat in a section", true, false, true, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(titles(promptSuggestions(c.isAgentChatPending, c.isLocalWorkAvailable,
                                           c.hasHostSection)),
                  c.titles)
            << c.name;
    }
}

TEST(PromptSuggestionsTest, OnlyTheFolderSuggestionAsksForThisComputer)
{
    for (const SuggestionKey key :
         {SuggestionKey::folder, SuggestionKey::document, SuggestionKey::letter,
          SuggestionKey::plan, SuggestionKey::explain}) {
        const PromptSuggestion suggestion = promptSuggestion(key);
        EXPECT_EQ(suggestion.place, key == SuggestionKey::folder
                                        ? std::optional<QString>(u"thisMac"_s)
                                        : std::nullopt)
            << suggestion.title.toStdString();
    }
}

TEST(PromptSuggestionsTest, PromptsToCompleteKeepTheirTrailingSpace)
{
    // The person types straight after the colon's space.
    EXPECT_EQ(promptSuggestion(SuggestionKey::letter).prompt, u"Напиши письмо. Кому и о чём: "_s);
    EXPECT_EQ(promptSuggestion(SuggestionKey::plan).prompt,
              u"Составь план: шаги, сроки и риски. Задача: "_s);
    EXPECT_EQ(promptSuggestion(SuggestionKey::explain).prompt,
              u"Объясни простыми словами и по шагам: "_s);
}

} // namespace
} // namespace velmorix::ui
