/*
 * Lets the user restyle the estimation summary in a modal designer with a live preview, then hands
 * the accepted choices back to the caller. RunESumDesign turns the caller's design into a scheme,
 * from which the dialog starts its working copy, Work. BuildSummary draws the summary's own lines
 * into FPreview using Work, and UpdateSummary repeats this in a second edit that takes the first
 * one's place. The caller's design is changed only after acceptance, and is written to the program
 * folder only if the save box is ticked.
 */
#include "summaries/gui/QELESumDesignForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELESumDesign> QELESumDesign;

namespace {

// The thirteen fields the estimation design and the summary scheme share by name.
template <typename From, typename To> void CopySchemeFields(const From& f, To& t)
{
    t.HeadFont = f.HeadFont;
    t.TextFont = f.TextFont;
    t.BGColor = f.BGColor;
    t.HeadColor = f.HeadColor;
    t.TextColor = f.TextColor;
    t.HeadSize = f.HeadSize;
    t.TextSize = f.TextSize;
    t.PHeadSize = f.PHeadSize;
    t.PTextSize = f.PTextSize;
    t.HeadStyle = f.HeadStyle;
    t.TextStyle = f.TextStyle;
    t.BlackText = f.BlackText;
    t.PageBreaks = f.PageBreaks;
}

qel::SummaryDesignScheme ToScheme(const qel::ESumDesign& d)
{
    qel::SummaryDesignScheme s;
    CopySchemeFields(d, s);
    return s;
}

void FromScheme(const qel::SummaryDesignScheme& s, qel::ESumDesign& d)
{
    CopySchemeFields(s, d);
    // These two lines must follow the field copy, which would otherwise put the scheme's
    // unconverted names back.
    d.HeadFont = FontFamilyName(s.HeadFont);
    d.TextFont = FontFamilyName(s.TextFont);
}

qel::DesignWork FromStored(const qel::ESumDesignScheme& e)
{
    qel::DesignWork w;
    w.Scheme = e.Layout;
    // The stored record holds these two flags beside its layout, and these outer values replace
    // whatever the layout carries. RunESumDesign writes both places alike when it saves.
    w.Scheme.BlackText = e.BlackText;
    w.Scheme.PageBreaks = e.PageBreaks;
    w.ShowSummary = e.ShowSummary;
    w.ShowNumerical = e.ShowNumerical;
    w.ToPrinter = e.ToPrinter;
    return w;
}

SummaryDesigner::Layout ESumLayout()
{
    SummaryDesigner::Layout l = SummaryDesigner::HeadingTextLayout(
        QStringLiteral(" Estimation summary designer"), QStringLiteral("TQELESumDesign"), 390, 392,
        QStringLiteral(" Estimation summary"), true, QStringLiteral("RestoreGroupBox1"));
    l.SectionDefaults = true;
    return l;
}

const QString HashLine = QString(70, QLatin1Char('#'));

} // namespace

// Picks the lines with digit 1 and puts an empty line before the first, so the heading lands at
// index 1, where BuildSummary expects it. Half lines come back as empty strings. If no line
// qualifies the result is empty.
QStringList TQELESumDesign::PreviewLines(const QStringList& lines)
{
    qsizetype n = lines.size();
    // When the text ends with the hash line, its last 100 lines are left out: 340 lines leave 240
    // to search, and 60 leave none, since the count stops at 0.
    if (n > 0 && lines.last() == HashLine)
        n = std::max<qsizetype>(0, n - 100);
    QStringList out;
    bool first = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& line = lines.at(i);
        if (qel::ESumLineDigit(line) != 1)
            continue;
        if (first) {
            out << QString() << qel::ESumLineText(line);
            first = false;
        } else {
            out << (qel::IsHalfLine(line) ? QString() : qel::ESumLineText(line));
        }
    }
    return out;
}

TQELESumDesign::TQELESumDesign(QWidget* owner, const QStringList& lines, const qel::ESumDesign& design,
    const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, ESumLayout(), ToScheme(design), options)
    , FLines(lines)
{
    // The base class receives only the scheme, so these three flags are set here, ahead of
    // SetOutputControls.
    WorkShowSummary = design.ShowSummary;
    WorkShowNumerical = design.ShowNumerical;
    WorkToPrinter = design.ToPrinter;
    SetOutputControls();
    MakeRichEdit(1);
    // BuildSummary writes into FPreview and computes Widest, so the edit must exist before it runs
    // and the window can be fitted only after it.
    FPreview = PrevRichEdit1;
    BuildSummary();
    PreviewScrollBox->setWidget(FPreview);
    FPreview->show();
    FitWidthToPreview(Widest + Widest / 74 + 8);
    FormCentre();
}

TQELESumDesign::~TQELESumDesign() = default;

void TQELESumDesign::MakeRichEdit(int Index)
{
    (Index == 1 ? PrevRichEdit1 : PrevRichEdit2) = NewPreviewEdit();
}

// Empties FPreview and fills it again from FLines in the fonts and colours of Work. It also sets
// Widest and LineHeight.
void TQELESumDesign::BuildSummary()
{
    QTextEdit* edit = FPreview;
    edit->setEnabled(true);
    edit->clear();
    SetEditBackground(edit, Work.BGColor);
    const QFont textFont = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    const QFont headFont = qel::SchemeFont(Work.HeadFont, Work.HeadSize, Work.HeadStyle);
    const QFontMetrics hm(headFont);
    const QFontMetrics tm(textFont);
    // The preview is as wide as the heading or 74 letters A, whichever is wider. Widest / 74 then
    // serves as an indent of about one character: a Widest of 592 gives an indent of 8 and, with
    // the margin of 8, a preview width of 608.
    Widest = std::max(hm.horizontalAdvance(QStringLiteral("Variance Function Estimation:  Summary  ")),
        tm.horizontalAdvance(QString(74, QLatin1Char('A'))));
    LineHeight = tm.height();

    const QTextCharFormat text = qel::SchemeCharFormat(textFont, Work.TextColor);
    const QTextCharFormat head = qel::SchemeCharFormat(headFont, Work.HeadColor);
    QTextCharFormat half = text;
    half.setFontPointSize(std::max(1, Work.TextSize / 2));

    QTextDocument* doc = edit->document();
    doc->setDefaultFont(textFont);
    QTextCursor c(doc);
    const QStringList shown = PreviewLines(FLines);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // An empty document already has one block, so a new one is inserted only from the second
        // line on; otherwise the preview would begin with an extra blank line.
        if (i > 0)
            c.insertBlock();
        const QTextCharFormat& f = i == 1 ? head : shown.at(i).isEmpty() ? half : text;
        // An empty line has no text to carry a font, so the block's own format is what gives it
        // the half height.
        c.setBlockCharFormat(f);
        c.insertText(shown.at(i), f);
    }
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    indent.setTextIndent(Widest / 74);
    indent.setLeftMargin(0);
    all.mergeBlockFormat(indent);
    edit->setTextCursor(QTextCursor(doc));
    // Turns wrapping off, so that the height read next is that of the unwrapped lines.
    doc->setTextWidth(-1);
    FitPreview(edit, Widest + Widest / 74 + 8, int(doc->size().height()) + 4);
    edit->update();
}

// Builds the new preview in whichever of the two edits is free, then swaps it for the one in use.
// The choice depends on PrevRichEdit1 being null whenever the second edit is the current one.
// FPreview is switched first because BuildSummary draws there.
void TQELESumDesign::UpdateSummary()
{
    RunBusy([this] {
        const bool firstInUse = PrevRichEdit1 != nullptr;
        MakeRichEdit(firstInUse ? 2 : 1);
        QTextEdit* fresh = firstInUse ? PrevRichEdit2 : PrevRichEdit1;
        FPreview = fresh;
        BuildSummary();
        SwapPreview(fresh, firstInUse ? PrevRichEdit1 : PrevRichEdit2);
    });
}

void TQELESumDesign::SetPreviewBackground()
{
    SetEditBackground(FPreview, Work.BGColor);
}

bool TQELESumDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    // FromStored replaces the whole working design, output flags included, just as ProgramDefault
    // does below.
    return qel::ReadStoredDesign<qel::ESumDesignScheme>(FOptions.ProgramFolder, work, status,
        [](const qel::ESumDesignScheme& e, qel::DesignWork& w) { w = FromStored(e); });
}

void TQELESumDesign::ProgramDefault(qel::DesignWork& work)
{
    qel::DefaultDesign<qel::ESumDesignScheme>(
        work, [](const qel::ESumDesignScheme& e, qel::DesignWork& w) { w = FromStored(e); });
}

namespace qel {

// The dialog starts from a copy in which toPrinter replaces the design's own setting. On cancel
// the caller's design stays untouched, and the outcome reports its two show flags together with
// toPrinter.
ESumDesignOutcome RunESumDesign(QWidget* owner, const QStringList& lines, ESumDesign& design, bool toPrinter,
    const SummaryDesignerOptions& options)
{
    ESumDesignOutcome outcome;
    ESumDesign start = design;
    start.ToPrinter = toPrinter;
    TQELESumDesign d(owner, lines, start, options);
    FailurePoint("summary designer");
    const int result = ExecDesigner(d, QELESumDesign);
    if (result != QDialog::Accepted) {
        outcome.ShowSummary = design.ShowSummary;
        outcome.ShowNumerical = design.ShowNumerical;
        outcome.ToPrinter = toPrinter;
        return outcome;
    }
    // Taken before FromScheme overwrites the design; afterwards there would be nothing left to
    // compare with.
    const SummaryDesignScheme before = ToScheme(design);
    // Assigns only the base part of the outcome; the three output flags are filled in below.
    static_cast<SummaryDesignOutcome&>(outcome) = CompareSchemes(before, d.Work);
    FromScheme(d.Work, design);
    design.ShowSummary = d.SCheckBox->isChecked();
    design.ShowNumerical = d.ICheckBox->isChecked();
    design.ToPrinter = d.PRadioButton->isChecked();
    outcome.ShowSummary = design.ShowSummary;
    outcome.ShowNumerical = design.ShowNumerical;
    outcome.ToPrinter = design.ToPrinter;
    if (d.SaveCheckBox->isChecked()) {
        ESumDesignScheme stored;
        stored.Layout = ToScheme(design);
        stored.ShowSummary = design.ShowSummary;
        stored.ShowNumerical = design.ShowNumerical;
        stored.ToPrinter = design.ToPrinter;
        stored.BlackText = design.BlackText;
        stored.PageBreaks = design.PageBreaks;
        // A failed write is reported and flagged, but the accepted design remains in force for the
        // caller.
        if (!WriteScheme(options.ProgramFolder, stored)) {
            outcome.SaveFailed = true;
            ShowPreferencesWriteError(owner, options);
        }
    }
    return outcome;
}

} // namespace qel
