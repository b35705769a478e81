#pragma once

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "regression/RegWgtPlotGeometry.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFontMetrics;
class QGroupBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class TQELQPHandle;
class TQELQPImage;

// The plot window's unit state: graph type 1 variance, 2 SD, 3 CV; the template chosen (0 the
// program default); the decimal sign of the last painting; the curve colours; the title; the six
// label positions (X then Y function, each for the variance, SD and CV graph; y < 0 not placed).
extern int WgtPlotGraphType;
extern int WgtPlotTemplateIndex;
extern QChar WgtPlotDecimalChar;
extern TColor WgtPlotColorX, WgtPlotColorY;
extern QString WgtPlotTitleText;
extern std::array<QPointF, 6> WgtPlotLabelPos;

// The weighting-function plot: the X and Y weighting functions of the weights dialog as variance,
// SD or CV against concentration, with its options, template, function-label drag, gestures and
// output to printer, bitmap, metafile and clipboard (graph kind 12).
class TQELRegWgtPlot : public QDialog, public qel::PlotDrawing {
    Q_OBJECT
public:
    explicit TQELRegWgtPlot(QWidget* owner);
    ~TQELRegWgtPlot() override;

    // The options the opener sets before the first painting (weights dialog's Plot button).
    void OpenWith(bool zeroOriginOffered);

    void FormCreate();
    void CheckFormSize();
    void FormCentre();
    void ResetLabels();
    void ResetLabelParams();
    void XCheckBoxClick(bool x);
    void LogMeanCheckBoxClick();
    void LogSDCheckBoxClick();
    void ZeroOriginCheckBoxClick();
    void VarRadioButtonClick();
    void CVmaxComboBoxChange();
    void TempBoxChange();
    void OutputButtonClick();
    // A recognised gesture over the plot with the box of its stroke.
    void FormGesture(int id, const QRect& box);

    // The painter on any canvas, the screen image, the printout and its identification block.
    void DrawRWP(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);
    void DisplayRWP();
    void PrintRegWgts(int ShadingOffset);
    int PrintIDLine(QPainter& canvas);

    // The open data file's name and data type (the X-axis title); the shell provides them.
    static std::function<QString()> DataFileName, DataType;
    // The program folder the templates are read from.
    static std::function<QString()> ProgramFolder;

    qel::WgtPlotGeometry& Geometry() { return FGeo; }
    const QImage& Picture() const;
    bool XVisible() const { return FXVisible; }
    bool YVisible() const { return FYVisible; }
    // The resolution of the last screen drawing.
    int ScreenPPI() const { return FScreenPPI; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    QCheckBox *XCheckBox = nullptr, *YCheckBox = nullptr, *YonTopCheckBox = nullptr;
    QRadioButton *VarRadioButton = nullptr, *SDRadioButton = nullptr, *CVRadioButton = nullptr;
    QLabel* CVmaxLabel = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QCheckBox *LogMeanCheckBox = nullptr, *LogSDCheckBox = nullptr, *ZeroOriginCheckBox = nullptr,
              *MinorTicksCheckBox = nullptr, *LabelsCheckBox = nullptr, *TitleCheckBox = nullptr;
    QComboBox* TempBox = nullptr;
    QPushButton *OutputButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    TQELQPHandle *RWLabelX = nullptr, *RWLabelY = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    // The output dialog's drawing protocol (the window is the drawing of kind 12).
    void MakeDrawingSteps();
    // Runs an option handler; when its drawing fails the options, controls and picture go back
    // to those of the last drawing that succeeded and the failure is reported.
    void Guarded(const std::function<void()>& handler);
    void KeepGoodState();
    struct GoodState;
    std::unique_ptr<GoodState> FGood;
    void Repaint(const std::function<void()>& change);
    void SyncOptions();
    QPointF& LabelPos(int function)
    {
        return WgtPlotLabelPos[size_t((function - 1) * 3 + WgtPlotGraphType - 1)];
    }
    void DrawFunction(QPainter& canvas, int index, int PPI);
    void DrawLabels(QPainter& canvas, int index);
    // The box of a function's label at its place, measured with the font on the drawing's device.
    QRect LabelBox(int index, const QFontMetrics& fm);
    void DrawCurve(QPainter& canvas, int index, int width);
    void HighlightCurve(int index);
    void LabelMouseDown(int function, QMouseEvent* e);
    void LabelMouseMove(QMouseEvent* e);
    void LabelMouseUp(int function, QMouseEvent* e);
    void ImageMouseDown(QMouseEvent* e);
    void ImageMouseMove(QMouseEvent* e);
    void ImageMouseUp(QMouseEvent* e);

    qel::WgtPlotOptions FOptions;
    qel::WgtPlotData FData;
    qel::WgtPlotGeometry FGeo { FOptions, FData, TemplateRef() };
    static TGraphTemplate& TemplateRef();
    QStringList FTemplateNames, FTemplateTexts;
    bool FPrinting = false, FOnScreen = false, FXVisible = false, FYVisible = false;
    int FScreenPPI = 96;
    QRect FLabelBounds;
    double FImageScaleX = 1, FImageScaleY = 1;
    int FTag = 0;
    int FDesignHgt = 0;
    // Label drag.
    bool LStartDrag = false, LDrag = false;
    QPoint FStart, FLast;
    QRect LRect;
    // The picture as drawn, put back when a label is let go where it was.
    QImage StoreImage;
    // Gesture.
    bool FGestureOn = false;
    QList<QPointF> FStroke;
    // The screen layout kept around an output drawing.
    struct Kept {
        int PlotLeft, PlotBottom, PlotWid, PlotHgt, XGap, YGap;
        double XMin, XScale, YMin, YScale;
        bool XVisible, YVisible;
        QPointF X, Y;
    } FKept {};
    TQELQPImage* RWImage = nullptr;
};

// The open weighting-function plot, if any.
extern QPointer<TQELRegWgtPlot> QELRegWgtPlot;
