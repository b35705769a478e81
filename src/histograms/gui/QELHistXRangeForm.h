#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class TQELHistPlot;
class TQELRealSpinEdit;

// " X-Range": the X axis of the histogram window's plots by hand, a minimum, a maximum and a
// partition into equal tick intervals.
class TQELHistXRange : public QDialog {
    Q_OBJECT
public:
    TQELHistXRange(QWidget* Owner, TQELHistPlot* Window);
    ~TQELHistXRange() override;

    int Tag = 0;
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;
    bool XRangeValid = true;

    // The edits' limits (the opener's data range).
    void SetLimits(double Lo, double Hi);
    void UpdateControls();
    bool ValidTickIntervals();
    std::array<int, 8> ExtractXValues() const;
    bool GraphChanged() const;
    void UpdateSettings();
    void EditChange(bool Maximum);
    void EditExit(bool Maximum);
    void TickComboBoxChange();
    void ApplyButtonClick();

    QLabel* XminLabel = nullptr;
    TQELRealSpinEdit* XminEdit = nullptr;
    QLabel* XmaxLabel = nullptr;
    TQELRealSpinEdit* XmaxEdit = nullptr;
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
    void ShowChoices(bool selectFirst);
    TQELHistPlot* FWindow;
    double LastMin = 0, LastMax = 0;
};

extern QPointer<TQELHistXRange> QELHistXRange;
