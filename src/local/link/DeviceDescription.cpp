#include "local/link/DeviceDescription.h"

#include "core/json/JSONValue.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

// Small system files only: a value from a larger one is not worth the read.
constexpr qint64 largestSystemFile = 64 * 1024;

QString readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(largestSystemFile));
}

// A value of a KEY=VALUE file in shell quoting, as machine-info and os-release are written.
QString assignedValue(const QString &text, QStringView key)
{
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (!trimmed.startsWith(key) || trimmed.size() <= key.size() || trimmed[key.size()] != u'=')
            continue;
        QStringView value = trimmed.sliced(key.size() + 1);
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        QString unescaped;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            unescaped.append(value[i]);
        }
        return unescaped.trimmed();
    }
    return {};
}

} // namespace

DeviceDescription DeviceDescription::current(const QString &appVersion)
{
    return current(appVersion, u"/"_s);
}

DeviceDescription DeviceDescription::current(const QString &appVersion, const QString &root)
{
    const QDir system(root);
    DeviceDescription description;
    description.name =
        assignedValue(readSmallFile(system.filePath(u"etc/machine-info"_s)), u"PRETTY_HOSTNAME");
    if (description.name.isEmpty())
        description.name = QSysInfo::machineHostName();
    description.model =
        readSmallFile(system.filePath(u"sys/class/dmi/id/product_name"_s)).trimmed();
    if (description.model.isEmpty())
        description.model = u"Linux"_s;
    QString release = readSmallFile(system.filePath(u"etc/os-release"_s));
    if (release.isEmpty())
        release = readSmallFile(system.filePath(u"usr/lib/os-release"_s));
    description.osVersion = assignedValue(release, u"VERSION_ID");
    if (description.osVersion.isEmpty())
        description.osVersion = QSysInfo::kernelVersion();
    description.appVersion = appVersion;
    description.capabilities = {u"files"_s, u"commands"_s};
    return description;
}

JSONValue DeviceDescription::toJSON() const
{
    JSONValue::Array words;
    for (const QString &capability : capabilities)
        words.emplace_back(capability);
    return JSONValue::object({{u"name", name},
                              {u"model", model},
                              {u"os_version", osVersion},
                              {u"app_version", appVersion},
                              {u"capabilities", JSONValue(std::move(words))}});
}

std::optional<DeviceDescription> DeviceDescription::fromJSON(const JSONValue &value)
{
    const std::optional<QString> name = value[u"name"].stringValue();
    const std::optional<QString> model = value[u"model"].stringValue();
    const std::optional<QString> osVersion = value[u"os_version"].stringValue();
    const std::optional<QString> appVersion = value[u"app_version"].stringValue();
    const JSONValue::Array *words = value[u"capabilities"].arrayValue();
    if (!name || !model || !osVersion || !appVersion || words == nullptr)
        return std::nullopt;
    DeviceDescription description{*name, *model, *osVersion, *appVersion, {}};
    for (const JSONValue &word : *words) {
        const std::optional<QString> text = word.stringValue();
        if (!text)
            return std::nullopt;
        description.capabilities.append(*text);
    }
    return description;
}

} // namespace velmorix::local
