/*
 * Works out which buttons, menu items and pop-up items are enabled and visible for an open
 * document, without touching a widget. The conditions are condensed into Terms, and each of the
 * three table functions adds rows of names that share one rule. The caller applies the returned
 * list or looks up one entry with FindControlState. StabiliseRule is not called by the tables: its
 * answer has to be in the conditions already.
 */
#include "datafiles/DataControlStates.h"

#include <cmath>

namespace qel {

namespace {

struct Rows {
    QList<ControlState> list;
    // Adds one entry per name with the same two states. Passing nullopt for visible leaves the
    // control's visibility unchanged.
    void add(std::initializer_list<const char*> names, bool enabled, std::optional<bool> visible)
    {
        for (const char* n : names)
            list.append({ QString::fromLatin1(n), enabled, visible });
    }
};

// Short forms of the conditions for the tables below. DS covers data and SD grids, DR data and
// regression grids, so gtData satisfies both.
struct Terms {
    bool DS, DR, Data, Reg, E, M, L, Ed, S;
    int B;
    explicit Terms(const DataDocumentConditions& c)
        : DS(c.Type == gtData || c.Type == gtSD)
        , DR(c.Type == gtData || c.Type == gtReg)
        , Data(c.Type == gtData)
        , Reg(c.Type == gtReg)
        , E(c.Estimated)
        , M(c.ManualLoB)
        , L(c.LowMean)
        , Ed(c.Editing)
        , S(c.Stabilise)
        , B(c.LoBMetric)
    {
    }
};

} // namespace

bool EditingAllowedOnOpen(int lobMetric, bool lowMean)
{
    return !(lobMetric == 1 || lowMean);
}

// Whether the selected model qualifies depends on its parameters. Model 10 qualifies with p3 at 2
// whatever p2 is, with p3 at 1 only if p2 is not zero, and with p3 at 1.5 not at all. Models 5 and
// 6 never do. The small tolerances stand in for exact comparison of computed values.
bool StabiliseRule(TGridTypes type, bool estimated, bool stabilised, const TVarFunParams& vf)
{
    if (type != gtData || !estimated || stabilised)
        return false;
    const int m = vf.SelModel;
    const double p2 = vf.VFPara[1][2];
    const double p3 = vf.VFPara[1][3];
    return (m == 1 && std::abs(p2) > 1e-14) || (m >= 2 && m <= 4) || (m >= 7 && m <= 9)
        || (m == 10 && std::abs(p3 - 1) < 1e-12 && std::abs(p2) > 1e-14)
        || (m == 10 && std::abs(p3 - 2) < 1e-12);
}

QList<ControlState> DataOpenButtonStates(const DataDocumentConditions& c)
{
    const Terms t(c);
    Rows r;
    r.add({ "SSDataSaveSB", "SSDataCloseSB", "SSCopyCBSB" }, true, true);
    r.add({ "SSDataEditSB" }, EditingAllowedOnOpen(t.B, t.L), true);
    r.add({ "SSDataDownSB", "SSDataRightSB" }, true, true);
    // LoBMetric 1 or a low mean rules out editing at the open, so these two stay available then;
    // otherwise they need editing mode.
    r.add({ "SSDataConfigSB", "SSDataTransposeSB" }, t.Ed || t.B == 1 || t.L, true);
    r.add({ "SSUndoSB", "SSUndoListSB" }, t.Ed && c.UndoRecords, true);
    // Redo starts disabled whatever the conditions are.
    r.add({ "SSRedoSB", "SSRedoListSB" }, false, true);
    r.add({ "SSDataDesignerSB", "SSDataGlobalColsSB", "SSDataSnglColsSB" }, true, std::nullopt);
    r.add({ "SSDataIncDecSB", "SSDataDecDecSB", "SSDataIncColsSB", "SSDataDecColsSB", "SSDataIncSizeSB",
              "SSDataDecSizeSB" },
        true, true);
    r.add({ "SSQuickSumSB", "SSDetailSumSB", "SSNotesSB" }, true, true);
    r.add({ "SSDataListSB" }, t.DR, true);
    r.add({ "SSEstAllVFSB", "SSEstFreeVFSB", "SSEstOptionsSB", "SSEstFixedVFSB", "SSHomogeneitySB",
              "SSHistogramSB" },
        t.DS, true);
    // Hidden for regression grids, whereas the next row is only greyed there.
    r.add({ "SSQVFPlotsSB" }, t.DS && t.E, t.DS);
    r.add({ "SSEstSumSB", "SSExportSB" }, t.DS && t.E, true);
    r.add({ "SSRegressionSB", "SSBlandAltmanSB" }, t.Reg, t.Reg);
    // The three limit-of-blank buttons share one purpose by state. An SD grid with an estimate and
    // no manual record shows the first for LoBMetric 0, the second for 2 and the third for 1.
    // Without an estimate the same button shows but is disabled.
    r.add({ "SSLoBInputSB" }, t.DS && t.E && t.B == 0 && !t.M, t.DS && t.B == 0 && !t.M);
    r.add({ "SSLoBInputBSB" }, (t.DS && t.E && t.B > 1) || t.M, t.DS && (t.B > 1 || t.M));
    r.add({ "SSLoBInputBDSB" }, t.DS && t.E && t.B == 1, t.DS && t.B == 1);
    r.add({ "SSStabiliseSB" }, t.S, true);
    return r.list;
}

QList<ControlState> DataOpenMenuStates(const DataDocumentConditions& c)
{
    const Terms t(c);
    Rows r;
    r.add({ "DataFile_Save", "DataFile_SaveAs", "DataFile_Close", "DataFile_Export", "DataFile_Export_Ascii",
              "DataFile_Export_Clipboard" },
        true, std::nullopt);
    r.add({ "QELDataEditMenu", "QELDataDisplayMenu", "QELDataSummariesMenu", "QELCalculationsMenu" }, true,
        true);
    r.add({ "DataEdit_Config", "DataEdit_Transpose" }, t.Ed || t.B == 1 || t.L, std::nullopt);
    r.add({ "DataEdit_Undo" }, t.Ed && c.UndoRecords, std::nullopt);
    r.add({ "DataEdit_Redo" }, false, std::nullopt);
    r.add({ "DataEdit_Repl" }, t.Data && t.Ed, t.Data);
    r.add({ "DataEdit_Sets" }, t.DS && t.Ed, t.DS);
    r.add({ "DataEdit_Insert", "DataEdit_Delete" }, t.DR && t.Ed, t.DR);
    r.add({ "DataEdit_Move", "DataEdit_EnterD", "DataEdit_EnterR" }, true, std::nullopt);
    // The same condition as EditingAllowedOnOpen, written out; the two must change together.
    r.add({ "DataEdit_Editing" }, t.B != 1 && !t.L, std::nullopt);
    r.add({ "DataDisplay_Design", "DataDisplay_Decimals", "DataDisplay_Widths", "DataDisplay_Size" }, true,
        std::nullopt);
    r.add({ "DataSummaries_NotesEdit", "DataSummaries_Quick", "DataSummaries_Detailed" }, true, true);
    // Data and regression grids each have their own sort item, and an SD grid shows neither. The
    // toolbar has one button for both.
    r.add({ "DataSummaries_SortList" }, t.Data, t.Data);
    r.add({ "DataSummaries_SortRegList" }, t.Reg, t.Reg);
    r.add({ "Calculations_EstAllVF", "Calculations_EstFlexibleVF", "Calculations_EstOptions",
              "Calculations_EstSimpleVF", "Calculations_Homogeneity", "Calculations_Histogram" },
        t.DS, t.DS);
    r.add({ "Calculations_EstSum", "Calculations_LoBLoD", "Calculations_QuickPlots", "Calculations_Export" },
        t.DS && t.E, t.DS);
    r.add({ "Calculations_Regression", "Calculations_BlandAltman" }, t.Reg, t.Reg);
    r.add({ "Calculations_Stabilise" }, t.S, t.Data);
    return r.list;
}

// Follows the menu's rules for the commands they share, so a change to one table usually belongs
// in the other. Here each row sets visibility explicitly.
QList<ControlState> DataOpenPopupStates(const DataDocumentConditions& c)
{
    const Terms t(c);
    Rows r;
    r.add({ "GridPM_Minimum", "GridPM_Maximum" }, t.DR, t.DR);
    r.add({ "GridPM_SortList" }, t.Data, t.Data);
    r.add({ "GridPM_SortRegList" }, t.Reg, t.Reg);
    r.add({ "GridPM_EstAllVF", "GridPM_EstFlexibleVF", "GridPM_EstOptions", "GridPM_EstSimpleVF",
              "GridPM_Homogeneity", "GridPM_Hist" },
        t.DS, t.DS);
    r.add({ "GridPM_EstSum", "GridPM_LoBLoD", "GridPM_QP", "GridPM_Export" }, t.DS && t.E, t.DS);
    r.add({ "GridPM_Regression", "GridPM_BlandAltman" }, t.Reg, t.Reg);
    r.add({ "GridPM_Stabilise" }, t.S, t.Data);
    return r.list;
}

// Returns the first match. The pointer refers into the caller's list and is valid only while that
// list lives unchanged, so do not pass a temporary list and keep the result.
const ControlState* FindControlState(const QList<ControlState>& states, const QString& name)
{
    for (const ControlState& s : states)
        if (s.Name == name)
            return &s;
    return nullptr;
}

} // namespace qel
