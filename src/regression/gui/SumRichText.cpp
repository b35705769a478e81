/*
 * Writes classified summary lines into a rich edit and measures text in the scheme's screen fonts.
 * RenderSumLines replaces the edit's contents: it builds the character formats once, then gives
 * each line that is not skipped its own paragraph. IndentSumParagraphs has to run after it, since
 * it formats the paragraphs present at that moment and clearing the edit discards them.
 */
#include "regression/gui/SumRichText.h"

#include "numeric/gui/FontsGui.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/SumPrintLayout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace qel {

int RenderSumLines(QTextEdit* edit, const QStringList& lines, const SummaryDesignScheme& scheme, int Mode,
    bool leadingSpacer)
{
    const bool screen = Mode == 1;
    const bool black = !screen && scheme.BlackText;
    const int textSize = screen ? scheme.TextSize : scheme.PTextSize;
    QTextCharFormat text;
    text.setFont(SchemeFont(scheme.TextFont, textSize, scheme.TextStyle));
    text.setForeground(black ? QColor(Qt::black) : ToQColor(scheme.TextColor));
    QTextCharFormat bold = text;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat head;
    head.setFont(SchemeFont(scheme.HeadFont, screen ? scheme.HeadSize : scheme.PHeadSize, scheme.HeadStyle));
    head.setForeground(black ? QColor(Qt::black) : ToQColor(scheme.HeadColor));
    QTextCharFormat spacer = text;
    // Half the text size by integer division, so 9 gives 4; the floor of 1 keeps a text size of 1
    // from giving a size of 0.
    spacer.setFontPointSize(qMax(1, textSize / 2));

    edit->setEnabled(true);
    edit->clear();
    QTextDocument* doc = edit->document();
    doc->setDefaultFont(text.font());
    QTextCursor c(doc);
    int paragraphs = 0;
    const auto add = [&](const QString& t, const QTextCharFormat& f) {
        // A cleared document still holds one empty block, which the first paragraph fills; a new
        // block there would leave a blank line on top.
        if (paragraphs > 0)
            c.insertBlock();
        ++paragraphs;
        c.setBlockCharFormat(f);
        c.insertText(t, f);
    };
    if (leadingSpacer)
        add(QString(), spacer);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        switch (ScreenSumLineKind(i, line)) {
        case SumLineKind::Skip:
            break;
        case SumLineKind::Heading:
            if (!leadingSpacer)
                add(QString(), spacer);
            add(ESumLineText(line), head);
            break;
        case SumLineKind::Spacer:
            add(QString(), spacer);
            break;
        case SumLineKind::Bold:
            add(ESumLineText(line), bold);
            break;
        case SumLineKind::Normal:
            add(ESumLineText(line), text);
            break;
        }
    }
    return paragraphs;
}

int SumScreenWidth(const SummaryDesignScheme& scheme, const QString& title)
{
    const QFontMetrics head(SchemeFont(scheme.HeadFont, scheme.HeadSize, scheme.HeadStyle));
    const QFontMetrics text(SchemeFont(scheme.TextFont, scheme.TextSize, scheme.TextStyle));
    // The 72 letters match the divisor in IndentSumParagraphs, so a width set by them gives an
    // indent of about one letter.
    return qMax(head.horizontalAdvance(title), text.horizontalAdvance(QString(72, QLatin1Char('A'))));
}

int SumScreenLineHeight(const SummaryDesignScheme& scheme)
{
    return QFontMetrics(SchemeFont(scheme.TextFont, scheme.TextSize, scheme.TextStyle)).height();
}

void IndentSumParagraphs(QTextEdit* edit, int summaryWidth)
{
    QTextDocument* doc = edit->document();
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    // Integer division: a width of 500 gives 6, and a width below 72 gives no indent.
    indent.setTextIndent(summaryWidth / 72);
    indent.setLeftMargin(0);
    all.mergeBlockFormat(indent);
    edit->setTextCursor(QTextCursor(doc));
}

} // namespace qel
