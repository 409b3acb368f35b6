#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix {
struct FeatureAccess;
} // namespace velmorix

namespace velmorix::ui {

// One section of the main window as the rail lists it.
struct AppSection
{
    QString id;
    QString title;
    QString systemImage;

    static const AppSection &agents();
    static const AppSection &projects();
    static const AppSection &transcriber();
    static const AppSection &knowledge();
    static const AppSection &customization();
    static const AppSection &controlPanel();

    // Every section the program defines, in the rail's order.
    static const std::vector<AppSection> &all();
    // The sections the program shows at all; the control panel is not among them.
    static const QSet<QString> &enabledIDs();

    // The sections of `all()` that are enabled and that the organisation's feature decisions and
    // the user's role let through, in the rail's order. An absent decision shows the agents and
    // the transcriber; the control panel is for the two administrator roles only.
    static std::vector<AppSection> visible(const FeatureAccess &access,
                                           const std::optional<QString> &role,
                                           const QSet<QString> &enabledIDs);

    // The first of `sections` with exactly this id.
    static std::optional<AppSection> find(const std::vector<AppSection> &sections,
                                          const QString &id);

    friend bool operator==(const AppSection &, const AppSection &) = default;
};

inline size_t qHash(const AppSection &section, size_t seed = 0)
{
    return qHashMulti(seed, section.id, section.title, section.systemImage);
}

} // namespace velmorix::ui
