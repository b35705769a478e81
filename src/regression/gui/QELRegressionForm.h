#pragma once

#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "numeric/StrokeRecogniser.h"
#include "regression/gui/RegressionWindowHost.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QRadioButton;
class TQELDataGrid;

namespace qel {
struct RegFitsOffered;
}

namespace qel {

// What the window asks of the main window, which installs it (tests leave the defaults).
struct RegressionServices {
    // The stub of a command whose window is not built yet.
    std::function<void(const QString& command)> NotAvailableYet = [](const QString&) {};
    std::function<void()> CheckSystemSettings = [] {};
    std::function<bool()> BeepOnInformation = [] { return false; };
    // One step of the main window's progress bar (nothing while it is hidden).
    std::function<void()> UpdateProgressBar = [] {};
};
RegressionServices& RegressionHost();

} // namespace qel

// The regression window: the five plots of an open regression file with their options.
class TQELRegression : public QDialog, public qel::RegressionWindowHost {
    Q_OBJECT
public:
    TQELRegression(QWidget* Owner, TQELDataGrid* Grid);
    ~TQELRegression() override;

    int Tag = 0;

    void FormCreate();
    void RegRadioButtonClick();
    // The panel, the plot kind and the picture for the checked plot button (RegRadioButtonClick
    // without its guards).
    void ShowGraphKind();
    void UpdateRPopup() override;
    void UpdateDecimal();
    void UpdateDecimalTo(QChar OldSep, QChar NewSep);
    void CheckFormSize();
    void FormCentre() override;
    void FormLeft(int& DialogPos) override;
    void ResetLabels();
    void UpdateCIAxes() override;
    void DisplayReg() override;
    void DisplayKS();

    // Handlers of the options panel.
    void OLSyxCheckBoxClick(QCheckBox* Sender);
    void ProbComboBoxChange();
    void RawRadioButtonClick();
    void RefLineCheckBoxClick();
    void DesignButtonClick();
    void RPM_XRangeClick(QAction* Item);
    void DesignDialog();
    void WgtsButtonClick();
    void SummaryButtonClick();
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    // Whether a template change alters the plot shown: 1 the override dialog's values against the
    // template, 2 after its Cancel, 3 after switching the override off.
    bool TemplateGraphChanged(int Index);
    void OutputButtonClick();
    void HelpButtonClick();

    // A stroke with the recogniser's gesture name, its box in image pixels and its last point.
    void DispatchGesture(const QString& Name, const QRect& Box, const QPoint& End);

    // The guarded redraw: window disabled, hourglass, Step, then messages, enabled, cursor.
    void GuardedRedraw(const std::function<void()>& Step);

    // The callbacks of the window's dialogs.
    QWidget* HostWidget() override { return this; }
    void RestorePicture() override;
    void SetHighlightRect(const QRect& Bounds) override;
    void HighlightFit(int m, int PenWidth) override;
    QRect LabelRect() override;
    QRect TableRect() override;
    QRect IDRect(int i) override;
    void ChooseGraphKind(int Kind) override;
    bool GraphKindEnabled(int Kind) override;
    void SetCompanion(qel::RegCompanionKind Kind, qel::RegressionCompanion* Dialog) override;
    qel::RegressionCompanion* Companion(qel::RegCompanionKind Kind) const;

    TQELDataGrid* DataGrid() const { return FGrid; }

    int DesignHgt = 0;
    int GTop = 0, TTop = 0, OutTop = 0, OKTop = 0;
    int TemplateIndex = 0;
    QString CurrentTemplateName;
    QStringList TemplateNames, TemplateTexts;

    TQELQPImage* RegImage = nullptr;
    QImage StoreImage;
    TQELQPHandle* RegLabel = nullptr;
    TQELQPHandle* TableLabel = nullptr;
    std::array<TQELQPHandle*, 5> RegID {};
    QWidget* OptionsPanel = nullptr;
    QGroupBox* GraphTypeGroupBox = nullptr;
    QRadioButton* RegRadioButton = nullptr;
    QRadioButton* CRRadioButton = nullptr;
    QRadioButton* ResidRadioButton = nullptr;
    QPushButton* WgtsButton = nullptr;
    QGroupBox* LineGroupBox = nullptr;
    QCheckBox* OLSyxCheckBox = nullptr;
    QCheckBox* OLSxyCheckBox = nullptr;
    QCheckBox* WLSyxCheckBox = nullptr;
    QCheckBox* WLSxyCheckBox = nullptr;
    QCheckBox* XYErrorCheckBox = nullptr;
    QRadioButton* RawRadioButton = nullptr;
    QRadioButton* ScaledRadioButton = nullptr;
    QRadioButton* QQRadioButton = nullptr;
    QLabel* ProbLabel = nullptr;
    QComboBox* ProbComboBox = nullptr;
    QCheckBox* RefLineCheckBox = nullptr;
    QPushButton* DesignButton = nullptr;
    QPushButton* SummaryButton = nullptr;
    QGroupBox* GraphStyleBox = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton* AdjustButton = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QMenu* RPopupMenu = nullptr;
    QAction* RPM_XAxisScale = nullptr;
    QAction* RPM_XRange = nullptr;
    QAction* RPM_YRange = nullptr;
    QAction* RPM_Line1 = nullptr;
    QAction* RPM_Title = nullptr;
    QAction* RPM_TitleOnOff = nullptr;
    QAction* RPM_Label = nullptr;
    QAction* RPM_LabelOnOff = nullptr;
    QAction* RPM_GraphIDStyle = nullptr;
    QAction* RPM_CharIDStyle = nullptr;
    QAction* RPM_IDPos = nullptr;
    QAction* RPM_TableOnOff = nullptr;
    QAction* RPM_MTicks = nullptr;
    QAction* RPM_L2 = nullptr;
    QAction* RPM_DataStyle = nullptr;
    QAction* RPM_DataSize = nullptr;
    QAction* RPM_HRef = nullptr;
    QAction* RPM_VRef = nullptr;
    QAction* RPM_XLabel = nullptr;
    QAction* RPM_YLabel = nullptr;

    // Drag and stroke state.
    int StartOffX = 0, StartOffY = 0, LOffX = 0, LOffY = 0;
    QRect LRect;
    bool LStartDrag = false, LDrag = false;
    qel::PlotStroke Stroke;

    // The five fit boxes in fit order, and the three residual radios.
    std::array<QCheckBox*, 5> FitBoxes() const;

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    // After a weights OK: the fit boxes follow the refits and the plot is drawn again.
    void RedisplayAfterWeights(const qel::RegFitsOffered& Offered);
    void ConnectControls();
    void SyncFitBoxes();
    void EnableFitBoxes(int Kind);
    void CheckFitBoxes(int Kind);
    void LoadTemplate(int Index);
    void ShowOverlays();
    // Label drags: which overlay (0 plot label, 1 ID table, 2..6 ID label 1..5).
    void LabelMouseDown(int Which, QMouseEvent* e);
    void LabelMouseMove(int Which, QMouseEvent* e);
    void LabelMouseUp(int Which, QMouseEvent* e);
    void RegImageMouseDown(QMouseEvent* e);
    void RegImageMouseMove(QMouseEvent* e);
    void RegImageMouseUp(QMouseEvent* e);
    TQELQPHandle* Overlay(int Which) const;

    TQELDataGrid* FGrid = nullptr;
    std::array<qel::RegressionCompanion*, 9> FCompanions {};
    qel::PlotWindowFrame Frame;
};

extern QPointer<TQELRegression> QELRegression;
