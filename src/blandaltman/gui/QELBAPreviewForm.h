#pragma once

#include "analysis/gui/AutoPreviewPainter.h"
#include "analysis/gui/PreviewFrame.h"
#include "blandaltman/BAPlotGeometry.h"

#include <array>
#include <memory>

class QPainter;
class TQELDataGrid;

// The auto-estimation's preview: one candidate normalising function as a variance, SD or CV
// profile over the pair means (graph types 1 to 3), or the Bland-Altman plot that candidate
// would give (4 normalised by the predicted SD, 5 back-transformed, 6 back-transformed as
// percentages), with the candidate, graph type, design options, template and output.
class TQELBAPreview : public TQELPreviewFrame {
    Q_OBJECT
public:
    explicit TQELBAPreview(QWidget* Owner = nullptr);
    ~TQELBAPreview() override;

    // Sets the window up on candidate Candidate (1..12) of BlandAltmanAutoVF over the pairs of
    // Grid: the candidate buttons and captions, the Breusch-Pagan labels, the current function,
    // the axes and the data size; then draws it.
    // False when the candidate's function could not be set up over the pairs (the user was told).
    bool Open(const TQELDataGrid& Grid, int Candidate);

    QLabel* BAPImage = nullptr;
    std::array<QRadioButton*, 13> VF {}; // [1..12]: VF1..VF6, VFa..VFf
    QLabel* BPLabel = nullptr;
    QLabel* BPLabelA = nullptr;
    QLabel* BPLabelB = nullptr;
    QRadioButton* BARadioButton = nullptr;
    QRadioButton* BTRadioButton = nullptr;
    QRadioButton* BTPRadioButton = nullptr;

    // Handlers.
    void VarRadioButtonClick();
    void VF1Click();
    void LogMeanCheckBoxClick();
    void LogSDCheckBoxClick();
    void ZeroOriginCheckBoxClick();
    void MinorTicksCheckBoxClick();
    void CICheckBoxClick();
    void CVmaxComboBoxChange();
    void DSizeSpinEditChange();
    void TempBoxChange();
    void OutputButtonClick();
    int GetVFIndex() const;
    void UpDateBPDec();
    void CheckFormSize();
    void FormCentre();

    // Variance-function plot (graph types 1 to 3).
    void DisplayVF();
    int GetGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid);
    void DrawVF(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);

    // Bland-Altman plot (graph types 4 to 6).
    void DisplayBAP();
    int GetBAGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid);
    void DrawBAP(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);

    // The plot of either family on any canvas, as the output routines use it.
    int GraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid);
    void DrawGraph(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);

    // Outputs: a bitmap or metafile CWid wide (CHgt high, or as the graph needs with CalcHgt)
    // to FilNam or the clipboard, and the printed page; the screen's geometry is kept.
    void CustomPrevBitmap(
        int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
    void CustomPrevEMF(
        int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
    void PrintPrevPlot(int ShadingOffset);

    // What the gestures read of the last screen drawing, kept over an output drawing.
    struct Layout {
        qel::PreviewPlotFrame Frame;
        qel::PreviewDrawnFrame VFFrame;
        qel::BAPlotLayout BA;
        int ScreenPPI = 0;
    };
    Layout SaveLayout() const;
    void RestoreLayout(const Layout& L);
    // The plot frame (origin, axis lengths, gesture band) of the last drawing.
    const qel::PreviewPlotFrame& PlotFrame() const { return FFrame; }
    const qel::BAPlotGeometry& BAGeometry() const { return *FGeo; }

    // The program's data symbol style, as the shell provides it.
    static std::function<int()> ProgramDataStyle;

    // Stroke tracking over the picture (picture pixels) and the recognised gesture by name
    // (empty: none recognised).
    void BAPImageMouseDown(int X, int Y);
    void BAPImageMouseMove(int X, int Y);
    void GestureMove(int X, int Y);
    void FormGesture(const QString& GestureName);

    // Window state.
    int PreviewGraphType = 1;
    int LastGraphType = 1;
    int PreviewVFIndex = 1;
    bool LinearMean = true;
    bool LinearSD = true;
    bool ZeroOrigin = false;
    bool LimitLabels = false;
    bool ShowCI = true;
    bool MinorTicks = true;
    int PreviewDataSize = 12;
    int PreviewDataStyle = 1;
    int PreviewCVMax = 20;
    int HatchDirection = 1;
    int PreviewTemplateIndex = 0;
    QString PreviewTemplateName;
    TGraphTemplate PreviewTemplate;
    TColor CurveColor = 0;
    QChar PlotDecimalSeparator = QLatin1Char('.');
    int ShadingPhases = 0;
    int OutputShadingTag = 0;
    // The open data file's data type (mean-axis title of graph types 1 to 3).
    QString DataType;
    double MinPredVar = 0;
    int ScreenPPI = 0;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    class Drawing;
    void BuildControls();
    void ShowBPLabels(int c);
    // The pairs could not be organised for a candidate's function.
    void ReportPairDataFailure();
    void Busy(QWidget* Control, const std::function<void()>& Redraw);
    void Redisplay();
    bool PrepareNormalisation(int c);
    // Candidate c as the function drawn; false (the user told, nothing changed) when it could not be
    // set up over the pairs.
    bool PrepareVF(int c);
    void ApplyDataSize(bool FamilyChange);
    void PlaceOptions();
    void SetDrawingMode(bool OnScreen, bool Printing);
    qel::AutoPreviewInputs VFInputs() const;
    void PrepareGeometry();
    void DisplayPlot();
    void CarryOutGesture(const qel::PreviewGestureReply& reply);

    const TQELDataGrid* FGrid = nullptr;
    std::unique_ptr<qel::BAPlotGeometry> FGeo;
    qel::PreviewPlotFrame FFrame;
    qel::PreviewDrawnFrame FVFFrame;
    QChar FLabelDecimal = QLatin1Char('.');
    QChar FDecimal = QLatin1Char('.');
    bool FOnScreen = true;
    bool FPrinting = false;
};

void ResetBAPreviewState();

// The open preview, null when none.
extern QPointer<TQELBAPreview> QELBAPreview;

namespace qel {

// The auto-estimation dialog's Preview: creates the preview with Owner as owner on candidate
// Candidate (1..12) over the pairs of Grid, enables Owner, shows the preview modally and frees
// it. The caller disables and centres itself first.
void ShowBAPreview(QWidget* Owner, const TQELDataGrid& Grid, int Candidate);

} // namespace qel
