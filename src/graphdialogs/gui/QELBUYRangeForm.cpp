/*
 * Lets the user choose between the automatic and a manual Y axis for the CV graph and the two
 * blow-up graphs. Type reads the graph from the window's Tag, and ManualFlag, AutoRecord and
 * ManualRecord turn it into references to the matching globals, so the other methods need few
 * distinctions by graph. Prepare and UpdateYControls load the controls from those globals, a new
 * maximum rebuilds the tick list, and UpdateSettings stores the choice through the same
 * references.
 */
#include "graphdialogs/gui/QELBUYRangeForm.h"

#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "numeric/NumberFormat.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>

#include <algorithm>

QPointer<TQELBUYRange> QELBUYRange;

TQELBUYRange::TQELBUYRange(TQELGraph* Owner)
    : TQELAxisRangeDialog(Owner,
        { .Title = QStringLiteral(" CV(%) Y-Axis"),
            .Axis = QStringLiteral("Y"),
            .LogChoice = false,
            .GraphTypes = false,
            .CVMaxBox = true,
            .MaxLength = 16,
            .HelpTopic = 1780 })
{
    QELBUYRange = this;
    TickListOK = true;
    MinLabel->setEnabled(false);
    MinEdit->setEnabled(false);
    MinEdit->SetMinValue(1e-14);
    MinEdit->SetMaxValue(1e15);
    MaxEdit->SetMinValue(1e-14);
    MaxEdit->SetMaxValue(1e15);
    MaxComboBox->hide();
    MinComboBox->hide();
}

TQELBUYRange::~TQELBUYRange()
{
    if (QELBUYRange == this)
        QELBUYRange = nullptr;
}

int TQELBUYRange::Type() const
{
    const int t = FGraph->Tag();
    // A tag other than 4 or 5 counts as the CV graph.
    return t == 4 || t == 5 ? t : 3;
}

bool& TQELBUYRange::ManualFlag() const
{
    // Returned by reference because UpdateSettings assigns through it.
    return Type() == 3 ? ManualYCV : Type() == 4 ? ManualYBUVar : ManualYBUSD;
}

AxisScale& TQELBUYRange::AutoRecord() const
{
    if (Type() == 3)
        return CVYAuto;
    // The blow-up graphs keep one Y scale for each kind of X axis, so switching X between linear
    // and logarithmic also switches the record used here.
    if (Type() == 4)
        return BlowUpLinear ? BUVarYAutoLinX : BUVarYAutoLogX;
    return BlowUpLinear ? BUSDYAutoLinX : BUSDYAutoLogX;
}

AxisScale& TQELBUYRange::ManualRecord() const
{
    if (Type() == 3)
        return CVYManual;
    if (Type() == 4)
        return BlowUpLinear ? BUVarYManualLinX : BUVarYManualLogX;
    return BlowUpLinear ? BUSDYManualLinX : BUSDYManualLogX;
}

double TQELBUYRange::ChosenCVMax() const
{
    double v = 0;
    qel::TryStrToFloat(SelectedText(CVmaxComboBox), v);
    return v;
}

void TQELBUYRange::Prepare()
{
    // While FTag is 0, CVmaxComboBoxChange returns at once and UpdateYControls leaves Apply alone.
    FTag = 0;
    const int t = Type();
    const QString title = t == 3 ? QStringLiteral(" CV(%) Y-Axis")
        : t == 4                 ? QStringLiteral(" Blow-up Variance Y-Axis")
                                 : QStringLiteral(" Blow-up SD Y-Axis");
    setWindowTitle(title);
    RangeGroupBox->setTitle(title + QLatin1Char(' '));
    (ManualFlag() ? ManualRadioButton : AutoRadioButton)->setChecked(true);
    MaxEdit->setVisible(t != 3);
    CVmaxComboBox->setVisible(t == 3);
    // The label's shortcut has to lead to whichever of the two maximum controls is visible.
    MaxLabel->setBuddy(t == 3 ? static_cast<QWidget*>(CVmaxComboBox) : MaxEdit);
    // Both start disabled; UpdateYControls enables the one in use when the scale is manual.
    MaxEdit->setEnabled(false);
    CVmaxComboBox->setEnabled(false);
    ShowEditText(MinEdit, 0);
    UpdateYControls();
    (ManualFlag() ? ManualRadioButton : AutoRadioButton)->setFocus();
    FApplyButton->setEnabled(false);
    PlaceAtRightEdge();
    FTag = 1;
}

AxisScale TQELBUYRange::ExtractYValues() const
{
    // Needs a selected tick item. A text that does not convert raises EConvertError, which
    // GraphChanged catches.
    return qel::ZeroBasedScaleFromChoice(SelectedText(TickComboBox));
}

bool TQELBUYRange::ValidTickIntervals()
{
    TickComboBox->clear();
    // Stays false on the early returns below, which also leave the tick list empty.
    TickListOK = false;
    double top = 0;
    if (Type() == 3) {
        if (CVmaxComboBox->currentIndex() < 0)
            return false;
        // Going through a text of 14 decimals drops floating-point noise before the tick choices
        // are worked out.
        top = StrToFloat(FormatFloat(QStringLiteral("0.00000000000000"), ChosenCVMax()));
    } else if (!qel::TryStrToFloat(MaxEdit->text(), top) || top < MaxEdit->MinValue()
        || top > MaxEdit->MaxValue()) {
        return false;
    }
    return ShowTickItems(qel::YTickChoices(top));
}

void TQELBUYRange::UpdateYControls()
{
    FUpdating = true;
    const int t = Type();
    if (Auto()) {
        TickListOK = true;
        MaxLabel->setEnabled(false);
        TickLabel->setEnabled(false);
        const AxisScale& a = AutoRecord();
        if (t == 3) {
            CVmaxComboBox->setEnabled(false);
            // The list is searched by text, so the span is rounded to a whole number: 19.9999999
            // finds the item "20".
            SelectItem(CVmaxComboBox, QString::number(::Round(qel::ScaleSpan(a))));
            SingleTickItem(qel::TickItemText(a.NumTicks, AxisStep(a)));
        } else {
            MaxEdit->setEnabled(false);
            ShowEditText(MaxEdit, qel::ScaleSpan(a));
            SingleTickItem(qel::TickItemText(a.NumTicks, AxisStep(a), 16));
        }
        TickComboBox->setEnabled(false);
    } else {
        MaxLabel->setEnabled(true);
        const AxisScale& m = ManualRecord();
        if (t == 3) {
            CVmaxComboBox->setEnabled(true);
            SelectItem(CVmaxComboBox, QString::number(::Round(qel::ScaleSpan(m))));
            // The starting point for CVmaxComboBoxChange, which rebuilds the ticks only when the
            // maximum moves away from it.
            LastMax = ChosenCVMax();
        } else {
            MaxEdit->setEnabled(true);
            ShowEditText(MaxEdit, qel::ScaleSpan(m));
            LastMax = MaxEdit->GetValue();
        }
        OfferTickList(qel::TickItemText(m.NumTicks, AxisStep(m), 16));
    }
    FUpdating = false;
    if (FTag > 0)
        RefreshApply();
}

void TQELBUYRange::CVmaxComboBoxChange()
{
    if (FTag == 0 || Auto())
        return;
    const double v = ChosenCVMax();
    // Both values are compared as fitted text, so a difference too small to show does not discard
    // the user's tick choice.
    if (FitNumberToWidth(4, LastMax) != FitNumberToWidth(4, v))
        TickListReaction(ValidTickIntervals());
    LastMax = v;
}

bool TQELBUYRange::GraphChanged()
{
    if (FRedrawFailed)
        return true;
    if (!TickSelected())
        return false;
    try {
        // Compares the whole division, so a new tick step under the same maximum also counts as a
        // change.
        return !qel::SameDivision(ExtractYValues(), YAxisScale);
    } catch (const qel::EConvertError&) {
        return false;
    }
}

void TQELBUYRange::UpdateSettings()
{
    FTag = 2;
    ManualFlag() = Manual();
    // Without a selected tick the manual record keeps its previous scale.
    if (Manual() && TickSelected())
        ManualRecord() = ExtractYValues();
    const AxisScale& chosen = Manual() ? ManualRecord() : AutoRecord();
    // YAxisScale still holds the drawn axis here. An equal span lowers FTag to 1 even when the
    // ticks differ.
    if (qel::ScaleSpan(YAxisScale) == qel::ScaleSpan(chosen))
        FTag = 1;
}

void TQELBUYRange::ResetDefaults()
{
    // Equal bounds limit the reset to the labels of the present graph.
    ResetLabelPlaces(Type(), Type());
    FTag = 1;
}

void TQELBUYRange::ApplyButtonClick()
{
    // The CV maximum comes from a list, so only the blow-up graphs have an edit to settle before
    // the comparison.
    if (Manual() && Type() != 3)
        EditExit(MaxEdit);
    if (GraphChanged())
        RedrawWithSettings();
    LeaveApply();
}

void TQELBUYRange::done(int result)
{
    if (result == QDialog::Accepted && Manual() && Type() != 3)
        EditExit(MaxEdit);
    TQELAxisRangeDialog::done(result);
}
