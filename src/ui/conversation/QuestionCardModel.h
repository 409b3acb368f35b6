#pragma once

#include "ui/conversation/PendingQuestion.h"
#include "ui/conversation/QuestionRows.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velmorix::ui {

// What the question card shows of a paused turn's question (a PendingQuestion in a QVariant):
// its header, hint and file actions, and its answer rows, options before choices. Each row
// answers with `answer`: an option's own text, a choice's value, never a choice's title. Rows
// are keyed by option text and choice value, so a rebuilt question keeps the rows it shares.
class QuestionCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString header READ header NOTIFY questionChanged)
    // Empty when there is none.
    Q_PROPERTY(QString hint READ hint NOTIFY questionChanged)
    // The attach button (and the skip button, when there is a skip) of a file request.
    Q_PROPERTY(bool fileActions READ hasFileActions NOTIFY questionChanged)
    Q_PROPERTY(QString attachTitle READ attachTitle NOTIFY questionChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY questionChanged)
    Q_PROPERTY(QString skipTitle READ skipTitle NOTIFY questionChanged)
    Q_PROPERTY(QString skipAnswer READ skipAnswer NOTIFY questionChanged)
    // A QuestionRows list model; a QObject for QML, which needs no more of it.
    Q_PROPERTY(QObject *rows READ rowsObject CONSTANT)

public:
    explicit QuestionCardModel(QObject *parent = nullptr);
    ~QuestionCardModel() override;

    QVariant question() const;
    void setQuestion(const QVariant &question);
    QString header() const;
    QString hint() const;
    bool hasFileActions() const;
    QString attachTitle() const;
    bool canSkip() const;
    QString skipTitle() const;
    QString skipAnswer() const;
    const QuestionRows &rows() const { return m_rows; }

Q_SIGNALS:
    void questionChanged();

private:
    static std::vector<QuestionRows::Row> rowsOf(const PendingQuestion &question);
    QObject *rowsObject() { return &m_rows; }

    std::optional<PendingQuestion> m_question;
    QuestionRows m_rows;
};

} // namespace velmorix::ui
