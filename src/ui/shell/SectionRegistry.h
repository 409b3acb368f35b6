#pragma once

#include "ui/shell/AppSection.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velmorix::ui {

// The sections the main window can host, by id: each section's subsystem registers its screen
// and sidebar views when it lands, and its model once the session has made it. Only registered
// sections are offered, so the rail never leads to a screen that would load forever.
class SectionRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // {id, title, systemImage} of each registered section, in the built-in order.
    Q_PROPERTY(QVariantList availableSections READ availableSectionList NOTIFY sectionsChanged)
    Q_PROPERTY(QStringList availableIDs READ availableIDs NOTIFY sectionsChanged)
    // Raised by every change of sections or models, for bindings over the invokables below.
    Q_PROPERTY(int revision READ revision NOTIFY modelsChanged)

public:
    // What the detail column shows for a section.
    enum class Screen { SectionScreen, Loading, Empty };
    // What the sidebar column shows for a section.
    enum class Sidebar { SectionSidebar, Nothing };

    explicit SectionRegistry(QObject *parent = nullptr);

    // The sections of the program, in the rail's order.
    static const std::vector<AppSection> &builtIn();
    // The sections with a sidebar column of their own.
    static bool hasSidebar(const QString &id);

    // A section's views, as QML files; the id must be one of the built-in ones.
    Q_INVOKABLE bool registerSection(const QString &id, const QUrl &screen, const QUrl &sidebar);
    // The section's model; null while the session has none.
    Q_INVOKABLE void setModel(const QString &id, QObject *model);

    // The sections the signed-in user may see (by the organisation's features and the role);
    // every section until the owner says otherwise.
    void setPermittedIDs(std::optional<QSet<QString>> ids);
    // The registered sections the user may see, in the built-in order.
    std::vector<AppSection> availableSections() const;
    QVariantList availableSectionList() const;
    QStringList availableIDs() const;
    int revision() const { return m_revision; }
    Screen screen(const QString &id) const;
    Sidebar sidebar(const QString &id) const;

    // For the hosts: "section", "loading" or "empty"; "section" or "nothing".
    Q_INVOKABLE QString screenState(const QString &id) const;
    Q_INVOKABLE QString sidebarState(const QString &id) const;
    Q_INVOKABLE QUrl screenView(const QString &id) const;
    Q_INVOKABLE QUrl sidebarView(const QString &id) const;
    Q_INVOKABLE QObject *model(const QString &id) const;
    Q_INVOKABLE bool sectionHasSidebar(const QString &id) const { return hasSidebar(id); }
    // The built-in section of `id` as {id, title, systemImage}; empty for an unknown id.
    Q_INVOKABLE QVariantMap section(const QString &id) const;

Q_SIGNALS:
    void sectionsChanged();
    void modelsChanged();

private:
    struct Entry
    {
        QString id;
        QUrl screen;
        QUrl sidebar;
        QPointer<QObject> model;
    };

    const Entry *entry(const QString &id) const;

    std::vector<Entry> m_entries;
    std::optional<QSet<QString>> m_permitted;
    int m_revision = 0;
};

} // namespace velmorix::ui
