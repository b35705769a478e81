// The quick plot window's interaction: graph type, CV maximum, output, calculator, pop-up menu,
// label dragging and strokes.
#include "quickplot/QuickPlotInteraction.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"

#include "graph/CVCalculatorStart.h"
#include "numeric/StrokeRecogniser.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Returns a reference, so callers can flip the setting in place. Type 1 selects variance and 2 SD,
// while everything else falls to CV, so a caller must rule out other values first, as
// OutputButtonClick does with its digit checks. The selectors that follow use the same mapping.
bool& DataFlagOf(int type)
{
    return type == 1 ? QPWork.QPVarData : type == 2 ? QPWork.QPSDData : QPWork.QPCVData;
}
bool& CIFlagOf(int type)
{
    return type == 1 ? QPWork.QPVarCI : type == 2 ? QPWork.QPSDCI : QPWork.QPCVCI;
}
int& CIStyleOf(int type)
{
    return type == 1 ? QPWork.QPVarCIStyle : type == 2 ? QPWork.QPSDCIStyle : QPWork.QPCVCIStyle;
}
int& DataSizeOf(int type)
{
    return type == 1 ? QPWork.QPVarDataSize : type == 2 ? QPWork.QPSDDataSize : QPWork.QPCVDataSize;
}
bool& MinorXOf(int type)
{
    return type == 1 ? QPWork.QPVarMinorX : type == 2 ? QPWork.QPSDMinorX : QPWork.QPCVMinorX;
}
bool& MinorYOf(int type)
{
    return type == 1 ? QPWork.QPVarMinorY : type == 2 ? QPWork.QPSDMinorY : QPWork.QPCVMinorY;
}
double& LabelXOf(int type)
{
    return type == 1 ? QPWork.QPVarLabelX : type == 2 ? QPWork.QPSDLabelX : QPWork.QPCVLabelX;
}
double& LabelYOf(int type)
{
    return type == 1 ? QPWork.QPVarLabelY : type == 2 ? QPWork.QPSDLabelY : QPWork.QPCVLabelY;
}

} // namespace

// Each entry goes through the local item lambda, which captures group and focus by value because
// the click comes long after this method has returned. The returned actions are kept in members so
// that UpdateQPopup can enable or disable them.
void TQELQVFPlot::BuildPopupMenu()
{
    QPopupMenu = new QMenu(this);
    const auto item = [this](const QString& caption, bool group, int focus) {
        QAction* a = QPopupMenu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, group, focus] {
            if (group)
                GroupDialog(focus);
            else
                GraphDialog(focus);
        });
        return a;
    };
    QPM_XAxis = item(QStringLiteral("&X-Axis Scale"), true, 0);
    QPM_YAxis = item(QStringLiteral("&Variance, SD Scale"), true, 1);
    QPM_Title = item(QStringLiteral("&Title Text"), true, 2);
    // The focus number belongs to the dialog, not to the menu position: Data Style passes 4
    // although it stands before Select Function, which passes 3. Reordering entries must leave
    // these numbers alone.
    QPM_DataStyle = item(QStringLiteral("&Data Style"), true, 4);
    QPM_Function = item(QStringLiteral("&Select Function"), true, 3);
    QPM_XLabel = item(QStringLiteral("X-Axis La&bel"), true, 5);
    QPopupMenu->addSeparator();
    QPM_TitleS = item(QStringLiteral("Titl&e On/Off"), false, 1);
    QPM_Label = item(QStringLiteral("&Label Text"), false, 2);
    QPM_LabelS = item(QStringLiteral("L&abel On/Off"), false, 3);
    QPM_DataS = item(QStringLiteral("Data &On/Off"), false, 4);
    QPM_DataSize = item(QStringLiteral("Data Si&ze"), false, 5);
    QPM_CIS = item(QStringLiteral("&Conf. Intervals On/Off"), false, 6);
    QPM_TicksS = item(QStringLiteral("Minor Tic&ks On/Off"), false, 7);
    QPopupMenu->addSeparator();
    QPM_Ref = item(QStringLiteral("&Reference Line && Marks"), false, 8);
    QPM_Range = item(QStringLiteral("Vertical Refere&nce Lines"), false, 9);
    QPM_RAdjust = item(QStringLiteral("Replication Adj&ustment"), false, 10);
    QPImage->PopupMenu = QPopupMenu;
}

// Works from the paint state and the current base type, so it has to run after these have been
// brought up to date for the plot on show.
void TQELQVFPlot::UpdateQPopup()
{
    const qel::QuickPlotPaintState& st = qel::QPPaint();
    const int base = qel::QPGeometry().BaseType;
    QPM_YAxis->setEnabled(base == 1 || base == 2);
    // Choosing a function needs at least two available ones.
    QPM_Function->setEnabled(CurrentVF.NVFAvail >= 2 && CurrentVF.DefModel != 2);
    QPM_TitleS->setEnabled(!QPWork.QPTitle.isEmpty());
    if (QPGraphType <= 3) {
        const QString label = base == 1 ? QPWork.QPVarLabel : base == 2 ? QPWork.QPSDLabel : QPWork.QPCVLabel;
        QPM_LabelS->setEnabled(!label.isEmpty());
    }
    QPM_DataS->setEnabled(st.DataInRange);
    // Changing the size needs points that are in range and also switched on, whereas the on/off
    // entry above needs only the first.
    QPM_DataSize->setEnabled(st.DataInRange && DataFlagOf(base));
    QPM_CIS->setEnabled(st.CIAvailable);
    QPM_Ref->setEnabled(QPGraphType == 3);
    QPM_Range->setEnabled(QPGraphType == 3);
    QPM_RAdjust->setEnabled(QPGraphType == 3 && st.CurveInRange);
}

// Types 1 to 3 show the Group and Graph buttons and type 4 shows Define and Design instead.
// Painting is suspended during the swap so that no half-changed row of buttons appears.
void TQELQVFPlot::ApplyGraphTypeControls()
{
    const bool cv = QPGraphType == 3;
    CVmaxLabel->setEnabled(cv);
    CVmaxComboBox->setEnabled(cv);
    CVCalcButton->setEnabled(cv);
    const bool inset = QPGraphType == 4;
    setUpdatesEnabled(false);
    GroupButton->setVisible(!inset);
    GroupButton->setEnabled(!inset);
    GraphButton->setVisible(!inset);
    GraphButton->setEnabled(!inset);
    DefineButton->setVisible(inset);
    DefineButton->setEnabled(inset);
    DesignButton->setVisible(inset);
    DesignButton->setEnabled(inset);
    setUpdatesEnabled(true);
}

// Compares the checked button with QPGraphType and redraws only on a real change. A Tag of 0 marks
// changes made by code rather than by the user, which must not start a redraw from here.
void TQELQVFPlot::VarRadioButtonClick()
{
    // The group and override dialogs switch the type themselves.
    if (Tag == 0 || QELQPGroup || QELOverrideQPTemp)
        return;
    // When none of the first three buttons is checked the type is taken as 4, the inset plot.
    const int checked = VarRadioButton->isChecked() ? 1
        : SDRadioButton->isChecked()                ? 2
        : CVRadioButton->isChecked()                ? 3
                                                    : 4;
    if (checked == QPGraphType)
        return;
    // Runs on every exit from here on, even by an exception, so Tag ends up equal to the type now
    // in force and is nonzero again.
    struct TagAtEnd {
        TQELQVFPlot* w;
        ~TagAtEnd() { w->Tag = QPGraphType; }
    } tagAtEnd { this };
    QPGraphType = checked;
    // BaseType stays within 1 to 3. Going from SD to the inset plot sets QPGraphType to 4 but
    // leaves BaseType at 2 until the inset drawing sets it.
    if (checked <= 3)
        qel::QPGeometry().BaseType = checked;
    ApplyGraphTypeControls();
    GuardedRedraw([this] {
        ResetLabels();
        RedrawByType();
    });
}

void TQELQVFPlot::CVmaxComboBoxChange()
{
    if (Tag == 0)
        return;
    const int i = CVmaxComboBox->currentIndex();
    // An index of -1 means no selection, and 17 is the highest index accepted for CVMaxValues.
    // Picking the value already in force causes no redraw.
    if (i < 0 || i > 17 || qel::CVMaxValues[i] == QPWork.QPCVMax)
        return;
    // The box is disabled so that no second choice can arrive during the redraw. Disabling a
    // focused widget takes its focus away, so the guard gives the focus back as well as enabling
    // the box.
    CVmaxComboBox->setEnabled(false);
    struct Ending {
        QComboBox* box;
        ~Ending()
        {
            box->setEnabled(true);
            box->setFocus();
        }
    } ending { CVmaxComboBox };
    GuardedRedraw([this, i] {
        ResetLabels();
        QPWork.QPCVMax = qel::CVMaxValues[i];
        DisplayQP();
    });
}

void TQELQVFPlot::OutputButtonClick()
{
    FormCentre();
    // Kinds 7 and 8 are the numbers under which RegisterQuickPlotOutput registers the one-panel
    // and the inset routines; both places must agree.
    const int kind = QPGraphType > 3 ? 8 : 7;
    bool band = false;
    if (kind == 7) {
        band = CIFlagOf(qel::QPGeometry().BaseType);
    } else {
        // The tens digit of QPInset is the base panel's type and the units digit the inset's: 31
        // gives a = 3 and b = 1, a CV plot with a variance inset. The band counts as present if
        // either panel shows its intervals. The range checks keep a digit such as 0 from falling
        // through to the CV flag.
        const int a = QPWork.QPInset / 10, b = QPWork.QPInset % 10;
        band = (a >= 1 && a <= 3 && CIFlagOf(a)) || (b >= 1 && b <= 3 && CIFlagOf(b));
    }
    qel::RunPlotOutputDialog(this, QStringLiteral(" Output variance function quick plot"), kind, band);
}

// Runs the calculator over the current picture and then restores or redraws the plot. Override
// cursors form a stack, so every stretch that lifts the wait cursor for a dialog must push it
// again before leaving, because the Ending guard pops exactly one.
void TQELQVFPlot::CVCalcButtonClick()
{
    qel::GuardCommand(this, QStringLiteral("CV Calculator"), [&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    struct Ending {
        TQELQVFPlot* w;
        ~Ending()
        {
            // Queued events are handled while the window is still disabled, so clicks made during
            // the wait are dropped instead of acting afterwards.
            QApplication::processEvents();
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } ending { this };
    if (!qel::CharacterizeProfile(QPWork, qel::QPSource())) {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        qel::ShowMessage(qel::MessageIcon::Information,
            QStringLiteral(
                "The current variance function has a horizontal line relationship between CV and the "
                "Mean.  The CV calculator has no meaning in this situation."),
            QMessageBox::Ok, this, qel::QuickPlotHost().BeepOnInformation());
        // Pushed again only to balance the pop in Ending. The window needs no such step, since
        // Ending enables it in either case.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    FormCentre();
    if (CVLineSettings.LinesShown) {
        // The interim picture is drawn with RetainOnExit off and with painting held back. The
        // guard then sets RetainOnExit to true, not to its former value, so that the test after
        // the calculator sees what the calculator decided.
        setUpdatesEnabled(false);
        CVLineSettings.RetainOnExit = false;
        struct Retain {
            TQELQVFPlot* w;
            ~Retain()
            {
                CVLineSettings.RetainOnExit = true;
                w->setUpdatesEnabled(true);
            }
        } retain { this };
        DisplayQP();
    }
    bool redrawOnClose = false;
    const qel::QuickPlotPaintState& st = qel::QPPaint();
    const TGraphTemplate& t = WorkingTemplate;
    // This extra pass is needed only for a colour plot whose data are drawn on top of a curve that
    // has points and a width. It changes the picture for the calculator's sake, hence the note to
    // draw the plot afresh on closing.
    if (st.DataInRange && st.CurveInRange && !t.Mono && t.DataOnTop && QPWork.QPCVData
        && qel::QPGeometry().L.NCurvePts > 0 && t.VFWid > 0) {
        VFRedraw();
        redrawOnClose = true;
    }
    // Must follow the redraws above, so that the picture handed on contains their result.
    CVMeanImage = QPImage->Picture;
    // The host may not have supplied a calculator. Returning here is enough, because Ending
    // restores cursor and window.
    if (!qel::QuickPlotHost().RunCalculator)
        return;
    // The window has to be usable while the calculator runs. Afterwards the disabled state and the
    // wait cursor are put back, which is the state Ending expects.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    qel::QuickPlotHost().RunCalculator(*this);
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With RetainOnExit off the stored image replaces whatever was drawn meanwhile, so no full
    // redraw is needed.
    if (!CVLineSettings.RetainOnExit) {
        QPImage->Picture = StoreImage;
        QPImage->update();
    } else if (redrawOnClose) {
        DisplayQP();
    }
    });
}

// The calculator's starting CV: between the profile's extremes below the axis top, at most 95.
double QuickPlotCalculatorStartCV(double AxisTop, double GlobMinCV, double GlobMaxCV)
{
    // With extremes 4 and 20, an axis top of 50 gives the midpoint 12, a top of 10 gives (10 + 4)
    // / 2 = 7, and a top of 3, below the whole profile, gives 1.5. Extremes of 90 and 150 under a
    // top of 300 give 120, which is cut to 95.
    double cv = AxisTop > GlobMaxCV ? (GlobMinCV + GlobMaxCV) / 2
        : AxisTop > GlobMinCV       ? (AxisTop + GlobMinCV) / 2
                                    : AxisTop / 2;
    return cv >= 95 ? 95 : cv;
}

QString QuickPlotCalculatorCVText(double CV)
{
    return qel::CalculatorCVText(CV, 3);
}

QString QuickPlotCalculatorMeanText(double Mean)
{
    return qel::CalculatorMeanText(Mean, 3);
}

void TQELQVFPlot::GroupButtonClick()
{
    GroupDialog(0);
}

void TQELQVFPlot::GraphButtonClick()
{
    GraphDialog(0);
}

// --- label dragging ---

void TQELQVFPlot::QPLabelMouseDown(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Drops any stroke being tracked on the image, so that it does not go on under the label drag.
    Stroke.Tracking = false;
    // GStart means the inset is selected and its handles are showing; pressing the label deselects
    // it.
    if (GStart) {
        RemoveInsetRect();
        GStart = false;
    }
    QPLabel->setCursor(Qt::ClosedHandCursor);
    LRect = QPLabel->geometry();
    QPImage->Outlines = { LRect };
    QPImage->update();
    const QPoint pos = e->position().toPoint();
    // LOffX and LOffY follow the last mouse position, while StartOffX and StartOffY keep the place
    // of the press so that a return to it can be recognised.
    LOffX = StartOffX = pos.x();
    LOffY = StartOffY = pos.y();
    // A press sets LStartDrag and the first real movement exchanges it for LDrag, which lets the
    // release tell a click from a drag.
    LStartDrag = true;
}

void TQELQVFPlot::QPLabelMouseMove(QMouseEvent* e)
{
    if (!LStartDrag && !LDrag) {
        QPLabel->setCursor(Qt::OpenHandCursor);
        return;
    }
    const QPoint pos = e->position().toPoint();
    if (pos.x() == LOffX && pos.y() == LOffY)
        return;
    // Only the outline moves; the label widget stays put, so positions in its coordinates remain
    // comparable. A press at x = 5 followed by a move to 8 shifts LRect by 3, and the next step is
    // measured from 8.
    LRect.translate(pos.x() - LOffX, pos.y() - LOffY);
    QPImage->Outlines = { QPLabel->geometry(), LRect };
    QPImage->update();
    QPLabel->setCursor(
        qel::DropInside(LRect, qel::QPScreen().LabelArea) ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
    LOffX = pos.x();
    LOffY = pos.y();
    LStartDrag = false;
    LDrag = true;
}

void TQELQVFPlot::QPLabelMouseUp(QMouseEvent* e)
{
    if (!LStartDrag && !LDrag)
        return;
    const bool moved = LDrag;
    LStartDrag = LDrag = false;
    QPImage->Outlines.clear();
    QPImage->update();
    QPLabel->setCursor(Qt::OpenHandCursor);
    const QPoint pos = e->position().toPoint();
    // A click, a drag that came back to its starting point and a drop outside the label area all
    // leave the stored position as it was.
    if (!moved || pos == QPoint(StartOffX, StartOffY) || !qel::DropInside(LRect, qel::QPScreen().LabelArea))
        return;
    const QRect dropped = LRect;
    GuardedRedraw([this, dropped] {
        const qel::QuickPlotGeometry& g = qel::QPGeometry();
        const qel::QuickPlotLayout& L = g.L;
        const double dx = std::max(0, dropped.left() - L.PlotX0);
        // The label is anchored by its lower left corner and heights count upwards from PlotY0.
        // The sum y + height is used because QRect::bottom() is one less. Positions left of or
        // below the axes count as 0.
        const double dy = std::max(0, L.PlotY0 - (dropped.y() + dropped.height()));
        const double x = g.XValueAt(dx);
        double y = 0;
        // On a log axis YScale is pixels per decade, starting YGap above the axis. With YMin 0.1,
        // YGap 10 and YScale 50, a dy of 110 gives 0.1 * 10^2 = 10. On a linear axis the same dy
        // gives 110 / 50 = 2.2.
        if (L.YLog)
            y = L.YMin * std::pow(10.0, (dy - L.YGap) / L.YScale);
        else
            y = dy / L.YScale;
        // For the inset plot the base panel's type is read from QPInset, because DrawInsetPlot
        // leaves BaseType at the inset panel's type.
        const int type = QPGraphType > 3 ? std::clamp(QPWork.QPInset / 10, 1, 3) : g.BaseType;
        LabelXOf(type) = x;
        LabelYOf(type) = y;
        RedrawByType();
    });
}

// --- the inset panel ---

namespace {

// A point of the image as base-panel data values (negative offsets count as 0).
void DataAt(const QPoint& p, double& x, double& y)
{
    // Relies on the shared layout being the base panel's, which DrawInsetPlot puts back once the
    // inset has been drawn.
    const qel::QuickPlotGeometry& g = qel::QPGeometry();
    const qel::QuickPlotLayout& L = g.L;
    const double dx = std::max(0, p.x() - L.PlotX0);
    const double dy = std::max(0, L.PlotY0 - p.y());
    x = g.XValueAt(dx);
    y = L.YLog ? L.YMin * std::pow(10.0, (dy - L.YGap) / L.YScale) : dy / L.YScale;
}

} // namespace

void TQELQVFPlot::ShowInsetHandles()
{
    const QRect r = GraphLabel->geometry();
    // The handles grow with the image but never shrink below 2 pixels: a width of 900 gives 15,
    // and a width of 100 would give 1 and is raised to 2.
    const int side = std::max(2, QPImage->width() / 60);
    const int pen = 1;
    const QRect nw(r.left() + pen, r.top() + pen, side, side);
    // Right and lower handles are placed from the far edge. For x = 100, width 200 and side 10
    // this one starts at 290 and ends at 299, the last column of the rectangle.
    const QRect ne(r.x() + r.width() - side, r.top() + pen, side, side);
    const QRect sw(r.left() + pen, r.y() + r.height() - side, side, side);
    const QRect se(r.x() + r.width() - side, r.y() + r.height() - side, side, side);
    NWLabel->setGeometry(nw);
    NELabel->setGeometry(ne);
    SWLabel->setGeometry(sw);
    SELabel->setGeometry(se);
    NWLabel->setCursor(Qt::SizeFDiagCursor);
    SELabel->setCursor(Qt::SizeFDiagCursor);
    NELabel->setCursor(Qt::SizeBDiagCursor);
    SWLabel->setCursor(Qt::SizeBDiagCursor);
    QPImage->Handles = { nw, ne, sw, se };
    QPImage->Outlines = { r };
    // The image paints the squares, while these widgets receive the mouse. Raising them puts them
    // above their siblings, so a press on a corner starts a resize rather than a move.
    for (TQELQPHandle* h : { NWLabel, NELabel, SWLabel, SELabel }) {
        h->show();
        h->raise();
    }
    QPImage->update();
}

// Clears only what is shown. GStart is left to the callers, which reset it themselves where it may
// still be set.
void TQELQVFPlot::RemoveInsetRect()
{
    QPImage->Handles.clear();
    QPImage->Outlines.clear();
    for (TQELQPHandle* h : { NWLabel, NELabel, SWLabel, SELabel })
        h->hide();
    QPImage->update();
}

void TQELQVFPlot::GraphLabelMouseDown(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    Stroke.Tracking = false;
    // If the inset is already selected, its handles are showing and LRect still holds the
    // rectangle from the selecting press.
    if (!GStart) {
        LRect = GraphLabel->geometry();
        ShowInsetHandles();
    }
    GraphLabel->setCursor(Qt::ClosedHandCursor);
    const QPoint pos = e->position().toPoint();
    LOffX = StartOffX = pos.x();
    LOffY = StartOffY = pos.y();
    // GStart is given up for the length of the press and set again on release if the mouse did not
    // move. The sequence is GStartDrag on pressing, then GDrag after the first movement.
    GStart = false;
    GStartDrag = true;
}

void TQELQVFPlot::GraphLabelMouseMove(QMouseEvent* e)
{
    if (!GStartDrag && !GDrag)
        return;
    const QPoint pos = e->position().toPoint();
    if (pos.x() == LOffX && pos.y() == LOffY)
        return;
    LRect.translate(pos.x() - LOffX, pos.y() - LOffY);
    QPImage->Outlines = { GraphLabel->geometry(), LRect };
    QPImage->update();
    GraphLabel->setCursor(qel::DropInside(LRect, InsetArea) ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
    LOffX = pos.x();
    LOffY = pos.y();
    GStartDrag = false;
    GDrag = true;
}

void TQELQVFPlot::GraphLabelMouseUp(QMouseEvent* e)
{
    GraphLabel->setCursor(Qt::OpenHandCursor);
    const QPoint pos = e->position().toPoint();
    if (GStartDrag) {
        // A press without a move selects the inset.
        GStartDrag = false;
        GStart = true;
        return;
    }
    if (!GDrag)
        return;
    GDrag = false;
    RemoveInsetRect();
    if (!qel::DropInside(LRect, InsetArea) || pos == QPoint(StartOffX, StartOffY))
        return;
    const QRect dropped = LRect;
    GuardedRedraw([dropped, this] {
        // The inset is stored by its lower left corner in base-panel data values, not in pixels,
        // so its place carries over to other image sizes.
        DataAt(QPoint(dropped.left(), dropped.y() + dropped.height()), QPWork.QPInsetX, QPWork.QPInsetY);
        DisplayInset();
    });
}

void TQELQVFPlot::CornerMouseDown(QMouseEvent* e, int Corner)
{
    // Corners respond only while the inset is selected.
    if (e->button() != Qt::LeftButton || !GStart)
        return;
    FCorner = Corner;
    const QPoint pos = e->position().toPoint();
    LOffX = StartOffX = pos.x();
    LOffY = StartOffY = pos.y();
    GStart = false;
    GStartSize = true;
    const QRect r = GraphLabel->geometry();
    // The limits are worked out once, from the size at the press, and kept in members so that the
    // moves and the release judge by the same figures.
    const qel::QPResizeLimits l = qel::InsetResizeLimits(r.width(), r.height(), QPWork.QPInsetSize);
    MinRWid = l.MinW;
    MaxRWid = l.MaxW;
    MinRHgt = l.MinH;
    MaxRHgt = l.MaxH;
    LRect = r;
}

void TQELQVFPlot::CornerMouseMove(QMouseEvent* e, QWidget* Handle)
{
    if (!GStartSize && !GSize)
        return;
    // The event position is relative to the small handle, but the rectangles are in image
    // coordinates. LRect is computed anew from the unchanged GraphLabel geometry at every move, so
    // errors cannot add up.
    const QPoint mouse = Handle->mapTo(QPImage, e->position().toPoint());
    LRect = qel::ResizeInsetRect(GraphLabel->geometry(), static_cast<qel::QPCorner>(FCorner), mouse);
    QPImage->Outlines = { GraphLabel->geometry(), LRect };
    QPImage->update();
    const bool valid = qel::InsetResizeValid(LRect, InsetArea, { MinRWid, MaxRWid, MinRHgt, MaxRHgt });
    Handle->setCursor(valid ? Qt::CrossCursor : Qt::ForbiddenCursor);
    GStartSize = false;
    GSize = true;
}

void TQELQVFPlot::CornerMouseUp(QMouseEvent* e, QWidget* Handle)
{
    const bool sized = GSize;
    GStartSize = GSize = false;
    if (!sized)
        return;
    RemoveInsetRect();
    GStart = false;
    const bool valid = qel::InsetResizeValid(LRect, InsetArea, { MinRWid, MaxRWid, MinRHgt, MaxRHgt });
    if (!valid || Handle->mapTo(QPImage, e->position().toPoint()) == QPoint(StartOffX, StartOffY))
        return;
    const QRect resized = LRect;
    // The width before the resize is needed beside the new one to turn the old size percentage
    // into the new one.
    const int width = GraphLabel->width();
    GuardedRedraw([resized, width, this] {
        QPWork.QPInsetSize = qel::InsetSizeAfterResize(resized.width(), width, QPWork.QPInsetSize);
        // The lower left corner is stored again because a resize can move it as well as change the
        // size.
        DataAt(QPoint(resized.left(), resized.y() + resized.height()), QPWork.QPInsetX, QPWork.QPInsetY);
        DisplayInset();
    });
}

// --- strokes ---

void TQELQVFPlot::QPImageMouseDown(QMouseEvent* e)
{
    if (GStart) {
        RemoveInsetRect();
        GStart = false;
    }
    Stroke.Begin(e->position(), e->button() != Qt::RightButton);
}

void TQELQVFPlot::QPImageMouseMove(QMouseEvent* e)
{
    // The cursor is left alone while a label, the inset or a corner is being dragged.
    if (!LDrag && !GDrag && !GSize)
        QPImage->unsetCursor();
    Stroke.Extend(e->position());
}

void TQELQVFPlot::QPImageMouseUp(QMouseEvent*)
{
    // The frame recognises the stroke and calls DispatchGesture back with its name, bounding box
    // and end point.
    Frame.FinishStroke(Stroke, std::bind_front(&TQELQVFPlot::DispatchGesture, this));
}

void TQELQVFPlot::StepCVMax(bool Up, double Fraction)
{
    const int v = qel::CVMaxAfterStroke(QPWork.QPCVMax, Up, Fraction);
    const int saved = Tag;
    // setCurrentIndex signals at once. With Tag at 0, CVmaxComboBoxChange ignores the signal;
    // otherwise it would see a value differing from QPCVMax and redraw a second time.
    Tag = 0;
    CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(v));
    Tag = saved;
    QPWork.QPCVMax = v;
    CVmaxComboBox->setEnabled(false);
    GuardedRedraw([this] {
        ResetLabels();
        DisplayQP();
    });
    CVmaxComboBox->setEnabled(true);
}

// Turns a recognised stroke into one action on the settings, then redraws if something changed.
// Per-type settings are those of BaseType, which after an inset drawing is the inset panel's type.
void TQELQVFPlot::DispatchGesture(const QString& Name, const QRect& Box, const QPoint& End)
{
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    const qel::QPPlotRect plot { L.PlotX0, L.PlotY0, L.PlotWid, L.PlotHgt };
    const int type = qel::QPGeometry().BaseType;
    const qel::QPStrokeAction a = qel::QuickPlotStrokeAction(
        Name, Box, plot, qel::QPPaint().GestureBand, QPGraphType, QPImage->width(), QPImage->height());
    const auto redraw = [this] { GuardedRedraw([this] { DisplayQP(); }); };
    using A = qel::QPStrokeAction;
    switch (a) {
    case A::None:
        return;
    case A::PopupMenu:
        QPopupMenu->popup(QPImage->mapToGlobal(End));
        return;
    case A::Beep:
        qel::Beep();
        return;
    case A::ToggleXLinear:
        QPWork.QPLinear = !QPWork.QPLinear;
        redraw();
        return;
    case A::ToggleYLinear:
        QPWork.QPVarLinear = !QPWork.QPVarLinear;
        redraw();
        return;
    case A::ToggleMinorX:
        MinorXOf(type) = !MinorXOf(type);
        redraw();
        return;
    case A::ToggleMinorY:
        MinorYOf(type) = !MinorYOf(type);
        redraw();
        return;
    case A::ForwardCI:
    case A::BackwardCI: {
        const int style = a == A::ForwardCI ? 0 : 1;
        if (!qel::CIAvailForModel(CurrentVF, CurrentVF.SelModel)
            || (type == 3 && !qel::QPPaint().CIAvailable)) {
            qel::Beep();
            return;
        }
        // Repeating a stroke switches the intervals off, and the opposite stroke only changes
        // their style. From off, forward gives style 0, backward then gives style 1, and backward
        // again turns them off.
        if (CIFlagOf(type) && CIStyleOf(type) == style) {
            CIFlagOf(type) = false;
        } else {
            CIFlagOf(type) = true;
            CIStyleOf(type) = style;
        }
        redraw();
        return;
    }
    case A::ToggleData:
        if (type == 3 && !qel::QPPaint().DataInRange) {
            qel::Beep();
            return;
        }
        DataFlagOf(type) = !DataFlagOf(type);
        redraw();
        return;
    case A::DataSizeUp:
    case A::DataSizeDown: {
        if (type == 3 && !qel::QPPaint().DataInRange) {
            qel::Beep();
            return;
        }
        int& size = DataSizeOf(type);
        const bool up = a == A::DataSizeUp;
        const bool room = up ? size < 12 : size > 1;
        if (room)
            size += up ? 1 : -1;
        const bool wasOn = DataFlagOf(type);
        // A size stroke also brings hidden data into view. At size 12 with data hidden, a further
        // increase keeps 12, shows the data, beeps and redraws; with data already shown it only
        // beeps.
        DataFlagOf(type) = true;
        if (!room)
            qel::Beep();
        if (room || !wasOn)
            redraw();
        return;
    }
    // Only the radio button is changed here; QPGraphType itself is left to the button's handler.
    // The order is variance, SD, CV, inset, and a step past the inset beeps.
    case A::NextGraphType:
        if (QPGraphType == 1)
            SDRadioButton->setChecked(true);
        else if (QPGraphType == 2)
            CVRadioButton->setChecked(true);
        else if (QPGraphType == 3)
            InsetRadioButton->setChecked(true);
        else
            qel::Beep();
        return;
    case A::PreviousGraphType:
        if (QPGraphType == 3)
            SDRadioButton->setChecked(true);
        else if (QPGraphType == 2)
            VarRadioButton->setChecked(true);
        else
            qel::Beep();
        return;
    case A::BackToCV:
        CVRadioButton->setChecked(true);
        return;
    case A::RaiseCVMax:
    case A::LowerCVMax: {
        const bool up = a == A::RaiseCVMax;
        if (QPGraphType != 3) {
            qel::Beep();
            return;
        }
        // At either end of the range, 100 or 1, the stroke is ignored without a beep.
        if ((up && QPWork.QPCVMax == 100) || (!up && QPWork.QPCVMax == 1))
            return;
        // The step depends on the stroke's height as a share of the plot's: 200 pixels on a plot
        // 400 high gives 0.5. The lower bound of 1 prevents division by zero before a layout
        // exists.
        StepCVMax(up, static_cast<double>(Box.bottom() - Box.top()) / std::max(1, L.PlotHgt));
        return;
    }
    }
}
