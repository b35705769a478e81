// The LoB/LoD plot window's interaction: label dragging, strokes, the design dialog and the
// template commands.
#include "lob/gui/LoBPainter.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELOverrideLTempForm.h"

#include "graph/GraphDocuments.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using qel::lob::LoBPlotUnit;
using qel::lob::TLoBPlotUnit;

// ---- label dragging

QRect TQELLoBOutput::LabelBounds(int Label) const
{
    // Label 1 picks the LoB label and any other number the LoD label. The rectangle is in the
    // coordinates of the label's parent widget.
    return (Label == 1 ? LoBLabel : LoDLabel)->geometry();
}

// Paints a thicker limit line straight into the shown picture, without a full redraw. A raw line
// width of 2 gives a pen 3 * 2 + 1 = 7 wide. The stroke stays in Picture, so LoBLabelMouseUp has
// to put StoreImage back or draw the plot again.
void TQELLoBOutput::EmphasiseLine(int Label)
{
    const TLoBPlotUnit& U = LoBPlotUnit();
    QPainter p(&LoBImage->Picture);
    p.setPen(QPen(
        qel::ToQColor(WorkingTemplate.GraphColor), 3 * U.G.LoBRawLineWidth + 1, Qt::SolidLine, Qt::FlatCap));
    qel::PlotLoBLoD(p, Label == 1 ? U.R.LoBValue : U.R.LoDValue);
}

// Keeps at most one outline on the image: the old one is dropped first, and a null rectangle just
// clears it. Dark grey marks a label being moved, the graph colour one that has only been pressed.
void TQELLoBOutput::FrameLabel(const QRect& R, bool Focus)
{
    LoBImage->Outlines.clear();
    if (!R.isNull())
        LoBImage->Outlines << R;
    LoBImage->OutlineColour = Focus ? QColor(Qt::darkGray) : qel::ToQColor(WorkingTemplate.GraphColor);
    LoBImage->update();
}

// QRect's right() and bottom() lie one pixel inside left + width and top + height, so the tests
// are not symmetrical. With bounds of 100 by 100 at 0,0, a label 20 wide and 10 high is accepted
// with its left at 1 to 79 and its top at 0 to 88.
bool TQELLoBOutput::Acceptable(const QRect& R) const
{
    return IDBounds.left() < R.left() && R.top() >= IDBounds.top() && R.left() + R.width() <= IDBounds.right()
        && R.top() + R.height() < IDBounds.bottom();
}

void TQELLoBOutput::LoBLabelMouseDown(int Label, QPointF Pos, Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton)
        return;
    // A press on a label ends a stroke still being tracked, so that the drag is not also read as a
    // gesture.
    LoBGestureActive = false;
    qel::lob::StartLabelDrag(this, Drag(), LabelBounds(Label), Pos);
    LoBPlotUnit().LoBHighlight = Label;
    EmphasiseLine(Label);
    FrameLabel(LRect, false);
}

void TQELLoBOutput::LoBLabelMouseMove(int, QPointF Pos)
{
    if (!LStartDrag && !LDrag)
        return;
    qel::lob::MoveLabelDrag(
        this, Drag(), Pos, [this] { FrameLabel(LRect, true); },
        [this](const QRect& R) { return Acceptable(R); });
}

// Ends a drag in one of two ways: the label goes back and the kept picture returns, or the drop
// point becomes axis values and the plot is drawn again.
void TQELLoBOutput::LoBLabelMouseUp(int Label, QPointF Pos, Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton || (!LStartDrag && !LDrag))
        return;
    // The dropped rectangle must be copied before LRect is set back to the label's own geometry,
    // because the test below compares the two.
    const QRect Final = LRect;
    LStartDrag = LDrag = false;
    LRect = LabelBounds(Label);
    FrameLabel(QRect(), false);
    TLoBPlotUnit& U = LoBPlotUnit();
    U.LoBHighlight = 0;
    // A drop outside the bounds is refused. A release at the press offset with an unmoved
    // rectangle is a plain click. Neither changes the label's stored position, and restoring
    // StoreImage removes the emphasised line without a redraw.
    if (!Acceptable(Final) || (int(Pos.x()) == StartOffX && int(Pos.y()) == StartOffY && Final == LRect)) {
        unsetCursor();
        LoBImage->Picture = StoreImage;
        LoBImage->update();
        return;
    }
    const qel::lob::LoBGeometry& G = U.G;
    // Converts window pixels to picture units and then to a distance from the axis origin. A left
    // edge of 300 with MappingX 1.5 is 200, and an XOrigin of 50 leaves 150. A position left of
    // the origin counts as 0.
    int x = std::max(0, int(std::lround(Final.left() / MappingX)) - G.XOrigin);
    // Pixels grow downwards and axis values upwards, so the label's bottom edge is subtracted from
    // the origin.
    const int y = std::max(0, G.YOrigin - int(std::lround((Final.top() + Final.height()) / MappingY)));
    if (!U.LoBZeroOrigin)
        x -= G.XLenL;
    // The distance is scaled to the axis and never goes below its least value. Continuing from
    // 150, an XLenL of 10 leaves 140, and with XScal 2 and LoBXMin 5 the stored x is 75. The floor
    // matters because subtracting XLenL can make x negative.
    U.LoBLabelX[Label] = std::max(x / G.XScal + G.LoBXMin, G.MinXValue);
    U.LoBLabelY[Label] = std::max(y / G.YScal + G.LoBYMin, G.MinYValue);
    GuardedRedraw([this] { DisplayLoB(); });
    unsetCursor();
}

// ---- strokes

void TQELLoBOutput::LoBImageMouseDown(QPointF Pos)
{
    LoBGestureActive = true;
    LoBGestureBox = {};
    // The press itself is the first point of the stroke. The points serve to recognise the shape,
    // while the box gathers its extent for DispatchLoBGesture, so both have to be started afresh
    // together.
    StrokePoints = { Pos };
    LoBGestureLast = Pos.toPoint();
    GestureMove(int(Pos.x()), int(Pos.y()));
}

void TQELLoBOutput::LoBImageMouseMove(QPointF Pos)
{
    if (!LoBGestureActive)
        return;
    StrokePoints << Pos;
    LoBGestureLast = Pos.toPoint();
    GestureMove(int(Pos.x()), int(Pos.y()));
}

void TQELLoBOutput::GestureMove(int X, int Y)
{
    LoBGestureBox.Add(X, Y);
}

void TQELLoBOutput::LoBImageMouseUp()
{
    if (!LoBGestureActive)
        return;
    FormGesture(qel::PlotRecogniser().Recognise(StrokePoints).Name);
}

void TQELLoBOutput::FormGesture(const QString& Name)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        const bool tracking = LoBGestureActive;
        // The flag is cleared before the action is chosen, so one stroke is answered once and a
        // call without a stroke in progress does nothing.
        LoBGestureActive = false;
        if (!tracking)
            return;
        TLoBPlotUnit& U = LoBPlotUnit();
        const qel::lob::LoBGestureContext ctx { LoBImage->width(), LoBImage->height(),
            CICheckBox->isChecked(), DistCheckBox->isChecked() };
        using A = qel::lob::LoBGestureAction;
        switch (qel::lob::DispatchLoBGesture(Name, LoBGestureBox, ctx, U)) {
        case A::None:
            return;
        case A::PopupMenu:
            if (PopupAt)
                PopupAt(LoBGestureLast);
            else
                LoBPopupMenu->popup(LoBImage->mapToGlobal(LoBGestureLast));
            return;
        case A::Beep:
            Beep();
            return;
        case A::Redraw:
            GuardedRedraw([this] { DisplayLoB(); });
            return;
        // Setting the box, not the setting behind it, leaves the work to the box's own signal,
        // which Qt emits only when the state really changes.
        case A::CheckCI:
            CICheckBox->setChecked(true);
            return;
        case A::UncheckCI:
            CICheckBox->setChecked(false);
            return;
        case A::CheckZero:
            ZeroCheckBox->setChecked(true);
            return;
        case A::UncheckZero:
            ZeroCheckBox->setChecked(false);
            return;
        }
    });
}

// ---- the design dialog

void TQELLoBOutput::DesignButtonClick()
{
    LoBPlotUnit().LoBDesignPage = 0;
    DesignDialog();
}

void TQELLoBOutput::LPM_XRangeClick(int Page)
{
    LoBPlotUnit().LoBDesignPage = Page;
    DesignDialog();
}

// Tells whether a cancelled design dialog leaves a picture that no longer matches the snapshot.
// DesignDialog must ask before it copies the snapshot back, since afterwards both sides would be
// equal.
bool TQELLoBOutput::SnapshotDiffers() const
{
    const TLoBPlotUnit& U = LoBPlotUnit();
    const TLoBPlotUnit& O = DesignSnapshot;
    // The manual choice and manual limits come from the snapshot, the automatic limits from the
    // current settings. The result is compared with the axis actually drawn, not with the one last
    // entered.
    const TAxisParams& wanted = U.LoBZeroOrigin ? (O.LoBXManualZero ? O.LoBAxisZeroManual : U.LoBAxisZeroAuto)
                                                : (O.LoBXManual ? O.LoBAxisManual : U.LoBAxisAuto);
    for (int i = 1; i <= 8; ++i)
        if (U.LoBDrawnXAxis.Values[i] != wanted.Values[i])
            return true;
    // Text that is hidden both before and after does not count as a difference; the labels and the
    // interval style follow the same rule.
    if (U.LoBShowTitle != O.LoBShowTitle || (U.LoBShowTitle && U.LoBTitle != O.LoBTitle))
        return true;
    if (U.LoBShowLabels != O.LoBShowLabels)
        return true;
    if (U.LoBShowLabels
        && (U.LoBLabelText != O.LoBLabelText || U.LoDLabelText != O.LoDLabelText || U.LoBLabelX != O.LoBLabelX
            || U.LoBLabelY != O.LoBLabelY))
        return true;
    // Compared in whole hundredths: 0.404 and 0.401 both round to 40 and count as equal.
    if (std::lround(100 * U.LoBMaxRelFreq) != std::lround(100 * O.LoBMaxRelFreq))
        return true;
    if (U.LoBShowCI != O.LoBShowCI || (U.LoBShowCI && U.LoBCIStyle != O.LoBCIStyle))
        return true;
    return U.LoBXMinorTicks != O.LoBXMinorTicks || U.LoBYMinorTicks != O.LoBYMinorTicks
        || U.LoBXLabel != O.LoBXLabel;
}

// Runs the design dialog on the live settings, with a copy kept for Cancel. The window is disabled
// while the dialog is prepared and while its answer is carried out, and enabled only while it
// runs.
void TQELLoBOutput::DesignDialog()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    DesignButton->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    DesignSnapshot = U;
    U.LoBHighlight = 0;
    TQELLoBDesign* dialog = nullptr;
    // Its destructor does the tidying on each way out, an exception included. It holds a reference
    // to the pointer because the dialog is created only later; if that creation fails, the pointer
    // is still null and deleting it does nothing.
    struct Ending {
        TQELLoBOutput* w;
        TQELLoBDesign*& d;
        ~Ending()
        {
            w->UpdateLPopup();
            delete d;
            w->QELLoBDesign = nullptr;
            QApplication::processEvents();
            w->setEnabled(true);
            // Disabling the window took the focus away from the Designer button.
            w->DesignButton->setFocus();
            w->FormCentre();
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
    } ending { this, dialog };
    dialog = new TQELLoBDesign(this);
    QELLoBDesign = dialog;
    dialog->setWindowTitle(QStringLiteral(" Design Options"));
    U.LoBLabelXEdit = U.LoBLabelX;
    U.LoBLabelYEdit = U.LoBLabelY;
    dialog->LoadFromSettings();
    dialog->ScrollToPage(U.LoBDesignPage);
    FitDesignDialog();
    const QRect s = qel::ScreenRectOf(this);
    qel::MoveWithinScreen(dialog,
        QPoint(s.x() + s.width() - dialog->frameGeometry().width(),
            s.y() + (s.height() - dialog->frameGeometry().height()) / 2));
    // Apply is disabled only after the fields are loaded and the page is chosen, so that filling
    // them in does not leave it enabled.
    dialog->ApplyButton->setEnabled(false);
    dialog->SetTag(1);
    QApplication::processEvents();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    const int result = Run(*dialog);
    setEnabled(false);
    QApplication::processEvents();
    qel::GuardRedraw(this, [&] {
        if (result == QDialog::Accepted) {
            if (dialog->GraphChanged()) {
                // Must be worked out before UpdateSettings, while the settings still hold the old
                // height. A stored 0.4 is 40, so a spin box at 45 asks for the label positions to
                // be reset, as does a changed x axis.
                const bool reset = U.LoBXAxisChanged
                    || dialog->HeightSpinEdit->GetValue() != int(std::lround(100 * U.LoBMaxRelFreq));
                dialog->UpdateSettings();
                if (reset)
                    qel::lob::ResetLabelPos(U);
                DisplayLoB();
                U.LoBXAxisChanged = false;
            } else
                dialog->UpdateSettings();
        } else {
            // Decided first, because the assignment below overwrites the settings being compared.
            const bool redraw = SnapshotDiffers();
            // These three describe the picture on the screen, not the user's choices, so they
            // survive the restore. With the snapshot's geometry instead, a later label drop could
            // be converted with the scales of another drawing.
            const qel::lob::LoBGeometry G = U.G;
            const auto rects = U.LabelRects;
            const TAxisParams drawn = U.LoBDrawnXAxis;
            U = DesignSnapshot;
            U.G = G;
            U.LabelRects = rects;
            U.LoBDrawnXAxis = drawn;
            if (redraw)
                DisplayLoB();
        }
    });
}

// ---- templates

void TQELLoBOutput::LoadChosenTemplate()
{
    Frame.LoadTemplate(TempBox->currentIndex());
}

void TQELLoBOutput::TempBoxChange()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        Frame.TempBoxChange([this] {
            LoadChosenTemplate();
            DisplayLoB();
        });
    });
}

void TQELLoBOutput::OverrideCheckBoxClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        Frame.OverrideCheckBoxClick([this] {
            // The backup has to be taken before loading, as TemplateGraphChanged(3) compares the
            // newly loaded template with it to decide on a redraw.
            LoBTemplateBackup = WorkingTemplate;
            LoadChosenTemplate();
            if (TemplateGraphChanged(3)) {
                TLoBPlotUnit& U = LoBPlotUnit();
                if (U.LoBDecSepChanged)
                    TQELOverrideLTemp::UpdateLabels();
                DisplayLoB();
            }
        });
    });
}

// Answers whether the plot must be drawn again. Index 1 compares the open override dialog's fields
// with the working template; 2 and 3 compare the working template with the backup.
// LoBDecSepChanged is a second result, which the callers read to decide on updating the labels.
bool TQELLoBOutput::TemplateGraphChanged(int Index)
{
    TLoBPlotUnit& U = LoBPlotUnit();
    // Set in advance so that the early returns for a different separator leave it true; it is
    // cleared once that test has passed.
    U.LoBDecSepChanged = true;
    const QChar system = qel::DecimalSeparator();
    // S stands for the system separator, P for a point and C for a comma. With a point in the
    // plot, C differs and P does not. Other codes count as unchanged.
    const auto differs = [&](const QString& code) {
        return (code == QLatin1String("S") && system != U.LoBDecSep)
            || (code == QLatin1String("P") && U.LoBDecSep != QLatin1Char('.'))
            || (code == QLatin1String("C") && U.LoBDecSep != QLatin1Char(','));
    };
    if (Index == 1) {
        TQELOverrideLTemp* d = QELOverrideLTemp;
        if (!d)
            return false;
        const QString code = d->ChosenDecSep();
        if (differs(code))
            return true;
        U.LoBDecSepChanged = false;
        if (d->RedrawFailed)
            return true;
        const TGraphTemplate& T = WorkingTemplate;
        return d->AxesWidthSpinEdit->GetValue() != T.LineWid || d->MajorSpinEdit->GetValue() != T.MajorLen
            || ((U.LoBXMinorTicks || U.LoBYMinorTicks) && d->MinorSpinEdit->GetValue() != T.MinorLen)
            || d->AspectSpinEdit->GetValue() != T.Aspect
            || (U.LoBShowDist && d->YErrorEdit->text() != T.ErrorYLabel);
    }
    const TGraphTemplate& W = WorkingTemplate;
    const TGraphTemplate& B = LoBTemplateBackup;
    // For 2 the backup is about to come back, so its separator is the one that will apply; for 3
    // it is the newly loaded one.
    if (differs(Index == 2 ? B.DecSep : W.DecSep))
        return true;
    U.LoBDecSepChanged = false;
    if (W.Mono != B.Mono || W.BGColor != B.BGColor || W.GraphColor != B.GraphColor || W.TickFont != B.TickFont
        || W.AxisFont != B.AxisFont || W.TickStyle != B.TickStyle || W.AxisStyle != B.AxisStyle
        || W.TickSize != B.TickSize || W.AxisSize != B.AxisSize)
        return true;
    // Title settings count only while the title is shown, and its colour only when the template is
    // not monochrome. The labels are treated alike.
    if (U.LoBShowTitle
        && ((!W.Mono && W.TitleColor != B.TitleColor) || W.TitleFont != B.TitleFont
            || W.TitleStyle != B.TitleStyle || W.TitleSize != B.TitleSize))
        return true;
    if (U.LoBShowLabels
        && ((!W.Mono && W.LabelColor != B.LabelColor) || W.LabelFont != B.LabelFont
            || W.LabelStyle != B.LabelStyle || W.LabelSize != B.LabelSize))
        return true;
    return W.LineWid != B.LineWid || W.MajorLen != B.MajorLen
        || ((U.LoBXMinorTicks || U.LoBYMinorTicks) && W.MinorLen != B.MinorLen) || W.Aspect != B.Aspect
        || W.ErrorYLabel != B.ErrorYLabel;
}

void TQELLoBOutput::AdjustButtonClick()
{
    AdjustButton->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    TLoBPlotUnit& U = LoBPlotUnit();
    LoBTemplateBackup = WorkingTemplate;
    U.LoBDecSepChanged = false;
    TQELOverrideLTemp* dialog = nullptr;
    struct Ending {
        TQELLoBOutput* w;
        TQELOverrideLTemp*& d;
        ~Ending()
        {
            delete d;
            w->QELOverrideLTemp = nullptr;
            w->setEnabled(true);
            w->AdjustButton->setFocus();
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
    } ending { this, dialog };
    dialog = new TQELOverrideLTemp(this);
    QELOverrideLTemp = dialog;
    dialog->setWindowTitle(QStringLiteral(" Override a Template"));
    // Minor ticks may not be longer than major ones. With 8 and 5 both templates get 5, so Cancel
    // neither brings the 8 back nor sees a difference here.
    if (WorkingTemplate.MinorLen > WorkingTemplate.MajorLen)
        WorkingTemplate.MinorLen = LoBTemplateBackup.MinorLen = WorkingTemplate.MajorLen;
    dialog->LoadFromTemplate();
    dialog->SetTag(1);
    dialog->ApplyButton->setEnabled(false);
    FitOverrideDialog();
    QApplication::processEvents();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    const int result = Run(*dialog);
    setEnabled(false);
    FormCentre();
    qel::GuardRedraw(this, [&] {
        if (result == QDialog::Accepted) {
            // The comparison reads the template as it was before the dialog, so it must precede
            // WriteToTemplate. In the same way, the cancel branch compares before it restores the
            // backup.
            const bool changed = TemplateGraphChanged(1);
            dialog->WriteToTemplate();
            if (U.LoBDecSepChanged)
                TQELOverrideLTemp::UpdateLabels();
            if (changed)
                DisplayLoB();
        } else {
            const bool changed = TemplateGraphChanged(2);
            WorkingTemplate = LoBTemplateBackup;
            if (U.LoBDecSepChanged)
                TQELOverrideLTemp::UpdateLabels();
            if (changed)
                DisplayLoB();
        }
    });
}
