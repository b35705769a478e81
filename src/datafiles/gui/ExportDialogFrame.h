#pragma once

#include "grid/QELDataGrids.h"
#include "settings/AnalysisRecords.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qel {

// What an export dialog needs to know of the document it exports.
struct ExportDialogContext {
    const TQELDataGrid* Grid = nullptr;
    int UsedSets = 0;
    int UsedReplicates = 0;
    TLoBLoD Blanks;
    bool BeepOnError = false;
    bool BeepOnWarning = false;
    bool BeepOnInformation = false;
};

} // namespace qel

// The controls and rules that the text and clipboard export dialogs share: the orientation group
// with the set-names box, the cases and values layout, OK, Cancel and Help, the long-line
// confirmation and the blank-shift information shown when the dialog closes with OK.
class ExportDialogFrame : public QDialog {
    Q_OBJECT
public:
    ExportDialogFrame(const qel::ExportDialogContext& context, bool toClipboard, QWidget* owner);

    // The Tag of CasesCheckBox: 1 when the set names may serve as case labels.
    int CasesTag() const { return FCasesTag; }
    void SetCasesTag(int tag) { FCasesTag = tag; }

    void ExcelCheckBoxClick();

    QGroupBox* OrientGroupBox;
    QRadioButton* AcrossRadioButton;
    QRadioButton* DownRadioButton;
    QCheckBox* NamesCheckBox;
    QCheckBox* ExcelCheckBox;
    QCheckBox* CasesCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

public slots:
    void done(int result) override;

protected:
    // The dialog's own checks before the shared ones; false keeps it open.
    virtual bool CheckBeforeClose() { return true; }
    // The delimiter controls follow the names box (text export only).
    virtual void UpdateDelimiterGroup() { }
    virtual void SetDelimiterGroupEnabled(bool /*on*/) { }
    // The cases and values boxes and the button row, laid out for the dialog to place.
    QLayout* MakeExcelBlock();
    QLayout* MakeButtonRow();
    void paintEvent(QPaintEvent* event) override;
    void SetOrientationCaptions();

    qel::ExportDialogContext FContext;
    bool FToClipboard;
    int FHelpTopic;

private:
    int FCasesTag = 0;
    int FLastScreenWidth = 0;
};

namespace qel {

// Runs Enter and Alt+O as OK and Esc as Cancel in the edits of a dialog.
class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(QPushButton* ok, QPushButton* cancel, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* FOK;
    QPushButton* FCancel;
};

// Centres a window on its screen when the screen's width differs from the one last seen.
void RecentreOnScreenChange(QWidget* window, int& lastScreenWidth);

} // namespace qel
