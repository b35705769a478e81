/*
 * Shows four text lines from a shared list in a fixed-size, read-only dialog, styled by its own
 * copy of a design scheme. The constructor measures the lines with SummaryExtents, fixes the
 * window size from the result and only then has BuildSummary write the rows, whose indent depends
 * on the measured width. UpdateDecimal edits the shared list and writes the rows again. Painting
 * first gives the background colour a chance to follow a system colour change.
 */
#include "datafiles/gui/QELHomogeneityForm.h"

#include "datafiles/gui/DataWindowHost.h"
#include "grid/GridFontMetrics.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>

#include <algorithm>

// Must be filled before the window is created: the constructor measures these lines once and the
// size is fixed from then on.
QStringList HomogeneityLines;
QPointer<TQELHomogeneity> QELHomogeneity;

namespace {

constexpr int PanelHeight = 48;

// Qt accepts only point sizes above zero, so a scheme size of 0 or less becomes 1.
QFont SchemeFont(const QString& name, int size, TFontStyles styles)
{
    QFont f(name);
    f.setPointSize(std::max(size, 1));
    return qel::FontWithStyles(f, styles);
}

// A list with fewer than four lines gives empty rows instead of an index out of range.
QString Line(int i)
{
    return i < HomogeneityLines.size() ? HomogeneityLines[i] : QString();
}

} // namespace

TQELHomogeneity::TQELHomogeneity(QWidget* owner, const qel::SummaryDesignScheme& Design)
    : QDialog(owner)
    , FDesign(Design)
{
    QELHomogeneity = this;
    setWindowTitle(QStringLiteral(" Homogeneity of Variance Test"));
    FRichEdit = new QTextEdit(this);
    FRichEdit->setObjectName(QStringLiteral("HomoRichEdit"));
    FRichEdit->setReadOnly(true);
    FRichEdit->setFrameShape(QFrame::NoFrame);
    FRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    FRichEdit->setFocusPolicy(Qt::NoFocus);
    FRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    // The measured height counts text rows only, so a document margin would push the last row out
    // of view; with both scroll bars off it could not be reached.
    FRichEdit->document()->setDocumentMargin(0);
    FRichEdit->hide();
    qel::SetHelpContext(FRichEdit, 3016);
    FPanel = new QWidget(this);
    FClose = new QPushButton(QStringLiteral("&Close"), FPanel);
    FHelp = new QPushButton(QStringLiteral("&Help"), FPanel);
    FClose->resize(80, 27);
    FHelp->resize(80, 27);
    qel::SetHelpContext(FClose, 3006);
    qel::SetHelpContext(FHelp, 764);
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(2548); });

    SummaryExtents();
    // The minimum leaves room for both buttons: 2 * 80 + 40 = 200. At that width Close stands at
    // 100 - 10 - 80 = 10 and Help at 110 to 190, so both sides keep 10 pixels.
    const int w = std::max(FTextWidth, 2 * FClose->width() + 40);
    setFixedSize(w, PanelHeight + FTextHeight);
    FRichEdit->setGeometry(0, 0, w, FTextHeight);
    FPanel->setGeometry(0, FTextHeight, w, PanelHeight);
    const int gap = 10;
    FClose->move(w / 2 - gap - FClose->width(), 10);
    FHelp->move(w / 2 + gap, 10);
    // The resolved colour is kept beside the scheme's own value, so that FormPaint has something
    // to compare with.
    FBGColorRGB = qel::ColorToRGB(FDesign.BGColor);
    BuildSummary();
    FRichEdit->show();
    FormCentre();
    qel::InstallContextHelp(this, 2548);
}

TQELHomogeneity::~TQELHomogeneity()
{
    // A newer window may have taken over the global pointer, and then it must stay.
    if (QELHomogeneity == this)
        QELHomogeneity = nullptr;
}

void TQELHomogeneity::SummaryExtents()
{
    const QFontMetrics head(SchemeFont(FDesign.HeadFont, FDesign.HeadSize, FDesign.HeadStyle));
    const QFontMetrics text(SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    const int W1 = head.horizontalAdvance(Line(0));
    const int H1 = head.height();
    const int W3 = text.horizontalAdvance(Line(2));
    const int H2 = text.height();
    FTextWidth = std::max(W1, W3) * 21 / 20;
    // Matches the six heading-font and two text-font rows that BuildSummary writes; a row added
    // there needs its share here.
    FTextHeight = 2 * H2 + 6 * H1;
}

void TQELHomogeneity::BuildSummary()
{
    qel::FailurePoint("homogeneity text");
    FRichEdit->setEnabled(true);
    FRichEdit->clear();
    QPalette pal = FRichEdit->palette();
    pal.setColor(QPalette::Base, qel::ToQColor(FDesign.BGColor));
    FRichEdit->setPalette(pal);
    const QFont headFont = SchemeFont(FDesign.HeadFont, FDesign.HeadSize, FDesign.HeadStyle);
    const QFont textFont = SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle);
    QFont gapFont
        = SchemeFont(FDesign.TextFont, FDesign.TextSize > 7 ? FDesign.TextSize / 4 : 2, FDesign.TextStyle);
    QTextCharFormat head, text, gap;
    head.setFont(headFont);
    head.setForeground(qel::ToQColor(FDesign.HeadColor));
    text.setFont(textFont);
    text.setForeground(qel::ToQColor(FDesign.TextColor));
    gap.setFont(gapFont);
    gap.setForeground(qel::ToQColor(FDesign.TextColor));
    // Spacer rows hold one blank, since inserting an empty string would leave no character to
    // carry the row's font and height.
    const std::pair<const QTextCharFormat*, QString> rows[]
        = { { &head, QStringLiteral(" ") }, { &head, Line(0) }, { &head, QStringLiteral(" ") },
              { &text, Line(1) }, { &gap, QStringLiteral(" ") }, { &text, Line(2) },
              { &head, QStringLiteral(" ") }, { &head, Line(3) }, { &head, QStringLiteral(" ") } };
    QTextBlockFormat block;
    block.setTextIndent(FTextWidth / 74);
    block.setLeftMargin(0);
    QTextCursor cursor(FRichEdit->document());
    bool first = true;
    for (const auto& [format, line] : rows) {
        // A cleared document still has one empty block. The first row takes that one over;
        // inserting a block for it too would leave a blank line on top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        cursor.insertText(line, *format);
    }
    FRichEdit->moveCursor(QTextCursor::Start);
    FRichEdit->setEnabled(false);
    FRichEdit->viewport()->update();
    qel::CurrentDataWindowHost().UpdateProgressBar();
}

void TQELHomogeneity::FormCentre()
{
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

void TQELHomogeneity::UpdateDecimal(QChar OldSeparator, QChar NewSeparator)
{
    // Changes the shared list itself, so the new separator outlasts this window. In each line only
    // the first match is replaced, and only if something follows it: with '.' to ',', "P = 0.05."
    // becomes "P = 0,05.", while "N = 5." stays as it is.
    for (int i : { 1, 3 }) {
        if (i >= HomogeneityLines.size())
            continue;
        QString& line = HomogeneityLines[i];
        const qsizetype at = line.indexOf(OldSeparator);
        if (at >= 0 && at < line.size() - 1)
            line[at] = NewSeparator;
    }
    BuildSummary();
}

void TQELHomogeneity::FormPaint()
{
    if (RefreshSystemColor(FBGColorRGB, FDesign.BGColor)) {
        QPalette pal = FRichEdit->palette();
        pal.setColor(QPalette::Base, qel::ToQColor(FDesign.BGColor));
        FRichEdit->setPalette(pal);
    }
}

void TQELHomogeneity::paintEvent(QPaintEvent* event)
{
    FormPaint();
    QDialog::paintEvent(event);
}

QEL_STATE_RESET(ResetHomogeneityLines, HomogeneityLines)
