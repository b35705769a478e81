#pragma once

#include <QDialog>
#include <QPointer>

#include "settings/ProgramDefaults.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TQELNumEdit;

// The estimation options dialog: the flexible-estimation criteria A to E with the two extra
// functions, and the simple model with its exponent K. The opener loads the options, shows the
// dialog modally and, after OK, reads them back and saves them when SaveCheckBox is checked.
class TQELEstOptions : public QDialog {
    Q_OBJECT
public:
    explicit TQELEstOptions(QWidget* Parent = nullptr);

    // Fills the controls (what the opener does before showing the dialog). UMin: the least set
    // mean of the open data; MeansReachZero disables the constant-CV model.
    void LoadOptions(const TEstimationOptions& Options, const TSimpleVFOptions& Simple, bool FlexiblePage,
        double UMin, bool MeansReachZero);
    // The controls' values (what the opener reads after OK); options the dialog cannot show are
    // kept from Options and Simple.
    void ReadOptions(TEstimationOptions& Options, TSimpleVFOptions& Simple) const;
    bool SaveAsDefaults() const;

    // Information beeps (the program's option).
    bool BeepOnInformation = false;
    // 1 when the flexible page was active as the dialog closed, 2 the simple page.
    int Tag = 0;

    QTabWidget* EstOptionsPageControl = nullptr;
    QWidget* FreeVFOptions = nullptr;
    QWidget* FixedVFOptions = nullptr;
    QLabel* EstDescLabel = nullptr;
    QGroupBox* E4GroupBox = nullptr;
    QLabel* E4DescLabel = nullptr;
    QCheckBox* Est4CB = nullptr;
    QLabel* FactorALabel = nullptr;
    QComboBox* FactorAList = nullptr;
    QLabel* FactorBLabel = nullptr;
    QComboBox* FactorBList = nullptr;
    QLabel* FactorCLabel = nullptr;
    QComboBox* FactorCList = nullptr;
    QLabel* LRRed4Label = nullptr;
    QComboBox* LRRed4List = nullptr;
    QGroupBox* E3GroupBox = nullptr;
    QLabel* E3DescLabel = nullptr;
    QCheckBox* Est3CB = nullptr;
    QLabel* LRRed3Label = nullptr;
    QComboBox* LRRed3List = nullptr;
    QPushButton* EstDefaultButton = nullptr;
    QLabel* SimpleDescLabel1 = nullptr;
    QRadioButton* ConstVarRB = nullptr;
    QRadioButton* ConstCVRB = nullptr;
    QRadioButton* ParabolicRB = nullptr;
    QRadioButton* Power1RB = nullptr;
    QRadioButton* Power2RB = nullptr;
    QLabel* ConstVarLabel = nullptr;
    QLabel* ConstCVLabel = nullptr;
    QLabel* ParabolicLabel = nullptr;
    QLabel* Power1Label = nullptr;
    QLabel* Power2Label = nullptr;
    QLabel* ExponentLabel = nullptr;
    TQELNumEdit* ExponentNumEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QCheckBox* SaveCheckBox = nullptr;

    void Est4CBClick();
    void Est3CBClick();
    void EstDefaultButtonClick();
    void ConstVarRBClick();
    void ExponentNumEditChange();
    // The decimal-separator key in K; true when the key was refused.
    bool ExponentNumEditKeyPress(QChar Key);
    void ExponentNumEditExit();
    // After a change of the system decimal separator from Previous to the one in force.
    void UpdateDecimal(QChar Previous);
    void HelpButtonClick();

    // K as the dialog validates it: "0" gives 1, the range -10..10, |K| at least 0.25, 1 for a
    // text that does not convert.
    static double ValidatedExponent(const QString& Text);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void done(int Result) override;

private:
    void BuildFlexiblePage();
    void BuildSimplePage();
    void FillFactorCList();
    static void SelectItem(QComboBox* List, const QString& Text);
    static int ListValue(const QComboBox* List, int Fallback);
    bool KIsIntegral() const;

    double m_umin = 0;
    TEstimationOptions m_loaded;
    TSimpleVFOptions m_loadedSimple;
};

// The estimation options dialog while it is open.
extern QPointer<TQELEstOptions> QELEstOptions;
