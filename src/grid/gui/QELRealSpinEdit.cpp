/*
 * Steps a real number by one unit of the last decimal its text shows. Button clicks and the Up and
 * Down keys both reach Step, which reads the value and its decimals from the text and writes the
 * new text back. The text is therefore the only record of the step size. KeyPress filters typing,
 * and the two event overrides keep the button pair in place and in step with the field.
 */
#include "grid/gui/QELRealSpinEdit.h"

#include "platform/FormatSettings.h"

#include <QKeyEvent>

#include <cmath>

namespace {
bool gRealSpinKeypadDecimal = false;
} // namespace

TQELRealSpinEdit::TQELRealSpinEdit(QWidget* parent)
    : qel::RealEntryEdit(parent)
    , FButton(new TQELRealSpinButton(this))
{
    qel::AttachSpinButton(
        this, FButton, [this] { StepUp(); }, [this] { StepDown(); });
}

bool& TQELRealSpinEdit::KeypadDecimalFlag() const
{
    return gRealSpinKeypadDecimal;
}

void TQELRealSpinEdit::StepUp()
{
    Step(1);
}

void TQELRealSpinEdit::StepDown()
{
    Step(-1);
}

void TQELRealSpinEdit::Step(int direction)
{
    if (IsEmptyNumberText()) {
        SetValue(FMinValue > 0 ? FMinValue : 0);
        SetValue(GetValue());
        MoveCaretToEnd();
        return;
    }
    const double v = GetValue();
    if (v < FMinValue || v > FMaxValue) {
        SetValue(v);
        MoveCaretToEnd();
        return;
    }
    const QString t = text();
    const int sep = int(t.indexOf(qel::DecimalSeparator()));
    const int decimals = sep < 0 ? 0 : int(t.size()) - sep - 1;
    // Text 2.50 has its separator at 1 and a length of 4, so decimals is 4 - 1 - 1 = 2 and the
    // step is 0.01. Beyond 15 decimals the value stays as it is.
    const double next = decimals <= 15 ? v + direction * std::pow(10.0, -decimals) : v;
    if ((direction > 0 && next > FMaxValue) || (direction < 0 && next < FMinValue)) {
        qel::EntryBeep();
        MoveCaretToEnd();
        return;
    }
    QString stepped = qel::FixedValueText(next, decimals);
    const int limit = MaxLength();
    // Text over the limit gives up its leading zero first: with a limit of 3, 0.25 becomes .25.
    // Only then is the tail cut.
    if (limit > 0 && stepped.size() > limit) {
        if (stepped.startsWith(QLatin1String("-0")))
            stepped.remove(1, 1);
        else if (stepped.startsWith(QLatin1Char('0')))
            stepped.remove(0, 1);
        stepped.truncate(limit);
    }
    setText(stepped);
    MoveCaretToEnd();
}

bool TQELRealSpinEdit::KeyDown(QKeyEvent* event)
{
    qel::RealEntryEdit::KeyDown(event);
    return qel::SpinStepKey(
        *event, [this] { StepUp(); }, [this] { StepDown(); });
}

bool TQELRealSpinEdit::KeyPress(QChar& key)
{
    const bool accepted = AcceptsChar(key);
    return qel::FilteredKeyPress(accepted, key, FEditorEnabled);
}

void TQELRealSpinEdit::resizeEvent(QResizeEvent* event)
{
    qel::RealEntryEdit::resizeEvent(event);
    qel::PlaceSpinButton(this, FButton);
}

void TQELRealSpinEdit::changeEvent(QEvent* event)
{
    qel::RealEntryEdit::changeEvent(event);
    qel::FollowSpinEditChange(FButton, this, event);
}
