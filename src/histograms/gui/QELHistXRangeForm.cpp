/*
 * Runs the dialog that sets a histogram's X axis by hand. SetLimits bounds the two edits, then
 * UpdateControls fills them from the shared HistXScale. A changed text goes through EditChange,
 * which has ValidTickIntervals rebuild the list of partitions; the selected item and the minimum
 * together become a new scale in ExtractXValues. GraphChanged compares that scale with HistXScale
 * to decide whether Apply is available, and UpdateSettings stores it. The text and list handlers
 * do nothing while Tag is 0.
 */
#include "histograms/gui/QELHistXRangeForm.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/TickPartitions.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistBinDefaults.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPointer>

QPointer<TQELHistXRange> QELHistXRange;

namespace {

[[maybe_unused]] const bool XRangeResetRegistered
    = (qel::RegisterStateReset([] { QELHistXRange = nullptr; }), true);

// Eleven nines, the largest whole number that fits the edits' eleven characters.
constexpr double EditLimit = 99999999999.0;

// The edit's value when its text is a number within the edit's limits.
bool ReadWithin(const TQELRealSpinEdit* e, double& v)
{
    return qel::TryStrToFloat(e->text().trimmed(), v) && v >= e->MinValue() && v <= e->MaxValue();
}

// Texts a user passes through before a number is complete: with a point as separator these are the
// empty text, ".", "-" and "-.".
bool Unfinished(const QString& t)
{
    const QString sep(qel::DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

} // namespace

TQELHistXRange::TQELHistXRange(QWidget* Owner, TQELHistPlot* Window)
    : QDialog(Owner)
    , FWindow(Window)
{
    setWindowTitle(QStringLiteral(" X-Range"));
    setFixedSize(330, 176);
    XminLabel = new QLabel(QStringLiteral("Mi&nimum:"), this);
    XminLabel->setGeometry(14, 18, 120, 22);
    XminEdit = new TQELRealSpinEdit(this);
    XminEdit->setGeometry(140, 15, 170, 26);
    XmaxLabel = new QLabel(QStringLiteral("Ma&ximum:"), this);
    XmaxLabel->setGeometry(14, 52, 120, 22);
    XmaxEdit = new TQELRealSpinEdit(this);
    XmaxEdit->setGeometry(140, 49, 170, 26);
    for (TQELRealSpinEdit* e : { XminEdit, XmaxEdit }) {
        e->SetIncrement(1);
        e->SetMaxLength(11);
        e->SetMaxValue(EditLimit);
        e->installEventFilter(this);
    }
    TickLabel = new QLabel(QStringLiteral("&Ticks x Interval:"), this);
    TickLabel->setGeometry(14, 86, 120, 22);
    TickComboBox = new QComboBox(this);
    TickComboBox->setGeometry(140, 83, 170, 26);
    XminLabel->setBuddy(XminEdit);
    XmaxLabel->setBuddy(XmaxEdit);
    TickLabel->setBuddy(TickComboBox);
    const qel::HistButtonRow row = qel::MakeHistButtonRow(this, 130, 2210);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::SetHelpContext(XminEdit, 2222);
    qel::SetHelpContext(XmaxEdit, 2220);
    qel::SetHelpContext(TickComboBox, 2224);
    qel::SetHelpContext(ApplyButton, 2226);
    qel::InstallContextHelp(this, 2210);
    qel::InstallHistDialogRules(this);
    connect(XminEdit, &QLineEdit::textChanged, this, [this] { EditChange(false); });
    connect(XmaxEdit, &QLineEdit::textChanged, this, [this] { EditChange(true); });
    connect(XminEdit, &QLineEdit::editingFinished, this, [this] { EditExit(false); });
    connect(XmaxEdit, &QLineEdit::editingFinished, this, [this] { EditExit(true); });
    connect(TickComboBox, &QComboBox::currentIndexChanged, this, [this] { TickComboBoxChange(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
}

TQELHistXRange::~TQELHistXRange()
{
    if (QELHistXRange == this)
        QELHistXRange = nullptr;
}

bool TQELHistXRange::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == XminEdit || watched == XmaxEdit) && qel::HistEditKey(event, CancelButton))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Each edit gets its own pair of limits from the one range. ValidTickIntervals and EditExit read
// them back from the edits, so they belong in place before UpdateControls runs.
void TQELHistXRange::SetLimits(double Lo, double Hi)
{
    const qel::HistXEditLimits L = qel::HistXRangeLimits(Lo, Hi);
    XminEdit->SetMinValue(L.MinLow);
    XminEdit->SetMaxValue(L.MinHigh);
    XmaxEdit->SetMinValue(L.MaxLow);
    XmaxEdit->SetMaxValue(L.MaxHigh);
}

bool TQELHistXRange::ValidTickIntervals()
{
    // Cleared first, because emptying and refilling the list emits index changes. With Tag nonzero
    // these reach TickComboBoxChange, and GraphChanged has to answer false until the list is
    // complete.
    XRangeValid = false;
    TickComboBox->clear();
    double m = 0, M = 0;
    if (!ReadWithin(XmaxEdit, M) || !ReadWithin(XminEdit, m))
        return false;
    const QStringList items = qel::XRangePartitions(m, M);
    TickComboBox->addItems(items);
    // addItems on an empty combo box selects its first entry. Dropping that selection leaves the
    // choice to the caller and makes a later selection of entry 0 a real index change.
    TickComboBox->setCurrentIndex(-1);
    XRangeValid = !items.isEmpty();
    return XRangeValid;
}

void TQELHistXRange::ShowChoices(bool selectFirst)
{
    const bool several = TickComboBox->count() > 1;
    TickLabel->setEnabled(several);
    TickComboBox->setEnabled(several);
    TickComboBox->setMaxVisibleItems(std::max(1, TickComboBox->count()));
    if (selectFirst)
        TickComboBox->setCurrentIndex(0);
}

void TQELHistXRange::UpdateControls()
{
    const int saved = Tag;
    Tag = 0;
    XminEdit->setText(FloatToStr(qel::HistXAxisStart(HistXScale)));
    XmaxEdit->setText(FloatToStr(qel::HistXAxisEnd(HistXScale)));
    LastMin = XminEdit->Value();
    LastMax = XmaxEdit->Value();
    if (ValidTickIntervals()) {
        ShowChoices(false);
        // Entries 3 and 4 are mantissa and decimal exponent: 25 and -1 give an interval of 2.5. If
        // no item has the resulting text, findText returns -1 and nothing is selected.
        const double interval = HistXScale[3] * std::pow(10.0, HistXScale[4]);
        TickComboBox->setCurrentIndex(TickComboBox->findText(qel::TickItemText(HistXScale[2], interval)));
    } else {
        TickLabel->setEnabled(false);
        TickComboBox->setEnabled(false);
    }
    Tag = saved;
    if (Tag > 0)
        ApplyButton->setEnabled(GraphChanged() && XRangeValid);
}

std::array<int, 8> TQELHistXRange::ExtractXValues() const
{
    double m = 0;
    // Without a selected item or a readable minimum the current scale comes back, which
    // GraphChanged sees as no change.
    if (TickComboBox->currentIndex() < 0 || !qel::TryStrToFloat(XminEdit->text().trimmed(), m))
        return HistXScale;
    return qel::HistXAxisOfItem(TickComboBox->currentText(), m, true);
}

bool TQELHistXRange::GraphChanged() const
{
    // All eight scale entries count, not just the two ends. After a failed redraw Apply stays
    // available even with an equal scale.
    return XRangeValid && (ExtractXValues() != HistXScale || RedrawFailed);
}

void TQELHistXRange::EditChange(bool Maximum)
{
    if (Tag == 0)
        return;
    TQELRealSpinEdit* e = Maximum ? XmaxEdit : XminEdit;
    double& last = Maximum ? LastMax : LastMin;
    double v = 0;
    const bool number = qel::TryStrToFloat(e->text().trimmed(), v);
    // The same number in another spelling, such as 5 and 5.0, does not rebuild the list, so the
    // tick choice survives.
    if (number && FitNumberToWidth(11, v) == FitNumberToWidth(11, last))
        return;
    qel::ShowTickValidity(
        ValidTickIntervals(), TickLabel, TickComboBox, OKButton, ApplyButton, [this] { ShowChoices(true); },
        [this] { return GraphChanged(); });
    // An unfinished text stores -1e9 as the last value. Going from 5 to an empty edit and back to
    // 5 is therefore seen as a change and brings the choices back.
    last = Unfinished(e->text().trimmed()) ? -1e9 : (number ? v : e->MinValue());
}

void TQELHistXRange::EditExit(bool Maximum)
{
    TQELRealSpinEdit* e = Maximum ? XmaxEdit : XminEdit;
    const double v = qel::HistClampedEditValue(e->text(), e->MinValue(), e->MaxValue());
    double now = 0;
    // Text that already reads as the accepted value is left as typed. A rewrite emits textChanged,
    // so EditChange refreshes the tick list as well.
    if (!qel::TryStrToFloat(e->text().trimmed(), now) || now != v)
        e->setText(FloatToStr(v));
}

void TQELHistXRange::TickComboBoxChange()
{
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELHistXRange::UpdateSettings()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // The old ends are needed after HistXScale is overwritten, to tell a moved axis from a mere
    // change of ticks.
    const double start = qel::HistXAxisStart(HistXScale), end = qel::HistXAxisEnd(HistXScale);
    HistXScale = ExtractXValues();
    const bool changed = std::fabs(qel::HistXAxisStart(HistXScale) - start) >= 1e-10
        || std::fabs(qel::HistXAxisEnd(HistXScale) - end) >= 1e-10;
    if (changed && FWindow) {
        FWindow->ResetLabelPos();
        FWindow->ResetTablePos();
    }
    if (qel::IsHistogramCode(qel::HistDesignCodeRef())) {
        // The hand-set count axis is dropped even when only the ticks changed; the bins are reset
        // only for a moved axis.
        U.UserY = {};
        if (changed)
            qel::ResetHistBinsToAxis(U);
    }
    if (changed)
        U.NumPointers = 0;
}

void TQELHistXRange::ApplyButtonClick()
{
    // Read before the edits are corrected, since that can disable Apply and a disabled button
    // loses the focus.
    const bool hadFocus = ApplyButton->hasFocus();
    EditExit(true);
    EditExit(false);
    const bool changed = GraphChanged();
    if (changed)
        HistXAxisSet = false;
    RedrawFailed = !qel::ApplyHistDialog(
        this, hadFocus, changed, [this] { UpdateSettings(); }, FWindow, OKButton, ApplyButton);
}

void TQELHistXRange::done(int r)
{
    // OK corrects both edits before closing; a cancelled dialog keeps its texts as typed.
    if (r == QDialog::Accepted) {
        EditExit(true);
        EditExit(false);
    }
    QDialog::done(r);
}
