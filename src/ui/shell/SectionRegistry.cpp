#include "ui/shell/SectionRegistry.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

QVariantMap sectionMap(const AppSection &section)
{
    return {{u"id"_s, section.id},
            {u"title"_s, section.title},
            {u"systemImage"_s, section.systemImage}};
}

} // namespace

SectionRegistry::SectionRegistry(QObject *parent) : QObject(parent) {}

const std::vector<AppSection> &SectionRegistry::builtIn()
{
    // The control panel has no views of its own to host.
    static const std::vector<AppSection> sections{
        AppSection::agents(), AppSection::projects(), AppSection::transcriber(),
        AppSection::knowledge(), AppSection::customization()};
    return sections;
}

bool SectionRegistry::hasSidebar(const QString &id)
{
    // Every built-in section has a sidebar of its own; exact ids only.
    const auto &sections = builtIn();
    return std::any_of(sections.cbegin(), sections.cend(),
                       [&](const AppSection &section) { return section.id == id; });
}

bool SectionRegistry::registerSection(const QString &id, const QUrl &screen, const QUrl &sidebar)
{
    if (!hasSidebar(id) || entry(id))
        return false;
    m_entries.push_back({id, screen, sidebar, nullptr});
    ++m_revision;
    Q_EMIT sectionsChanged();
    Q_EMIT modelsChanged();
    return true;
}

void SectionRegistry::setModel(const QString &id, QObject *model)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &candidate) { return candidate.id == id; });
    if (found == m_entries.end() || found->model == model)
        return;
    found->model = model;
    ++m_revision;
    Q_EMIT modelsChanged();
}

std::vector<AppSection> SectionRegistry::availableSections() const
{
    std::vector<AppSection> sections;
    for (const AppSection &section : builtIn()) {
        if (entry(section.id) && (!m_permitted || m_permitted->contains(section.id)))
            sections.push_back(section);
    }
    return sections;
}

void SectionRegistry::setPermittedIDs(std::optional<QSet<QString>> ids)
{
    if (ids == m_permitted)
        return;
    m_permitted = std::move(ids);
    Q_EMIT sectionsChanged();
}

QVariantList SectionRegistry::availableSectionList() const
{
    QVariantList list;
    for (const AppSection &section : availableSections())
        list.append(sectionMap(section));
    return list;
}

QStringList SectionRegistry::availableIDs() const
{
    QStringList ids;
    for (const AppSection &section : availableSections())
        ids.append(section.id);
    return ids;
}

SectionRegistry::Screen SectionRegistry::screen(const QString &id) const
{
    const Entry *found = entry(id);
    if (!found)
        return Screen::Empty;
    return found->model ? Screen::SectionScreen : Screen::Loading;
}

SectionRegistry::Sidebar SectionRegistry::sidebar(const QString &id) const
{
    const Entry *found = entry(id);
    return found && found->model && !found->sidebar.isEmpty() ? Sidebar::SectionSidebar
                                                              : Sidebar::Nothing;
}

QString SectionRegistry::screenState(const QString &id) const
{
    switch (screen(id)) {
    case Screen::SectionScreen:
        return u"section"_s;
    case Screen::Loading:
        return u"loading"_s;
    case Screen::Empty:
        return u"empty"_s;
    }
    return u"empty"_s;
}

QString SectionRegistry::sidebarState(const QString &id) const
{
    return sidebar(id) == Sidebar::SectionSidebar ? u"section"_s : u"nothing"_s;
}

QUrl SectionRegistry::screenView(const QString &id) const
{
    const Entry *found = entry(id);
    return found ? found->screen : QUrl();
}

QUrl SectionRegistry::sidebarView(const QString &id) const
{
    const Entry *found = entry(id);
    return found ? found->sidebar : QUrl();
}

QObject *SectionRegistry::model(const QString &id) const
{
    const Entry *found = entry(id);
    return found ? found->model.data() : nullptr;
}

QVariantMap SectionRegistry::section(const QString &id) const
{
    for (const AppSection &section : builtIn()) {
        if (section.id == id)
            return sectionMap(section);
    }
    return {};
}

const SectionRegistry::Entry *SectionRegistry::entry(const QString &id) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const Entry &candidate) { return candidate.id == id; });
    return found == m_entries.cend() ? nullptr : &*found;
}

} // namespace velmorix::ui
