#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::design {

// The one table that turns a symbol name ("chevron.right", "doc.text") into a vendored icon
// file: icons/symbols.tsv, one "name<TAB>outline/file.svg" line per symbol.
class SymbolTable
{
public:
    // The table built into the program (read from its resources on first use).
    static const SymbolTable &builtIn();
    // Lines that are empty or start with '#' are skipped; a malformed line is dropped.
    static SymbolTable parse(QByteArrayView text);

    // The resource path of the symbol's SVG file; nothing for an unknown name.
    std::optional<QString> resourcePath(const QString &name) const;
    QStringList names() const;

private:
    QHash<QString, QString> m_files;
};

} // namespace velmorix::design
