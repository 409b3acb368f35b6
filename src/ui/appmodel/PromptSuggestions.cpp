#include "ui/appmodel/PromptSuggestions.h"

#include "ui/composer/ExecutionPlace.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

PromptSuggestion promptSuggestion(SuggestionKey key)
{
    switch (key) {
    case SuggestionKey::folder:
        return {u"folder"_s, u"Разобраться в папке"_s, u"Что в ней лежит и как устроено"_s,
                u"Посмотри, что лежит в этой папке, и объясни, как всё устроено."_s,
                chat::toWire(ExecutionPlace::thisMac)};
    case SuggestionKey::document:
        return {u"doc.text.magnifyingglass"_s, u"Разобрать документ"_s,
                u"Выжимка и спорные места"_s,
                u"Сделай краткую выжимку приложенного документа и отметь спорные места."_s,
                std::nullopt};
    case SuggestionKey::letter:
        return {u"envelope"_s, u"Написать письмо"_s, u"По тезисам, в нужном тоне"_s,
                u"Напиши письмо. Кому и о чём: "_s, std::nullopt};
    case SuggestionKey::plan:
        return {u"checklist"_s, u"Составить план"_s, u"Шаги, сроки и риски"_s,
                u"Составь план: шаги, сроки и риски. Задача: "_s, std::nullopt};
    case SuggestionKey::explain:
        return {u"lightbulb"_s, u"Объяснить тему"_s, u"Просто и по шагам"_s,
                u"Объясни простыми словами и по шагам: "_s, std::nullopt};
    }
    return {};
}

std::vector<PromptSuggestion> promptSuggestions(bool isAgentChatPending, bool isLocalWorkAvailable,
                                                bool hasHostSection)
{
    if (isAgentChatPending)
        return {};
    const auto keys = isLocalWorkAvailable && !hasHostSection
                          ? std::vector{SuggestionKey::folder, SuggestionKey::document,
                                        SuggestionKey::letter, SuggestionKey::plan}
                          : std::vector{SuggestionKey::document, SuggestionKey::letter,
                                        SuggestionKey::plan, SuggestionKey::explain};
    std::vector<PromptSuggestion> suggestions;
    for (const SuggestionKey key : keys)
        suggestions.push_back(promptSuggestion(key));
    return suggestions;
}

} // namespace velmorix::ui
