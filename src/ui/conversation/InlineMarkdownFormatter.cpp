#include "ui/conversation/InlineMarkdownFormatter.h"

#include "chat/markdown/InlineMarkdown.h"
#include "chat/markdown/LinkPolicy.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtQuick/QQuickTextDocument>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

InlineMarkdownFormatter::InlineMarkdownFormatter(QObject *parent)
    : QObject(parent), m_codeFamily(u"JetBrains Mono"_s)
{}

void InlineMarkdownFormatter::setTextDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    m_document = document;
    format();
    Q_EMIT textDocumentChanged();
}

void InlineMarkdownFormatter::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    format();
    Q_EMIT sourceChanged();
}

void InlineMarkdownFormatter::setCodeBackground(const QColor &color)
{
    if (m_codeBackground == color)
        return;
    m_codeBackground = color;
    format();
    Q_EMIT codeBackgroundChanged();
}

void InlineMarkdownFormatter::setLinkColor(const QColor &color)
{
    if (m_linkColor == color)
        return;
    m_linkColor = color;
    format();
    Q_EMIT linkColorChanged();
}

void InlineMarkdownFormatter::setCodeFamily(const QString &family)
{
    if (m_codeFamily == family)
        return;
    m_codeFamily = family;
    format();
    Q_EMIT codeFamilyChanged();
}

void InlineMarkdownFormatter::setLineSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_lineSpacing, spacing))
        return;
    m_lineSpacing = spacing;
    format();
    Q_EMIT lineSpacingChanged();
}

void InlineMarkdownFormatter::setLiteral(bool literal)
{
    if (m_literal == literal)
        return;
    m_literal = literal;
    format();
    Q_EMIT literalChanged();
}

void InlineMarkdownFormatter::activateLink(const QString &link)
{
    if (const std::optional<QUrl> url = chat::LinkPolicy::openableLink(link))
        Q_EMIT linkActivated(*url);
}

void InlineMarkdownFormatter::classBegin()
{
    m_complete = false;
}

void InlineMarkdownFormatter::componentComplete()
{
    m_complete = true;
    format();
}

void InlineMarkdownFormatter::format()
{
    QTextDocument *document = m_document ? m_document->textDocument() : nullptr;
    if (!document || !m_complete)
        return;
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    if (m_lineSpacing > 0)
        block.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    cursor.setCharFormat({});
    if (m_literal) {
        cursor.insertText(m_source);
        cursor.endEditBlock();
        return;
    }
    for (const chat::InlineMarkdown::Run &run : chat::InlineMarkdown::parse(m_source)) {
        QTextCharFormat format;
        if (run.strong)
            format.setFontWeight(QFont::Bold);
        if (run.emphasis)
            format.setFontItalic(true);
        if (run.strikethrough)
            format.setFontStrikeOut(true);
        if (run.code)
            formatCode(format);
        if (run.link) {
            format.setForeground(m_linkColor);
            format.setAnchor(true);
            format.setAnchorHref(run.link->toString(QUrl::FullyEncoded));
        }
        // Inserted as text: a line break starts a new block of the same format, markup stays
        // characters.
        cursor.insertText(run.text, format);
    }
    cursor.endEditBlock();
}

void InlineMarkdownFormatter::formatCode(QTextCharFormat &format) const
{
    QFont font(m_codeFamily);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(codePixelSize);
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setBackground(m_codeBackground);
}

} // namespace velmorix::ui
