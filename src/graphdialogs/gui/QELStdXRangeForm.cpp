/*
 * Runs the X-axis dialog of the variance, SD and CV graphs on top of TQELAxisRangeDialog. Prepare
 * loads the radio buttons and edit limits from the shared settings (ManualX, QPLinear, the XAuto
 * and XManual scales), and UpdateControls fills the widgets for the chosen mode. On Apply,
 * GraphChanged compares the choice with XAxisScale, the scale on the graph, before a redraw is
 * started, while UpdateSettings writes the choice back into the shared settings. FTag links the
 * steps: 0 while Prepare runs, 2 while the stored choice differs from the drawn axis, 1 when they
 * agree.
 */
#include "graphdialogs/gui/QELStdXRangeForm.h"

#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "numeric/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>

#include <algorithm>

QPointer<TQELStdXRange> QELStdXRange;

// The two limits keep the decade boxes clear of the automatic range. LogList is used as running
// from high decades to low, so one index past the automatic maximum is the next lower decade, the
// highest minimum on offer. One index before the automatic minimum is the lowest maximum on offer,
// capped at index 11.
TQELStdXRange::TQELStdXRange(TQELGraph* Owner)
    : TQELAxisRangeDialog(
        Owner, { .Title = QStringLiteral(" Graph X-Axis"), .Axis = QStringLiteral("X"), .HelpTopic = 1750 })
{
    QELStdXRange = this;
    TickListOK = true;
    LogMinLimit
        = static_cast<int>(LogList.indexOf(qel::DecadeText(XAutoLog.MinScale + XAutoLog.NumTicks))) + 1;
    LogMaxLimit = std::min(static_cast<int>(LogList.indexOf(qel::DecadeText(XAutoLog.MinScale))) - 1, 11);
}

TQELStdXRange::~TQELStdXRange()
{
    // A newer dialog may already have taken over the global pointer, so it is cleared just when it
    // still refers to this one.
    if (QELStdXRange == this)
        QELStdXRange = nullptr;
}

void TQELStdXRange::Prepare()
{
    // Zero makes VarRadioButtonClick return at once, so setting the type buttons here cannot start
    // a redraw.
    FTag = 0;
    (ManualX ? ManualRadioButton : AutoRadioButton)->setChecked(true);
    (ManualX ? ManualRadioButton : AutoRadioButton)->setFocus();
    (QPLinear ? LinRadioButton : LogRadioButton)->setChecked(true);
    const auto& c = CurrentGraphFunctions;
    // Data with negative values opens the lower limit to a hundred times the smallest one: AllUMin
    // = -0.5 allows a minimum down to -50. Otherwise the minimum stops at 0.
    MinEdit->SetMinValue(c.AllUMin >= 0 ? 0 : 100 * c.AllUMin);
    MinEdit->SetMaxValue(c.AllUMax);
    MaxEdit->SetMinValue(std::max(GraphMinPositiveX, 1e-4));
    MaxEdit->SetMaxValue(1e7);
    UpdateControls();
    // Must follow UpdateControls, which sets the CV button by its own rules; here the state of the
    // graph window's button wins.
    CVRadioButton->setEnabled(FGraph->CVRadioButton->isEnabled());
    (FGraph->CVRadioButton->isChecked()          ? CVRadioButton
            : FGraph->SDRadioButton->isChecked() ? SDRadioButton
                                                 : VarRadioButton)
        ->setChecked(true);
    FApplyButton->setEnabled(false);
    // A logarithmic axis needs a decade selected in the boxes before OK can be used.
    OKButton->setEnabled(Linear() || DecadesSelected());
    PlaceAtRightEdge();
    FTag = 1;
}

// Fills and enables the widgets for the four combinations of automatic or manual and linear or
// logarithmic. FUpdating goes up before the first widget is touched, and every path ends in
// ControlsUpdated.
void TQELStdXRange::UpdateControls()
{
    FUpdating = true;
    const bool lin = Linear();
    if (Auto()) {
        CVRadioButton->setEnabled(true);
        TickListOK = true;
        for (QWidget* w : { static_cast<QWidget*>(MaxLabel), static_cast<QWidget*>(MinLabel),
                 static_cast<QWidget*>(MaxEdit), static_cast<QWidget*>(MinEdit),
                 static_cast<QWidget*>(MaxComboBox), static_cast<QWidget*>(MinComboBox) })
            w->setEnabled(false);
        if (lin) {
            ShowEdits(true);
            ShowEditText(MinEdit, qel::ScaleStart(XAutoLin));
            // The maximum is built on the value MinEdit now holds, so MinEdit has to be filled
            // first.
            ShowEditText(MaxEdit, MinEdit->GetValue() + qel::ScaleSpan(XAutoLin));
            SingleTickItem(qel::TickItemText(XAutoLin.NumTicks, AxisStep(XAutoLin)));
        } else {
            ShowEdits(false);
            MinComboBox->clear();
            MinComboBox->addItem(qel::DecadeText(XAutoLog.MinScale));
            MinComboBox->setCurrentIndex(0);
            MaxComboBox->clear();
            MaxComboBox->addItem(qel::DecadeText(XAutoLog.MinScale + XAutoLog.NumTicks));
            MaxComboBox->setCurrentIndex(0);
            TickComboBox->clear();
        }
        TickLabel->setEnabled(false);
        TickComboBox->setEnabled(false);
    } else {
        for (QWidget* w : { static_cast<QWidget*>(MaxLabel), static_cast<QWidget*>(MinLabel),
                 static_cast<QWidget*>(MaxEdit), static_cast<QWidget*>(MinEdit),
                 static_cast<QWidget*>(MaxComboBox), static_cast<QWidget*>(MinComboBox) })
            w->setEnabled(true);
        if (lin) {
            ShowEditText(MinEdit, qel::ScaleStart(XManualLin));
            ShowEditText(MaxEdit, MinEdit->GetValue() + qel::ScaleSpan(XManualLin));
            TickComboBox->clear();
            // The stored division is passed as the item to offer. With a usable list, a manual
            // axis starting below zero rules out the CV graph.
            if (OfferTickList(qel::TickItemText(XManualLin.NumTicks, AxisStep(XManualLin))))
                CVRadioButton->setEnabled(XManualLin.MinValue >= 0);
            ShowEdits(true);
            LastMin = MinEdit->GetValue();
            LastMax = MaxEdit->GetValue();
        } else {
            CVRadioButton->setEnabled(true);
            ShowDecadeBoxes();
        }
    }
    ControlsUpdated(true);
}

// Offers minima below the manual maximum and maxima above the manual minimum, both narrowed by the
// constructor's limits. The arithmetic puts decade k at index 7 - k. With MinScale = -2 and
// NumTicks = 5 the maximum is decade 3 at index 4, so minima start at index 8 + 2 - 5 = 5 (decade
// 2) and maxima end at index 6 + 2 = 8 (decade -1).
void TQELStdXRange::SetupLogValues()
{
    const int minS = XManualLog.MinScale, n = XManualLog.NumTicks;
    LogMinText = qel::DecadeText(minS);
    LogMaxText = qel::DecadeText(minS + n);
    FillDecades(MinComboBox, std::max(8 - minS - n, LogMinLimit), LastLogIndex(), LogMinText);
    FillDecades(MaxComboBox, 0, std::min(6 - minS, LogMaxLimit), LogMaxText);
}

// The graph type can be switched only with a valid tick list, and CV also needs a minimum of at
// least 0. The base reaction runs first, so these button states are the last ones set.
void TQELStdXRange::TickListReaction(bool valid)
{
    TQELAxisRangeDialog::TickListReaction(valid);
    VarRadioButton->setEnabled(valid);
    SDRadioButton->setEnabled(valid);
    CVRadioButton->setEnabled(valid && MinEdit->GetValue() >= 0);
}

// A failed redraw counts as a change, so Apply tries again. Moving between automatic and manual is
// no change by itself; what counts is whether the resulting scale differs from the drawn one.
bool TQELStdXRange::GraphChanged()
{
    if (FRedrawFailed)
        return true;
    const bool lin = Linear();
    if (lin != QPLinear)
        return true;
    const AxisScale& f = XAxisScale;
    if (Auto()) {
        if (lin)
            return !qel::SameLinearScale(f, XAutoLin);
        int minS = XAutoLog.MinScale, n = XAutoLog.NumTicks;
        // A CV graph may be drawn on a reduced logarithmic range. Comparing it with XAutoLog would
        // then report a change although nothing was altered.
        if (CVRadioButton->isChecked() && CVLogXReduced) {
            minS = CVLogXMinS;
            n = CVLogXNTick;
        }
        return f.MinScale != minS || f.NumTicks != n;
    }
    return ChoiceDiffers(
        f, [this] { return ExtractXValues(); }, qel::SameLinearScale);
}

void TQELStdXRange::UpdateSettings()
{
    const bool lin = Linear();
    // Has to be read before QPLinear is overwritten in the next statement.
    const bool scaleChanged = lin != QPLinear;
    QPLinear = lin;
    ManualX = Manual();
    // Each early return below leaves 2 standing; only a choice that matches the drawn axis reaches
    // the final 1.
    FTag = 2;
    const AxisScale& f = XAxisScale;
    if (Auto()) {
        if (scaleChanged)
            return;
        if (lin
            && !(qel::ScaleStart(f) == qel::ScaleStart(XAutoLin)
                && qel::ScaleSpan(f) == qel::ScaleSpan(XAutoLin)))
            return;
        if (!lin) {
            const bool cv = CVRadioButton->isChecked() && CVLogXReduced;
            if (f.MinScale != (cv ? CVLogXMinS : XAutoLog.MinScale)
                || f.NumTicks != (cv ? CVLogXNTick : XAutoLog.NumTicks))
                return;
        }
    } else if (lin) {
        // Without a selected tick item XManualLin keeps its former values, though QPLinear and
        // ManualX are already updated.
        if (!TickSelected())
            return;
        // Stored before the comparison, so the manual range is kept on either outcome. Only start
        // and span are compared: a new tick step over the same range still ends with FTag = 1.
        XManualLin = ExtractXValues();
        if (scaleChanged || qel::ScaleStart(XManualLin) != qel::ScaleStart(f)
            || qel::ScaleSpan(XManualLin) != qel::ScaleSpan(f))
            return;
    } else {
        if (!DecadesSelected())
            return;
        XManualLog = ExtractXValues();
        if (scaleChanged || XManualLog.MinScale != f.MinScale || XManualLog.NumTicks != f.NumTicks)
            return;
    }
    FTag = 1;
}

// Returns the Y axes of all three graph types to automatic as well, not just the labels.
void TQELStdXRange::ResetDefaults()
{
    ManualYVar = ManualYSD = ManualYCV = false;
    ResetLabelPlaces(1, 3);
    FTag = 1;
}

void TQELStdXRange::UpdateUserXY()
{
    FGraph->UpdateUserXY();
}

void TQELStdXRange::ApplyButtonClick()
{
    // Takes over text still being typed; GraphChanged and the CV check below depend on the values
    // and button states that result.
    if (Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    // An edited minimum below zero can leave CV checked but disabled. The graph then falls back to
    // variance, and the return avoids a second redraw because VarRadioButtonClick redraws and
    // calls LeaveApply itself.
    if (CVRadioButton->isChecked() && !CVRadioButton->isEnabled()) {
        VarRadioButton->setChecked(true);
        VarRadioButtonClick();
        return;
    }
    if (GraphChanged())
        RedrawWithSettings([this] { UpdateUserXY(); });
    LeaveApply();
}

// Switches the graph between variance (1), SD (2) and CV (3). The type variables, the graph's tag
// and its own buttons change together inside the callback given to RedrawWithSettings, ahead of
// UpdateUserXY. Clicking the current type skips the redraw but still reaches LeaveApply.
void TQELStdXRange::VarRadioButtonClick()
{
    if (FTag == 0)
        return;
    if (Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    const int type = VarRadioButton->isChecked() ? 1 : SDRadioButton->isChecked() ? 2 : 3;
    if (type != GraphType) {
        RedrawWithSettings([this, type] {
            GraphType = ProfileGraphType = type;
            FGraph->SetTag(type);
            (type == 1          ? FGraph->VarRadioButton
                    : type == 2 ? FGraph->SDRadioButton
                                : FGraph->CVRadioButton)
                ->setChecked(true);
            // The BU check box is unavailable for CV, so it is unchecked too; the CV calculation
            // button is available for CV alone.
            FGraph->BUCheckBox->setEnabled(type != 3);
            if (type == 3)
                FGraph->BUCheckBox->setChecked(false);
            FGraph->CVCalcButton->setEnabled(type == 3);
            UpdateUserXY();
        });
        QApplication::processEvents();
    }
    LeaveApply();
}

void TQELStdXRange::done(int result)
{
    // Cancel skips this, so half-typed limits are not taken over.
    if (result == QDialog::Accepted && Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    // Applies to Cancel as well: the dialog does not close with a disabled CV type still checked.
    // The base call comes last, once the type is settled.
    if (CVRadioButton->isChecked() && !CVRadioButton->isEnabled()) {
        VarRadioButton->setChecked(true);
        VarRadioButtonClick();
    }
    TQELAxisRangeDialog::done(result);
}
