#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELQVFPlot;
class TQELRealSpinEdit;
class TQELSpinEdit;

// " Configure": which profiles the inset plot's base panel and inset show.
class TQELQPInsetDefine : public QDialog {
    Q_OBJECT
public:
    explicit TQELQPInsetDefine(TQELQVFPlot* Owner);

    int Tag = 0;
    // The combination code of the checked buttons (10 x base + inset).
    int CheckedCode() const;
    void UpdateCombinations();
    bool GraphChanged() const;
    void UpdateSettings();
    void ApplyButtonClick();

    QRadioButton* Base[3] {};
    QRadioButton* InsetType[3] {};
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    TQELQVFPlot* FWindow;
    // The last redraw failed: the choices it stored are not drawn yet and stay offered to Apply
    // and OK.
    bool FRedrawFailed = false;
};

// " Inset Settings": the inset's size, position and font sizes and the base label's position.
class TQELQPInset : public QDialog {
    Q_OBJECT
public:
    explicit TQELQPInset(TQELQVFPlot* Owner);

    int Tag = 0;
    bool GraphChanged() const;
    void UpdateSettings();
    void ApplyButtonClick();
    void ExitAll();
    // The height of the content or, when it does not fit, 7/8 of the screen with a scroll bar.
    void LayOut();
    // The inset and label position edits take the limits and places of the plot as drawn.
    void PositionLimits();

    QScrollArea* InsetScrollBox = nullptr;
    QGroupBox* DetailsGroupBox = nullptr;
    QGroupBox* FontsGroupBox = nullptr;
    QGroupBox* LabelGroupBox = nullptr;
    TQELSpinEdit* InsetSizeSpinEdit = nullptr;
    TQELRealSpinEdit* InsetXNumEdit = nullptr;
    TQELRealSpinEdit* InsetYNumEdit = nullptr;
    TQELSpinEdit* TickSpinEdit = nullptr;
    TQELSpinEdit* AxisSpinEdit = nullptr;
    TQELSpinEdit* LabelSpinEdit = nullptr;
    QLabel* TickLabel = nullptr;
    QLabel* AxisLabel = nullptr;
    QLabel* LabelSizeLabel = nullptr;
    TQELRealSpinEdit* XPosEdit = nullptr;
    TQELRealSpinEdit* YPosEdit = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;

private:
    TQELQVFPlot* FWindow;
    // The last redraw failed: the choices it stored are not drawn yet and stay offered to Apply
    // and OK.
    bool FRedrawFailed = false;
};

extern QPointer<TQELQPInsetDefine> QELQPInsetDefine;
extern QPointer<TQELQPInset> QELQPInset;
