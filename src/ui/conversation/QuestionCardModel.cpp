#include "ui/conversation/QuestionCardModel.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

std::optional<PendingQuestion> questionIn(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<PendingQuestion>())
        return std::nullopt;
    return value.value<PendingQuestion>();
}

} // namespace

QuestionCardModel::QuestionCardModel(QObject *parent) : QObject(parent) {}

QuestionCardModel::~QuestionCardModel() = default;

QVariant QuestionCardModel::question() const
{
    return m_question ? QVariant::fromValue(*m_question) : QVariant();
}

void QuestionCardModel::setQuestion(const QVariant &value)
{
    std::optional<PendingQuestion> next = questionIn(value);
    if (next == m_question)
        return;
    m_question = std::move(next);
    m_rows.update(m_question ? rowsOf(*m_question) : std::vector<QuestionRows::Row>());
    Q_EMIT questionChanged();
}

QString QuestionCardModel::header() const
{
    if (!m_question)
        return {};
    const PendingQuestion::Kind &kind = m_question->kind;
    if (kind.is<PendingQuestion::Kind::Question>())
        return u"Агент ждёт ответа"_s;
    if (kind.is<PendingQuestion::Kind::File>())
        return m_question->prompt;
    return std::get<PendingQuestion::Kind::Model>(kind.value).media == MediaItem::Kind::Video
               ? u"Выберите модель для видео"_s
               : u"Выберите модель для изображения"_s;
}

QString QuestionCardModel::hint() const
{
    if (!m_question)
        return {};
    const PendingQuestion::Kind &kind = m_question->kind;
    if (kind.is<PendingQuestion::Kind::Question>()) {
        return m_question->allowsFreeText ? u"Или ответьте своими словами в поле ниже."_s
                                          : u"Выберите один из вариантов."_s;
    }
    if (kind.is<PendingQuestion::Kind::File>())
        return u"Приложите один файл и отправьте его без текста."_s;
    if (m_question->choices.empty())
        return u"Нет доступных моделей. Остановите ответ и попробуйте позже."_s;
    return {};
}

bool QuestionCardModel::hasFileActions() const
{
    return m_question && m_question->kind.is<PendingQuestion::Kind::File>();
}

QString QuestionCardModel::attachTitle() const
{
    if (!m_question)
        return {};
    return m_question->choices.empty() ? u"Приложить файл"_s : u"Загрузить другое"_s;
}

bool QuestionCardModel::canSkip() const
{
    return hasFileActions() && m_question->skip.has_value();
}

QString QuestionCardModel::skipTitle() const
{
    return canSkip() ? m_question->skip->title : QString();
}

QString QuestionCardModel::skipAnswer() const
{
    return canSkip() ? m_question->skip->value : QString();
}

std::vector<QuestionRows::Row> QuestionCardModel::rowsOf(const PendingQuestion &question)
{
    std::vector<QuestionRows::Row> rows;
    for (const QString &option : question.options)
        rows.push_back(QuestionRows::Row{
            u"option:"_s + option, option, std::nullopt, std::nullopt, {}, option});
    const bool models = question.kind.is<PendingQuestion::Kind::Model>();
    for (const PendingQuestion::Choice &choice : question.choices) {
        rows.push_back(QuestionRows::Row{u"choice:"_s + choice.value, choice.title, choice.detail,
                                         choice.preview, models ? choice.value : QString(),
                                         choice.value});
    }
    return rows;
}

} // namespace velmorix::ui
