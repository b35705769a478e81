/*
 * Filters typing in a real-number field and converts between its text and its value. KeyDown
 * leaves a keypad flag that AcceptsChar uses up on the next character, so the two must run in that
 * order. On exit, DoExit reads the text, clamps the value to the limits and writes it back.
 */
#include "grid/gui/QELNumEdit.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <QKeyEvent>

namespace qel {

namespace {
bool gNumEditKeypadDecimal = false;
} // namespace

QString FitValueText(int width, double value)
{
    return ::FitNumberToWidth(width, value);
}

QString FixedValueText(double value, int decimals)
{
    return FormatFixed(value, decimals);
}

bool ReadValueText(const QString& text, double& value)
{
    return TryStrToFloat(text, value);
}

RealEntryEdit::RealEntryEdit(QWidget* parent)
    : EntryLineEdit(parent)
{
    setText(QStringLiteral("0"));
}

double RealEntryEdit::GetValue() const
{
    double value = 0;
    return ReadValueText(text(), value) ? value : FMinValue;
}

double RealEntryEdit::ClampValue(double value) const
{
    return ClampToLimits(value, FMinValue, FMaxValue);
}

void RealEntryEdit::SetValue(double value)
{
    setText(FitValueText(MaxLength(), ClampValue(value)));
}

bool RealEntryEdit::IsEmptyNumberText() const
{
    const QString t = text();
    const QString sep(DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

bool RealEntryEdit::AcceptsChar(QChar& key) const
{
    const QChar sep = DecimalSeparator();
    bool& keypad = KeypadDecimalFlag();
    // The flag serves one character: a keypad decimal key becomes a comma where the separator is a
    // comma, otherwise a point.
    if (keypad) {
        keypad = false;
        key = sep == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('.');
    }
    const QString t = text();
    const int selStart = SelStart();
    const int selLength = SelLength();
    const int minus = int(t.indexOf(QLatin1Char('-')));
    // With "-3" and the caret at 0, typing 5 would give "5-3", so it is refused unless the
    // selection covers the minus.
    const bool inFrontOfMinus = minus >= 0 && !SelectionHolds(selStart, selLength, minus) && selStart == 0;
    if (key == sep) {
        const int present = int(t.indexOf(sep));
        // A second separator is accepted only when the selection, which typing replaces, contains
        // the first.
        if (present >= 0 && !SelectionHolds(selStart, selLength, present))
            return false;
        return !inFrontOfMinus;
    }
    if (key == QLatin1Char('-'))
        return FMinValue < 0 && (minus < 0 || SelectionHolds(selStart, selLength, minus)) && selStart == 0;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return !inFrontOfMinus;
    return key.unicode() == 8 || key.unicode() == 13 || key.unicode() == 27;
}

bool RealEntryEdit::KeyDown(QKeyEvent* event)
{
    const bool keypadDecimal = (event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
    // Assigned for other keys too, so a flag left unused is cleared by the next key.
    KeypadDecimalFlag() = keypadDecimal;
    return false;
}

void RealEntryEdit::DoExit()
{
    // A blank field becomes 0, or FMinValue when that is positive. Without this step, limits of
    // -10 to 10 would turn a lone "-" that does not convert into -10.
    if (IsEmptyNumberText())
        SetValue(FMinValue > 0 ? FMinValue : 0);
    SetValue(GetValue());
}

} // namespace qel

TQELNumEdit::TQELNumEdit(QWidget* parent)
    : qel::RealEntryEdit(parent)
{
}

bool& TQELNumEdit::KeypadDecimalFlag() const
{
    return qel::gNumEditKeypadDecimal;
}

bool TQELNumEdit::KeyPress(QChar& key)
{
    // AcceptsChar may replace key, so it finishes before key is passed on.
    const bool accepted = AcceptsChar(key);
    return qel::FilteredKeyPress(accepted, key, true);
}
