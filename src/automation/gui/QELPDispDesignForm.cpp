/*
 * Runs the dialog that edits the look of the protocol segments display and shows the result in a
 * live preview. The base designer holds the scheme being edited in Work, which starts as a copy of
 * ProtDisplayParams; nothing goes back until the caller asks for it through TakeScheme. The
 * preview is drawn from ProtSummaryLines, a list shared with the display window and the print
 * preview. An edit has to be made by MakeRichEdit before BuildSummary can fill and measure it.
 */
#include "automation/gui/QELPDispDesignForm.h"

#include "automation/gui/QELProtDisplayForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELPDispDesign> QELPDispDesign;

namespace qel {

// Print has no counterpart in SummaryDesignScheme, so it is not carried over; callers move it
// separately through WorkToPrinter or ToPrinter.
SummaryDesignScheme ToSummaryScheme(const TProtDisplayParams& p)
{
    SummaryDesignScheme s;
    s.TextFont = p.FontName;
    s.BGColor = p.BGColor;
    s.TextColor = p.TextColor;
    s.TextSize = p.TextSize;
    s.PTextSize = p.PTextSize;
    s.TextStyle = p.TextStyle;
    s.BlackText = p.PrintBW;
    return s;
}

int ExecPDispDesign(TQELPDispDesign& designer, const std::function<int(TQELPDispDesign&)>& run)
{
    // The local Clear object resets the pointer after the result has been worked out, and also
    // when run or exec leaves by an exception.
    QELPDispDesign = &designer;
    struct Clear {
        ~Clear() { QELPDispDesign = nullptr; }
    } clear;
    return run ? run(designer) : designer.exec();
}

// Print is not compared, so two schemes that differ only in their output target count as alike and
// cause no rebuild of the display.
bool SameDisplayLook(const TProtDisplayParams& a, const TProtDisplayParams& b)
{
    return a.FontName == b.FontName && a.BGColor == b.BGColor && a.TextColor == b.TextColor
        && a.TextSize == b.TextSize && a.PTextSize == b.PTextSize && a.TextStyle == b.TextStyle
        && a.PrintBW == b.PrintBW;
}

} // namespace qel

namespace {

SummaryDesigner::Layout PDispLayout()
{
    SummaryDesigner::Layout l;
    l.Caption = QStringLiteral(" Auto-processing display designer");
    l.DesignerName = QStringLiteral("TQELPDispDesign");
    l.HelpTopic = 3472;
    l.PreviewHelp = 3474;
    l.HeadingControls = false;
    l.OutputOptions = true;
    l.BGCaption = QStringLiteral("&Background");
    l.TextColorCaption = QStringLiteral("T&ext");
    l.BGSlot = QStringLiteral(" Auto-processing display BG");
    l.TextSlot = QStringLiteral(" Auto-processing display text");
    l.TextFontCaption = QStringLiteral("&Font");
    l.TextFontFixedPitch = false;
    l.MinFontNameLength = 3;
    l.RestoreGroupName = QStringLiteral("RestoreGroupBox");
    return l;
}

} // namespace

TQELPDispDesign::TQELPDispDesign(QWidget* owner, const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, PDispLayout(), qel::ToSummaryScheme(ProtDisplayParams), options)
{
    // The scheme given to the base has no output target, so it is set here, before
    // SetOutputControls.
    WorkToPrinter = ProtDisplayParams.Print;
    FontSpinEdit = TSpinEdit;
    FontSpinEdit->setObjectName(QStringLiteral("FontSpinEdit"));
    TFontButton->setObjectName(QStringLiteral("FontButton"));
    for (QWidget* w : std::initializer_list<QWidget*> { HLabel, HSpinEdit, PBCheckBox })
        w->hide();
    UserRestoreButton->setChecked(true);
    SetOutputControls();
    KeptBGRGB = qel::ColorToRGB(Work.BGColor);
    MakeRichEdit();
    BuildSummary();
    PreviewScrollBox->setWidget(PtrRichEdit);
    PtrRichEdit->show();
    resize(726, 368);
    // TextWid is 0 until BuildSummary has measured the lines, so this has to follow it.
    FitWidthToPreview(TextWid);
    FormCentre();
}

TQELPDispDesign::~TQELPDispDesign() = default;

// Overwrites PtrRichEdit without deleting the edit it pointed to; a caller replacing a preview
// must keep the old pointer first, as UpdateSummary does.
void TQELPDispDesign::MakeRichEdit()
{
    PtrRichEdit = NewPreviewEdit();
    // Qt's default document margin would add to the width and height that BuildSummary reckons
    // from font metrics alone.
    PtrRichEdit->document()->setDocumentMargin(0);
}

void TQELPDispDesign::BuildSummary()
{
    const QFont font = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    const QFontMetrics m(font);
    TextWid = 0;
    for (const QString& line : ProtSummaryLines)
        TextWid = std::max(TextWid, m.horizontalAdvance(line));
    TextHgt = m.height();
    const int a = m.horizontalAdvance(QLatin1Char('A'));
    // Leaves room for the indent and some space on the right: a widest line of 400 pixels with an
    // 8 pixel A gives 432.
    TextWid += 4 * a;
    QTextEdit* edit = PtrRichEdit;
    edit->setEnabled(true);
    edit->clear();
    SetEditBackground(edit, Work.BGColor);
    QTextCharFormat fmt;
    fmt.setFont(font);
    fmt.setForeground(qel::ToQColor(Work.TextColor));
    QStringList lines = ProtSummaryLines;
    // A blank line above and below frames the text and counts towards the height: 10 segment lines
    // at 15 pixels make 12 * 15 = 180.
    lines.prepend(QString());
    lines.append(QString());
    QTextDocument* doc = edit->document();
    doc->setDefaultFont(font);
    QTextCursor c(doc);
    QTextBlockFormat indent;
    indent.setTextIndent(a);
    indent.setLeftMargin(0);
    for (int i = 0; i < lines.size(); ++i) {
        // A cleared document still has one empty block, which takes the first line; inserting a
        // block there too would add a blank line at the top.
        if (i > 0)
            c.insertBlock();
        c.setBlockFormat(indent);
        c.setBlockCharFormat(fmt);
        c.insertText(lines[i], fmt);
    }
    edit->setTextCursor(QTextCursor(doc));
    FitPreview(edit, TextWid, int(lines.size()) * TextHgt);
}

// Builds the new preview completely while the old one is still in place, then swaps them with
// painting off so that no half-built state shows.
void TQELPDispDesign::UpdateSummary()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    QTextEdit* old = PtrRichEdit;
    MakeRichEdit();
    BuildSummary();
    setUpdatesEnabled(false);
    // takeWidget hands ownership of the old edit back from the scroll area, which is why it is
    // deleted here.
    PreviewScrollBox->takeWidget();
    delete old;
    PreviewScrollBox->setWidget(PtrRichEdit);
    // Qt does not show a widget by itself when it is put into a scroll area that is already
    // visible.
    PtrRichEdit->show();
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TQELPDispDesign::SetPreviewBackground()
{
    SetEditBackground(PtrRichEdit, Work.BGColor);
}

int TQELPDispDesign::SideStep() const
{
    // Integer division: a viewport 540 pixels wide scrolls sideways by 30.
    return PreviewScrollBox->viewport()->width() / 18;
}

void TQELPDispDesign::TakeScheme(TProtDisplayParams& scheme) const
{
    scheme.FontName = FontFamilyName(Work.TextFont);
    scheme.BGColor = Work.BGColor;
    scheme.TextColor = Work.TextColor;
    scheme.TextSize = Work.TextSize;
    scheme.PTextSize = Work.PTextSize;
    scheme.TextStyle = Work.TextStyle;
    scheme.PrintBW = Work.BlackText;
    scheme.Print = WorkToPrinter;
}

bool TQELPDispDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    TProtDisplayParams read;
    // The program defaults are filled in first and the stored ones are then read over them.
    SetPDispDesignDefaults(read);
    if (!ReadPDispDesignDefaults(FOptions.ProgramFolder, read, status)) {
        // Any failure other than a missing default is reported as status 2, and work is left
        // untouched.
        status = status == qel::ReadAbsent ? qel::ReadAbsent : 2;
        return false;
    }
    work.Scheme = qel::ToSummaryScheme(read);
    work.ToPrinter = read.Print;
    return true;
}

void TQELPDispDesign::ProgramDefault(qel::DesignWork& work)
{
    TProtDisplayParams d;
    SetPDispDesignDefaults(d);
    work.Scheme = qel::ToSummaryScheme(d);
    work.ToPrinter = d.Print;
}
