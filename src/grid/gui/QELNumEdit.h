#pragma once

#include "grid/gui/QELSpinEdit.h"

namespace qel {

// The part the real-number entry fields share: limits, the value read and written through the
// text, the character filter and the clean-up when the field is left.
class RealEntryEdit : public EntryLineEdit {
    Q_OBJECT
public:
    explicit RealEntryEdit(QWidget* parent = nullptr);

    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool on) { FEditorEnabled = on; }

    // The text as a real number with the decimal separator in use; MinValue when it does not convert.
    double GetValue() const;
    double Value() const { return GetValue(); }
    // Clamps the value and shows it fitted to MaxLength characters.
    void SetValue(double value);
    double ClampValue(double value) const;
    // What leaving the field does: a default for an empty text, then the value clamped and shown.
    void CommitText() { RealEntryEdit::DoExit(); }

    virtual bool AcceptsChar(QChar& key) const;

protected:
    // The keypad decimal flag of the field's unit.
    virtual bool& KeypadDecimalFlag() const = 0;
    bool KeyDown(QKeyEvent* event) override;
    void DoExit() override;
    // Empty, a lone separator, "-", or "-" followed by the separator.
    bool IsEmptyNumberText() const;

    double FMinValue = 0;
    double FMaxValue = 0;
    bool FEditorEnabled = true;
};

// The fitted text of a value (at most `width` characters unless its rounded integer is longer).
QString FitValueText(int width, double value);
// value with exactly `decimals` decimals and the decimal separator in use.
QString FixedValueText(double value, int decimals);
// Reads a real number written with the decimal separator in use.
bool ReadValueText(const QString& text, double& value);

} // namespace qel

// Real-number entry field without buttons.
class TQELNumEdit : public qel::RealEntryEdit {
    Q_OBJECT
public:
    explicit TQELNumEdit(QWidget* parent = nullptr);

protected:
    bool& KeypadDecimalFlag() const override;
    bool KeyPress(QChar& key) override;
};
