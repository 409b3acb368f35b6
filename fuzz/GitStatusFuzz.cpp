#include "fuzz/FuzzRequire.h"
#include "local/exec/GitDiff.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as git's status output and as a file header: reading never crashes, every changed
// file has one of the three statuses and a path, and header paths come in ones or twos.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmorix::local;
    using velmorix::require;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const GitDiff::ChangedFile &file : GitDiff::parseStatus(text)) {
        require(file.status == QLatin1String("added") || file.status == QLatin1String("deleted") ||
                file.status == QLatin1String("modified"));
        require(!file.path.isEmpty());
    }
    const QString line = QStringLiteral("diff --git ") + text.section(QChar(u'\n'), 0, 0);
    if (const auto paths = GitDiff::headerPaths(line))
        require(paths->size() == 1 || paths->size() == 2);
    GitDiff::unquote(text);
    GitDiff::isClutter(text);
    GitDiff::isValidBase(text);
    GitDiff::filterOverrides(text);
    return 0;
}
