#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace velmorix {

// Creates every QML file of the module `uri` (as found in its resources, where there must be
// `qmlFileCount` of them) and each of `itemTypes` (its C++ types that stand alone) with no
// properties set, under light, dark and glass, and shows and renders each item: none may warn.
void expectModuleLoads(const QString &uri, qsizetype qmlFileCount, const QStringList &itemTypes);

} // namespace velmorix
