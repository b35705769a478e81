/*
 * Runs the Y-axis dialog shared by the variance and SD graphs. Type reads the graph's tag, and the
 * small accessors return references to the matching set of shared flags and scales, so the
 * remaining code is written once and its assignments land directly in those settings. Prepare
 * loads the widgets, UpdateControls fills them, GraphChanged compares the choice with YAxisScale
 * before Apply redraws, and UpdateSettings stores it. A linear axis starts at 0 here, so its range
 * is described by the maximum alone.
 */
#include "graphdialogs/gui/QELStdYRangeForm.h"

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

QPointer<TQELStdYRange> QELStdYRange;

TQELStdYRange::TQELStdYRange(TQELGraph* Owner)
    : TQELAxisRangeDialog(Owner,
        { .Title = QStringLiteral(" Variance Y-Axis"),
            .Axis = QStringLiteral("Y"),
            .GraphTypes = false,
            .MaxLength = 16,
            .HelpTopic = 1790 })
{
    QELStdYRange = this;
    TickListOK = true;
    MaxEdit->SetMinValue(1e-14);
    MaxEdit->SetMaxValue(1e15);
    MinEdit->setEnabled(false);
    // Type already works here because the base constructor has run. The limits follow the
    // automatic scale of the current type: minima start one decade below its maximum, and maxima
    // end one decade above its minimum, at index 25 at most for variance or 20 for SD.
    const AxisScale& a = AutoLog();
    LogMinLimit = static_cast<int>(LogList.indexOf(qel::DecadeText(a.MinScale + a.NumTicks))) + 1;
    LogMaxLimit
        = std::min(static_cast<int>(LogList.indexOf(qel::DecadeText(a.MinScale))) - 1, Type() == 1 ? 25 : 20);
}

TQELStdYRange::~TQELStdYRange()
{
    // Leaves the pointer alone when another dialog has replaced this one.
    if (QELStdYRange == this)
        QELStdYRange = nullptr;
}

// Any tag other than 2 counts as variance, a CV graph's 3 included. That is why GraphChanged and
// UpdateSettings test GraphType separately before they act.
int TQELStdYRange::Type() const
{
    return FGraph->Tag() == 2 ? 2 : 1;
}

// Returns a reference to the shared flag itself, so assigning through it changes the setting even
// though the method is const.
bool& TQELStdYRange::LinearFlag() const
{
    return Type() == 1 ? QPVarLinear : QPSDLinear;
}

bool& TQELStdYRange::ManualFlag() const
{
    return Type() == 1 ? ManualYVar : ManualYSD;
}

AxisScale& TQELStdYRange::AutoLin() const
{
    return Type() == 1 ? VarYAutoLin : SDYAutoLin;
}

AxisScale& TQELStdYRange::AutoLog() const
{
    return Type() == 1 ? VarYAutoLog : SDYAutoLog;
}

AxisScale& TQELStdYRange::ManualLin() const
{
    return Type() == 1 ? VarYManualLin : SDYManualLin;
}

AxisScale& TQELStdYRange::ManualLog() const
{
    return Type() == 1 ? VarYManualLog : SDYManualLog;
}

void TQELStdYRange::Prepare()
{
    // Marks the dialog as being set up; 1 at the end marks it ready.
    FTag = 0;
    // The constructor's caption names variance, so an SD graph needs it replaced on each opening.
    const QString title = Type() == 1 ? QStringLiteral(" Variance Y-Axis") : QStringLiteral(" SD Y-Axis");
    setWindowTitle(title);
    RangeGroupBox->setTitle(title + QLatin1Char(' '));
    (ManualFlag() ? ManualRadioButton : AutoRadioButton)->setChecked(true);
    (LinearFlag() ? LinRadioButton : LogRadioButton)->setChecked(true);
    MaxEdit->SetMinValue(1e-14);
    MaxEdit->SetMaxValue(1e15);
    UpdateControls();
    (ManualFlag() ? ManualRadioButton : AutoRadioButton)->setFocus();
    // Comes after UpdateControls, so filling the widgets does not leave Apply enabled before the
    // user has changed something.
    FApplyButton->setEnabled(false);
    OKButton->setEnabled(Linear() || DecadesSelected());
    PlaceAtRightEdge();
    FTag = 1;
}

// Turns the widgets into a scale: the two decades for a logarithmic axis, the tick item plus the
// start for a linear one. A negative start is raised to 0.
AxisScale TQELStdYRange::ExtractYValues() const
{
    if (!Linear())
        return qel::LogScaleFromDecades(LogList, SelectedText(MinComboBox), SelectedText(MaxComboBox));
    double start = 0;
    qel::TryStrToFloat(MinEdit->text(), start);
    return qel::LinearScaleFromChoice(SelectedText(TickComboBox), std::max(start, 0.0), true);
}

// Rebuilds the tick choices for the typed maximum. The list and TickListOK are cleared first, so
// unreadable text or a value outside MaxEdit's limits leaves an empty list and a false flag. A
// maximum of 0 is refused, for example, being below 1e-14.
bool TQELStdYRange::ValidTickIntervals()
{
    TickComboBox->clear();
    TickListOK = false;
    double top = 0;
    if (!qel::TryStrToFloat(MaxEdit->text(), top) || top < MaxEdit->MinValue() || top > MaxEdit->MaxValue())
        return false;
    return ShowTickItems(qel::YTickChoices(top));
}

// The minimum edit stays disabled in every mode, since a linear axis begins at 0. Its label comes
// back only for a manual logarithmic axis, where it belongs to the decade box.
void TQELStdYRange::UpdateControls()
{
    FUpdating = true;
    const bool lin = Linear();
    MinEdit->setEnabled(false);
    MinLabel->setEnabled(false);
    if (Auto()) {
        TickListOK = true;
        for (QWidget* w : { static_cast<QWidget*>(MaxLabel), static_cast<QWidget*>(MaxEdit),
                 static_cast<QWidget*>(MaxComboBox), static_cast<QWidget*>(MinComboBox) })
            w->setEnabled(false);
        if (lin) {
            ShowEdits(true);
            ShowEditText(MinEdit, 0);
            // With the start at 0, the span is also the maximum.
            ShowEditText(MaxEdit, qel::ScaleSpan(AutoLin()));
            SingleTickItem(qel::TickItemText(AutoLin().NumTicks, AxisStep(AutoLin())));
        } else {
            ShowEdits(false);
            const AxisScale& a = AutoLog();
            MinComboBox->clear();
            MinComboBox->addItem(qel::DecadeText(a.MinScale));
            MinComboBox->setCurrentIndex(0);
            MaxComboBox->clear();
            MaxComboBox->addItem(qel::DecadeText(a.MinScale + a.NumTicks));
            MaxComboBox->setCurrentIndex(0);
            TickComboBox->clear();
        }
        TickLabel->setEnabled(false);
        TickComboBox->setEnabled(false);
    } else if (lin) {
        MaxLabel->setEnabled(true);
        MaxEdit->setEnabled(true);
        // The decade boxes play no part in a linear axis, so they are disabled here and MaxEdit is
        // disabled in the logarithmic branch.
        MaxComboBox->setEnabled(false);
        MinComboBox->setEnabled(false);
        ShowEditText(MinEdit, 0);
        ShowEditText(MaxEdit, qel::ScaleSpan(ManualLin()));
        OfferTickList(qel::TickItemText(ManualLin().NumTicks, AxisStep(ManualLin())));
        ShowEdits(true);
        // Read back from the edits rather than from the scale, so the remembered limits are the
        // ones the edits actually hold.
        LastMin = MinEdit->GetValue();
        LastMax = MaxEdit->GetValue();
    } else {
        MaxLabel->setEnabled(true);
        MinLabel->setEnabled(true);
        MaxComboBox->setEnabled(true);
        MinComboBox->setEnabled(true);
        MaxEdit->setEnabled(false);
        ShowDecadeBoxes();
    }
    ControlsUpdated(false);
}

// Works as on the X axis, but with decade k at index 15 - k. With MinScale = -3 and NumTicks = 5
// the maximum is decade 2 at index 13, so minima start at index 16 + 3 - 5 = 14 (decade 1) and
// maxima end at index 14 + 3 = 17 (decade -2).
void TQELStdYRange::SetupLogValues()
{
    const int minS = ManualLog().MinScale, n = ManualLog().NumTicks;
    LogMinText = qel::DecadeText(minS);
    LogMaxText = qel::DecadeText(minS + n);
    FillDecades(MinComboBox, std::max(16 - minS - n, LogMinLimit), LastLogIndex(), LogMinText);
    FillDecades(MaxComboBox, 0, std::min(14 - minS, LogMaxLimit), LogMaxText);
}

// True asks Apply for a redraw. A failed redraw is retried whatever the choice, while a graph type
// other than variance or SD reports no change.
bool TQELStdYRange::GraphChanged()
{
    if (FRedrawFailed)
        return true;
    if (GraphType != 1 && GraphType != 2)
        return false;
    const bool lin = Linear();
    if (lin != LinearFlag())
        return true;
    const AxisScale& f = YAxisScale;
    try {
        if (Auto()) {
            if (lin)
                return !qel::SameDivision(f, AutoLin());
            return f.MinScale != AutoLog().MinScale || f.NumTicks != AutoLog().NumTicks;
        }
        return ChoiceDiffers(
            f, [this] { return ExtractYValues(); }, qel::SameDivision);
    } catch (const qel::EConvertError&) {
        // A choice that cannot be converted to numbers counts as unchanged, so the graph stays as
        // it is.
        return false;
    }
}

// Stores the choice and sets FTag: 2 when the drawn axis still differs or the selection is
// incomplete, 1 when it already matches. For a graph type other than 1 or 2 neither the settings
// nor FTag are touched.
void TQELStdYRange::UpdateSettings()
{
    if (GraphType != 1 && GraphType != 2)
        return;
    const bool lin = Linear();
    // Compared before the assignment below, which writes through the same reference.
    const bool scaleChanged = LinearFlag() != lin;
    LinearFlag() = lin;
    ManualFlag() = Manual();
    FTag = 2;
    const AxisScale& f = YAxisScale;
    if (Auto()) {
        if (scaleChanged)
            return;
        if (lin && qel::ScaleSpan(f) != qel::ScaleSpan(AutoLin()))
            return;
        if (!lin && (f.MinScale != AutoLog().MinScale || f.NumTicks != AutoLog().NumTicks))
            return;
    } else if (lin) {
        if (!TickSelected())
            return;
        const AxisScale a = ExtractYValues();
        // A reference, so the copies go into the shared manual scale. Only the division fields are
        // replaced; others, such as MinScale, keep their values.
        AxisScale& m = ManualLin();
        m.NumTicks = a.NumTicks;
        m.TickIncr = a.TickIncr;
        m.TickScale = a.TickScale;
        m.MinorTicks = a.MinorTicks;
        m.NumDigits = a.NumDigits;
        m.DecPlaces = a.DecPlaces;
        // The start is not compared because it is 0 for both; a new step with an equal span still
        // ends with FTag = 1.
        if (scaleChanged || qel::ScaleSpan(m) != qel::ScaleSpan(f))
            return;
    } else {
        if (!DecadesSelected())
            return;
        // Stored before the comparison, so the decades are kept even when the early return leaves
        // FTag at 2.
        ManualLog() = ExtractYValues();
        if (scaleChanged || ManualLog().MinScale != f.MinScale || ManualLog().NumTicks != f.NumTicks)
            return;
    }
    FTag = 1;
}

void TQELStdYRange::ResetDefaults()
{
    ResetLabelPlaces(1, 2);
    FTag = 1;
}

void TQELStdYRange::ApplyButtonClick()
{
    // Leaving both edits first brings the typed maximum and the tick list into step, so that
    // GraphChanged judges the final values.
    if (Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    if (GraphChanged())
        RedrawWithSettings();
    LeaveApply();
}

void TQELStdYRange::done(int result)
{
    // Accepting with OK takes over pending text just as Apply does, before the base class finishes
    // the dialog; Cancel leaves it out.
    if (result == QDialog::Accepted && Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    TQELAxisRangeDialog::done(result);
}
