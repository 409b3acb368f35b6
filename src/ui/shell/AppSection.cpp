#include "ui/shell/AppSection.h"

#include "core/account/FeatureAccess.h"

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// Whether the section of a feature is shown: without any decisions, or without one under these
// keys (the first present decides), it is.
bool shownByFeature(const FeatureAccess &access, std::initializer_list<QString> keys)
{
    if (access.features.isEmpty())
        return true;
    for (const QString &key : keys) {
        const auto found = access.features.constFind(key);
        if (found != access.features.cend())
            return found->effective;
    }
    return true;
}

bool isShown(const AppSection &section, const FeatureAccess &access,
             const std::optional<QString> &role)
{
    if (section.id == AppSection::agents().id)
        return shownByFeature(access, {u"agents"_s, u"dravelkin"_s});
    if (section.id == AppSection::transcriber().id)
        return shownByFeature(access, {u"transcriber"_s});
    if (section.id == AppSection::controlPanel().id)
        return role && (*role == "master_admin"_L1 || *role == "super_admin"_L1);
    return true;
}

} // namespace

const AppSection &AppSection::agents()
{
    static const AppSection section{u"agents"_s, u"Агенты"_s, u"person.2"_s};
    return section;
}

const AppSection &AppSection::projects()
{
    static const AppSection section{u"projects"_s, u"Проекты"_s, u"folder"_s};
    return section;
}

const AppSection &AppSection::transcriber()
{
    static const AppSection section{u"transcriber"_s, u"Транскрибатор"_s, u"waveform"_s};
    return section;
}

const AppSection &AppSection::knowledge()
{
    static const AppSection section{u"knowledge"_s, u"Базы знаний"_s, u"books.vertical"_s};
    return section;
}

const AppSection &AppSection::customization()
{
    static const AppSection section{u"customization"_s, u"Кастомизация"_s, u"paintbrush"_s};
    return section;
}

const AppSection &AppSection::controlPanel()
{
    static const AppSection section{u"control-panel"_s, u"Панель управления"_s,
                                    u"slider.horizontal.3"_s};
    return section;
}

const std::vector<AppSection> &AppSection::all()
{
    static const std::vector<AppSection> sections{agents(),    projects(),      transcriber(),
                                                  knowledge(), customization(), controlPanel()};
    return sections;
}

const QSet<QString> &AppSection::enabledIDs()
{
    static const QSet<QString> ids{agents().id, projects().id, transcriber().id, knowledge().id,
                                   customization().id};
    return ids;
}

std::vector<AppSection> AppSection::visible(const FeatureAccess &access,
                                            const std::optional<QString> &role,
                                            const QSet<QString> &enabledIDs)
{
    std::vector<AppSection> sections;
    for (const AppSection &section : all()) {
        if (enabledIDs.contains(section.id) && isShown(section, access, role))
            sections.push_back(section);
    }
    return sections;
}

std::optional<AppSection> AppSection::find(const std::vector<AppSection> &sections,
                                           const QString &id)
{
    const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                    [&id](const AppSection &section) { return section.id == id; });
    if (found == sections.cend())
        return std::nullopt;
    return *found;
}

} // namespace velmorix::ui
