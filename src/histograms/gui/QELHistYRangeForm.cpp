/*
 * Runs the dialog for the count axis of a histogram: automatic, or a typed maximum split into
 * equal steps. UpdateYControls shows either the automatic axis or the user's own, UserY, in the
 * same controls. In manual mode a new maximum rebuilds the list through ValidTickIntervals, and
 * the selected text, such as "5 x 20", is parsed back into intervals and step by GraphChanged and
 * UpdateSettings. The change handlers are silent while Tag is 0; SetLimits, UpdateYControls and
 * YmaxEditChange lower it for their own writes and then restore it.
 */
#include "histograms/gui/QELHistYRangeForm.h"

#include "graphdialogs/TickPartitions.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/ProgramState.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/ContextHelp.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QPointer>

QPointer<TQELHistYRange> QELHistYRange;

namespace {

[[maybe_unused]] const bool YRangeResetRegistered
    = (qel::RegisterStateReset([] { QELHistYRange = nullptr; }), true);

// The text has to match a list entry character for character, since UpdateYControls looks the
// user's axis up with findText.
QString CountItem(int n, int b)
{
    return QString::number(n) + QStringLiteral(" x ") + QString::number(b);
}

} // namespace

TQELHistYRange::TQELHistYRange(QWidget* Owner, TQELHistPlot* Window)
    : QDialog(Owner)
    , FWindow(Window)
{
    setWindowTitle(QStringLiteral(" Histogram Y-Axis"));
    setFixedSize(330, 200);
    AutoRadioButton = new QRadioButton(QStringLiteral("A&uto"), this);
    AutoRadioButton->setGeometry(20, 14, 100, 22);
    ManualRadioButton = new QRadioButton(QStringLiteral("&Manual"), this);
    ManualRadioButton->setGeometry(140, 14, 100, 22);
    YmaxLabel = new QLabel(QStringLiteral("Ma&ximum:"), this);
    YmaxLabel->setGeometry(14, 52, 120, 22);
    YmaxEdit = new TQELSpinEdit(this);
    YmaxEdit->setGeometry(140, 49, 170, 26);
    // These limits hold until SetLimits replaces them; five characters are enough for 15000.
    YmaxEdit->SetMinValue(4);
    YmaxEdit->SetMaxValue(15000);
    YmaxEdit->SetMaxLength(5);
    YmaxEdit->installEventFilter(this);
    TickLabel = new QLabel(QStringLiteral("&Ticks x Interval:"), this);
    TickLabel->setGeometry(14, 90, 120, 22);
    TickComboBox = new QComboBox(this);
    TickComboBox->setGeometry(140, 87, 170, 26);
    YmaxLabel->setBuddy(YmaxEdit);
    TickLabel->setBuddy(TickComboBox);
    const qel::HistButtonRow row = qel::MakeHistButtonRow(this, 150, 2400);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::SetHelpContext(AutoRadioButton, 2402);
    qel::SetHelpContext(ManualRadioButton, 2404);
    qel::SetHelpContext(YmaxEdit, 2406);
    qel::SetHelpContext(TickComboBox, 2408);
    qel::SetHelpContext(ApplyButton, 2410);
    qel::InstallContextHelp(this, 2400);
    qel::InstallHistDialogRules(this);
    // clicked comes only from the user, not from setChecked, so code that checks a button has to
    // call UpdateYControls itself.
    for (QRadioButton* r : { AutoRadioButton, ManualRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] {
            if (Tag != 0)
                UpdateYControls();
        });
    // Typing and the spin buttons both write the text; leaving the edit puts a usable maximum back.
    connect(YmaxEdit, &QLineEdit::textChanged, this, [this] { YmaxEditChange(); });
    connect(YmaxEdit, &QLineEdit::editingFinished, this, [this] { YmaxEditExit(); });
    connect(TickComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (Tag != 0)
            ApplyButton->setEnabled(GraphChanged());
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
}

TQELHistYRange::~TQELHistYRange()
{
    if (QELHistYRange == this)
        QELHistYRange = nullptr;
}

bool TQELHistYRange::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == YmaxEdit && qel::HistEditKey(event, CancelButton))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TQELHistYRange::SetLimits()
{
    const qel::HistData& D = qel::HistUnit().D;
    int n = 0, step = 0, minor = 0;
    // With 5 automatic intervals of 20 the lower limit is 100 and the axis is scaled for 140. If
    // the scaled top came out below 100, std::max would keep the upper limit at 100.
    ScaleCountAxis(int(Round(1.4 * D.AutoYIntervals * D.AutoYStep)), n, step, minor);
    // The dialog answers its controls again on every way out, a failure included.
    const int saved = Tag;
    Tag = 0;
    const auto answerAgain = qScopeGuard([this, saved] { Tag = saved; });
    YmaxEdit->SetMinValue(D.AutoYIntervals * D.AutoYStep);
    YmaxEdit->SetMaxValue(std::max(n * step, D.AutoYIntervals * D.AutoYStep));
}

bool TQELHistYRange::ValidTickIntervals()
{
    YRangeValid = false;
    TickComboBox->clear();
    int a = 0;
    const QString t = YmaxEdit->text().trimmed();
    // Out-of-range numbers are rejected here, not clamped; the list then stays empty until the
    // text is corrected, as YmaxEditExit does.
    if (!qel::TryStrToInt(t, a) || a < YmaxEdit->MinValue() || a > YmaxEdit->MaxValue())
        return false;
    const QStringList items = qel::CountPartitions(a);
    TickComboBox->addItems(items);
    if (items.isEmpty())
        return false;
    YRangeValid = true;
    TickComboBox->setCurrentIndex(0);
    return true;
}

void TQELHistYRange::ShowChoices()
{
    const bool several = TickComboBox->count() > 1;
    TickLabel->setEnabled(several);
    TickComboBox->setEnabled(several);
    TickComboBox->setMaxVisibleItems(std::max(1, TickComboBox->count()));
}

void TQELHistYRange::UpdateYControls()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    const qel::HistData& D = U.D;
    {
        // The inner block ends before the button rules below, so they see the caller's Tag and not
        // the 0 used while writing.
        const int saved = Tag;
        Tag = 0;
        const auto answerAgain = qScopeGuard([this, saved] { Tag = saved; });
        if (AutoRadioButton->isChecked()) {
            YRangeValid = true;
            for (QWidget* w : { static_cast<QWidget*>(YmaxLabel), static_cast<QWidget*>(TickLabel),
                     static_cast<QWidget*>(YmaxEdit), static_cast<QWidget*>(TickComboBox) })
                w->setEnabled(false);
            YmaxEdit->SetValue(D.AutoYIntervals * D.AutoYStep);
            TickComboBox->clear();
            TickComboBox->addItem(CountItem(D.AutoYIntervals, D.AutoYStep));
            TickComboBox->setCurrentIndex(0);
            // A user axis without intervals takes over the automatic one, so that switching to
            // Manual starts from it. On is left alone here; UpdateSettings decides it.
            if (U.UserY.Intervals == 0) {
                U.UserY.Intervals = D.AutoYIntervals;
                U.UserY.Step = D.AutoYStep;
                U.UserY.Minor = D.AutoYMinor;
            }
        } else {
            YmaxLabel->setEnabled(true);
            YmaxEdit->setEnabled(true);
            YmaxEdit->SetValue(U.UserY.Intervals * U.UserY.Step);
            if (ValidTickIntervals()) {
                ShowChoices();
                // Replaces the first entry chosen by ValidTickIntervals. Without a match the index
                // becomes -1, and GraphChanged then reports no change.
                TickComboBox->setCurrentIndex(
                    TickComboBox->findText(CountItem(U.UserY.Intervals, U.UserY.Step)));
            } else {
                TickLabel->setEnabled(false);
                TickComboBox->setEnabled(false);
            }
        }
    }
    if (Tag > 0) {
        OKButton->setEnabled(YRangeValid);
        ApplyButton->setEnabled(GraphChanged() && YRangeValid);
    }
}

bool TQELHistYRange::GraphChanged() const
{
    if (TickComboBox->currentIndex() < 0)
        return false;
    const qel::HistCountItem c = qel::HistCountAxisOfItem(TickComboBox->currentText());
    // Minor ticks are not compared. A manual axis equal to the drawn one is no change unless the
    // last redraw failed.
    return c.Intervals != HistYScale[0] || c.Step != HistYScale[1] || RedrawFailed;
}

void TQELHistYRange::YmaxEditChange()
{
    if (Tag == 0 || !ManualRadioButton->isChecked())
        return;
    bool valid = false;
    {
        const int saved = Tag;
        Tag = 0;
        const auto answerAgain = qScopeGuard([this, saved] { Tag = saved; });
        // Refilling the list must not run the Apply rule in between; ShowTickValidity settles the
        // buttons once Tag is back.
        valid = ValidTickIntervals();
    }
    qel::ShowTickValidity(
        valid, TickLabel, TickComboBox, OKButton, ApplyButton, [this] { ShowChoices(); },
        [this] { return GraphChanged(); });
}

void TQELHistYRange::YmaxEditExit()
{
    int v = 0;
    // With limits 100 and 140, an unreadable text or 90 becomes 100, and 500 becomes 140.
    if (!qel::TryStrToInt(YmaxEdit->text().trimmed(), v) || v <= YmaxEdit->MinValue())
        v = YmaxEdit->MinValue();
    YmaxEdit->SetValue(std::min(v, YmaxEdit->MaxValue()));
}

void TQELHistYRange::UpdateSettings()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    int top = 0;
    if (AutoRadioButton->isChecked()) {
        // The other UserY fields keep their values, so a return to Manual finds the last axis.
        U.UserY.On = false;
        top = U.D.AutoYIntervals * U.D.AutoYStep;
    } else {
        const qel::HistCountItem c = qel::HistCountAxisOfItem(TickComboBox->currentText());
        U.UserY = { true, c.Intervals, c.Step, c.Minor };
        top = c.Intervals * c.Step;
    }
    // HistYScale still describes the axis before this change. Going from 5 x 20 to 10 x 10 leaves
    // the top at 100, so label positions and pointers are kept.
    if (top != HistYScale[0] * HistYScale[1]) {
        if (FWindow)
            FWindow->ResetLabelPos();
        U.NumPointers = 0;
    }
}

void TQELHistYRange::ApplyButtonClick()
{
    const bool hadFocus = ApplyButton->hasFocus();
    // The maximum is corrected before GraphChanged is evaluated, because a corrected text can
    // rebuild the list and change the selected item.
    if (ManualRadioButton->isChecked())
        YmaxEditExit();
    RedrawFailed = !qel::ApplyHistDialog(
        this, hadFocus, GraphChanged(), [this] { UpdateSettings(); }, FWindow, OKButton, ApplyButton);
}

void TQELHistYRange::done(int r)
{
    // OK needs the same correction as Apply, since an out-of-range maximum leaves the list empty
    // and UpdateSettings without an item to read.
    if (r == QDialog::Accepted && ManualRadioButton->isChecked())
        YmaxEditExit();
    QDialog::done(r);
}
