/*
 * Shows a live preview while the shared scheme of the regression and Bland-Altman summaries is
 * designed. RunRSumDesign creates the dialog, registers it with the regression window for tag 1
 * and passes the result to TakeDesign. Inside the dialog, UpdateSummary brings in a fresh text
 * edit and BuildSummary fills it from FLines and the working scheme, measuring the width and line
 * height that the rest of the layout uses.
 */
#include "regression/gui/QELRSumDesignForm.h"

#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/SumRichText.h"

#include "numeric/gui/FontsGui.h"
#include "settings/gui/DesignerSupport.h"
#include "platform/gui/ContextHelp.h"

#include <QRadioButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELRSumDesign> QELRSumDesign;

namespace qel {

QString RSumDesignTitle(int tag)
{
    return tag == 2 ? QStringLiteral("Bland-Altman Analysis Summary")
                    : QStringLiteral("Regression Analysis Summary");
}

} // namespace qel

namespace {

SummaryDesigner::Layout RSumLayout(int tag)
{
    return SummaryDesigner::HeadingTextLayout(QStringLiteral(" Regression and Bland-Altman summary designer"),
        QStringLiteral("TQELRSumDesign"), 990, 1000,
        tag == 2 ? QStringLiteral(" Bland-Altman summary") : QStringLiteral(" Regression summary"), true,
        QStringLiteral("RestoreGroupBox1"));
}

} // namespace

TQELRSumDesign::TQELRSumDesign(QWidget* owner, int tag, const QStringList& lines,
    const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, RSumLayout(tag), scheme, options)
    , FTag(tag)
    , FLines(lines)
{
    SetOutputControls();
    // Has to run before FitWidthToPreview: BuildSummary sets FPreviewWidth, which is 0 until then.
    UpdateSummary();
    FitWidthToPreview(FPreviewWidth);
    FormCentre();
}

TQELRSumDesign::~TQELRSumDesign() = default;

void TQELRSumDesign::BuildSummary()
{
    SetEditBackground(FPreview, Work.BGColor);
    FPreviewWidth = qel::SumScreenWidth(Work, qel::RSumDesignTitle(FTag));
    FLineHeight = qel::SumScreenLineHeight(Work);
    qel::RenderSumLines(FPreview, FLines, Work, 1, true);
    qel::IndentSumParagraphs(FPreview, FPreviewWidth);
    // A text width of -1 turns wrapping off, so the height read next is that of unwrapped lines. A
    // preview width of 720 gives the edit 720 + 10 + 8 = 738 pixels.
    FPreview->document()->setTextWidth(-1);
    FitPreview(
        FPreview, FPreviewWidth + FPreviewWidth / 72 + 8, int(FPreview->document()->size().height()) + 4);
    FPreview->update();
}

void TQELRSumDesign::UpdateSummary()
{
    RunBusy([this] {
        QTextEdit* fresh = NewPreviewEdit();
        qel::SetHelpContext(fresh, 1000);
        QTextEdit* old = FPreview;
        // BuildSummary writes to FPreview, so the new edit takes over before it is filled. On the
        // first call there is no old edit to swap.
        FPreview = fresh;
        BuildSummary();
        if (old)
            SwapPreview(fresh, old);
        else
            PreviewScrollBox->setWidget(fresh);
    });
}

void TQELRSumDesign::RebuildText()
{
    // With a parent of another class the present lines are kept.
    if (auto* sum = qobject_cast<TQELRegSum*>(parent()))
        FLines = sum->Lines();
    BuildSummary();
    UpdateSummary();
}

void TQELRSumDesign::SetPreviewBackground()
{
    SetEditBackground(FPreview, Work.BGColor);
}

bool TQELRSumDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    // Read into a local, so a failed read leaves the working copy as it was.
    qel::SummaryDesignScheme read;
    if (!qel::ReadScheme(FOptions.ProgramFolder, qel::SummaryScheme::Regression, read, status))
        return false;
    work.Scheme = read;
    return true;
}

void TQELRSumDesign::ProgramDefault(qel::DesignWork& work)
{
    QString head, text;
    qel::SummaryDesignScheme& s = work.Scheme;
    SetRSumDesignDefaults(head, text, s.BGColor, s.HeadColor, s.TextColor, s.HeadSize, s.TextSize,
        s.PHeadSize, s.PTextSize, s.HeadStyle, s.TextStyle, s.BlackText, s.PageBreaks);
    s.HeadFont = head;
    s.TextFont = text;
}

namespace qel {

SummaryDesignOutcome RunRSumDesign(QWidget* owner, int tag, const QStringList& lines,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options)
{
    TQELRSumDesign d(owner, tag, lines, scheme, options);
    RegressionWindowHost* host = tag == 1 ? RegHost() : nullptr;
    if (host)
        host->SetCompanion(RegCompanionKind::SummaryDesigner, &d);
    // Declared after d and therefore destroyed before it: the host drops its pointer while the
    // dialog still exists. With a null host nothing was registered and nothing is cleared.
    struct Unregister {
        RegressionWindowHost* h;
        ~Unregister()
        {
            if (h)
                h->SetCompanion(RegCompanionKind::SummaryDesigner, nullptr);
        }
    } unregister { host };
    const int result = ExecDesigner(d, QELRSumDesign);
    return TakeDesign(d, result, owner, scheme, options,
        [&] { return WriteScheme(options.ProgramFolder, SummaryScheme::Regression, scheme); });
}

} // namespace qel
