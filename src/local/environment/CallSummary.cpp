#include "local/environment/CallSummary.h"

#include "core/json/JSONValue.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace velmorix::local::callSummary {

namespace {

constexpr qsizetype longestSummary = 300;

} // namespace

const QStringList &chatCommandActions()
{
    static const QStringList actions{u"exec"_s, u"tree"_s,  u"read_file"_s, u"write_file"_s,
                                     u"diff"_s, u"usage"_s, u"stop"_s};
    return actions;
}

QString summary(const QString &action, const JSONValue &arguments)
{
    static const QHash<QString, QString> member{{u"exec"_s, u"cmd"_s},
                                                {u"read_file"_s, u"path"_s},
                                                {u"write_file"_s, u"path"_s},
                                                {u"tree"_s, u"path"_s},
                                                {u"diff"_s, u"base"_s}};
    static const QHash<QString, QString> fixed{{u"screen_apps"_s, u"список программ и окон"_s},
                                               {u"screen_describe"_s, u"описание окна"_s},
                                               {u"screen_snapshot"_s, u"снимок окна"_s},
                                               {u"screen_command"_s, u"команда программе"_s},
                                               {u"screen_press"_s, u"действие с элементом окна"_s},
                                               {u"screen_set_text"_s, u"ввод текста в поле"_s},
                                               {u"screen_pointer"_s, u"действие мышью"_s},
                                               {u"screen_keys"_s, u"нажатие клавиш"_s}};
    QString text;
    if (const auto name = member.constFind(action); name != member.cend())
        text = arguments[*name].stringValue().value_or(QString());
    else
        text = fixed.value(action);
    // Counted in Unicode scalars, so a cut never splits a character's two halves.
    const QList<uint> scalars = text.toUcs4();
    if (scalars.size() > longestSummary)
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()),
                                 longestSummary) +
               u'…';
    return text;
}

std::optional<QString> exitDetail(const JSONValue &result)
{
    const std::optional<std::int64_t> code = result[u"exit_code"].intValue();
    if (!code || *code == 0)
        return std::nullopt;
    if (result[u"timed_out"].boolValue().value_or(false))
        return u"остановлена по таймауту"_s;
    return u"код выхода "_s + QString::number(*code);
}

} // namespace velmorix::local::callSummary
