#include "fuzz/FuzzRequire.h"
#include "local/rules/PermissionEvaluation.h"
#include "local/support/IgnoreRules.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as an ignore file and a path: parsing and matching must never crash or hang, the
// parsed patterns keep their invariants, and the rule text remembered for a path always matches
// that very path.
namespace velmorix::local {
namespace {

void checkPatterns(const IgnoreRules &rules)
{
    for (const IgnoreRules::Pattern &pattern : rules.patterns()) {
        require(!pattern.segments.empty());
        for (std::size_t i = 1; i < pattern.segments.size(); ++i)
            require(!(pattern.segments[i].anyDepth && pattern.segments[i - 1].anyDepth));
        for (const IgnoreRules::Segment &segment : pattern.segments) {
            for (std::size_t i = 1; i < segment.globs.size(); ++i)
                require(!(segment.globs[i].kind == IgnoreRules::Glob::Kind::AnyRun &&
                          segment.globs[i - 1].kind == IgnoreRules::Glob::Kind::AnyRun));
        }
    }
}

void check(const QString &rulesText, const QString &path)
{
    const IgnoreRules rules = IgnoreRules::parse(rulesText);
    checkPatterns(rules);
    (void)rules.hides(path, false);
    (void)rules.hides(path, true);
    require(!rules.hides(QString(), true));

    // A path as the engine passes it: names joined with "/", none empty.
    if (path.isEmpty() || path.startsWith(u'/') || path.endsWith(u'/') ||
        path.contains(QStringLiteral("//")))
        return;
    if (const std::optional<QString> pattern = permissions::pathRulePattern(path)) {
        const IgnoreRules remembered = IgnoreRules::parse(*pattern);
        require(remembered.patterns().size() == 1);
        require(remembered.hides(path, false));
    }
}

} // namespace
} // namespace velmorix::local

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first NUL byte separates the rules from the path.
    const auto *bytes = reinterpret_cast<const char *>(data);
    std::size_t split = 0;
    while (split < size && bytes[split] != '\0')
        ++split;
    const QString rules = QString::fromUtf8(bytes, qsizetype(split));
    const QString path =
        split < size ? QString::fromUtf8(bytes + split + 1, qsizetype(size - split - 1)) : rules;
    velmorix::local::check(rules, path);
    return 0;
}
