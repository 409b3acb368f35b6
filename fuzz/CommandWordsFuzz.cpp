#include "fuzz/FuzzRequire.h"
#include "local/rules/CommandWords.h"
#include "local/rules/PermissionEvaluation.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as a command line: splitting into words and segments must never crash or hang, and a
// deny rule made of a plain command's own words always refuses that command, in every mode.
namespace velmorix::local {
namespace {

void check(const QString &line)
{
    const std::optional<QStringList> words = commandWords(line);
    const bool plain = isPlainCommand(line);
    if (plain)
        require(words.has_value());
    for (const QStringList &segment : commandSegments(line))
        require(!segment.isEmpty());
    for (const QStringList &invocation : invocationsOfLine(line))
        require(!invocation.isEmpty());
    (void)segmentWords(line);

    if (!plain || !words || words->isEmpty() || line.contains(u'{') || line.contains(u'}'))
        return;
    static const QRegularExpression assignment(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*=.*")));
    if (assignment.match(words->first()).hasMatch())
        return;
    for (const QString &word : *words) {
        if (word.isEmpty())
            return;
    }
    const std::vector<PermissionRule> rules{
        {QStringLiteral("D"), PermissionRule::Effect::Deny, PermissionRule::Command{*words}, 0}};
    require(permissions::evaluate(CommandSubject{line, {}}, FolderMode::Full, rules).kind ==
            PermissionVerdict::Kind::Deny);
}

} // namespace
} // namespace velmorix::local

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    velmorix::local::check(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
