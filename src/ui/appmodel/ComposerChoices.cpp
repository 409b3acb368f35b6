#include "ui/appmodel/ComposerChoices.h"

#include "chat/wire/ChatModelOption.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The name after a leading "Vendor:", trimmed; the whole trimmed name when the colon comes first,
// nothing follows it, or what follows spans lines. Unlike the picker's own display name, line
// breaks right after the colon are skipped with the other white space.
QString displayName(const chat::ChatModelOption &model)
{
    const QString trimmed = model.name.trimmed();
    if (trimmed.isEmpty())
        return model.id;
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon <= 0)
        return trimmed;
    qsizetype start = colon + 1;
    while (start < trimmed.size() && trimmed.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(trimmed).mid(start);
    if (rest.isEmpty() || std::any_of(rest.cbegin(), rest.cend(), isLineBreak))
        return trimmed;
    return rest.toString();
}

std::optional<int> tier(std::optional<std::int64_t> priceTier)
{
    if (!priceTier)
        return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*priceTier, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

QList<ComposerContext::ModelChoice> modelChoices(const std::vector<chat::ChatModelOption> &models)
{
    QList<ComposerContext::ModelChoice> choices;
    for (const chat::ChatModelOption &model : models) {
        if (model.kind != chat::ChatModelOption::Kind::Chat)
            continue;
        if (model.id == "arena-model"_L1 || model.ownedBy == "arena"_L1)
            continue;
        QString name = displayName(model);
        if (model.id == chat::ChatModelOption::autoID && (name.isEmpty() || name == model.id))
            name = u"Авто"_s;
        choices.append({model.id, name, tier(model.priceTier)});
    }
    return choices;
}

MaskingChoice maskingChoice(const std::optional<LibraryMasking> &library,
                            bool isConversationReadOnly)
{
    if (!library || !library->canDisableMasking || isConversationReadOnly)
        return MaskingChoice::locked();
    return {true, library->isMaskingEnabled, library->failure};
}

} // namespace velmorix::ui
