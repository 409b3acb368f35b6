#include "local/exec/GitDiff.h"

#include "local/exec/ScalarText.h"
#include "local/rules/SecretFiles.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace velmorix::local::GitDiff {

using namespace Qt::StringLiterals;

const QStringList statusArguments = {
    u"status"_s,       u"--porcelain"_s,           u"-z"_s,
    u"--no-renames"_s, u"--untracked-files=all"_s, u"--ignore-submodules=all"_s};
const QStringList diffOptions = {u"--no-color"_s,      u"--src-prefix=a/"_s,
                                 u"--dst-prefix=b/"_s, u"--no-ext-diff"_s,
                                 u"--no-textconv"_s,   u"--ignore-submodules=all"_s};
const QStringList configOptions = {
    u"-c"_s, u"core.quotePath=false"_s,     u"-c"_s, u"core.fsmonitor=false"_s,
    u"-c"_s, u"core.hooksPath=/dev/null"_s, u"-c"_s, u"diff.external="_s,
    u"-c"_s, u"submodule.recurse=false"_s,  u"-c"_s, u"core.pager=cat"_s};
const QStringList clutterFolders = {u"__pycache__"_s, u".pytest_cache"_s, u".mypy_cache"_s,
                                    u".ruff_cache"_s, u".venv"_s,         u"venv"_s,
                                    u"node_modules"_s};
const QStringList sectionMarkers = {u"rename from "_s, u"rename to "_s, u"copy from "_s,
                                    u"copy to "_s};

QStringList filterOverrides(const QString &configOutput)
{
    static const QRegularExpression key(u"^filter\\.(.+)\\.[A-Za-z]+$"_s);
    QSet<QString> seen;
    QStringList options;
    for (const QString &record : configOutput.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        const QString name = record.section(u'\n', 0, 0);
        const QRegularExpressionMatch match = key.match(name);
        if (!match.hasMatch())
            continue;
        const QString driver = match.captured(1);
        if (seen.contains(driver))
            continue;
        seen.insert(driver);
        // An empty command means no filter at all.
        for (const QString &part : {u"clean"_s, u"smudge"_s, u"process"_s})
            options << u"-c"_s << u"filter."_s + driver + u'.' + part + u'=';
        options << u"-c"_s << u"filter."_s + driver + u".required=false"_s;
    }
    return options;
}

bool isValidBase(const QString &base)
{
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9._/~^-]{1,120}"_s));
    return allowed.match(base).hasMatch() && !base.startsWith(u'-');
}

std::vector<ChangedFile> parseStatus(const QString &output)
{
    std::vector<ChangedFile> files;
    const QStringList records = output.split(QChar(u'\0'));
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QString &record = records[index];
        if (ScalarText::count(record) < 4)
            continue;
        const QString code = ScalarText::first(record, 2);
        const QString path = ScalarText::slice(record, 3, record.size());
        if ((code.contains(u'R') || code.contains(u'C')) && index + 1 < records.size())
            ++index;
        const QString trimmed = code.trimmed();
        const QString status = trimmed == "A"_L1 || trimmed == "??"_L1 ? u"added"_s
                               : code.contains(u'D')                   ? u"deleted"_s
                                                                       : u"modified"_s;
        files.push_back({path, status});
    }
    return files;
}

bool isClutter(const QString &path)
{
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return false;
    for (qsizetype index = 0; index + 1 < names.size(); ++index) {
        if (clutterFolders.contains(names[index]) || names[index].endsWith(u".egg-info"_s))
            return true;
    }
    return names.last() == ".DS_Store"_L1 || names.last().endsWith(u".pyc"_s);
}

QString unquote(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return text;
    const QByteArray bytes = text.sliced(1, text.size() - 2).toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const char c = bytes[index];
        if (c != '\\' || index + 1 >= bytes.size()) {
            out.append(c);
            continue;
        }
        const char next = bytes[index + 1];
        if (index + 3 < bytes.size() && octal(next) && octal(bytes[index + 2]) &&
            octal(bytes[index + 3])) {
            const int value =
                (next - '0') * 64 + (bytes[index + 2] - '0') * 8 + (bytes[index + 3] - '0');
            if (value <= 255) {
                out.append(static_cast<char>(value));
                index += 3;
                continue;
            }
        }
        out.append(next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next);
        ++index;
    }
    return ScalarText::decode(out);
}

QStringList splitQuotedPaths(const QString &rest)
{
    QStringList tokens;
    qsizetype at = 0;
    while (at < rest.size()) {
        qsizetype end = 0;
        if (rest[at] == u'"') {
            qsizetype close = -1;
            for (qsizetype index = at + 1; index < rest.size(); ++index) {
                if (rest[index] == u'\\') {
                    ++index;
                    continue;
                }
                if (rest[index] == u'"') {
                    close = index;
                    break;
                }
            }
            if (close < 0)
                return {};
            end = close + 1;
            tokens.append(unquote(rest.sliced(at, end - at)));
        } else {
            const qsizetype spaceQuote = rest.indexOf(u" \""_s, at);
            end = tokens.isEmpty() && spaceQuote >= 0 ? spaceQuote : rest.size();
            tokens.append(rest.sliced(at, end - at));
        }
        at = end;
        if (at < rest.size() && rest[at] == u' ')
            ++at;
    }
    return tokens;
}

std::optional<QStringList> headerPaths(const QString &line)
{
    static const QString header = u"diff --git "_s;
    if (!line.startsWith(header))
        return std::nullopt;
    const QString rest = line.sliced(header.size());
    if (rest.startsWith(u'"') || rest.endsWith(u'"')) {
        const QStringList paths = splitQuotedPaths(rest);
        if (paths.size() == 2 && paths[0].startsWith(u"a/"_s) && paths[1].startsWith(u"b/"_s))
            return QStringList{paths[0].sliced(2), paths[1].sliced(2)};
        return std::nullopt;
    }
    const QList<uint> scalars = rest.toUcs4();
    const qsizetype n = scalars.size();
    if (n <= 4 || n % 2 == 0)
        return std::nullopt;
    const qsizetype end = (n - 5) / 2 + 2;
    const QString path =
        QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + 2, end - 2);
    if (rest != u"a/"_s + path + u" b/"_s + path)
        return std::nullopt;
    return QStringList{path};
}

QString filter(const QByteArray &diff, const IgnoreRules &rules)
{
    const auto visible = [&rules](const QString &path) {
        return !rules.hides(path, false) && !SecretFiles::isSecretPath(path);
    };
    QByteArray output;
    QByteArray section;
    bool keep = true;
    const auto close = [&] {
        // A key pasted into an ordinary file must not leave either; judged on the text as the
        // agent would get it.
        if (keep && !SecretFiles::containsPrivateKey(ScalarText::decode(section).toUtf8()))
            output.append(section);
        section.clear();
    };
    qsizetype at = 0;
    while (at < diff.size()) {
        const qsizetype feed = diff.indexOf('\n', at);
        const qsizetype end = feed < 0 ? diff.size() : feed + 1;
        const QByteArrayView line(diff.constData() + at, end - at);
        at = end;
        const QByteArrayView bare = line.endsWith('\n') ? line.chopped(1) : line;
        if (line.startsWith("diff --git ")) {
            close();
            const auto paths = headerPaths(ScalarText::decode(bare));
            keep = paths && std::all_of(paths->cbegin(), paths->cend(), visible);
        } else if (keep) {
            for (const QString &marker : sectionMarkers) {
                if (line.startsWith(marker.toLatin1()) &&
                    !visible(unquote(ScalarText::decode(bare.sliced(marker.size()))))) {
                    keep = false;
                    break;
                }
            }
        }
        section.append(line);
    }
    close();
    return ScalarText::decode(output);
}

} // namespace velmorix::local::GitDiff
