#pragma once

#include "settings/AnalysisRecords.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TQELSpinEdit;

// The Bland-Altman normalising variance function: shown for checking, replaced by the estimate
// of a data or SD file of the open file's data type (open dialog or data browser), or cleared.
// It edits BlandAltmanState in place; the opener keeps the copy Cancel restores. Tag 1 after OK.
class TQELBAWeights : public QDialog {
    Q_OBJECT
public:
    explicit TQELBAWeights(QWidget* owner);
    ~TQELBAWeights() override;

    int Tag = 0;
    bool BeepOnInformation = false, BeepOnError = false;
    // The data browser for a normalising function (Tag 6) run modally; true when it handed one over.
    std::function<bool()> RunBrowser;

    void StoreBA();
    void RetrieveBA();
    void SetFileParams();
    void YBrowseButtonClick();
    void YOpenButtonClick();
    void YClearButtonClick();

    QLabel* RWLabel1 = nullptr;
    QGroupBox *PooledGroupBox = nullptr, *YFunctionGroupBox = nullptr;
    QPushButton *YBrowseButton = nullptr, *YOpenButton = nullptr, *YClearButton = nullptr;
    QLabel* YRepAdjLabel = nullptr;
    TQELSpinEdit* YRepAdjSpinEdit = nullptr;
    QLabel *VarModelLabel = nullptr, *YB1Label = nullptr, *YB2Label = nullptr, *YB3Label = nullptr,
           *YJLabel = nullptr;
    QLabel *YB1Edit = nullptr, *YB2Edit = nullptr, *YB3Edit = nullptr, *YJEdit = nullptr;
    QLabel *YModeLabel1 = nullptr, *YModeLabel2 = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Build();
    // OK follows whether the function differs from the opening one; the cancel caption reads
    // "Cancel" once something may be lost.
    void OKRule();
    void CancelCaption(bool cancel);
    TBlandAltman FBackup;
    QString FOpenFileName;
    double FOpenTime = 0;
};

extern QPointer<TQELBAWeights> QELBAWeights;

namespace qel {
// The window's Variance Function command: the dialog in the window's modal frame; its Tag 1 keeps
// the new function, otherwise the function of the opening returns. True when OK changed it.
bool RunBAWeightsDialog(QWidget* window, const std::function<void(TQELBAWeights&)>& setup = {});
} // namespace qel
