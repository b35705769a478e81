// The blank histogram window's interaction: label dragging, strokes, the option dialogs, the
// template commands and output.
#include "lob/gui/QELBlankHistPlotForm.h"

#include "graph/GraphDocuments.h"
#include "graphdialogs/gui/PlotPicture.h"
#include <QGroupBox>
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "histograms/HistogramState.h"
#include "grid/QELDataGrids.h"
#include "histograms/BlankHistOptions.h"
#include "lob/BlankHistogram.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "lob/gui/QELBlankHistGroupForm.h"
#include "lob/gui/QELOverrideBHTempForm.h"
#include "numeric/LabelMarkup.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

using qel::lob::BlankHistCompanionKind;
using qel::lob::BlankHistWindow;
using qel::lob::BlankHistWindowState;

// ---- label dragging

bool TQELBlankHistPlot::DropAcceptable(const QRect& R) const
{
    // The left and bottom edges must lie strictly inside the drag area, while the top and right
    // edges may touch its border. With an area at left 100, top 50, 400 wide and 300 high, a 60 by
    // 20 label is refused at left 100 but accepted at 101. Its left may go up to 440, its top from
    // 50 to 329.
    const QRect& A = BlankHistWindow().BlankHistDragArea;
    return R.left() > A.left() && R.top() >= A.top() && R.left() + R.width() <= A.left() + A.width()
        && R.top() + R.height() < A.top() + A.height();
}

void TQELBlankHistPlot::HEID1MouseDown(int Label, QPointF Pos, Qt::MouseButton Button)
{
    BlankHistWindowState& H = BlankHistWindow();
    // A press on a label ends a running stroke whatever the button, so this stands before the
    // button test.
    H.BlankHistGestureBox.Tracking = false;
    if (Button != Qt::LeftButton)
        return;
    H.BlankHistDragLabel = Label;
    // Drag() hands the helper this window's own drag fields, so LRect is set before the outline
    // below uses it.
    qel::lob::StartLabelDrag(this, Drag(), HEID[std::size_t(Label)]->geometry(), Pos);
    HistImage->Outlines = { LRect };
    HistImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    HistImage->update();
}

void TQELBlankHistPlot::HEID1MouseMove(int, QPointF Pos)
{
    // Without a drag under way the move just gives the handle its normal cursor back.
    if (!LStartDrag && !LDrag) {
        unsetCursor();
        return;
    }
    // The first callback replaces the outline of the press by a focus rectangle at the current
    // LRect; the second lets the helper apply the same drop test as the release does.
    qel::lob::MoveLabelDrag(this, Drag(), Pos, [this] {
        HistImage->Outlines.clear();
        HistImage->FocusRects = { LRect };
        HistImage->update();
    }, [this](const QRect& R) { return DropAcceptable(R); });
}

void TQELBlankHistPlot::HEID1MouseUp(int Label, QPointF Pos, Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton || (!LStartDrag && !LDrag))
        return;
    // The dropped rectangle is saved first, because LRect is then reset to the handle's resting
    // place and serves below to tell whether the label moved.
    const QRect Final = LRect;
    LStartDrag = LDrag = false;
    LRect = HEID[std::size_t(Label)]->geometry();
    HistImage->Outlines.clear();
    HistImage->FocusRects.clear();
    HistImage->update();
    // A drop outside the area, or a release on the pixel of the press with the rectangle unmoved,
    // changes nothing. Positions are cut to whole pixels, so 12.2 and 12.9 count as the same
    // place.
    if (!DropAcceptable(Final)
        || (int(Pos.x()) == StartOffX && int(Pos.y()) == StartOffY && Final == LRect)) {
        unsetCursor();
        return;
    }
    // The label's new place is passed as its left and bottom edges: a rectangle with top 40 and
    // height 20 gives 60.
    qel::lob::DropBlankHistLabel(BlankHistWindow(), Label, Final.left(), Final.top() + Final.height());
    GuardedRedraw([this] { DisplayHist(); });
    unsetCursor();
}

// ---- strokes

void TQELBlankHistPlot::HistImageMouseDown(QPointF Pos)
{
    BlankHistWindowState& H = BlankHistWindow();
    // The stroke is kept twice: in whole pixels in the gesture box, which also says whether a
    // stroke is running, and in full precision in StrokePoints for the recogniser. Assigning the
    // list drops the points of the previous stroke.
    H.BlankHistGestureBox.Start(int(Pos.x()), int(Pos.y()));
    StrokePoints = { Pos };
}

void TQELBlankHistPlot::HistImageMouseMove(QPointF Pos)
{
    if (!BlankHistWindow().BlankHistGestureBox.Tracking)
        return;
    StrokePoints << Pos;
    GestureMove(int(Pos.x()), int(Pos.y()));
}

void TQELBlankHistPlot::GestureMove(int X, int Y)
{
    BlankHistWindow().BlankHistGestureBox.Move(X, Y);
}

void TQELBlankHistPlot::HistImageMouseUp()
{
    // A stroke that a press on a label has ended is not recognised on release.
    if (!BlankHistWindow().BlankHistGestureBox.Tracking)
        return;
    FormGesture(qel::PlotRecogniser().Recognise(StrokePoints).Name);
}

void TQELBlankHistPlot::FormGesture(const QString& Name)
{
    qel::GuardCommand(this, windowTitle(), [&] {
    BlankHistWindowState& H = BlankHistWindow();
    // The box is copied before tracking is switched off, so the evaluation below gets the stroke
    // as it stood at the release.
    const qel::GestureStroke box = H.BlankHistGestureBox;
    H.BlankHistGestureBox.Tracking = false;
    // The enabled state of the Next and Previous buttons tells the evaluation whether there is a
    // set to step to.
    const qel::lob::BlankHistGestureReply r = qel::lob::BlankHistGesture(H, Name, box, HistImage->width(),
        HistImage->height(), HistNextSB->isEnabled(), HistPrevSB->isEnabled());
    // The replies exclude each other in this order: menu, beep, step, redraw. A step therefore
    // wins over a redraw asked for at the same time.
    if (r.Popup) {
        if (PopupAt)
            PopupAt(box.LastPoint);
        else
            BlankHPopupMenu->popup(HistImage->mapToGlobal(box.LastPoint));
        return;
    }
    if (r.Beep) {
        Beep();
        return;
    }
    if (r.StepSet > 0)
        HistNextSBClick();
    else if (r.StepSet < 0)
        HistPrevSBClick();
    else if (r.Redraw)
        GuardedRedraw([this] { DisplayHist(); });
    });
}

// ---- the image menu

void TQELBlankHistPlot::HPMClick(int Item)
{
    BlankHistWindowState& H = BlankHistWindow();
    // Items 0 to 3 open the session dialog with the item as focus code; later items open the graph
    // dialog counted from 0, so item 6 gives focus 2. The code must be stored before the opener
    // runs, since the session dialog reads it while it is created.
    if (Item < 4) {
        H.BlankHistSessionFocus = Item;
        HistSessionDialog();
    } else {
        H.BlankHistGraphFocus = Item - 4;
        HistGraphDialog();
    }
}

// ---- option dialogs

void TQELBlankHistPlot::PrepareDialog(QWidget* Button)
{
    // Must be paired with EndDialog, which enables the window again and takes the wait cursor off;
    // the callers ensure this with a local object whose destructor calls it.
    Button->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
}

void TQELBlankHistPlot::EndDialog(BlankHistCompanionKind Kind, QWidget* Button)
{
    SetCompanion(Kind, nullptr);
    // Pending events are handled while the window is still disabled, so clicks made in the
    // meantime do not reach its buttons.
    QApplication::processEvents();
    setEnabled(true);
    // Disabling the window took the focus away from the button that opened the dialog.
    Button->setFocus();
    // The normal path has already taken the wait cursor off, whereas an early exit leaves it on;
    // emptying the whole cursor stack covers both.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TQELBlankHistPlot::RunOptionsDialog(BlankHistCompanionKind Kind, QWidget* Button,
    std::unique_ptr<qel::lob::BlankHistDialog> D, const std::function<bool()>& CancelDiffers,
    const std::function<void()>& Restore)
{
    // The destructor runs on every way out, including an exception. The dialog is a parameter and
    // outlives this local object, so the companion entry is cleared while the dialog still exists.
    struct Ending {
        TQELBlankHistPlot* w;
        BlankHistCompanionKind k;
        QWidget* b;
        ~Ending() { w->EndDialog(k, b); }
    } ending { this, Kind, Button };
    SetCompanion(Kind, D.get());
    // The X label dialog is centred on the screen, frame included: 400 pixels wide on a screen of
    // 1920, it starts 760 from the left edge.
    if (Kind == BlankHistCompanionKind::XLabel) {
        const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
        D->Dialog()->move(s.x() + (s.width() - D->Dialog()->frameGeometry().width()) / 2,
            s.y() + (s.height() - D->Dialog()->frameGeometry().height()) / 2);
    } else {
        PlaceDialog(*D, Kind != BlankHistCompanionKind::Session);
    }
    QApplication::processEvents();
    setEnabled(true);
    unsetCursor();
    QApplication::restoreOverrideCursor();
    const int result = Run(*D->Dialog());
    setEnabled(false);
    FormCentre();
    update();
    if (result == QDialog::Accepted) {
        // The dialog is asked for changes before its settings are stored; afterwards the session
        // dialog would compare its choices with themselves and the redraw would be missed.
        if (D->GraphChanged()) {
            GuardedRedraw([&D, this] {
                D->UpdateSettings();
                DisplayHist();
            });
        } else {
            D->UpdateSettings();
            UpdateHistPopup();
        }
        return;
    }
    // Settings may already have been applied while the dialog was open, so a cancel can need a
    // redraw too. The comparison has to come before Restore, which removes the difference.
    const bool differs = CancelDiffers();
    Restore();
    if (differs)
        GuardedRedraw([this] { DisplayHist(); });
    else
        UpdateHistPopup();
}

void TQELBlankHistPlot::GraphButtonClick()
{
    BlankHistWindow().BlankHistGraphFocus = 0;
    HistGraphDialog();
}

void TQELBlankHistPlot::HistGraphDialog()
{
    PrepareDialog(GraphButton);
    BlankHistWindowState& H = BlankHistWindow();
    // The snapshot is taken before the edit position and the frequencies are set up below. The
    // callbacks hold it by reference, which works because RunOptionsDialog returns only after the
    // dialog has ended.
    const qel::lob::BlankHistGraphSnapshot snap = qel::lob::TakeGraphSnapshot(H);
    if (qel::HistOptionsRef().HistShowLabels[qel::lob::BlankHistPlotType]) {
        auto& L = H.BlankHistLabels[1];
        L.BlankHistEditX = L.BlankHistDrawnX;
        L.BlankHistEditY = L.BlankHistDrawnY;
    }
    qel::lob::GetAvailFrequencies(H);
    std::unique_ptr<qel::lob::BlankHistDialog> D = qel::lob::CreateTQELBlankHistGraph(*this);
    RunOptionsDialog(
        BlankHistCompanionKind::Graph, GraphButton, std::move(D),
        [&H, &snap] { return qel::lob::GraphSnapshotDiffers(H, snap); },
        [&H, &snap] { qel::lob::RestoreGraphSnapshot(H, snap); });
}

void TQELBlankHistPlot::XAxisButtonClick()
{
    PrepareDialog(XAxisButton);
    BlankHistWindowState& H = BlankHistWindow();
    const QString copy = H.BlankHistXLabel;
    std::unique_ptr<qel::lob::BlankHistDialog> D = qel::lob::CreateTQELBlankHistGroup(*this);
    // The data type is passed on only if the dialog is of this class and a data grid is present;
    // otherwise the dialog keeps its own.
    if (auto* g = dynamic_cast<TQELBlankHistGroup*>(D.get()); g && S.DataGrid)
        g->SetDataType(S.DataGrid->DataType);
    RunOptionsDialog(
        BlankHistCompanionKind::XLabel, XAxisButton, std::move(D),
        [&H, &copy] { return qel::BlankXLabelChanged(copy, H.BlankHistXLabel); },
        [&H, &copy] { H.BlankHistXLabel = copy; });
}

void TQELBlankHistPlot::SessionButtonClick()
{
    BlankHistWindow().BlankHistSessionFocus = 0;
    HistSessionDialog();
}

void TQELBlankHistPlot::HistSessionDialog()
{
    PrepareDialog(SessionButton);
    // The complete option arrays are saved and put back on cancel, but only the blank plot's type
    // decides whether a redraw is needed.
    const qel::HistTypeOptionArrays saved = qel::HistOptionsRef();
    std::unique_ptr<qel::lob::BlankHistDialog> D = qel::lob::CreateTQELBlankHistSession(*this);
    RunOptionsDialog(
        BlankHistCompanionKind::Session, SessionButton, std::move(D),
        [&saved] {
            return qel::BlankSessionOptionsChanged(saved, qel::HistOptionsRef(), qel::lob::BlankHistPlotType);
        },
        [&saved] { qel::HistOptionsRef() = saved; });
}

// ---- templates

void TQELBlankHistPlot::LoadChosenTemplate()
{
    Frame.LoadTemplate(TempBox->currentIndex());
}

void TQELBlankHistPlot::TempBoxChange()
{
    Frame.TempBoxChange([this] {
        LoadChosenTemplate();
        DisplayHist();
    });
}

void TQELBlankHistPlot::OverrideCheckBoxClick()
{
    Frame.OverrideCheckBoxClick([this] {
        // The snapshot must precede the loading: the test with 3 below compares it with the
        // freshly loaded template, and an equal one saves the redraw.
        BlankHistWindow().BlankHistTemplateSnapshot = WorkingTemplate;
        LoadChosenTemplate();
        if (TemplateGraphChanged(3))
            DisplayHist();
    });
}

bool TQELBlankHistPlot::TemplateGraphChanged(int Index)
{
    BlankHistWindowState& H = BlankHistWindow();
    const QChar system = qel::DecimalSeparator();
    // Index 1 compares the working template with the values in the open override dialog, other
    // indexes with the snapshot. Index 2 passes the snapshot's decimal separator, 3 the working
    // template's.
    if (Index == 1) {
        qel::lob::BlankHistDialog* d = Companions[std::size_t(BlankHistCompanionKind::Override)];
        if (!d)
            return false;
        // After a failed redraw the picture cannot be relied on, so this counts as a change even
        // with equal values.
        if (QELOverrideBHTemp && QELOverrideBHTemp->RedrawFailed)
            return true;
        // The dialog's values are laid over a copy, so fields it does not write compare as equal.
        TGraphTemplate shown = WorkingTemplate;
        d->CopyOverrideValues(shown);
        return qel::lob::BlankHistTemplateChanged(WorkingTemplate, shown, shown.DecSep, H, system);
    }
    const TGraphTemplate& B = H.BlankHistTemplateSnapshot;
    return qel::lob::BlankHistTemplateChanged(
        WorkingTemplate, B, Index == 2 ? B.DecSep : WorkingTemplate.DecSep, H, system);
}

void TQELBlankHistPlot::AdjustButtonClick()
{
    PrepareDialog(AdjustButton);
    struct Ending {
        TQELBlankHistPlot* w;
        ~Ending() { w->EndDialog(BlankHistCompanionKind::Override, w->AdjustButton); }
    } ending { this };
    BlankHistWindowState& H = BlankHistWindow();
    H.BlankHistTemplateSnapshot = WorkingTemplate;
    // A minor tick length above the major one is cut in the template and the snapshot alike: 8
    // against 5 becomes 5 in both. The cut then does not show up as a change on cancel and is not
    // undone.
    if (WorkingTemplate.MinorLen > WorkingTemplate.MajorLen)
        WorkingTemplate.MinorLen = H.BlankHistTemplateSnapshot.MinorLen = WorkingTemplate.MajorLen;
    std::unique_ptr<qel::lob::BlankHistDialog> D = qel::lob::CreateTQELOverrideBHTemp(*this);
    SetCompanion(BlankHistCompanionKind::Override, D.get());
    PlaceDialog(*D, true);
    QApplication::processEvents();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    const int result = Run(*D->Dialog());
    setEnabled(false);
    FormCentre();
    if (result == QDialog::Accepted) {
        // This must be asked before the values are copied, as the working template would then
        // already equal the dialog's.
        const bool changed = TemplateGraphChanged(1);
        D->CopyOverrideValues(WorkingTemplate);
        if (changed)
            GuardedRedraw([this] { DisplayHist(); });
        return;
    }
    // Likewise compared before the snapshot is put back, while values applied from the dialog can
    // still differ from it.
    const bool changed = TemplateGraphChanged(2);
    WorkingTemplate = H.BlankHistTemplateSnapshot;
    if (changed)
        GuardedRedraw([this] { DisplayHist(); });
}

// ---- output

void TQELBlankHistPlot::OutputButtonClick()
{
    FormCentre();
    // Shading 0 passes false and 2, shading 1 or 2 passes true and 2, and shading 3 passes true
    // and 4.
    const int shading = qel::HistOptionsRef().HistShading[qel::lob::BlankHistPlotType];
    qel::RunPlotOutputDialog(
        this, QStringLiteral(" Output histogram plot"), 9, shading != 0, shading == 3 ? 4 : 2);
}
