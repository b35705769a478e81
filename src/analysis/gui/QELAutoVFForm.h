#pragma once

#include <array>

#include <QDialog>
#include <QString>
#include <QPointer>

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TQELDataGrid;
class TQELNumEdit;

namespace qel {

// The look of the diagnostics window: the detailed summary's text design.
struct AutoDiagnosticsLook {
    QString TextFont;
    int TextSize = 10;
    TFontStyles TextStyle;
    TColor TextColor = 0;
    TColor BGColor = 0xFFFFFF;
};
AutoDiagnosticsLook DefaultAutoDiagnosticsLook();
} // namespace qel

// The estimate-all dialog: fits the waiting candidate models in one run, shows their Log[LR]
// statistics side by side and returns the chosen model in Tag (model number + 1 after OK). The
// opener prepares AutoFitStatus and the controls of unavailable models before showing it.
class TQELAutoVF : public QDialog {
    Q_OBJECT
public:
    // Grid: the open file, whose properties the summaries print.
    explicit TQELAutoVF(const TQELDataGrid* Grid, QWidget* Parent = nullptr);

    // 0 while the opener sets the dialog up, 1 while shown, the choice + 1 after OK.
    int Tag = 0;
    // The smallest set mean and whether some set mean is negative, as the opener extracted them.
    double UMin = 0;
    double UMax = 0;
    double UMinPositive = 0;
    bool MeansReachZero = false;
    bool BeepOnInformation = false;
    // The program's default data style, for the preview's symbols.
    int DataStyle = 1;
    qel::AutoDiagnosticsLook DiagnosticsLook = qel::DefaultAutoDiagnosticsLook();

    QLabel* HeaderLabel = nullptr;
    QGroupBox* FlexibleGroupBox = nullptr;
    QGroupBox* SimpleGroupBox = nullptr;
    QGroupBox* MiscGroupBox = nullptr;
    std::array<QLabel*, 10> VFLabel {}; // [1..9]
    std::array<QFrame*, 9> ResPanel {}; // [1..8]
    std::array<QLabel*, 9> LLabel {}, ELabel {}, SLabel {}, RLabel {};
    QLabel* StatsLabel = nullptr;
    QCheckBox* FCheckBox = nullptr;
    QCheckBox* SCheckBox = nullptr;
    QCheckBox* MCheckBox = nullptr;
    QLabel* FactorALabel = nullptr;
    QComboBox* FactorAList = nullptr;
    QLabel* FactorBLabel = nullptr;
    QComboBox* FactorBList = nullptr;
    QLabel* FactorCLabel = nullptr;
    QComboBox* FactorCList = nullptr;
    QLabel* ExponentLabel = nullptr;
    TQELNumEdit* ExponentNumEdit = nullptr;
    std::array<QLabel*, 4> KeyPanel {}; // [1..3]
    QPushButton* DiagButton = nullptr;
    QPushButton* ViewButton = nullptr;
    QLabel* SelectLabel = nullptr;
    QComboBox* SelectComboBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* CommenceButton = nullptr;

    // The controls of the models AutoFitStatus marks unavailable (the opener, before showing).
    void ApplyAvailability();
    void FormCentre();
    void CommenceButtonClick();
    void FCheckBoxClick();
    void FactorAListChange();
    void ExponentNumEditChange();
    void ExponentNumEditExit();
    void Clear4P();
    void ClearMisc();
    void UpdateSelect();
    void UpdateDiag();
    void MakeAutoDiagList();
    void DiagButtonClick();
    void ViewButtonClick();
    bool FormCloseQuery();
    void UpdateAutoDecimal(QChar Previous);
    void CheckFormSize();
    // The result step of model n (main thread, while the run's worker waits).
    void ResultStep(int n);
    // Fills FactorCList with 1.0 .. 0.1 in the decimal notation in force and selects 1.0.
    void FillFactorCList();

    static QColor AmberColour();
    static QColor GreenColour();
    static QColor RedColour();

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildRows();
    void BuildButtons();
    void SetPanel(int n, const QColor& Colour);
    void ClearPanel(int n);
    void ShowStatistics(int Row, int Model);
    void RemoveItems(const QString& Leading);
    bool AnyWaiting() const;
    bool KIsWhole() const;
    bool SomeMeanNegative() const;

    const TQELDataGrid* m_grid;
    QChar m_decimal;
    QSize m_screen;
};

// The dialog while it is open; set and cleared by the opener.
extern QPointer<TQELAutoVF> QELAutoVF;
