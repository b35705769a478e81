// The analysis commands of the main window that test and transform the open data: Bartlett's
// homogeneity test and the variance-stabilising transformation.
#include "analysis/Bartlett.h"
#include "analysis/QELExtraction.h"
#include "analysis/VarianceStabilisation.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QToolButton>

#include <vector>

using namespace qel::command;

namespace {

const QString PreliminaryErrorText = QStringLiteral(
    "An error occurred during preliminary calculations.  Please contact the program author.");
const QString TransformErrorText = QStringLiteral(
    "A math error occurred during the transformation process.  Please contact the program author.");

void EnableStabilise(TQELMain* m, bool on)
{
    if (QToolButton* b = m->SpeedButton(QStringLiteral("SSStabiliseSB")))
        b->setEnabled(on);
    if (QAction* a = m->MenuItem(QStringLiteral("Calculations_Stabilise")))
        a->setEnabled(on);
    if (QELData)
        if (QAction* a = QELData->PopupItem(QStringLiteral("GridPM_Stabilise")))
            a->setEnabled(on);
}

// The ending of every exit of the transformation after its precondition.
void StabiliseEnding(TQELMain* m)
{
    QApplication::processEvents();
    m->setEnabled(true);
    if (TQELDataGrid* g = OpenGrid())
        g->FocusCell(g->Col(), g->Row(), true);
    FocusGrid();
    SetDown(m, "SSStabiliseSB", false);
    if (QPVarStabilised)
        if (QToolButton* b = m->SpeedButton(QStringLiteral("SSStabiliseSB")))
            b->setEnabled(false);
    DefaultCursor();
    m->FocusPosOn();
}

// The grid position of replicate r of set s.
void SetPosition(const TQELDataGrid& g, int s, int r, int& col, int& row)
{
    col = g.Transposed() ? r : s;
    row = g.Transposed() ? s : r;
}

// The new file's cells: every observation of a set of two or more values transformed, every other
// cell copied. Throws on any failure.
void FillTransformed(TQELMain* m, const TQELDataGrid& g, TQELDataGrid& fresh,
    const qel::TStabilisingTransform& t, const std::vector<int>& status)
{
    const int positions = qel::ReplicateCount(g);
    if (g.Transposed())
        fresh.SetColCount(fresh.MinActiveCols() + 1);
    else
        fresh.SetRowCount(fresh.MinActiveRows() + 1);
    fresh.SetColCount(g.ColCount());
    fresh.SetRowCount(g.RowCount());
    const int incr = (g.ColCount() - 1) * (g.RowCount() - 1) / 20 + 1;
    for (int s = 1; s <= static_cast<int>(status.size()); ++s) {
        for (int r = 1; r <= positions; ++r) {
            int col = 0, row = 0;
            SetPosition(g, s, r, col, row);
            const QString text = g.Cells(col, row);
            if (status[static_cast<std::size_t>(s - 1)] == qel::SetMeanUsed && !text.isEmpty())
                fresh.SetCells(col, row, qel::StabilisedCellText(t, StrToFloat(text), g.MaxCharacter));
            else
                fresh.SetCells(col, row, text);
            m->CheckProgressBar(incr);
        }
    }
}

// Bartlett's test on a grid's extracted sets; false when the extraction or the test failed.
bool TestGrid(TQELDataGrid& g, CommandBar& bar, double& chi2, double& p)
{
    if (!GetQELData(g, qel::ExtractForAnalysis, qel::StatVariance, bar.Progress()))
        return false;
    chi2 = 0;
    Bartlett(chi2, p);
    return chi2 > 0;
}

} // namespace

void TQELMain::SSStabiliseSBClick()
{
    NoModalDialog = false;
    QApplication::processEvents();
    setEnabled(false);
    SetDown(this, "SSStabiliseSB", true);
    if (QELData)
        QELData->CleanUpEdit();
    FocusPosOff();
    TQELDataGrid* g = OpenGrid();
    if (QPVarStabilised || !g || g->GridType != gtData || !g->VFEstimated()) {
        SetDown(this, "SSStabiliseSB", false);
        EnableStabilise(this, false);
        QApplication::processEvents();
        setEnabled(true);
        DefaultCursor();
        FocusPosOn();
        NoModalDialog = true;
        return;
    }
    const auto end = [this](void (*box)(TQELMain*, const QString&), const QString& text) {
        StabiliseEnding(this);
        if (box)
            box(this, text);
        NoModalDialog = true;
    };

    CommandBar bar(this);
    bar.Show(QStringLiteral("Transforming data"), 250);
    double chi0 = 0, p0 = 1;
    if (!GetQELData(*g, qel::ExtractForAnalysis, qel::StatVariance, bar.Progress())) {
        bar.Finish();
        return end(Fail, PreliminaryErrorText);
    }
    Bartlett(chi0, p0);
    if (chi0 <= 0) {
        bar.Finish();
        return end(Fail, PreliminaryErrorText);
    }
    if (p0 >= 0.05) {
        bar.Finish();
        return end(Inform,
            QStringLiteral(
                "Bartlett's test indicates that the data in this file exhibit no significant heterogeneity "
                "of variance (p = ")
                + FormatToDecimalPosition(5, 2, p0)
                + QStringLiteral(").  A variance stabilising transformation is not warranted."));
    }

    // The observations' range over the sets of two or more values; the statuses go into SetDF.
    const int sets = qel::SetCount(*g);
    std::vector<int> status(static_cast<std::size_t>(std::max(sets, 0)), qel::SetMeanNoValue);
    double lowMean = 0, highMean = 0, xLo = 0, xHi = 0;
    int used = 0;
    QStringList unused;
    GetSetMeansRange(*g, 2, unused, lowMean, highMean, xLo, xHi, used, status);
    if (EstimationSets.SetDF.size() < status.size() + 1)
        EstimationSets.SetDF.resize(status.size() + 1);
    for (std::size_t s = 0; s < status.size(); ++s)
        EstimationSets.SetDF[s + 1] = status[s];

    if (const int code = qel::StabilisingRangeCode(CurrentVF, xLo, xHi)) {
        bar.Finish();
        return end(Inform, qel::StabilisingRangeMessage(code));
    }
    qel::TStabilisingTransform t;
    try {
        t = qel::MakeStabilisingTransform(CurrentVF, xLo, xHi);
    } catch (const EMathError&) {
        bar.Finish();
        return end(Fail, TransformErrorText);
    }
    if (t.Form == qel::StabilisingForm::None) {
        bar.Finish();
        return end(Inform, qel::StabilisingRangeMessage(qel::NoStabilisingForm));
    }

    TQELDataGrid* fresh = nullptr;
    try {
        fresh = &NewImportGridLike(*g);
        FillTransformed(this, *g, *fresh, t, status);
    } catch (const std::exception&) {
        bar.Finish();
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }
    qel::TStabilisationTests tests;
    tests.Chi2Before = chi0;
    tests.PBefore = p0;
    if (!TestGrid(*fresh, bar, tests.Chi2After, tests.PAfter)) {
        bar.Finish();
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }
    tests.NSets = EstimationSets.NSets;
    bar.Finish();

    // The save question of the data window, for the file that is about to be replaced.
    bool saved = true;
    QString question = QELData->SaveQuestionText();
    if (!question.isEmpty()) {
        QApplication::processEvents();
        setEnabled(true);
        saved = false;
        question.replace(QStringLiteral("%s"), QFileInfo(g->FileName).fileName());
        const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation, question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, BeepOnWarning);
        if (answer == QMessageBox::Yes) {
            DataCloseAccepted = false;
            SSDataSaveSBClick();
            NoModalDialog = false;
            saved = DataCloseAccepted;
        } else if (answer == QMessageBox::No) {
            saved = true;
        }
        setEnabled(false);
    }
    if (!saved) {
        TQELData::FreeRotateGrid();
        return end(nullptr, {});
    }

    // Everything that can fail is prepared before the open document changes.
    g = OpenGrid();
    QStringList report;
    int width = 0, decimals = 0;
    try {
        report = qel::MakeStabilisationReport(t, CurrentVF, g->FileName, tests);
        ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, qel::Checked(t.FHi + t.C), width, decimals);
    } catch (const std::exception&) {
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }

    InitLoBLoD(BlankSpecimensWork);
    InitLoBLoD(BlankSpecimensSaved);
    LoBManualText.clear();
    LoBManualTextSaved.clear();
    DocumentReplacement how;
    how.FileName = QStringLiteral("Transformed.KXD");
    how.WithIndexCells = false;
    how.FailureText = TransformErrorText;
    how.Button = "SSStabiliseSB";
    how.BeforeCopy = [&report](TQELDataGrid& doc) { doc.Notes = report; };
    how.AfterCopy = [width, decimals](TQELDataGrid& doc) {
        if (doc.DefaultGridColWidth() != width)
            doc.SetDefaultGridColWidth(width);
        if (doc.DecimalPlaces() != decimals)
            doc.SetDecimalPlaces(decimals);
        QPVarStabilised = true;
        LowMeanAllowed = false;
        MeansReachZero = false;
        EstimationSets.UMinPositive = -1;
    };
    if (!ReplaceOpenDocument(this, bar, *fresh, how)) {
        NoModalDialog = true;
        return;
    }
    end(nullptr, {});
    SSNotesSBClick();
}
