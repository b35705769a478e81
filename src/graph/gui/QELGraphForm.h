#pragma once

#include "graph/CVCalculatorStart.h"
#include "graph/GraphGestures.h"
#include "graph/GraphHost.h"
#include "graph/GraphMouse.h"
#include "numeric/StrokeRecogniser.h"
#include "grid/GridHost.h"
#include "settings/GraphTemplateText.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

// What the graph window asks of the main window that holds it.
class GraphMainWindow {
public:
    virtual ~GraphMainWindow() = default;
    virtual void SetMainEnabled(bool enabled) = 0;
    virtual void UpdateDataTypeBitmap(const QString& dataType) = 0;
    // Shows the main window maximised when it is not.
    virtual void ZoomMain() = 0;
    // Half of this is added to the panel offset when the graph tool bar is hidden.
    virtual int HiddenGraphToolBarHeight() const = 0;
    // The system decimal separator differs from the one in use.
    virtual bool DecimalSeparatorPending() const = 0;
    // Closes the open graph (its save question first) and resets the main window when it closed.
    virtual void CloseGraphDocument() = 0;
    virtual bool GraphDocumentOpen() const = 0;
    virtual void CheckSystemSettings() = 0;
    // The stored templates the template box offers (names sorted, texts parallel).
    virtual void TemplatesLoaded(const QStringList& names, const QStringList& texts) = 0;
    // The shared output dialog for graph kind 14 or 15.
    virtual void OpenGraphOutput(int kind, int minShadingSpacing, bool shadingEnabled) = 0;
    // A command whose window is not in the program yet.
    virtual void NotAvailableYet(const QString& command) = 0;
    virtual void ShowHelpContext(int context) = 0;
    // Refreshes the main window's first status panel (the graph description).
    virtual void FocusPosOn() { }
    // Off while a dialog of the window is open.
    virtual void SetNoModalDialog(bool /*on*/) { }
    // The CV calculator on the graph, modal, at the main window's right edge less `inset` pixels.
    virtual void OpenCVCalculator(const qel::CVCalculatorStart& /*start*/, int /*inset*/) { }
    // An open CV calculator's number texts rewritten with a new decimal separator.
    virtual void UpdateCalculatorDecimal(QChar /*oldSeparator*/, QChar /*newSeparator*/) { }
    // Puts the open CV calculator back at its place.
    virtual void PlaceCVCalculator(int /*inset*/) { }
    virtual bool BeepOnInformation() const { return false; }
};

// The picture of the graph with the graph's pop-up menu.
class TQELGraphImage : public QWidget {
    Q_OBJECT
public:
    explicit TQELGraphImage(QWidget* parent);
    QImage Picture;
    QMenu* PopupMenu = nullptr;
    bool AutoPopup = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The graph window: the open graph's picture on the left and the control panel on the right.
class TQELGraph : public QWidget, public qel::GraphWindowHost, public qel::GridHost {
    Q_OBJECT
public:
    TQELGraph(GraphMainWindow* main, QWidget* parent);
    ~TQELGraph() override;

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    void FormCreate();
    void CheckFormSize();
    // The panel's height changed: its controls are placed again.
    void PanelResized();
    void ZoomGraph();
    void ClearGraph();
    void UpdateGraphTemplates(int Index);
    void TempBoxChange();
    void StoreTempVars();
    void RetrieveTempVars();
    bool CharacterizeProfiles();
    bool FormCloseQuery();
    void HelpButtonClick();

    void VarRadioButtonClick();
    void OverrideCheckBoxClick();
    bool GetTitleStatus() const;
    bool GetLabelStatus() const;
    bool GetIDStatus() const;
    void UpdateGraphPopup();
    void SwitchIDOn();

    void DisplayGraph();
    void DisplayInsetGraph();
    bool TemplateGraphChanged(int Index) const;
    void GraphOutputButtonClick();
    void VFButtonClick();
    // After a failure of the command: the main window's progress bar closed.
    void VFButtonFailed();

    // Group and graph options, the CV calculator and the pop-up menu (QELGraphFormOptions.cpp).
    // The drivers open their dialog at the control GroupDialogStart or GraphDialogStart names.
    void GroupButtonClick();
    void GraphButtonClick();
    void DefineButtonClick();
    void DesignButtonClick();
    void GroupDialog();
    void GraphDialog();
    void GraphPanelMouseMove();
    void CVCalcButtonClick();
    void VFRedraw();
    void ConnectOptionCommands();
    // The size check's redraw and the re-placing of the open option dialogs and the calculator.
    void RedrawForSize();
    void PlaceOpenDialogs();
    bool CVCalculatorOpen = false;
    // Axis ranges, the decimal change and the template override (QELGraphFormRanges.cpp).
    void XRangeButtonClick();
    void YRangeButtonClick();
    void SetStdXRange();
    void SetBUXRange();
    void StdYRange();
    void BUYRange();
    void MakeLogList(int Index);
    // The user X, Y box after the standard X dialog changed the axes.
    void UpdateUserXY();
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator);
    void AdjustButtonClick();
    void ConnectRangeCommands();
    // Opens axis dialog 0 standard X, 1 blow-up X, 2 standard Y, 3 blow-up Y (qel::AxisDialogKind).
    void RunAxisDialog(int Kind);

    // The painter's host.
    void DisableUserXYCheckBox() override;
    void EnableCVRadioButtons(bool window, bool groupDialog) override;
    void ResetLabels() override;
    void PlaceDragLabel(int label, const QRect& bounds) override;
    void HelpControls() override;
    // Header reads for this window stop where DataReadStop asks.
    int GridReadQuery(int query) override;
    std::array<bool, 3> DataReadStop {};
    std::array<bool, 3> DataReadStopped {};

    // Pictures: the graph as shown, its clean copy, and the copy without CV read-out lines.
    TQELGraphImage* GraphImage;
    QImage StoreImage;
    QImage CVMeanImage;
    std::array<QLabel*, 12> VFID {};
    QLabel* TableLabel;
    QLabel* GraphLabel;
    QLabel *NWLabel, *NELabel, *SWLabel, *SELabel;

    QWidget* GraphPanel;
    QPushButton* VFButton;
    QGroupBox* GraphTypeBox;
    QRadioButton *VarRadioButton, *SDRadioButton, *CVRadioButton, *InsetRadioButton;
    QCheckBox* BUCheckBox;
    QPushButton *XRangeButton, *YRangeButton;
    QCheckBox* UserXYCheckBox;
    QGroupBox* GraphDesignBox;
    QPushButton *GroupButton, *GraphButton, *DefineButton, *DesignButton;
    QGroupBox* GraphStyleBox;
    QLabel* TempLabel;
    QComboBox* TempBox;
    QCheckBox* OverrideCheckBox;
    QPushButton* AdjustButton;
    QPushButton* CVCalcButton;
    QPushButton *GraphOutputButton, *HelpButton;
    QMenu* GPopupMenu;
    QMenu* GraphPM;

    // Mouse interaction: label, table and inset drags, inset resize, gesture tracking
    // (QELGraphFormMouse.cpp).
    void InstallMouseHandlers();
    void VFID1MouseDown(QLabel* Sender, Qt::MouseButton Button, int X, int Y);
    void VFID1MouseMove(QLabel* Sender, int X, int Y);
    void VFID1MouseUp(QLabel* Sender, Qt::MouseButton Button, int X, int Y);
    void TableLabelMouseDown(Qt::MouseButton Button, int X, int Y);
    void TableLabelMouseMove(int X, int Y);
    void TableLabelMouseUp(Qt::MouseButton Button, int X, int Y);
    void GraphLabelMouseDown(Qt::MouseButton Button, int X, int Y);
    void GraphLabelMouseMove(int X, int Y);
    void GraphLabelMouseUp(Qt::MouseButton Button, int X, int Y);
    void NWLabelMouseDown(QLabel* Sender, Qt::MouseButton Button, int X, int Y);
    void NWLabelMouseMove(int X, int Y);
    void NELabelMouseMove(int X, int Y);
    void SELabelMouseMove(int X, int Y);
    void SWLabelMouseMove(int X, int Y);
    void NWLabelMouseUp(QLabel* Sender, Qt::MouseButton Button, int X, int Y);
    void GraphImageMouseDown(Qt::MouseButton Button, int X, int Y);
    void GraphImageMouseMove(int X, int Y);
    void GraphImageMouseUp(Qt::MouseButton Button, int X, int Y);
    void GraphImageClick();
    void RemoveInsetRect();
    void GestureMove(int X, int Y);
    void UserXYCheckBoxClick();
    // The gesture of this name (empty: none recognised) over the tracked stroke.
    void FormGesture(const QString& GestureName);
    // The browser's choice applied to a locked or unlocked graph (QELGraphFormFunctions.cpp).
    void ApplyLockedChoice();
    void ApplyUnlockedChoice(int totalSets, int S0);
    void ShowGraphAfterChoice(bool drawable, const QString& refusal);
    // The label and table drag areas over the plot of type t just drawn (QELGraphForm.cpp).
    void PlaceDragAreas(int t);
    void ShowDrawing(const QImage& bitmap);
    qel::GestureStroke GestureTrack;
    QList<QPointF> GesturePoints;
    qel::StrokeRecogniser GraphGestureManager { qel::PlotGestureTemplates() };
    QRect LRect;
    int LOffX = 0, LOffY = 0, StartOffX = 0, StartOffY = 0;
    int MinRWid = 0, MaxRWid = 0, MinRHgt = 0, MaxRHgt = 0;

    // Drag states of the gestures.
    bool LStartDrag = false, LDrag = false, GStart = false, GStartDrag = false, GDrag = false,
         GStartSize = false, GSize = false, ResChange = false, SaveCalc = false;
    int DesignHgt = 0;
    // Screen drawings made (for the size checks).
    int DisplayCount = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPanel();
    void BuildPopupMenu();
    void SetTypeEnabling(int type);
    int TypeFromControls() const;
    void RedrawWithBusyWindows();
    void Redraw();
    void MovePanel(int offset);
    QAction* PopupItem(const QString& name) const;

    bool BeginLabelPress(QLabel* Sender, Qt::MouseButton Button);
    void EndLabelPress(int X, int Y);
    void StoreDrop(double& x, double& y, int type);
    void DragMove(int X, int Y, const QRect& area, bool& start, bool& drag);
    bool DropLabel(int X, int Y, const QRect& area);
    void ShowOverlay(const QRect& focus);
    void ResizeMove(QLabel* handle, qel::InsetCorner corner, int X, int Y);
    void StoreInsetPosition(const qel::DragRect& r);
    QImage FOverlayBase; // the picture under the focus rectangle: StoreImage with its highlight
    QRect FResizeRect;
    QLabel* FResizeHandle = nullptr;

    GraphMainWindow* FMain;
    int FTag = 0;
    QList<QWidget*> FPanelBlocks;
    QStringList FTemplateNames, FTemplateTexts;
};

// Unit variables of the graph window.
extern QPointer<TQELGraph> QELGraph;
extern int PanelTopOffset;
extern int TemplateIndex;
extern QChar GraphDecimalMark;
extern std::array<int, 6> PanelDesignTops;
extern const std::array<int, 18> CVMaxValues;
extern QStringList CVMaxStrings;
extern QStringList TickChoices;
extern QStringList GraphFunctionRecords;
extern TGraphTemplate SavedTemplate;
extern QString SavedTemplateName;
extern int MinShadingSpacing;
extern QRect LabelDragRect, TableDragRect;
extern QRect InsetDragRect; // where the inset may be moved, image pixels
extern double ImageScaleX, ImageScaleY;
extern bool TitleVisible, LabelVisible, IDVisible;
// Control the group and the graph options dialog focus when they open.
extern int GroupDialogStart, GraphDialogStart;

// Decade texts of the open axis dialog (empty while none is open); the user X, Y choice when the
// standard X dialog opened.
extern QStringList LogList;
extern bool SavedUserXY;

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetGraphFormState();
void ResetGraphRangesState();
