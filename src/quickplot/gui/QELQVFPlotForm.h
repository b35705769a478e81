#pragma once

#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "numeric/StrokeRecogniser.h"
#include "platform/gui/DialogBehaviours.h"
#include "quickplot/gui/QuickPlotOutput.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QRadioButton;
class TQELDataGrid;
class TQELQVFPlot;

namespace qel {

// What the window asks of the main window, which installs it (tests leave the defaults).
struct QuickPlotServices {
    // Shows the CV calculator for the window modally (CVCalcButtonClick's middle steps).
    std::function<void(TQELQVFPlot& window)> RunCalculator;
    std::function<bool()> BeepOnInformation = [] { return false; };
    std::function<void()> CheckSystemSettings = [] {};
    // One step of the main window's progress bar (nothing while it is hidden).
    std::function<void()> UpdateProgressBar = [] {};
};
QuickPlotServices& QuickPlotHost();

} // namespace qel

// The quick variance-function plot: the profile of the open file's function with its options.
class TQELQVFPlot : public QDialog {
    Q_OBJECT
public:
    TQELQVFPlot(QWidget* Owner, TQELDataGrid* Grid);
    ~TQELQVFPlot() override;

    int Tag = 0;

    // Creation and screen fitting.
    void FormCreate();
    void CheckFormSize();
    void FormCentre();
    void FormLeft(int& DialogPos);
    // FormLeft for a dialog: the window beside it, the dialog over the options panel, centred in height.
    void PlaceBeside(QWidget* Dialog);
    // The window centred, the inset combination dialog over its options panel, centred in height.
    void PlaceInsetDefine(QWidget* Dialog);
    // After a resize: the first open dialog laid out and placed again, else the window centred.
    void PlaceOpenDialog();
    void FormUp(int& DialogPos);
    void ResetLabels();
    // Rewrites the open dialog's numbers from OldSep to NewSep (the main window's decimal change);
    // UpdateDecimal puts the same character back.
    void UpdateDecimal();
    void UpdateDecimalTo(QChar OldSep, QChar NewSep);

    // Drawing.
    void DisplayQP();
    void DisplayInset();
    void RedrawByType();
    void VFRedraw();
    void UpdateCVMean();

    // Interaction.
    void VarRadioButtonClick();
    void CVmaxComboBoxChange();
    void OutputButtonClick();
    void CVCalcButtonClick();
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    void GroupButtonClick();
    void DefineButtonClick();
    void DesignButtonClick();
    void GraphButtonClick();
    void UpdateQPopup();
    // Hides the inset's outline and corner handles.
    void RemoveInsetRect();
    void HelpButtonClick();
    // A stroke with the recogniser's gesture name and its box in image pixels; the pop-up opens at End.
    void DispatchGesture(const QString& Name, const QRect& Box, const QPoint& End);

    // The group and graph option dialogs with a focus code (0 for the buttons).
    void GroupDialog(int Focus);
    void GraphDialog(int Focus);

    // The guarded redraw: window disabled, hourglass, Step, then messages, enabled, cursor.
    void GuardedRedraw(const std::function<void()>& Step);
    // After an option dialog closed: Settle reads its settings back or puts them back; a changed
    // graph is drawn again with the hourglass (by the shown type for the template dialog), else
    // the pop-up menu is brought up to date. A failure is reported and leaves the window open.
    void FinishOptionDialog(bool Changed, const std::function<void()>& Settle, bool ByType = false);

    TQELDataGrid* DataGrid() const { return FGrid; }

    // The number fields of the open dialog that UpdateDecimalTo rewrites, and that dialog's Tag
    // (0 while the fields are rewritten); set by a dialog's driver while it is open.
    struct OpenDialogNumbers {
        int* Tag = nullptr;
        QList<QLineEdit*> Edits;
        QList<QLabel*> Panels;
    };
    OpenDialogNumbers DialogNumbers;

    int DesignHgt = 0;
    int DesignTops[6] {};

    TQELQPImage* QPImage = nullptr;
    TQELQPHandle* QPLabel = nullptr;
    TQELQPHandle* GraphLabel = nullptr;
    TQELQPHandle* NWLabel = nullptr;
    TQELQPHandle* NELabel = nullptr;
    TQELQPHandle* SWLabel = nullptr;
    TQELQPHandle* SELabel = nullptr;
    QImage StoreImage, CVMeanImage;
    QWidget* OptionsPanel = nullptr;
    QGroupBox* GraphTypeGroupBox = nullptr;
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QRadioButton* InsetRadioButton = nullptr;
    QLabel* CVmaxLabel = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QGroupBox* DesignGroupBox = nullptr;
    QPushButton* GroupButton = nullptr;
    QPushButton* GraphButton = nullptr;
    QPushButton* DefineButton = nullptr;
    QPushButton* DesignButton = nullptr;
    QGroupBox* GraphStyleBox = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton* AdjustButton = nullptr;
    QPushButton* CVCalcButton = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QMenu* QPopupMenu = nullptr;
    QAction* QPM_XAxis = nullptr;
    QAction* QPM_YAxis = nullptr;
    QAction* QPM_Title = nullptr;
    QAction* QPM_DataStyle = nullptr;
    QAction* QPM_Function = nullptr;
    QAction* QPM_XLabel = nullptr;
    QAction* QPM_TitleS = nullptr;
    QAction* QPM_Label = nullptr;
    QAction* QPM_LabelS = nullptr;
    QAction* QPM_DataS = nullptr;
    QAction* QPM_DataSize = nullptr;
    QAction* QPM_CIS = nullptr;
    QAction* QPM_TicksS = nullptr;
    QAction* QPM_Ref = nullptr;
    QAction* QPM_Range = nullptr;
    QAction* QPM_RAdjust = nullptr;

    // Drag and stroke state.
    int StartOffX = 0, StartOffY = 0, LOffX = 0, LOffY = 0;
    int MinRWid = 0, MaxRWid = 0, MinRHgt = 0, MaxRHgt = 0;
    QRect LRect;
    bool LStartDrag = false, LDrag = false, GStart = false, GStartDrag = false, GDrag = false,
         GStartSize = false, GSize = false;
    qel::PlotStroke Stroke;
    QRect InsetArea; // where the inset may be dropped, image pixels

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormClose(bool ok);
    void BuildControls();
    void BuildPopupMenu();
    void ConnectControls();
    void ClearDragFlags();
    void ShowImage(const QImage& image);
    void LoadTemplate(int Index);
    void ApplyGraphTypeControls();
    void QPLabelMouseDown(QMouseEvent* e);
    void QPLabelMouseMove(QMouseEvent* e);
    void QPLabelMouseUp(QMouseEvent* e);
    void QPImageMouseDown(QMouseEvent* e);
    void QPImageMouseMove(QMouseEvent* e);
    void QPImageMouseUp(QMouseEvent* e);
    void StepCVMax(bool Up, double Fraction);
    void ShowInsetHandles();
    void GraphLabelMouseDown(QMouseEvent* e);
    void GraphLabelMouseMove(QMouseEvent* e);
    void GraphLabelMouseUp(QMouseEvent* e);
    void CornerMouseDown(QMouseEvent* e, int Corner);
    void CornerMouseMove(QMouseEvent* e, QWidget* Handle);
    void CornerMouseUp(QMouseEvent* e, QWidget* Handle);
    int FCorner = 0;
    void SwapDialogDecimals(QChar OldSep, QChar NewSep);
    // An options dialog opens from its button, which takes the focus, with the window disabled;
    // when it has closed the window is enabled and the button has the focus again.
    void BeginDialog(QPushButton* Button);
    void EndDialog();

    TQELDataGrid* FGrid = nullptr;
    std::optional<qel::FocusKeeper> FDialogFocus;
    QStringList FTemplateNames, FTemplateTexts;
    bool FShownOnce = false;
    qel::PlotWindowFrame Frame;
};

// Unit state of the window.
// The calculator's starting CV: between the profile's extremes below the axis top, at most 95.
double QuickPlotCalculatorStartCV(double AxisTop, double GlobMinCV, double GlobMaxCV);
// The texts the calculator's edits start with: the CV in 3 positions, the mean as a whole number
// from 100, else in 3 positions from 1, 4 from 0.1, 5 from 0.01 and 6 below.
QString QuickPlotCalculatorCVText(double CV);
QString QuickPlotCalculatorMeanText(double Mean);

extern QPointer<TQELQVFPlot> QELQVFPlot;
extern int QPTemplateIndex;
extern int QPGraphType;
namespace qel {
extern int CVMaxValues[18]; // the numbers of CVmaxComboBox's items
}
extern int GroupDialogFocus;
extern int GraphDialogFocus;
