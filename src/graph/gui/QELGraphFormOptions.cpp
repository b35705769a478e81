// The graph window's group and graph option drivers, its pop-up menu, the CV curves redraw and
// the CV calculator command.
#include "graph/GraphOptionSnapshots.h"
#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/gui/BusyCursor.h"
#include "graph/gui/GraphAxisDialogs.h"
#include "graph/gui/GraphOptionDialogs.h"
#include "graph/gui/QELGraphForm.h"
#include "grid/QELDataGrids.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "platform/ProgramState.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

// Start code for the next group dialog, handed to FocusStart when the dialog is made. It keeps its
// last value, so whoever opens the dialog has to set it first.
int GroupDialogStart = 0;
int GraphDialogStart = 0;

namespace qel {

namespace {

// An empty maker means the dialog is not available: the drivers test it before they touch any
// window state and report through NotAvailableYet instead.
GraphOptionDialogMakers Makers;
InsetDialogMakers Insets;
// Borrowed pointers to the dialogs now running, null when none is. The DriverFrame of the running
// driver owns the dialog and clears its pointer.
GraphOptionDialog* OpenGroup = nullptr;
GraphOptionDialog* OpenGraph = nullptr;
GraphOptionDialog* OpenDefine = nullptr;
GraphOptionDialog* OpenInset = nullptr;

// Puts this file's globals back to their starting values. The pointers are dropped without a
// delete because the dialogs belong to their frames.
void ResetOptionDialogState()
{
    GroupDialogStart = 0;
    GraphDialogStart = 0;
    OpenGroup = nullptr;
    OpenGraph = nullptr;
    OpenDefine = nullptr;
    OpenInset = nullptr;
    Makers = {};
    Insets = {};
}

// The comma expression lets a call serve as the initializer of a constant, so the reset is
// registered during static initialization. The value itself is of no use.
[[maybe_unused]] const bool OptionResetRegistered = (RegisterStateReset(&ResetOptionDialogState), true);

} // namespace

void SetGraphOptionDialogMakers(GraphOptionDialogMakers makers)
{
    Makers = std::move(makers);
}

const GraphOptionDialogMakers& OptionDialogMakers()
{
    return Makers;
}

void SetInsetDialogMakers(InsetDialogMakers makers)
{
    Insets = std::move(makers);
}

const InsetDialogMakers& InsetMakers()
{
    return Insets;
}

GraphOptionDialog* OpenInsetDefineDialog()
{
    return OpenDefine;
}

GraphOptionDialog* OpenInsetDialog()
{
    return OpenInset;
}

GraphOptionDialog* OpenGroupDialog()
{
    return OpenGroup;
}

GraphOptionDialog* OpenGraphDialog()
{
    return OpenGraph;
}

} // namespace qel

namespace {

// The common ending of a driver, whatever happened: dialog gone, main window enabled, help hooked.
struct DriverFrame {
    GraphMainWindow* Main;
    TQELGraph* Window;
    // A reference to one of the four Open pointers, so that the shared driver code can register
    // and clear the dialog without knowing which kind it is.
    qel::GraphOptionDialog*& Open;
    std::unique_ptr<qel::GraphOptionDialog> Dialog;
    DriverFrame(GraphMainWindow* m, TQELGraph* w, qel::GraphOptionDialog*& open)
        : Main(m)
        , Window(w)
        , Open(open)
    {
        Main->SetNoModalDialog(false);
    }
    // The order matters. Open goes null before the dialog is destroyed, so code run by the
    // destruction or by the pending events finds no dialog rather than a dying one. Those events
    // are handled before the main window is enabled again.
    ~DriverFrame()
    {
        Open = nullptr;
        Dialog.reset();
        QApplication::processEvents();
        Main->SetMainEnabled(true);
        Window->HelpControls();
        Main->SetNoModalDialog(true);
    }
    DriverFrame(const DriverFrame&) = delete;
    DriverFrame& operator=(const DriverFrame&) = delete;
    // Makes the dialog, registers it as the open one, fills and places it and focuses a start code.
    void Make(const qel::GraphOptionDialogMaker& maker, int start)
    {
        // The dialog is registered before Load and PlaceDialog, so code they reach can already
        // find it through the Open functions. The focus is set last, on filled controls.
        Dialog = maker(Window);
        Open = Dialog.get();
        Dialog->Load();
        Dialog->PlaceDialog();
        Dialog->FocusStart(start);
        QApplication::processEvents();
    }
    // Blocks until the dialog closes. Make has to come first, since Dialog is null until then.
    bool Exec() { return Dialog->Dialog()->exec() == QDialog::Accepted; }
};

// An inset dialog's run: over the graph window disabled while it is made, and disabled again after
// the dialog closed until the frame goes.
struct InsetDriverFrame : DriverFrame {
    using DriverFrame::DriverFrame;
    // Runs before the base destructor, so the graph window is enabled again before the dialog is
    // destroyed and pending events are handled. It also covers a failure inside Run, which would
    // otherwise leave the window disabled.
    ~InsetDriverFrame() { Window->setEnabled(true); }
    // `prepare` runs before the zoom; returns whether the dialog was accepted.
    template <typename Prepare>
    bool Run(QPushButton* button, const qel::GraphOptionDialogMaker& maker, Prepare prepare)
    {
        {
            // The inner block ends the busy cursor before the dialog runs. Without it the cursor
            // object would live on through the whole of Exec.
            qel::BusyCursor busy;
            button->setFocus();
            Window->setEnabled(false);
            // Comes before the maker is called, so the dialog loads the values that prepare has
            // set.
            prepare();
            Window->ZoomGraph();
            Make(maker, 0);
            Window->setEnabled(true);
        }
        const bool ok = Exec();
        Window->setEnabled(false);
        return ok;
    }
};

// Sets the flag and the time together. The drivers call it where something differs, so that
// opening and closing a dialog without a change does not give the graph a new time.
void MarkGraphModified()
{
    GraphModifiedFlag = true;
    GraphModified = qel::DateTimeNow();
}

} // namespace

// To be called once for a window: a second call would connect the signals again, and one click
// would then run its command twice.
void TQELGraph::ConnectOptionCommands()
{
    connect(GroupButton, &QPushButton::clicked, this, &TQELGraph::GroupButtonClick);
    connect(GraphButton, &QPushButton::clicked, this, &TQELGraph::GraphButtonClick);
    connect(CVCalcButton, &QPushButton::clicked, this, &TQELGraph::CVCalcButtonClick);
    connect(DefineButton, &QPushButton::clicked, this, &TQELGraph::DefineButtonClick);
    connect(DesignButton, &QPushButton::clicked, this, &TQELGraph::DesignButtonClick);
    // Each pop-up entry is paired with the start code it passes on, so GPM_LID opens the group
    // dialog with code 3. The codes count separately for the two dialogs: 3 in the graph list
    // belongs to GPM_DataS.
    const QList<QPair<const char*, int>> group { { "GPM_Title", 0 }, { "GPM_Desc", 1 }, { "GPM_CID", 2 },
        { "GPM_LID", 3 }, { "GPM_Function", 4 }, { "GPM_DataStyle", 5 }, { "GPM_XAxis", 6 } };
    const QList<QPair<const char*, int>> graph { { "GPM_GID", 0 }, { "GPM_TitleS", 1 }, { "GPM_TableS", 2 },
        { "GPM_DataS", 3 }, { "GPM_DataSize", 4 }, { "GPM_CIS", 5 }, { "GPM_TicksS", 6 }, { "GPM_Ref", 7 },
        { "GPM_Range", 8 }, { "GPM_RAdjust", 9 } };
    // The capture is written code = code because a structured binding cannot be captured by its
    // plain name in C++17. It is a copy, so it outlives the loop.
    for (const auto& [name, code] : group)
        connect(PopupItem(QString::fromLatin1(name)), &QAction::triggered, this, [this, code = code] {
            GroupDialogStart = code;
            GroupDialog();
        });
    for (const auto& [name, code] : graph)
        connect(PopupItem(QString::fromLatin1(name)), &QAction::triggered, this, [this, code = code] {
            GraphDialogStart = code;
            GraphDialog();
        });
}

// Sets the start code back to 0, as a pop-up entry used earlier may have left another one behind.
void TQELGraph::GroupButtonClick()
{
    GroupDialogStart = 0;
    GroupDialog();
}

void TQELGraph::GraphButtonClick()
{
    GraphDialogStart = 0;
    GraphDialog();
}

void TQELGraph::GraphPanelMouseMove()
{
    FMain->FocusPosOn();
}

// Runs the group dialog over a snapshot of the settings. Accepting stores the dialog's answers and
// marks the graph if something differs; cancelling puts the snapshot back. The picture is drawn
// again only for a visible change, otherwise the pop-up menu is brought up to date.
void TQELGraph::GroupDialog()
{
    using namespace qel;
    if (!OptionDialogMakers().Group) {
        FMain->NotAvailableYet(QStringLiteral("GroupDialog"));
        return;
    }
    DriverFrame frame(FMain, this, qel::OpenGroup);
    GroupSnapshot snapshot;
    {
        qel::BusyCursor busy;
        GroupButton->setFocus();
        FMain->SetMainEnabled(false);
        // Taken before the dialog exists, so that whatever the dialog changes while it is loaded
        // or open can be found and undone.
        snapshot = TakeGroupSnapshot();
        ZoomGraph();
        frame.Make(OptionDialogMakers().Group, GroupDialogStart);
        FMain->SetMainEnabled(true);
    }
    const bool ok = frame.Exec();
    // Input stays off while the answers are worked in. The frame's destructor enables the main
    // window again, also after the early return.
    FMain->SetMainEnabled(false);
    QApplication::processEvents();
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (ok) {
            // Asked before UpdateSettings and kept, because the answer is needed twice: here for
            // the modified mark and below for the choice between a redraw and a menu update.
            const bool c = frame.Dialog->GraphChanged();
            const QString description = frame.Dialog->DescriptionText();
            const bool described = description != GraphDescription;
            if (described || c)
                MarkGraphModified();
            // The description is stored here, apart from UpdateSettings. FocusPosOn follows the
            // assignment, so it runs with the new text in place.
            if (described) {
                GraphDescription = description;
                FMain->FocusPosOn();
            }
            frame.Dialog->UpdateSettings();
            if (c) {
                qel::BusyCursor busy;
                DisplayGraph();
            } else {
                UpdateGraphPopup();
                // Settings may have changed without a visible effect. The comparison has to follow
                // UpdateSettings, since before it the new values need not be in the graph state
                // yet.
                if (GroupSnapshotDiffers(snapshot))
                    MarkGraphModified();
            }
            return;
        }
        // Both comparisons have to come before RestoreGroupSnapshot. Afterwards the state equals
        // the snapshot and they would find nothing to redraw.
        const bool visibly = GroupVisiblyChanged(snapshot, TypeFromControls());
        const bool described = GraphDescription != snapshot.Description;
        RestoreGroupSnapshot(snapshot);
        if (described)
            FMain->FocusPosOn();
        if (visibly) {
            qel::BusyCursor busy;
            DisplayGraph();
        } else if (!described)
            UpdateGraphPopup();
    });
}

// Follows the same course as GroupDialog, and in addition fills working copies of positions, sizes
// and replication before the dialog is made.
void TQELGraph::GraphDialog()
{
    using namespace qel;
    if (!OptionDialogMakers().Graph) {
        FMain->NotAvailableYet(QStringLiteral("GraphDialog"));
        return;
    }
    DriverFrame frame(FMain, this, qel::OpenGraph);
    GraphSnapshot snapshot;
    {
        qel::BusyCursor busy;
        GraphButton->setFocus();
        FMain->SetMainEnabled(false);
        snapshot = TakeGraphSnapshot();
        ZoomGraph();
        // Copied after ZoomGraph, so it holds the picture as it stands when the dialog opens.
        StoreImage = GraphImage->Picture;
        const int t = snapshot.Type;
        // Gives the New values their start from the present state, for functions 1 to Shown;
        // entries above Shown keep what they had. This has to precede Make, whose Load may read
        // them. Replication is copied for graph type 3 alone.
        for (int k = 1; k <= snapshot.Shown; ++k) {
            NewLabelX[k] = LabelPosX[k];
            NewLabelY[k] = LabelPosY[k];
            NewDataSize[k] = snapshot.DataSizes[k];
            if (t == 3)
                NewReplication[k] = CurrentGraphFunctions.AdjustRep[k];
        }
        NewTableX = TablePosX;
        NewTableY = TablePosY;
        frame.Make(OptionDialogMakers().Graph, GraphDialogStart);
        FMain->SetMainEnabled(true);
    }
    const bool ok = frame.Exec();
    FMain->SetMainEnabled(false);
    QApplication::processEvents();
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (ok) {
            if (frame.Dialog->GraphChanged()) {
                MarkGraphModified();
                qel::BusyCursor busy;
                frame.Dialog->UpdateSettings();
                DisplayGraph();
            } else {
                // Stored first and compared afterwards: the dialog reports no change to the
                // drawing, but a stored setting can still differ from the snapshot and then counts
                // as a modification.
                frame.Dialog->UpdateSettings();
                UpdateGraphPopup();
                if (GraphSnapshotDiffers(snapshot))
                    MarkGraphModified();
            }
            return;
        }
        // Decided before the restore, which removes the very differences it looks for.
        const bool visibly = GraphVisiblyChanged(snapshot);
        RestoreGraphSnapshot(snapshot);
        if (visibly) {
            qel::BusyCursor busy;
            DisplayGraph();
        } else
            UpdateGraphPopup();
    });
}

// Lets the user define the inset. Just three values are at stake, so they are saved in locals
// instead of a snapshot type.
void TQELGraph::DefineButtonClick()
{
    using namespace qel;
    if (!InsetMakers().Define) {
        FMain->NotAvailableYet(QStringLiteral("DefineButtonClick"));
        return;
    }
    InsetDriverFrame frame(FMain, this, qel::OpenDefine);
    const int savedInset = QPInset;
    const double savedX = QPInsetX, savedY = QPInsetY;
    const bool ok = frame.Run(DefineButton, InsetMakers().Define, [] {});
    // Captures by reference and is evaluated at each call, so it compares the values of that
    // moment: after UpdateSettings on acceptance, before the restore on cancelling.
    const auto differs = [&] { return QPInset != savedInset || QPInsetX != savedX || QPInsetY != savedY; };
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (ok) {
            if (frame.Dialog->GraphChanged()) {
                qel::BusyCursor busy;
                frame.Dialog->UpdateSettings();
                DisplayInsetGraph();
            }
            // Tested apart from GraphChanged. A redraw that ends with the saved values leaves the
            // graph unmarked, while values changed when the dialog was still open are marked even
            // without a redraw.
            if (differs())
                MarkGraphModified();
        } else if (differs()) {
            // Reached only when one of the three values was changed while the dialog was open;
            // otherwise the picture still fits them and stays as it is.
            qel::BusyCursor busy;
            QPInset = savedInset;
            QPInsetX = savedX;
            QPInsetY = savedY;
            DisplayInsetGraph();
        }
    });
}

namespace {

// What the inset settings dialog may change.
struct InsetSnapshot {
    int Size = 0, Tick = 0, Axis = 0, Label = 0;
    double X = 0, Y = 0;
    // The row of the label and table arrays this snapshot belongs to. Comparison and restore use
    // it instead of the current QPInset, so they work on the row that was saved.
    int Base = 1;
    qel::OneBasedArray<double, 2> TableX, TableY;
    qel::PerFunction<double> LabelX, LabelY;
};

InsetSnapshot TakeInsetSnapshot()
{
    InsetSnapshot s;
    s.Size = QPInsetSize;
    s.Tick = QPInsetTickSize;
    s.Axis = QPInsetAxisSize;
    s.Label = QPInsetLabelSize;
    s.X = QPInsetX;
    s.Y = QPInsetY;
    // The integer division drops the last digit: 24 gives 2. The clamp keeps the result a valid
    // row, so 7, which divides to 0, becomes 1.
    s.Base = std::clamp(QPInset / 10, 1, qel::GraphProfileTypes);
    s.TableX = IDTableX[s.Base];
    s.TableY = IDTableY[s.Base];
    s.LabelX = CurveLabelX[s.Base];
    s.LabelY = CurveLabelY[s.Base];
    return s;
}

// Tells whether the state has moved away from the snapshot. Label and table positions count only
// if the caller says that their groups are enabled, and labels only for functions that are drawn.
bool InsetSnapshotDiffers(const InsetSnapshot& s, bool labels, bool table)
{
    if (QPInsetSize != s.Size || QPInsetTickSize != s.Tick || QPInsetAxisSize != s.Axis
        || QPInsetLabelSize != s.Label || QPInsetX != s.X || QPInsetY != s.Y)
        return true;
    if (labels)
        for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k)
            if (BaseDrawn[k]
                && (CurveLabelX[s.Base][k] != s.LabelX[k] || CurveLabelY[s.Base][k] != s.LabelY[k]))
                return true;
    // The kind also serves as the index into the table positions. Kinds other than 1 and 2 have no
    // position to compare here.
    const int m = GraphIDKind[s.Base];
    return table && (m == 1 || m == 2)
        && (IDTableX[s.Base][m] != s.TableX[m] || IDTableY[s.Base][m] != s.TableY[m]);
}

// Writes back the whole saved rows, not just the entries that InsetSnapshotDiffers looks at.
void RestoreInsetSnapshot(const InsetSnapshot& s)
{
    QPInsetSize = s.Size;
    QPInsetTickSize = s.Tick;
    QPInsetAxisSize = s.Axis;
    QPInsetLabelSize = s.Label;
    QPInsetX = s.X;
    QPInsetY = s.Y;
    IDTableX[s.Base] = s.TableX;
    IDTableY[s.Base] = s.TableY;
    CurveLabelX[s.Base] = s.LabelX;
    CurveLabelY[s.Base] = s.LabelY;
}

} // namespace

void TQELGraph::DesignButtonClick()
{
    using namespace qel;
    if (!InsetMakers().Settings) {
        FMain->NotAvailableYet(QStringLiteral("DesignButtonClick"));
        return;
    }
    InsetDriverFrame frame(FMain, this, qel::OpenInset);
    InsetSnapshot snapshot;
    const bool ok = frame.Run(DesignButton, InsetMakers().Settings, [&] {
        // Raises the inset sizes to at least those of the template: 6 against a template's 8
        // becomes 8, while 10 stays 10. As the snapshot follows, this is no difference to be
        // marked, and cancelling keeps the raised sizes.
        QPInsetTickSize = std::max(QPInsetTickSize, int(WorkingTemplate.TickSize));
        QPInsetAxisSize = std::max(QPInsetAxisSize, int(WorkingTemplate.AxisSize));
        QPInsetLabelSize = std::max(QPInsetLabelSize, int(WorkingTemplate.LabelSize));
        snapshot = TakeInsetSnapshot();
    });
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        const bool labels = frame.Dialog->LabelGroupEnabled();
        const bool table = frame.Dialog->TableGroupEnabled();
        if (ok) {
            if (frame.Dialog->GraphChanged()) {
                MarkGraphModified();
                qel::BusyCursor busy;
                frame.Dialog->UpdateSettings();
                DisplayInsetGraph();
            } else if (InsetSnapshotDiffers(snapshot, labels, table))
                MarkGraphModified();
        } else if (InsetSnapshotDiffers(snapshot, labels, table)) {
            qel::BusyCursor busy;
            RestoreInsetSnapshot(snapshot);
            DisplayInsetGraph();
        }
    });
}

// Draws the curves of the drawn functions straight into the existing picture, over what is there.
// It leaves CurrentFunction at the last function drawn.
void TQELGraph::VFRedraw()
{
    ProfileGraphType = 3;
    // A painter cannot be opened on a null picture. ProfileGraphType has been set by then in
    // either case.
    if (GraphImage->Picture.isNull())
        return;
    QPainter painter(&GraphImage->Picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Scales the width to the resolution in whole pixels: 6 at 96 per inch gives 576 / 288 = 2. A
    // width of 1 would give 0 and is raised to 1.
    const int width = std::max(WorkingTemplate.VFWid * GraphPPI / 288, 1);
    for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k) {
        if (!BaseDrawn[k])
            continue;
        // Has to be set before the calls below, which are not told the function number.
        CurrentFunction = k;
        qel::AssignVFDetails();
        qel::GetVFParams(1);
        // Functions count from 1 and the template's colours from 0, so function 1 takes Colors[0].
        // In mono, or with VFColors off, the curves share GraphColor.
        const QColor colour = qel::ToQColor(WorkingTemplate.Mono || !WorkingTemplate.VFColors
                ? WorkingTemplate.GraphColor
                : WorkingTemplate.Colors[std::size_t(k - 1)]);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        for (const QPolygon& stroke : qel::CurveStrokes())
            painter.drawPolyline(stroke);
    }
    GraphImage->update();
}

namespace {

// Curves go over the data again after a drawing the calculator works on.
bool CurvesOverData()
{
    // The test for a positive VFWid is needed because VFRedraw raises its pen to one pixel and
    // would draw a curve even for a width of 0.
    const TGraphTemplate& t = WorkingTemplate;
    return GraphRawData && BaseDataCount > 0 && BaseDrawnCount > 0 && !t.Mono && t.DataOnTop && QPCVData
        && t.VFWid > 0;
}

} // namespace

void TQELGraph::CVCalcButtonClick()
{
    qel::GuardCommand(this, QStringLiteral("CV Calculator"), [&] {
    FMain->SetNoModalDialog(false);
    // Declared before the first step that can leave early, so the main window, the help controls
    // and the modal flag are put right on the early return and after a failure too.
    struct Ending {
        TQELGraph* w;
        GraphMainWindow* m;
        ~Ending()
        {
            w->CVCalculatorOpen = false;
            QApplication::processEvents();
            m->SetMainEnabled(true);
            w->HelpControls();
            m->SetNoModalDialog(true);
        }
    } ending { this, FMain };
    const bool curves = CurvesOverData();
    qel::CVCalculatorStart start;
    {
        qel::BusyCursor busy;
        FMain->SetMainEnabled(false);
        if (!CharacterizeProfiles()) {
            // Swaps the wait cursor for an arrow while the message is up. One override is taken
            // off and one put on, so the stack keeps its depth and one entry is left for the busy
            // object to remove.
            QApplication::restoreOverrideCursor();
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            QApplication::processEvents();
            FMain->SetMainEnabled(true);
            const QString what = CurrentGraphFunctions.Shown == 1
                ? QStringLiteral("The variance function in the current graph has")
                : QStringLiteral("All variance functions in the current graph have");
            qel::ShowMessage(qel::MessageIcon::Information,
                what
                    + QStringLiteral(" a horizontal line relationship between CV and the Mean.  The CV "
                                     "calculator has no meaning in this situation."),
                QMessageBox::Ok, this, FMain->BeepOnInformation());
            return;
        }
        ZoomGraph();
        if (CVLineSettings.LinesShown) {
            // Painting is held back while the graph is drawn with RetainOnExit off and the curves
            // are added, so the steps in between do not show on screen.
            setUpdatesEnabled(false);
            struct Lock {
                TQELGraph* w;
                bool curves;
                // Runs at the end of this branch, before the picture is copied to CVMeanImage, so
                // the copy includes the curves. It sets RetainOnExit to true rather than to a
                // saved value, which makes the retained start below apply.
                ~Lock()
                {
                    CVLineSettings.RetainOnExit = true;
                    if (curves)
                        w->VFRedraw();
                    w->setUpdatesEnabled(true);
                }
            } lock { this, curves };
            CVLineSettings.RetainOnExit = false;
            DisplayGraph();
        } else if (curves)
            VFRedraw();
        CVMeanImage = GraphImage->Picture;
        start.FunctionCount = CurrentGraphFunctions.Shown;
        start.Retained = CVLineSettings.RetainOnExit;
        if (start.Retained) {
            start.CV = CVLineSettings.CVValue;
            start.Mean = CVLineSettings.MeanValue;
        } else {
            // With nothing retained, the start values are derived from function 1 and the axis
            // limits.
            start.CV = qel::CalculatorStartCV(GraphCVParams[1], YMax);
            start.Mean = qel::CalculatorStartMean(BaseDrawn[1], CurveXLow[1], CurveXHigh[1], XMin, XMax);
        }
        start.CVText = qel::CalculatorCVText(start.CV);
        start.MeanText = qel::CalculatorMeanText(start.Mean);
        QApplication::processEvents();
        FMain->SetMainEnabled(true);
    }
    // Set for the time the calculator runs, so that RedrawForSize and PlaceOpenDialogs take it
    // into account.
    CVCalculatorOpen = true;
    FMain->OpenCVCalculator(start, 0);
    CVCalculatorOpen = false;
    FMain->SetMainEnabled(false);
    // The calculator leaves its decision in RetainOnExit. If it is off, the stored picture comes
    // back without a drawing; if it is on, a full redraw is needed only where curves had been laid
    // over the data.
    if (!CVLineSettings.RetainOnExit) {
        GraphImage->Picture = StoreImage;
        GraphImage->update();
    } else if (curves) {
        qel::BusyCursor busy;
        DisplayGraph();
    }
    });
}

void TQELGraph::RedrawForSize()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
    if (CVCalculatorOpen) {
        if (CVLineSettings.LinesShown) {
            // Switched off for this drawing alone. The local object switches it back on even if
            // DisplayGraph fails.
            CVLineSettings.RetainOnExit = false;
            struct Back {
                ~Back() { CVLineSettings.RetainOnExit = true; }
            } back;
            DisplayGraph();
        } else
            DisplayGraph();
        if (CurvesOverData())
            VFRedraw();
        // The base picture has to be renewed first, because UpdateCVMean is given it together with
        // the picture on show and the old copy has the former size.
        CVMeanImage = GraphImage->Picture;
        qel::UpdateCVMean(GraphImage->Picture, CVMeanImage);
        GraphImage->update();
        return;
    }
    Redraw();
    for (qel::GraphOptionDialog* d : { qel::OpenGraphDialog(), qel::OpenInsetDialog() })
        if (d)
            d->GraphRedrawn();
    });
}

void TQELGraph::PlaceOpenDialogs()
{
    if (qel::GraphAxisDialog* a = qel::OpenAxisDialog()) {
        QDialog* d = a->Dialog();
        // Puts the dialog at the right edge, centred in height. QRect::right() is one less than
        // left plus width, hence the + 1: on a 1920 by 1040 area at 0, 0 a 400 by 300 dialog goes
        // to 1520, 370.
        const QRect s = qel::AvailableRectOf(d);
        qel::MoveWithinScreen(
            d, QPoint(s.right() + 1 - d->width(), s.top() + (s.height() - d->height()) / 2));
    }
    if (qel::GraphOptionDialog* d = qel::OpenGroupDialog())
        d->PlaceDialog();
    // Placed first and then told that the graph was drawn again, as RedrawForSize does for it as
    // well.
    if (qel::GraphOptionDialog* d = qel::OpenGraphDialog()) {
        d->PlaceDialog();
        d->GraphRedrawn();
    }
    if (qel::GraphAxisDialog* d = qel::OpenAxisDialog())
        d->PlaceDialog();
    for (qel::GraphOptionDialog* d : { qel::OpenInsetDefineDialog(), qel::OpenInsetDialog() })
        if (d)
            d->PlaceDialog();
    if (CVCalculatorOpen)
        FMain->PlaceCVCalculator(0);
}
