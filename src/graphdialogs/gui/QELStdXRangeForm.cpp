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

#include <algorithm>

TQELStdXRange* QELStdXRange = nullptr;

namespace {

TQELAxisRangeDialog::Layout StdXLayout()
{
    TQELAxisRangeDialog::Layout l;
    l.Title = QStringLiteral(" Graph X-Axis");
    l.Axis = QStringLiteral("X");
    l.HelpTopic = 1750;
    return l;
}

} // namespace

TQELStdXRange::TQELStdXRange(TQELGraph* Owner)
    : TQELAxisRangeDialog(Owner, StdXLayout())
{
    QELStdXRange = this;
    TickListOK = true;
    LogMinLimit = static_cast<int>(LogList.indexOf(qel::DecadeText(XAutoLog.MinScale + XAutoLog.NumTicks))) + 1;
    LogMaxLimit = std::min(static_cast<int>(LogList.indexOf(qel::DecadeText(XAutoLog.MinScale))) - 1, 11);
}

TQELStdXRange::~TQELStdXRange()
{
    if (QELStdXRange == this)
        QELStdXRange = nullptr;
}

void TQELStdXRange::Prepare()
{
    FTag = 0;
    (ManualX ? ManualRadioButton : AutoRadioButton)->setChecked(true);
    (ManualX ? ManualRadioButton : AutoRadioButton)->setFocus();
    (QPLinear ? LinRadioButton : LogRadioButton)->setChecked(true);
    const auto& c = CurrentGraphFunctions;
    MinEdit->SetMinValue(c.AllUMin >= 0 ? 0 : 100 * c.AllUMin);
    MinEdit->SetMaxValue(c.AllUMax);
    MaxEdit->SetMinValue(std::max(GraphMinPositiveX, 1e-4));
    MaxEdit->SetMaxValue(1e7);
    UpdateControls();
    CVRadioButton->setEnabled(FGraph->CVRadioButton->isEnabled());
    (FGraph->CVRadioButton->isChecked()      ? CVRadioButton
            : FGraph->SDRadioButton->isChecked() ? SDRadioButton
                                                 : VarRadioButton)
        ->setChecked(true);
    FApplyButton->setEnabled(false);
    PlaceAtRightEdge();
    FTag = 1;
}

AxisScale TQELStdXRange::ExtractXValues() const
{
    if (!Linear())
        return qel::LogScaleFromDecades(LogList, SelectedText(MinComboBox), SelectedText(MaxComboBox));
    return qel::LinearScaleFromChoice(SelectedText(TickComboBox), StrToFloat(MinEdit->text()), false);
}

bool TQELStdXRange::ValidTickIntervals()
{
    TickComboBox->clear();
    TickListOK = false;
    double xmax = 0, xmin = 0;
    if (!qel::TryStrToFloat(MaxEdit->text(), xmax) || !qel::TryStrToFloat(MinEdit->text(), xmin))
        return false;
    if (xmax < MaxEdit->MinValue() || xmax > MaxEdit->MaxValue() || xmin < MinEdit->MinValue()
        || xmin > MinEdit->MaxValue())
        return false;
    return ShowTickItems(qel::XTickChoices(xmin, xmax));
}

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
            if (ValidTickIntervals()) {
                CVRadioButton->setEnabled(XManualLin.MinValue >= 0);
                const bool several = TickComboBox->count() > 1;
                TickLabel->setEnabled(several);
                TickComboBox->setEnabled(several);
                if (several)
                    SelectItem(TickComboBox, qel::TickItemText(XManualLin.NumTicks, AxisStep(XManualLin)));
            } else {
                TickLabel->setEnabled(false);
                TickComboBox->setEnabled(false);
            }
            ShowEdits(true);
            LastMin = MinEdit->GetValue();
            LastMax = MaxEdit->GetValue();
        } else {
            CVRadioButton->setEnabled(true);
            TickListOK = true;
            ShowEdits(false);
            SetupLogValues();
            TickComboBox->clear();
            TickLabel->setEnabled(false);
            TickComboBox->setEnabled(false);
        }
    }
    FUpdating = false;
    if (FTag > 0) {
        RefreshApply();
        VarRadioButton->setEnabled(TickListOK);
        SDRadioButton->setEnabled(TickListOK);
        OKButton->setEnabled(Linear() || DecadesSelected());
    }
}

void TQELStdXRange::SetupLogValues()
{
    const int minS = XManualLog.MinScale, n = XManualLog.NumTicks;
    LogMinText = qel::DecadeText(minS);
    LogMaxText = qel::DecadeText(minS + n);
    FillDecades(MinComboBox, std::max(8 - minS - n, LogMinLimit), LastLogIndex(), LogMinText);
    FillDecades(MaxComboBox, 0, std::min(6 - minS, LogMaxLimit), LogMaxText);
}

void TQELStdXRange::TickListReaction(bool valid)
{
    TQELAxisRangeDialog::TickListReaction(valid);
    VarRadioButton->setEnabled(valid);
    SDRadioButton->setEnabled(valid);
    CVRadioButton->setEnabled(valid && MinEdit->GetValue() >= 0);
}

bool TQELStdXRange::GraphChanged()
{
    const bool lin = Linear();
    if (lin != QPLinear)
        return true;
    const AxisScale& f = XAxisScale;
    if (Auto()) {
        if (lin)
            return !qel::SameLinearScale(f, XAutoLin);
        int minS = XAutoLog.MinScale, n = XAutoLog.NumTicks;
        if (CVRadioButton->isChecked() && CVLogXReduced) {
            minS = CVLogXMinS;
            n = CVLogXNTick;
        }
        return f.MinScale != minS || f.NumTicks != n;
    }
    try {
        if (lin) {
            if (!TickSelected())
                return false;
            return !qel::SameLinearScale(ExtractXValues(), f);
        }
        if (!DecadesSelected())
            return false;
        const AxisScale a = ExtractXValues();
        return a.MinScale != f.MinScale || a.NumTicks != f.NumTicks;
    } catch (const qel::EConvertError&) {
        return false;
    }
}

void TQELStdXRange::UpdateSettings()
{
    const bool lin = Linear();
    const bool scaleChanged = lin != QPLinear;
    QPLinear = lin;
    ManualX = Manual();
    FTag = 2;
    const AxisScale& f = XAxisScale;
    if (Auto()) {
        if (scaleChanged)
            return;
        if (lin && !(qel::ScaleStart(f) == qel::ScaleStart(XAutoLin) && qel::ScaleSpan(f) == qel::ScaleSpan(XAutoLin)))
            return;
        if (!lin) {
            const bool cv = CVRadioButton->isChecked() && CVLogXReduced;
            if (f.MinScale != (cv ? CVLogXMinS : XAutoLog.MinScale) || f.NumTicks != (cv ? CVLogXNTick : XAutoLog.NumTicks))
                return;
        }
    } else if (lin) {
        if (!TickSelected())
            return;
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

void TQELStdXRange::ResetDefaults()
{
    ManualYVar = ManualYSD = ManualYCV = false;
    for (int t = 1; t <= 3; ++t) {
        for (int i = 1; i <= std::min(CurrentGraphFunctions.Count, qel::MaxGraphFunctions); ++i) {
            CurveLabelX[t][i] = -1.0;
            CurveLabelY[t][i] = -1.0;
        }
        for (int k = 1; k <= 2; ++k) {
            IDTableX[t][k] = -1000000.0;
            IDTableY[t][k] = -1.0;
        }
    }
    FTag = 1;
}

void TQELStdXRange::UpdateUserXY()
{
    FGraph->UpdateUserXY();
}

void TQELStdXRange::ApplyButtonClick()
{
    if (Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    if (CVRadioButton->isChecked() && !CVRadioButton->isEnabled()) {
        VarRadioButton->setChecked(true);
        VarRadioButtonClick();
        return;
    }
    if (GraphChanged())
        Redraw([this] {
            UpdateSettings();
            if (FTag == 2)
                ResetDefaults();
            UpdateUserXY();
        });
    LeaveApply();
}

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
        Redraw([this, type] {
            UpdateSettings();
            if (FTag == 2)
                ResetDefaults();
            GraphType = ProfileGraphType = type;
            FGraph->SetTag(type);
            (type == 1 ? FGraph->VarRadioButton : type == 2 ? FGraph->SDRadioButton : FGraph->CVRadioButton)
                ->setChecked(true);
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
    if (result == QDialog::Accepted && Manual() && Linear()) {
        EditExit(MaxEdit);
        EditExit(MinEdit);
    }
    if (CVRadioButton->isChecked() && !CVRadioButton->isEnabled()) {
        VarRadioButton->setChecked(true);
        VarRadioButtonClick();
    }
    TQELAxisRangeDialog::done(result);
}
