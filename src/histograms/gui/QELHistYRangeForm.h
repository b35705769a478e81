#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELHistPlot;
class TQELSpinEdit;

// " Histogram Y-Axis": the count axis of the single histogram, automatic or a hand-set maximum
// divided into equal tick intervals.
class TQELHistYRange : public QDialog {
    Q_OBJECT
public:
    TQELHistYRange(QWidget* Owner, TQELHistPlot* Window);
    ~TQELHistYRange() override;

    int Tag = 0;
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;
    bool YRangeValid = true;

    // The maximum's limits: the automatic top up to the top of the count axis for 1.4 times it.
    void SetLimits();
    void UpdateYControls();
    bool ValidTickIntervals();
    bool GraphChanged() const;
    void UpdateSettings();
    void YmaxEditChange();
    void YmaxEditExit();
    void ApplyButtonClick();

    QRadioButton* AutoRadioButton = nullptr;
    QRadioButton* ManualRadioButton = nullptr;
    QLabel* YmaxLabel = nullptr;
    TQELSpinEdit* YmaxEdit = nullptr;
    QLabel* TickLabel = nullptr;
    QComboBox* TickComboBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowChoices();
    TQELHistPlot* FWindow;
};

extern QPointer<TQELHistYRange> QELHistYRange;
