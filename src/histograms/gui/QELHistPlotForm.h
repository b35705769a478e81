#pragma once

#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graph/GraphGestures.h"
#include "histograms/HistogramUnit.h"
#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPointer>
#include <QPolygon>
#include <QRect>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TQELDataGrid;

namespace qel {
// The numbers of one open option dialog that follow a change of the decimal separator. While they
// change, *Tag holds TagDuring (the dialog's change handlers stay passive); it is restored after.
struct HistDecimalTexts {
    int* Tag = nullptr;
    int TagDuring = 0;
    QList<QWidget*> Edits; // their "text" property; empty texts stay
    QList<QComboBox*> Lists; // every item, the selection kept
    QList<QGroupBox*> Captions; // titles holding two numbers
};
// The order in which UpdateDecimal converts the dialogs; the X range follows only with the configure dialog.
enum class HistDecimalStep { ConfigMeans, ConfigCVs, XRange, Group, HistGraph, PredGraph, Count };

// What the window asks of the main window (tests leave the defaults).
struct HistPlotServices {
    std::function<void()> CheckSystemSettings = [] {};
    std::function<void()> UpdateProgressBar = [] {};
};
HistPlotServices& HistPlotHost();
} // namespace qel

// The histogram, error and biological-variation plot window.
class TQELHistPlot : public QDialog {
    Q_OBJECT
public:
    TQELHistPlot(QWidget* Owner, TQELDataGrid* Grid);
    ~TQELHistPlot() override;

    int Tag = 0;

    void CheckFormSize();
    void FormDown(int& DialogTopPos, int DialogHgt);
    void FormLeft(int& DialogPos);
    void FormCentre();
    // An option dialog over a scroll box: as high as its content up to 7/8 of the screen (a scroll
    // bar beyond), at least MinWidth wide, placed beside the window and centred vertically.
    void PlaceScrollingDialog(QDialog* Dialog, QScrollArea* Box, int MinWidth);
    void UpdateSBStatus();
    void DisableSB();
    void UpdateHistXAxis();
    void UpdateSingleHist();
    void ResetLabels();
    void ResetLabelPos();
    void ResetTablePos();
    void ResetMeanArrows();
    void SetGroupVars();
    void MakeLabelValues();
    // Rewrites the window's numbers from OldSep to NewSep (the main window's decimal change): the
    // bin widths, then the registered numbers of the open option dialogs in DecimalTexts' order.
    void UpdateDecimal(QChar OldSep, QChar NewSep);
    void UpdateHistPopup();
    // The configure dialog lives as long as the window: made at creation, freed when it closes.
    void MakeConfigDialog();
    void FreeConfigDialog();
    // Places the configure or group dialog beside the window, the window below it on the screen.
    void PlaceStackedDialog(QDialog* Dialog, int ButtonHeight);
    // Puts the open option dialog beside the window again (after a change of screen size).
    void PlaceOpenDialog();

    void DisplayHist();
    void OutputButtonClick();

    // Pointers and dragging.
    void UpdatePointerStatus();
    void DrawPointers();
    void AddPointer();
    void SelectPointer();
    void UnselectPointer();
    void ResetPointerStatus();
    void LPointerSpeedButtonClick();
    void LineRadioButtonClick();
    void RemoveButtonClick();
    // Marks ID label n on the picture: its histogram or curves in bold (when Bold), its bounds
    // inverted. ClearHighlight puts the picture as last drawn back, with the graph pointers.
    void HighlightLabel(int n, bool Bold);
    void ClearHighlight();

    // Glyphs of the navigation and pointer buttons, rescaled to the screen's resolution.
    bool StoreBtnGlyphs();
    void UpdateBtnGlyphs(int PixelsPerInch);
    void FormResize();
    // Filled by each option dialog while it is open, cleared when it closes.
    std::array<std::optional<qel::HistDecimalTexts>, std::size_t(qel::HistDecimalStep::Count)> DecimalTexts;
    QList<QImage> BtnGlyphImages;
    bool GlyphsStored = false;
    int LastPPI = 96;
    int GlyphScale = 0;
    // Configuration, group options, the picture's pop-up menu and its gestures.
    void ConfigButtonClick();
    void ConfigDialog();
    void GroupButtonClick();
    void GroupDialog();
    void GraphButtonClick();
    void HistGraphDialog();
    void PredGraphDialog();

    // The session options of the plot type on show.
    void SessionButtonClick();
    void HistSessionDialog();
    void PredSessionDialog();
    void BVSessionDialog();
    // The plot's session dialog with focus code Code (the pop-up entries).
    void SessionDialogFocus(int Code);

    // The template box, the override and its dialog.
    void LoadTemplate(int Index);
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    bool TemplateGraphChanged(int Index);
    QStringList FTemplateTexts;
    void BuildPopupMenu();
    void HPopupMenuPopup(const QPoint& Global);
    void GestureMove(const QPoint& P);
    void FormGesture(const QString& Name);
    void EndGesture();
    QMenu* HPopupMenu = nullptr;
    QAction* HPM_XRange = nullptr;
    QAction* HPM_DataStyle = nullptr;
    QAction* HPM_Title = nullptr;
    QAction* HPM_TitleS = nullptr;
    QAction* HPM_Label = nullptr;
    QAction* HPM_LabelS = nullptr;
    QAction* HPM_TableS = nullptr;
    QAction* HPM_Restore = nullptr;
    QAction* HPM_Ref = nullptr;
    QAction* HPM_RAdjust = nullptr;
    QAction* HPM_TableText = nullptr;
    QAction* HPM_XLabel = nullptr;
    QAction* HPM_Data = nullptr;
    QAction* HPM_YRange = nullptr;
    QAction* HPM_Arrows = nullptr;
    QAction* HPM_Ticks = nullptr;
    qel::GestureStroke Gesture;
    QList<QPointF> StrokePoints;

    // Navigation buttons.
    void HistFirstSBClick();
    void HistPrevSBClick();
    void HistNextSBClick();
    void HistLastSBClick();

    TQELQPImage* HistImage = nullptr;
    QImage StoreImage;
    std::array<TQELQPHandle*, 16> HEID {}; // 1..15
    TQELQPHandle* TableLabel = nullptr;
    TQELQPHandle* StartLabel = nullptr;
    TQELQPHandle* EndLabel = nullptr;
    QWidget* OptionsPanel = nullptr;
    QLabel* TypeLabel = nullptr;
    QToolButton* HistFirstSB = nullptr;
    QToolButton* HistPrevSB = nullptr;
    QToolButton* HistNextSB = nullptr;
    QToolButton* HistLastSB = nullptr;
    QGroupBox* DesignGroupBox = nullptr;
    QPushButton* ConfigButton = nullptr;
    QPushButton* SessionButton = nullptr;
    QPushButton* GroupButton = nullptr;
    QPushButton* GraphButton = nullptr;
    QGroupBox* PointerGroupBox = nullptr;
    QToolButton* LPointerSpeedButton = nullptr;
    QToolButton* APointerSpeedButton = nullptr;
    QRadioButton* LineRadioButton = nullptr;
    QRadioButton* ArrowRadioButton = nullptr;
    QLabel* WeightLabel = nullptr;
    QSpinBox* WeightSpinEdit = nullptr;
    QPushButton* RemoveButton = nullptr;
    QGroupBox* GraphStyleBox = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton* AdjustButton = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Window fields of the pointer and drag states.
    int StartOffX = 0, StartOffY = 0, LOffX = 0, LOffY = 0;
    int DesignHgt = 0;
    QRect LRect, SRect, ERect;
    bool LStartDrag = false, LDrag = false;
    int MaxPointers = 0, HitPointer = 0, SelectedPointer = 0;
    int MSX = 0, MSY = 0, MEX = 0, MEY = 0;
    bool StartPointer = false, StartDrawingPointer = false, DrawingPointer = false,
         StartSelectPointer = false, PointerSelected = false;
    bool PMove = false, P1StartMove = false, P1Move = false, P2StartMove = false, P2Move = false;
    std::array<QPolygon, 11> PointerRegions;
    qel::HistBox PlotRectForLabels, PlotRectForTable;
    double ImageScaleX = 1, ImageScaleY = 1;

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    QList<QToolButton*> GlyphButtons() const;
    void ConnectControls();
    void FormCreate();
    void FormClose(bool ok);
    void StepToLine(int Index);
    void PlaceLabelControls();
    void RestorePicture();
    void GuardedRedraw(const std::function<void()>& Step);
    void GraphOptionsDialog(bool Pred);
    void SessionDialog(int Kind);

    void HistImageMouseDown(QMouseEvent* e);
    void HistImageMouseMove(QMouseEvent* e);
    void HistImageMouseUp(QMouseEvent* e);
    void EndMouseDown(QMouseEvent* e, bool Start);
    void EndMouseMove(QMouseEvent* e, bool Start);
    void EndMouseUp(QMouseEvent* e, bool Start);
    void HEID1MouseDown(QMouseEvent* e, int n);
    void HEID1MouseMove(QMouseEvent* e, int n);
    void HEID1MouseUp(QMouseEvent* e, int n);
    void TableLabelMouseDown(QMouseEvent* e);
    void TableLabelMouseMove(QMouseEvent* e);
    void TableLabelMouseUp(QMouseEvent* e);
    QPoint PixelOf(double x, double y) const;
    QPointF DataOf(QPoint picture) const;
    void Emphasise(int n);
    // A label or table drag: the press, the moves inside Box, and the drop point in data units
    // (none for a refused drop).
    void BeginDrag(QWidget* Handle, QMouseEvent* e);
    void MoveDrag(QWidget* Handle, QMouseEvent* e, const qel::HistBox& Box);
    std::optional<QPointF> EndDrag(QWidget* Handle, QMouseEvent* e, const qel::HistBox& Box);

    TQELDataGrid* FGrid = nullptr;
    int DesignTops[7] {};
    int TypeLabelTop = 0, NavTop = 0, ConfigTop = 0, GroupTop = 0, TypeStep = 0;
    int PPIShown = 96;
    QStringList FTemplateNames;
    qel::PlotWindowFrame Frame;
};

namespace qel {
// Registers a dialog's numbers with the window for decimal-separator changes while it lives.
class HistDecimalScope {
public:
    HistDecimalScope(TQELHistPlot* Window, HistDecimalStep Step, HistDecimalTexts Texts);
    ~HistDecimalScope();
    HistDecimalScope(const HistDecimalScope&) = delete;
    HistDecimalScope& operator=(const HistDecimalScope&) = delete;

private:
    QPointer<TQELHistPlot> FWindow;
    HistDecimalStep FStep;
};
} // namespace qel

extern QPointer<TQELHistPlot> QELHistPlot;
extern int HistTemplateIndex;
extern TGraphTemplate SavedHistTemplate;
