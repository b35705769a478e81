#pragma once

#include "blandaltman/BADesignChoices.h"
#include "blandaltman/BAPlotGeometry.h"
#include "blandaltman/BATemplateChoices.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QMenu;
class QAction;
class TQELDataGrid;
class TQELQPImage;
class TQELRealSpinEdit;

// The Bland-Altman window: the plot of the pair differences of one type against the pair means
// with the bias, the limits of agreement and their confidence bands, the switches of the graph
// type, back-transformation, blow-up and regression, and the output to printer, bitmap,
// metafile and clipboard (graph kind 13).
class TQELBlandAltman : public QDialog, public qel::PlotDrawing {
    Q_OBJECT
public:
    explicit TQELBlandAltman(QWidget* owner, TQELDataGrid* grid = nullptr);
    ~TQELBlandAltman() override;

    void FormCreate();
    void CheckFormSize();
    void FormCentre();

    // The per-file display settings into the window copy, back, and whether they differ.
    void SetBAVars();
    void UpdateBASettings();
    bool BASettingsChanged() const;
    void UpdateBP();
    void UpdateDecimal(QChar oldSep, QChar newSep);
    void UpdateBAPopup();

    // Switches.
    void RawRadioButtonClick();
    void RegCheckBoxClick();
    void RURadioButtonClick();
    void BTCheckBoxClick();
    void BlowupCheckBoxClick();
    void MeanSpinEditChange();
    void AutoVFButtonClick();
    void VFButtonClick();
    void OutputButtonClick();
    void DesignerButtonClick();
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    // 1: the override dialog's deferred controls differ from the working template; 2 and 3: the
    // working template differs from BASavedTemplate where the plot shows it (2 asks the saved
    // template for the decimal sign, 3 the working one).
    bool TemplateGraphChanged(int Index) const;
    // What the plot on display shows of a template.
    qel::BATemplateView TemplateView() const;
    // The working template before the override dialog opened or a template was reloaded.
    TGraphTemplate BASavedTemplate;
    void SummaryButtonClick();
    // A recognised gesture (0 none) over the plot with the box of its stroke in image pixels.
    void FormGesture(int id, const QRect& box);
    // The plot frame of the last screen drawing (bottom is the X axis).
    QRect ScreenFrame() const { return FScreenFrame; }

    // The painter on any canvas, the chosen-mean line, the screen drawing and the printout.
    void DrawBA(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);
    void DrawBAMeanLine(QPainter& canvas);
    void UpdateCVMean();
    void DisplayBA();
    void PrintBAPlot(int ShadingOffset);
    int PrintBAIDLine(QPainter& canvas);

    // The shell's services: the program folder of the templates, the progress bar and the
    // system-settings check.
    static std::function<QString()> ProgramFolder;
    static std::function<void()> UpdateProgressBar;
    static std::function<void()> CheckSystemSettings;
    // The Bland-Altman dialogs' activation hook: the system-settings check when Event activated Dialog.
    static void CheckSettingsOnActivation(const QWidget* Dialog, const QEvent* Event);
    // The main window's notice for a command that is not in the program yet.
    static std::function<void(const QString&)> NotAvailableYet;
    // The user's information and error beep settings.
    static std::function<bool()> InformationBeep, ErrorBeep;
    // The regression and Bland-Altman summary scheme the summary window shows with.
    static qel::SummaryDesignScheme* SummaryScheme;

    qel::BAPlotGeometry& Geometry() { return FGeo; }
    const QImage& Picture() const;
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    int GraphType() const { return FGeo.S.BAGraphType; }
    int ScreenPPI() const { return FScreenPPI; }
    int TickBand() const { return FTickBand; }
    int ShadingLayers() const { return FShadingLayers; }
    QChar GraphDecimalChar() const { return FDecimalChar; }
    bool XMinorTicks = false, YMinorTicks = false, ShowRegression = false;

    QGroupBox *GraphTypeGroupBox = nullptr, *LimitsGroupBox = nullptr, *UnitsGroupBox = nullptr,
              *GraphStyleBox = nullptr;
    QRadioButton *RawRadioButton = nullptr, *MeanRadioButton = nullptr, *SDRadioButton = nullptr;
    QPushButton *AutoVFButton = nullptr, *VFButton = nullptr;
    QLabel *BPLabel = nullptr, *TestLabel = nullptr;
    QCheckBox *RegCheckBox = nullptr, *BTCheckBox = nullptr, *BlowupCheckBox = nullptr;
    QRadioButton *RURadioButton = nullptr, *PURadioButton = nullptr;
    QLabel *MeanABLabel = nullptr, *UpperLabel = nullptr, *MeanLabel = nullptr, *LowerLabel = nullptr;
    TQELRealSpinEdit* MeanSpinEdit = nullptr;
    QLabel *UpperLimitPanel = nullptr, *MeanPanel = nullptr, *LowerLimitPanel = nullptr,
           *UpperPPanel = nullptr, *MeanPPanel = nullptr, *LowerPPanel = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton *AdjustButton = nullptr, *DesignerButton = nullptr, *SummaryButton = nullptr,
                *OutputButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    QMenu* BAPopupMenu = nullptr;
    QAction *BAPM_Title = nullptr, *BAPM_Labels = nullptr, *BAPM_Values = nullptr, *BAPM_XAxis = nullptr,
            *BAPM_DataStyle = nullptr, *BAPM_DataSize = nullptr, *BAPM_CI = nullptr, *BAPM_Ticks = nullptr;
    TQELQPImage* BAImage = nullptr;
    // The control of the design dialog that gets the focus (0..8).
    int BADesignFocus = 0;
    // Called with BADesignFocus set: the design options dialog (tests may replace it).
    static std::function<void(TQELBlandAltman&)> DesignDialog;
    // The display settings the design dialog edits, as the window holds them.
    qel::BADesignSettings DesignSettings() const;
    void SetDesignSettings(const qel::BADesignSettings& s);
    int BlowupCount() const { return FGeo.BABlowupCount; }
    // Largest over least pair mean.
    double MeanRatio() const;
    QWidget* OptionsPanel() const { return FOptionsPanel; }
    // A dialog's graph type switch: the window's button checked (its own handler stays out while a
    // dialog is open), store() runs, then the type, the test text and the drawing follow.
    void DialogGraphType(int type, const std::function<void()>& store);
    // The design options or override dialog is open: the window's type buttons leave it to them.
    bool TypeSwitchedByDialog = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    // The output dialog's drawing protocol (the window is the drawing of kind 13).
    void MakeDrawingSteps();
    // The renormalisation after the auto-estimation changed the normalising function.
    void AfterNormalisingChange();
    // The end of the regression view: the graph type and mean axis it replaced come back.
    void EndRegressionView();
    void Redraw(const std::function<void()>& change);
    void DrawRegression(QPainter& canvas, int SW);
    void SetPanels(double C);
    void ShowDesign(int focus);
    // The template chosen in TempBox into the working template.
    void LoadChosenTemplate();

    TQELDataGrid* FGrid = nullptr;
    QWidget* FOptionsPanel = nullptr;
    qel::BAPlotGeometry FGeo;
    QStringList FTemplateNames, FTemplateTexts;
    int FTemplateIndex = 0;
    int FTag = 0;
    int FDesignHgt = 0;
    int FScreenPPI = 96;
    int FTickBand = 0;
    int FShadingLayers = 0;
    int FSavedGraphType = 1;
    bool FSavedLinearX = true;
    bool FClosedOK = false;
    QChar FDecimalChar = QLatin1Char('.');
    QImage FCVMeanImage;
    qel::BAPlotLayout FKept;
    int FKeptTickBand = 0;
    QRect FScreenFrame;
    bool FTracking = false;
    QList<QPointF> FStroke;
    QPoint FLastMove;
};

// The window's side of one of its modal dialogs: disabled and centred while the dialog is made;
// at the end, also after a failure, enabled again with the normal cursor and its own help. Declare
// it before the dialog so that the dialog is freed first.
class BADialogFrame {
public:
    explicit BADialogFrame(TQELBlandAltman& window, bool switchesType = true);
    ~BADialogFrame();
    BADialogFrame(const BADialogFrame&) = delete;
    BADialogFrame& operator=(const BADialogFrame&) = delete;

private:
    TQELBlandAltman& FWindow;
};

// The open Bland-Altman window, if any.
extern QPointer<TQELBlandAltman> QELBlandAltman;

namespace qel {

// The Y-axis title of the view.
QString BAYAxisTitle(const TGraphTemplate& T, const BAViewSettings& S);
// The Breusch-Pagan test text of a statistic and its probability with the separator in force.
QString BATestText(double s, double p);
// The best regression type: the least Breusch-Pagan statistic, ties keeping the lower type.
int BABestRegressionType(const TBlandAltman& B);
// The identification line of the printed plot for a data file path.
QString BAPlotIDLine(const QString& fileName, const QString& stamp);

} // namespace qel
