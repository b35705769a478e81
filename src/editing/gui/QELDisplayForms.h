#pragma once

#include "editing/gui/EditingDialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TQELSpinEdit;

// The display dialogs of the data window: decimals shown, column widths and the font size.

class TQELDecimals : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELDecimals(QWidget* Owner);
    TQELSpinEdit* DecimalsSpinEdit = nullptr;
};

class TQELColumnWidths : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELColumnWidths(QWidget* Owner);
    TQELSpinEdit* WidthSpinEdit = nullptr;
    QLabel* HelpLabel = nullptr;
    QGroupBox* OptionsRadioGroup = nullptr;
    QRadioButton* AllRadioButton = nullptr;
    QRadioButton* CurrentRadioButton = nullptr;
    // The present widths of the two options (the buttons' tags).
    int AllTag = 0;
    int CurrentTag = 0;
    void AllRadioButtonClick();
    void CurrentRadioButtonClick();
};

class TQELGridSize : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELGridSize(QWidget* Owner);
    TQELSpinEdit* SizeSpinEdit = nullptr;
};
