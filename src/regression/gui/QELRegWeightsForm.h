#pragma once

#include "regression/RegWeights.h"
#include "regression/gui/RegressionWindowHost.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELNumEdit;
class TQELSpinEdit;

// The working X and Y weighting functions of the open weights dialog.
extern qel::TWeightingFunction XWeighting, YWeighting;

// The regression weights dialog: the X and Y weighting variance functions typed in or taken from
// estimated data or SD files, each checked against its variate's range; OK stores the changed
// ones and reruns the weighted and errors-in-both fits; Plot shows the valid ones.
class TQELRegWeights : public QDialog, public qel::RegressionCompanion {
    Q_OBJECT
public:
    explicit TQELRegWeights(QWidget* owner);
    ~TQELRegWeights() override;

    // One variate's controls (index 1 X, 2 Y).
    struct Group {
        QGroupBox* Box = nullptr;
        QPushButton *BrowseButton = nullptr, *OpenButton = nullptr, *ClearButton = nullptr;
        TQELSpinEdit *RepAdjSpinEdit = nullptr, *ParaSpinEdit = nullptr;
        QRadioButton *F2RadioButton = nullptr, *F3RadioButton = nullptr, *F4RadioButton = nullptr;
        QLabel *ParaLabel = nullptr, *B1Label = nullptr, *B2Label = nullptr, *B3Label = nullptr,
               *JLabel = nullptr;
        TQELNumEdit *B1Edit = nullptr, *B2Edit = nullptr, *B3Edit = nullptr, *JEdit = nullptr;
        QFrame* ValidPanel = nullptr;
        QLabel *ModeLabel1 = nullptr, *ModeLabel2 = nullptr;
    };
    Group& G(int which) { return which == 1 ? FX : FY; }
    QPushButton* PlotButton() const { return FPlotButton; }
    QPushButton* OKButton() const { return FOKButton; }
    bool Valid(int which) const;

    // What OK needs of the regression window that opened the dialog: the fits it offers and its
    // redisplay after the refits (by default the fits the window can tick and the open window's
    // UpdateCIAxes and DisplayReg).
    std::function<qel::OfferedFits()> OfferedFitsOf;
    std::function<void(const qel::RegFitsOffered& offered)> RedisplayReg;
    // The file chosen in the open dialog (title, folder, filter); empty for Cancel. Tests and the
    // shell install theirs; the default asks with the platform's dialog.
    static std::function<QString(QWidget* parent, const QString& title, const QString& folder)> OpenDataFile;
    // The folder the open dialog starts in, the data type of the open data grid, and the open
    // grid's estimation date set to now after a refit.
    static std::function<QString()> DataFolder;
    static std::function<QString()> OpenDataType;
    static std::function<void()> EstDateNow;
    // The time stamp of an extracted function (kind 2 with seconds in the user's styles).
    static std::function<QString(double time)> TimeStamp;
    // The data browser (Tag 4 X, 5 Y) run modally; true when it handed a function over.
    std::function<bool(int tag)> RunBrowser;
    // The weighting-function plot, run modally after the Plot button set its options.
    std::function<void(bool zeroOriginOffered)> RunPlot;

    // The regression window's companion: the first old separator of each parameter text becomes
    // the new one, the change handlers idle meanwhile.
    QWidget* CompanionWidget() override { return this; }
    void RewriteDecimal(QChar OldSep, QChar NewSep) override;

    void FormCreate();
    void SetFileParams(int Index);
    void XBrowseButtonClick(int which);
    void XOpenButtonClick(int which);
    void XClearButtonClick(int which);
    void XB1EditChange(int which, int param);
    void XB1EditExit(int which, int param);
    void XParaSpinEditChange(int which);
    void XRepAdjSpinEditChange(int which);
    void XF2RadioButtonClick(int which);
    void OKButtonClick();
    void PlotButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGroup(int which);
    bool BrowseForWeighting(int tag);
    void ShowFunction(int which);
    void SetPanel(int which, bool valid);
    void CheckFunction(int which);
    void PlotButtonRule();
    TQELNumEdit* Edit(int which, int param);
    // The variate's range: X UMin..UMax, Y VMin..VMax.
    void Range(int which, double& lo, double& hi) const;

    Group FX, FY;
    QLabel* FRWLabel1 = nullptr;
    QPushButton* FPlotButton = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    int FTag = 0;
    int SWid = 0;
};

namespace qel {

// The regression window's Weights button: the dialog shown modally over the window, registered with
// it while open; setup ties the dialog's OK to the window.
void RunRegressionWeights(QWidget* window, const std::function<void(TQELRegWeights&)>& setup = {});

} // namespace qel

// The open weights dialog, if any.
extern QPointer<TQELRegWeights> QELRegWeights;
