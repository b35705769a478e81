/*
 * Lets the user design the quick data summary on a live preview and hands an accepted design back
 * to the caller. The grid is read once, in the constructor; later text changes fill a new preview
 * from the stored FSummary. The base designer works on Work, a general scheme, so two converters
 * translate to and from the quick summary's own scheme. RunQSumDesign ties this together and
 * leaves the caller's scheme alone unless the dialog is accepted.
 */
#include "summaries/gui/QELQSumDesignForm.h"

#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/MessageService.h"
#include "settings/SettingsFiles.h"
#include "summaries/QuickSumLayout.h"
#include "summaries/gui/QELQuickSumForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELQSumDesign> QELQSumDesign;

namespace qel {

SummaryDesignScheme ToSummaryScheme(const QSumDesignScheme& q)
{
    SummaryDesignScheme s;
    s.TextFont = q.QSumFont;
    s.TextSize = q.QSumTextSize;
    s.TextColor = q.QSumTextColor;
    s.TextStyle = q.QSumTextStyle;
    s.BGColor = q.QSumBGColor;
    return s;
}

// Not a plain inverse of ToSummaryScheme, as the font name goes through FontFamilyName. Fields of
// q not set here keep their values.
void FromSummaryScheme(const SummaryDesignScheme& s, QSumDesignScheme& q)
{
    q.QSumFont = FontFamilyName(s.TextFont);
    q.QSumTextSize = s.TextSize;
    q.QSumTextColor = s.TextColor;
    q.QSumTextStyle = s.TextStyle;
    q.QSumBGColor = s.BGColor;
}

} // namespace qel

namespace {

// A free function, because the base constructor needs the layout before any member of the derived
// class exists.
SummaryDesigner::Layout QSumLayout()
{
    SummaryDesigner::Layout l;
    l.Caption = QStringLiteral(" Quick data summary designer");
    l.DesignerName = QStringLiteral("TQELQSumDesign");
    l.HelpTopic = 770;
    l.PreviewHelp = 772;
    l.HeadingControls = false;
    l.OutputOptions = false;
    l.BGCaption = QStringLiteral("&BackGround");
    l.TextColorCaption = QStringLiteral("&Text");
    l.BGSlot = QStringLiteral(" Quick summary background");
    l.TextSlot = QStringLiteral(" Quick summary text");
    l.TextFontCaption = QStringLiteral("&Font");
    l.RestoreGroupName = QStringLiteral("GroupBox1");
    return l;
}

} // namespace

TQELQSumDesign::TQELQSumDesign(QWidget* owner, const TQELDataGrid& grid, const qel::QSumDesignScheme& scheme,
    const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, QSumLayout(), qel::ToSummaryScheme(scheme), options)
{
    FRecentreOnScreenChange = true;
    BGButton->setObjectName(QStringLiteral("BGColorButton"));
    TColorButton->setObjectName(QStringLiteral("TextColorButton"));
    TFontButton->setObjectName(QStringLiteral("FontButton"));
    // The order counts: BuildSummary needs the summary, FLongest and the preview edit, and the
    // window's width needs the Widest it computes.
    MakeQuickSummary(grid, FSummary, FLongest);
    MakeRichEdit();
    BuildSummary();
    PreviewScrollBox->setWidget(FPreview);
    FitWidthToPreview(Widest * 105 / 100);
    FormCentre();
}

TQELQSumDesign::~TQELQSumDesign() = default;

void TQELQSumDesign::MakeRichEdit()
{
    FPreview = NewPreviewEdit();
}

void TQELQSumDesign::BuildSummary()
{
    qel::QSumDesignScheme q;
    qel::FromSummaryScheme(Work, q);
    // Puts the font name back as Work has it, so that the preview is filled with the same font
    // that is measured below.
    q.QSumFont = Work.TextFont;
    const QFontMetrics m(qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle));
    // FLongest is a number of characters: 12 gives the width of twelve letters A. The preview is
    // then made 5% wider, so 400 pixels become 420.
    Widest = m.horizontalAdvance(QString(FLongest, QLatin1Char('A')));
    LineHeight = m.height();
    qel::FillQuickSummary(FPreview, FSummary, q);
    // A width of -1 turns wrapping off, so the height read next is that of unwrapped lines.
    FPreview->document()->setTextWidth(-1);
    FitPreview(FPreview, Widest * 105 / 100, int(FPreview->document()->size().height()) + 4);
    PreviewScrollBox->verticalScrollBar()->setValue(0);
    FPreview->update();
}

void TQELQSumDesign::UpdateSummary()
{
    QTextEdit* fresh = NewPreviewEdit();
    QTextEdit* old = FPreview;
    // Must precede BuildSummary, which fills whatever FPreview points to; the old edit stays
    // untouched until the swap.
    FPreview = fresh;
    BuildSummary();
    SwapPreview(fresh, old);
}

// Colours the existing edit without rebuilding its text.
void TQELQSumDesign::SetPreviewBackground()
{
    SetEditBackground(FPreview, Work.BGColor);
}

int TQELQSumDesign::PageStep() const
{
    // Paging keeps one line in view: a viewport of 300 with lines of 16 moves by 284.
    return PreviewScrollBox->viewport()->height() - LineHeight;
}

bool TQELQSumDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    return qel::ReadStoredDesign<qel::QSumDesignScheme>(
        FOptions.ProgramFolder, work, status, qel::TakeSummaryScheme<qel::QSumDesignScheme>);
}

void TQELQSumDesign::ProgramDefault(qel::DesignWork& work)
{
    qel::DefaultDesign<qel::QSumDesignScheme>(work, qel::TakeSummaryScheme<qel::QSumDesignScheme>);
}

namespace qel {

SummaryDesignOutcome RunQSumDesign(
    QWidget* owner, const TQELDataGrid& grid, QSumDesignScheme& scheme, const SummaryDesignerOptions& options)
{
    TQELQSumDesign d(owner, grid, scheme, options);
    const int result = ExecDesigner(d, QELQSumDesign);
    if (result != QDialog::Accepted)
        return {};
    // Compared before the scheme is overwritten below, or no difference would be left to find.
    SummaryDesignOutcome outcome = CompareSchemes(ToSummaryScheme(scheme), d.Work);
    // The quick summary always rebuilds.
    outcome.Rebuild = true;
    outcome.Recolour = false;
    FromSummaryScheme(d.Work, scheme);
    // The caller's scheme is already updated here, so a failed write loses only the stored
    // default, not the design just accepted.
    if (d.SaveCheckBox->isChecked() && !WriteScheme(options.ProgramFolder, scheme)) {
        outcome.SaveFailed = true;
        ShowPreferencesWriteError(owner, options);
    }
    return outcome;
}

} // namespace qel
