#include "design/SymbolTable.h"

#include <QtCore/QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

const QString iconFolder = u":/velmorix/design/icons/"_s;

} // namespace

const SymbolTable &SymbolTable::builtIn()
{
    static const SymbolTable table = [] {
        QFile file(iconFolder + u"symbols.tsv"_s);
        if (!file.open(QIODevice::ReadOnly))
            return SymbolTable();
        return parse(file.readAll());
    }();
    return table;
}

SymbolTable SymbolTable::parse(QByteArrayView text)
{
    SymbolTable table;
    const QString all = QString::fromUtf8(text);
    for (const QStringView line : QStringView(all).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const auto fields = trimmed.split(u'\t', Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        table.m_files.insert(fields[0].trimmed().toString(), fields[1].trimmed().toString());
    }
    return table;
}

std::optional<QString> SymbolTable::resourcePath(const QString &name) const
{
    const auto it = m_files.constFind(name);
    if (it == m_files.constEnd())
        return std::nullopt;
    return iconFolder + *it;
}

QStringList SymbolTable::names() const
{
    QStringList all = m_files.keys();
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace velmorix::design
