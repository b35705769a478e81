#pragma once

#include "shell/CVCalculator.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TQELRealSpinEdit;
class TQELSpinEdit;

// What the CV calculator asks of the window that opened it (the quick plot or the graph window).
class TCVCalculatorOwner {
public:
    virtual ~TCVCalculatorOwner() = default;
    // Restores the saved plot image and draws the calculator's lines from CVLineSettings.
    virtual void UpdateCVMean() = 0;
    // The number of functions of the open graph (the quick plot has one).
    virtual int CVFunctionCount() const = 0;
    // The records the calculator reads; the quick plot adds its replication number and data range.
    virtual qel::CVCalculatorSources CVSources() const
    {
        qel::CVCalculatorSources in = qel::ProgramCVSources();
        in.FunctionCount = CVFunctionCount();
        return in;
    }
};

// The CV calculator: the mean(s) at which the CV of a mean of N replicates equals a CV, and the
// CV at a mean, for the quick plot's function (Tag 1) or the open graph's functions (Tag 2). Its
// state is CVLineSettings, which the owner draws from. Tag 0: the owner is still setting it up.
class TQELCalculator : public QDialog {
    Q_OBJECT
public:
    TQELCalculator(QWidget* Parent, TCVCalculatorOwner* Owner);
    ~TQELCalculator() override;

    int Tag = 0;

    QTabWidget* CalcPageControl = nullptr;
    QWidget* CVMeanTabSheet = nullptr;
    QWidget* MeanCVTabSheet = nullptr;
    QLabel* CVIDLabel = nullptr;
    TQELSpinEdit* CVIDSpinEdit = nullptr;
    QCheckBox* CVAllCB = nullptr;
    TQELRealSpinEdit* CVSpinEdit = nullptr;
    QLabel* LowerMeanPanel = nullptr;
    QCheckBox* PlotLowerCB = nullptr;
    QLabel* UpperMeanPanel = nullptr;
    QCheckBox* PlotUpperCB = nullptr;
    QLabel* MeanIDLabel = nullptr;
    TQELSpinEdit* MeanIDSpinEdit = nullptr;
    QCheckBox* MeanAllCB = nullptr;
    TQELRealSpinEdit* MeanSpinEdit = nullptr;
    QLabel* CVPanel = nullptr;
    QCheckBox* PlotCB = nullptr;
    QCheckBox* RetainCB = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void CalcMeans(int Mode, double CVVal);
    void CalcCV(int Mode, double MeanVal);
    // The panels from CVLineSettings for the functions the ID spin edits name.
    void ShowMeans();
    void ShowCV();

    void CVSpinEditChange();
    void MeanSpinEditChange();
    void CVIDSpinEditChange();
    void MeanIDSpinEditChange();
    void CheckBoxClick(QCheckBox* Box);
    void CalcPageControlChange();
    void CVSpinEditExit();
    void MeanSpinEditExit();
    void RetainCBClick();
    void FormClose();
    // The number texts and result panels rewritten with a new decimal separator.
    void UpdateDecimal(QChar OldSeparator, QChar NewSeparator);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void done(int Result) override;

private:
    void FormCreate();
    void BuildCVPage();
    void BuildMeanPage();
    void Redraw();
    // A calculation or redraw that a control of the calculator started: it runs at every key
    // stroke and step of the edits, so a failure is reported once, over the calculator.
    void Guarded(const std::function<void()>& Body);
    int FunctionCount() const;
    static bool EmptyValueText(const QString& Text);

    TCVCalculatorOwner* FOwner;
    bool m_closed = false;
};

extern QPointer<TQELCalculator> QELCalculator;
