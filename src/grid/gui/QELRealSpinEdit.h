#pragma once

#include "grid/gui/QELNumEdit.h"

// The real spin edit's button pair behaves exactly as the integer spin edit's.
using TQELRealSpinButton = TQELSpinButton;

// Real-number entry field with up and down buttons that step the last typed decimal.
class TQELRealSpinEdit : public qel::RealEntryEdit {
    Q_OBJECT
public:
    explicit TQELRealSpinEdit(QWidget* parent = nullptr);

    // Stored only: the steps come from the typed decimals.
    double Increment() const { return FIncrement; }
    void SetIncrement(double value) { FIncrement = value; }

    TQELRealSpinButton* Button() const { return FButton; }

    virtual void StepUp();
    virtual void StepDown();

protected:
    bool& KeypadDecimalFlag() const override;
    bool KeyDown(QKeyEvent* event) override;
    bool KeyPress(QChar& key) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Step(int direction);

    double FIncrement = 1.0;
    TQELRealSpinButton* FButton;
};
