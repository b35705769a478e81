/*
 * Lets the user choose the X range of the blow-up graphs, as a linear scale kept in BUXLin or a
 * logarithmic one kept in BUXLog, with BlowUpLinear telling which is in force. Prepare loads the
 * controls from these globals, GraphChanged compares the choice with the drawn XAxisScale, and
 * UpdateSettings writes it back and rescales the Y axes. FTag is 0 while Prepare runs;
 * UpdateSettings leaves 2 in it when the extent or type of the scale changes, else 1.
 */
#include "graphdialogs/gui/QELBUXRangeForm.h"

#include "graph/GraphGestures.h"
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
#include <cmath>

QPointer<TQELBUXRange> QELBUXRange;

TQELBUXRange::TQELBUXRange(TQELGraph* Owner)
    : TQELAxisRangeDialog(Owner,
        { .Title = QStringLiteral(" Blow-up X-Axis"),
            .Axis = QStringLiteral("X"),
            .AutoManual = false,
            .ScaleBox = false,
            .CVType = false,
            .HelpTopic = 1770 })
{
    QELBUXRange = this;
    TickListOK = true;
    MaxEdit->SetMinValue(1e-6);
    for (QWidget* w : { static_cast<QWidget*>(MinLabel), static_cast<QWidget*>(MinEdit),
             static_cast<QWidget*>(MinComboBox) })
        w->setEnabled(false);
}

TQELBUXRange::~TQELBUXRange()
{
    // A newer dialog may have registered itself meanwhile; its pointer must stay.
    if (QELBUXRange == this)
        QELBUXRange = nullptr;
}

void TQELBUXRange::Prepare()
{
    // While FTag is 0, VarRadioButtonClick returns without redrawing.
    FTag = 0;
    (BlowUpLinear ? LinRadioButton : LogRadioButton)->setChecked(true);
    (BlowUpLinear ? LinRadioButton : LogRadioButton)->setFocus();
    // Equal limits pin the linear minimum to zero. The limits are set before UpdateControls fills
    // the edits.
    MinEdit->SetMinValue(0);
    MinEdit->SetMaxValue(0);
    MaxEdit->SetMinValue(qel::BlowUpXLow());
    MaxEdit->SetMaxValue(qel::BlowUpXHigh());
    UpdateControls();
    (FGraph->VarRadioButton->isChecked() ? VarRadioButton : SDRadioButton)->setChecked(true);
    FApplyButton->setEnabled(false);
    OKButton->setEnabled(Linear() || DecadesSelected());
    PlaceAtRightEdge();
    FTag = 1;
}

void TQELBUXRange::UpdateControls()
{
    FUpdating = true;
    if (Linear()) {
        ShowEditText(MinEdit, qel::ScaleStart(BUXLin));
        ShowEditText(MaxEdit, MinEdit->GetValue() + qel::ScaleSpan(BUXLin));
        OfferTickList(qel::TickItemText(BUXLin.NumTicks, AxisStep(BUXLin)));
        // Equal limits leave no other maximum to choose.
        MaxEdit->setEnabled(MaxEdit->MaxValue() != MaxEdit->MinValue());
        ShowEdits(true);
        LastMax = MaxEdit->GetValue();
        LastMin = MinEdit->GetValue();
    } else {
        ShowDecadeBoxes();
        MaxComboBox->setEnabled(MaxComboBox->count() > 1);
    }
    ControlsUpdated(true);
}

void TQELBUXRange::SetupLogValues()
{
    // LogList runs downwards: index 7 - e belongs to decade e. The minimum box gets the one entry
    // for MinScale, or stays empty with index -1 if that falls outside the list.
    const int minS = XAutoLog.MinScale, n = XAutoLog.NumTicks;
    MinComboBox->clear();
    if (7 - minS >= 0 && 7 - minS < LogList.size())
        MinComboBox->addItem(LogList[7 - minS]);
    MinComboBox->setCurrentIndex(MinComboBox->count() > 0 ? 0 : -1);
    LogMinText = SelectedText(MinComboBox);
    LogMaxText = qel::DecadeText(BUXLog.MinScale + BUXLog.NumTicks);
    // Offers the tops from decade minS + n down to minS + 1. With minS = -2 and n = 5 these are
    // indices 4 to 8, decades 3 to -1; the cap of 11 stops at decade -4.
    FillDecades(MaxComboBox, 7 - minS - n, std::min(6 - minS, 11), LogMaxText);
}

void TQELBUXRange::MaxComboBoxChange()
{
    LogMaxText = SelectedText(MaxComboBox);
    OKButton->setEnabled(DecadesSelected());
    FApplyButton->setEnabled(DecadesSelected() && GraphChanged());
}

void TQELBUXRange::TickListReaction(bool valid)
{
    TQELAxisRangeDialog::TickListReaction(valid);
    // Both buttons redraw with the chosen settings, so they are blocked while there is no valid
    // tick list.
    VarRadioButton->setEnabled(valid);
    SDRadioButton->setEnabled(valid);
}

bool TQELBUXRange::GraphChanged()
{
    // After a failed redraw, even an unchanged choice counts as a change, so Apply can try again.
    if (FRedrawFailed)
        return true;
    const bool lin = Linear();
    if (lin != BlowUpLinear)
        return true;
    return ChoiceDiffers(
        XAxisScale, [this] { return ExtractXValues(); }, qel::SameDivision, DecadeMatch::Count);
}

void TQELBUXRange::UpdateSettings()
{
    const bool lin = Linear();
    // Must be read before BlowUpLinear takes the new value.
    const bool scaleChanged = lin != BlowUpLinear;
    BlowUpLinear = lin;
    FTag = 1;
    if (lin && TickSelected()) {
        BUXLin = ExtractXValues();
        // Only the extent counts here: going from 5 ticks of 20 to 10 ticks of 10 keeps the span
        // of 100 and leaves FTag at 1.
        if (scaleChanged || qel::ScaleSpan(BUXLin) != qel::ScaleSpan(XAxisScale))
            FTag = 2;
    } else if (!lin && DecadesSelected()) {
        BUXLog = ExtractXValues();
        if (scaleChanged || BUXLog.NumTicks != XAxisScale.NumTicks)
            FTag = 2;
    }
    UpdateYAxis();
}

void TQELBUXRange::UpdateYAxis()
{
    const bool lin = Linear();
    // On the logarithmic scale the top is a power of ten: MinScale -1 with 3 decades gives 100.
    const double top = lin ? qel::ScaleStart(BUXLin) + qel::ScaleSpan(BUXLin)
                           : std::pow(10.0, BUXLog.MinScale + BUXLog.NumTicks);
    qel::RescaleBlowUpY(top, lin);
}

void TQELBUXRange::ResetDefaults()
{
    ManualYBUVar = ManualYBUSD = false;
    ResetLabelPlaces(4, 5);
    FTag = 1;
}

void TQELBUXRange::ApplyButtonClick()
{
    // The edits are settled first, so that GraphChanged compares their final values.
    if (Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    if (GraphChanged())
        RedrawWithSettings();
    LeaveApply();
}

void TQELBUXRange::VarRadioButtonClick()
{
    if (FTag == 0)
        return;
    if (Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    const int type = VarRadioButton->isChecked() ? 4 : 5;
    if (type != GraphType) {
        // The new type is set inside the redraw step, together with the graph window's tag and
        // buttons, so that both windows show the same type.
        RedrawWithSettings([this, type] {
            GraphType = ProfileGraphType = type;
            FGraph->SetTag(type);
            (type == 4 ? FGraph->VarRadioButton : FGraph->SDRadioButton)->setChecked(true);
            FGraph->BUCheckBox->setEnabled(true);
        });
        QApplication::processEvents();
    }
    LeaveApply();
}

void TQELBUXRange::done(int result)
{
    // Cancelling skips this; the minimum is pinned to zero and needs no settling.
    if (result == QDialog::Accepted && Linear())
        EditExit(MaxEdit);
    TQELAxisRangeDialog::done(result);
}
