#include "fuzz/FuzzRequire.h"
#include "local/exec/GitDiff.h"
#include "local/rules/SecretFiles.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as a diff text: the filter never crashes, never adds anything (its output is a
// selection of the input's lines, so it is never longer), and what it keeps holds no private key
// in any section and no section of a ".env" file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmorix::local;
    using velmorix::require;
    static const IgnoreRules rules = IgnoreRules::parse(u"hidden/\n*.log\n");
    const QByteArray diff(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString kept = GitDiff::filter(diff, rules);
    const QByteArray bytes = kept.toUtf8();
    require(kept.size() <= QString::fromUtf8(diff).size());
    QByteArray section;
    const auto check = [&section] {
        require(!SecretFiles::containsPrivateKey(section));
        require(!section.startsWith("diff --git a/.env b/.env\n"));
        section.clear();
    };
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("diff --git "))
            check();
        section.append(line + '\n');
    }
    check();
    return 0;
}
