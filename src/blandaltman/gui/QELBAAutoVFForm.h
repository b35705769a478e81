#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <QPointer>

#include "analysis/gui/QELAutoVFForm.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QSpinBox;
class TQELAutoDiagnostics;
class TQELDataGrid;

// The dialog "Auto-estimate a normalising variance function": the raw and grouped runs over the
// Bland-Altman pairs, one row per candidate with its Breusch-Pagan statistic, the list of fitted
// candidates with the best preselected, and on OK the choice as the analysis's normalising
// function. Its lasting state is BlandAltmanAutoVF.
class TQELBAAutoVF : public QDialog {
    Q_OBJECT
public:
    // Grid: the open regression file whose pairs are fitted.
    explicit TQELBAAutoVF(const TQELDataGrid* Grid, QWidget* Parent = nullptr);
    ~TQELBAAutoVF() override;

    // 1 after OK wrote the choice into BlandAltmanState.
    int Tag = 0;
    bool BeepOnError = false;
    qel::AutoDiagnosticsLook DiagnosticsLook = qel::DefaultAutoDiagnosticsLook();

    // The main window's progress bar, set by the shell.
    static std::function<void(const QString& Label, int Max, int Step)> SetupProgressBar;
    static std::function<void(int Incr)> CheckProgressBar;
    static std::function<void(int Steps, int Pause)> FinaliseProgressBar;
    // The shell's settings for a new dialog (beep, diagnostics look, preview defaults).
    static std::function<void(TQELBAAutoVF&)> Configure;

    QLabel* HeaderLabel = nullptr;
    QGroupBox* RawGroupBox = nullptr;
    QGroupBox* GroupedGroupBox = nullptr;
    QPushButton* CommenceButton1 = nullptr;
    QPushButton* CommenceButton2 = nullptr;
    QLabel* BPHeadingLabel1 = nullptr;
    QLabel* BPHeadingLabel2 = nullptr;
    // Rows 1..12: 1-6 the pairs as duplicates, 7-12 ("a".."f") the pairs in groups.
    std::array<QLabel*, 13> VFLabel {};
    std::array<QFrame*, 13> ResPanel {};
    std::array<QLabel*, 13> BPLabelA {};
    std::array<QLabel*, 13> BPLabelB {};
    QLabel* ShiftLabel = nullptr;
    QLineEdit* ShiftEdit = nullptr;
    QLabel* GroupsLabel = nullptr;
    QSpinBox* GroupsSpinEdit = nullptr;
    QPushButton* PreviewButton = nullptr;
    QLabel* SelectLabel = nullptr;
    QComboBox* SelectComboBox = nullptr;
    QPushButton* DiagButton = nullptr;
    QFrame* LowerPanel = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* OKButton = nullptr;

    // The opener's set-up for Pairs pairs and the analysis's data shift, restoring the rows,
    // list and buttons of an earlier opening when the record holds prepared pairs.
    void SetUp(int Pairs, double Shift);
    void FormCentre();
    void CommenceButton1Click();
    void CommenceButton2Click();
    void GroupsSpinEditChange();
    void ClearBP();
    void ClearSelect();
    void PreviewButtonClick();
    void DiagButtonClick();
    void MakeDiagList();
    // Always restores the pair count; with Accepted writes the choice, false refusing the close.
    bool FormCloseQuery(bool Accepted);
    void CheckFormSize();
    // The result step of candidate k of the run (main thread, while the worker waits).
    void ShowResult(int k);
    void PreselectBestFunction();
    void EnableDiagButton();

    static QColor FaceColour();

signals:
    // After the result step of candidate k.
    void ResultShown(int k);

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildRows(QGroupBox* Box, int First, int Top);
    void SetPanel(int e, const QColor& Colour);
    void ClearRow(int e);
    void UpdateListButtons();
    void ShowTexts(int e);
    bool Prepare();
    void RunCandidates();
    void ReEnable();

    const TQELDataGrid* m_grid;
    double m_shift = 0;
    QChar m_decimal;
    QSize m_screen;
};

// The dialog, its diagnostics window and its run dialog while open; set and cleared by the opener.
extern QPointer<TQELBAAutoVF> QELBAAutoVF;
extern QPointer<TQELAutoDiagnostics> QELBADiagnostics;
// The report the Diagnostics button last built.
extern QStringList DiagnosticLines;
