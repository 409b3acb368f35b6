#include "ui/conversation/PromptSuggestion.h"

#include <QtCore/QVariantMap>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QVariantList suggestionList(const std::vector<PromptSuggestion> &suggestions)
{
    QVariantList list;
    for (const PromptSuggestion &suggestion : suggestions) {
        list.append(QVariantMap{
            {u"systemImage"_s, suggestion.systemImage},
            {u"title"_s, suggestion.title},
            {u"detail"_s, suggestion.detail},
            {u"prompt"_s, suggestion.prompt},
            {u"hasPlace"_s, suggestion.place.has_value()},
            {u"place"_s, suggestion.place.value_or(QString())},
        });
    }
    return list;
}

} // namespace velmorix::ui
