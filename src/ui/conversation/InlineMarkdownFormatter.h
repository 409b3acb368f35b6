#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtQml/QQmlParserStatus>
#include <QtQmlIntegration/qqmlintegration.h>
// Complete here: the generated type registrations keep the item behind a QPointer.
#include <QtQuick/QQuickTextDocument>

class QTextCharFormat;

namespace velmorix::ui {

// Writes the inline Markdown of one heading, paragraph or table cell into the document of a
// read-only text item as character formats: strong, emphasis and strikethrough through the
// font, code spans in the monospaced face at 14 px on `codeBackground`, links in `linkColor`
// with their target as the anchor. Nothing is parsed as HTML and nothing is loaded: the runs go
// in as plain text, so markup and images in a reply show as the characters they are.
//
//     TextEdit { id: edit; readOnly: true; textFormat: TextEdit.PlainText
//                onLinkActivated: (link) => formatter.activateLink(link) }
//     InlineMarkdownFormatter { id: formatter; textDocument: edit.textDocument; source: model.text
//                               onLinkActivated: (url) => presenter.openLink(url) }
//
// The item's `text` must stay unbound: the formatter owns its document's contents.
class InlineMarkdownFormatter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY
                   textDocumentChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor codeBackground READ codeBackground WRITE setCodeBackground NOTIFY
                   codeBackgroundChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QString codeFamily READ codeFamily WRITE setCodeFamily NOTIFY codeFamilyChanged)
    // Extra space between lines (pixels).
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    // The source is written as it is, one plain run (code, a person's own message).
    Q_PROPERTY(bool literal READ literal WRITE setLiteral NOTIFY literalChanged)

public:
    // The design's 13.5: Qt lays text out at whole pixels, and rounds that to 14 itself.
    static constexpr int codePixelSize = 14;

    explicit InlineMarkdownFormatter(QObject *parent = nullptr);

    QQuickTextDocument *textDocument() const { return m_document; }
    void setTextDocument(QQuickTextDocument *document);
    const QString &source() const { return m_source; }
    void setSource(const QString &source);
    const QColor &codeBackground() const { return m_codeBackground; }
    void setCodeBackground(const QColor &color);
    const QColor &linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    const QString &codeFamily() const { return m_codeFamily; }
    void setCodeFamily(const QString &family);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    bool literal() const { return m_literal; }
    void setLiteral(bool literal);

    // A click on an anchor of the item: passed on as linkActivated only when it is a link that
    // may open.
    Q_INVOKABLE void activateLink(const QString &link);

    // Made by QML: the document is written once all properties are set.
    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void textDocumentChanged();
    void sourceChanged();
    void codeBackgroundChanged();
    void linkColorChanged();
    void codeFamilyChanged();
    void lineSpacingChanged();
    void literalChanged();
    void linkActivated(const QUrl &url);

private:
    void format();
    void formatCode(QTextCharFormat &format) const;

    QPointer<QQuickTextDocument> m_document;
    QString m_source;
    QColor m_codeBackground;
    QColor m_linkColor;
    QString m_codeFamily;
    qreal m_lineSpacing = 0;
    bool m_literal = false;
    bool m_complete = true;
};

} // namespace velmorix::ui
