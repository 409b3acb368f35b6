#pragma once

#include <QtCore/QDir>
#include <QtCore/QSize>
#include <QtCore/QStringList>

namespace velmorix {

// One picture of a gallery: QML over the page, at a fixed size, or at its own plus a margin
// when `size` is empty.
struct GalleryScreen
{
    const char *name;
    QSize size;
    const char *qml;
};

// Renders gallery screens of QML modules to PNG files under the offscreen platform, drawn still
// (reduced motion) on the page of each look: the window's background, or the glass backdrop
// with the translucent content colour over it.
class GalleryRenderer
{
public:
    // The screens import QtQuick, Velmorix.Design and `modules`; pictures go to `folder`.
    GalleryRenderer(const QStringList &modules, const QDir &folder);

    // Renders the screen under light, dark and glass into "<name>-<look>.png"; a screen that
    // warns, or draws nothing but the page, fails the test.
    void render(const GalleryScreen &screen) const;

private:
    QStringList m_imports;
    QDir m_folder;
};

} // namespace velmorix
