/*
 * Runs the plot window's configure dialog and makes its Cancel undo everything. The plot's
 * settings live in program-wide variables and in the shared histogram unit, so they are copied
 * into a snapshot before the dialog starts. The dialog gets working copies of them in its Config
 * fields and runs modally. After an OK the biological variation can be written to disk, and the
 * plot is redrawn if the dialog's Tag asks for it. After a Cancel the snapshot goes back first,
 * then the controls are refilled from the restored variables, then the plot is redrawn.
 */
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/NumberFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/QELListBox.h"
#include "platform/gui/MessageService.h"
#include "datafiles/gui/DataWindowHost.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Everything the configure dialog's Apply or OK can change, as the dialog found it.
struct ConfigSnapshot {
    QStringList SetList, SelSetList;
    double XMin, XMax, EXMin, EXMax;
    int DesignCode, ErrorSources, NumSets, NumMeans;
    std::array<int, 6> CurrentSet;
    std::array<double, 6> SetMeans, SelMeans;
    double BVCV;
    bool SaveBV;
    double CV1, CV2;
    int RangeMode;
    bool AxisSet;
    double ValidMin, ValidMax;
    THistConfigComp Comp;
    QString CompFileName;
    int CompAdjustRep;
    QString CompTableText;
    std::array<int, 8> XScale;
    int NumBins, BinIndex, NumIntervals;
    qel::HistLabelState Labels;
    std::array<bool, 6> MeanArrows;
    qel::HistUserYScale UserY;
    int AutoYIntervals, AutoYStep, AutoYMinor;
    double MaxRelFrequency;
    int NumPointers;
    std::array<qel::HistPointer, qel::HistMaxPointers + 1> Pointers;
};

// Fills the snapshot by position, so this list must follow the field order of ConfigSnapshot
// exactly. Swapping two neighbours of the same type, such as HistXMin and HistXMax, would still
// compile and would restore wrong values after a Cancel. A new field needs a line here and one in
// PutBack.
ConfigSnapshot Take(const TQELHistConfig* d)
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    return { HistSetList, U.HistSelSetList, HistXMin, HistXMax, ErrXMin, ErrXMax, qel::HistDesignCodeRef(),
        HistErrorSources, HistNumSets, HistNumMeans, HistCurrentSet, HistSetMeans, HistSelMeans,
        qel::HistBVCVRef(), d->BVSaveCheckBox->isChecked(), HistUserCV1, HistUserCV2, HistXRangeMode,
        HistXAxisSet, ValidMeanMin, ValidMeanMax, HistWindowComp, HistCompFileName, HistCompAdjustRep,
        U.CompTableText, HistXScale, HistNumBins, HistBinIndex, HistNumIntervals, U.L, U.MeanArrows, U.UserY,
        U.D.AutoYIntervals, U.D.AutoYStep, U.D.AutoYMinor, U.MaxRelFrequency, U.NumPointers, U.Pointers };
}

void PutBack(const ConfigSnapshot& s)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    HistSetList = s.SetList;
    U.HistSelSetList = s.SelSetList;
    HistXMin = s.XMin;
    HistXMax = s.XMax;
    ErrXMin = s.EXMin;
    ErrXMax = s.EXMax;
    qel::HistDesignCodeRef() = s.DesignCode;
    HistErrorSources = s.ErrorSources;
    HistNumSets = s.NumSets;
    HistNumMeans = s.NumMeans;
    HistCurrentSet = s.CurrentSet;
    HistSetMeans = s.SetMeans;
    HistSelMeans = s.SelMeans;
    qel::HistBVCVRef() = s.BVCV;
    HistUserCV1 = s.CV1;
    HistUserCV2 = s.CV2;
    HistXRangeMode = s.RangeMode;
    HistXAxisSet = s.AxisSet;
    ValidMeanMin = s.ValidMin;
    ValidMeanMax = s.ValidMax;
    HistWindowComp = s.Comp;
    HistCompFileName = s.CompFileName;
    HistCompAdjustRep = s.CompAdjustRep;
    U.CompTableText = s.CompTableText;
    HistXScale = s.XScale;
    HistNumBins = s.NumBins;
    HistBinIndex = s.BinIndex;
    HistNumIntervals = s.NumIntervals;
    U.L = s.Labels;
    U.MeanArrows = s.MeanArrows;
    U.UserY = s.UserY;
    U.D.AutoYIntervals = s.AutoYIntervals;
    U.D.AutoYStep = s.AutoYStep;
    U.D.AutoYMinor = s.AutoYMinor;
    U.MaxRelFrequency = s.MaxRelFrequency;
    U.NumPointers = s.NumPointers;
    U.Pointers = s.Pointers;
    // ComparisonVF is not in the snapshot itself; it is taken again from the restored comparison,
    // and stays as it is when no comparison file is named.
    if (!HistCompFileName.isEmpty())
        ComparisonVF = HistWindowComp.ConfigCompVF;
}

// The dialog's controls after a Cancel: the window's state again.
void RestoreControls(TQELHistConfig* d, const ConfigSnapshot& s)
{
    // Must be compared before PutBack, which overwrites HistSelSetList and would make the two
    // lists always equal.
    const bool listsChanged = qel::HistUnit().HistSelSetList != s.SelSetList;
    // Everything below reads the restored variables, so this has to come before any control is
    // set.
    PutBack(s);
    (HistXRangeMode == 1          ? d->NeatRadioButton
            : HistXRangeMode == 2 ? d->ExpRadioButton
                                  : d->FullRadioButton)
        ->setChecked(true);
    d->SelMeanGroupBox->setTitle(qel::HistMeansCaption({ ValidMeanMin, ValidMeanMax }));
    if (listsChanged)
        d->MakeSetsList();
    d->EnableRanges();
    d->Tag = 0;
    // The boxes show the means of the plot again, also those typed or applied before the Cancel.
    for (int i = 1; i <= 5; ++i)
        d->ValSpinEdit[std::size_t(i)]->SetValue(HistSelMeans[std::size_t(i)]);
    // Ticks the first HistNumMeans boxes: with 3 means, boxes 1 to 3 are ticked and 4 and 5
    // cleared.
    for (int i = 1; i <= 5; ++i)
        d->ValCheckBox[std::size_t(i)]->setChecked(HistNumMeans >= i);
    for (int i = 1; i <= 5; ++i) {
        d->ValLabel[std::size_t(i)]->setEnabled(true);
        d->UpdateValueStatus(100 + i);
        // Set after UpdateValueStatus, so the box ends up enabled whatever that call decided.
        d->ValSpinEdit[std::size_t(i)]->setEnabled(true);
    }
    d->CopySetsButton->setEnabled(!qel::HistUnit().HistSelSetList.isEmpty());
    d->ErrorGroupBox->setEnabled(true);
    for (QWidget* w : { static_cast<QWidget*>(d->User1CheckBox), static_cast<QWidget*>(d->User2CheckBox),
             static_cast<QWidget*>(d->User1SpinEdit), static_cast<QWidget*>(d->User2SpinEdit) })
        w->setEnabled(true);
    // The comparison file controls are usable only with an estimated variance function; the
    // other-file box also needs a file name.
    for (QWidget* w : { static_cast<QWidget*>(d->FileLabel), static_cast<QWidget*>(d->FileEdit),
             static_cast<QWidget*>(d->BrowseButton), static_cast<QWidget*>(d->OpenButton),
             static_cast<QWidget*>(d->CurrFileCheckBox) })
        w->setEnabled(HistVFEstimated);
    d->FileEdit->setText(HistCompFileName);
    d->OtherFileCheckBox->setEnabled(HistVFEstimated && !HistCompFileName.isEmpty());
    d->BVSpinEdit->SetValue(qel::HistBVCVRef());
    d->BVSaveCheckBox->setChecked(s.SaveBV);
    d->User1SpinEdit->SetValue(HistUserCV1);
    d->User2SpinEdit->SetValue(HistUserCV2);
    const int code = qel::HistDesignCodeRef();
    // The two decimal digits name the error sources to tick. A non-histogram code of 923 gives 23,
    // so boxes 2 and 3 are ticked; a last part of 03 ticks box 3 alone, as the 0 matches no box.
    // Histogram codes keep their sources in HistErrorSources instead.
    const int digits = qel::IsHistogramCode(code) ? HistErrorSources : code % 100;
    for (int src = 1; src <= 4; ++src)
        d->ErrorBox(src)->setChecked(digits / 10 == src || digits % 10 == src);
    d->SelMeanGroupBox->setEnabled(true);
    // Comes after the group box was enabled above, since a histogram plot switches the means off
    // again.
    if (qel::IsHistogramCode(code)) {
        d->HistRadioButton->setChecked(true);
        d->DisableSelMeans();
    } else {
        (code > 899 ? d->BiologicalRadioButton : d->ErrorRadioButton)->setChecked(true);
    }
    d->ShowTypeCaptions();
    d->MeansNeedSorting = false;
    d->ApplyButton->setEnabled(false);
    d->OKButton->setEnabled(true);
}

} // namespace

void TQELHistPlot::ConfigButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        ResetPointerStatus();
        // 0 leaves the focus on the set lists or the first mean; 1 would send it to the X range
        // controls.
        ConfigFocus = 0;
        ConfigDialog();
    });
}

void TQELHistPlot::ConfigDialog()
{
    if (!QELHistConfig)
        MakeConfigDialog();
    TQELHistConfig* d = QELHistConfig;
    // Disabling the window takes the focus from the control that opened the dialog; it gets it back.
    QPointer<QWidget> opener = focusWidget();
    setEnabled(false);
    // Cleans up on every way out, including the early return after OK and an exception. The window
    // is enabled before the opener is tested, because a child of a disabled window counts as
    // disabled and would never get the focus back. The QPointer turns null if the opener was
    // deleted meanwhile.
    struct Ending {
        TQELHistPlot* w;
        TQELHistConfig* d;
        QPointer<QWidget>& opener;
        ~Ending()
        {
            d->Tag = 0;
            d->hide();
            w->setEnabled(true);
            if (opener && opener->isEnabled() && opener->isVisible())
                opener->setFocus(Qt::OtherFocusReason);
        }
    } ending { this, d, opener };
    // Taken before the dialog can change anything.
    const ConfigSnapshot saved = Take(d);
    d->ConfigNumMeans = HistNumMeans;
    d->ConfigDesignCode = qel::HistDesignCodeRef();
    d->ConfigXRangeMode = HistXRangeMode;
    d->ConfigHistXMin = HistXMin;
    d->ConfigHistXMax = HistXMax;
    d->ConfigErrXMin = ErrXMin;
    d->ConfigErrXMax = ErrXMax;
    d->ConfigXAxisSet = HistXAxisSet;
    d->ConfigSetNumbers = HistCurrentSet;
    d->ConfigSetMeans = HistSetMeans;
    d->ConfigMeans = HistSelMeans;
    d->ConfigBVCV = qel::HistBVCVRef();
    // Only the dialog's copy is clamped to the permitted range; HistUserCV1 itself keeps its value
    // unless the dialog changes it.
    d->ConfigUserCV1 = std::clamp(HistUserCV1, UserCVMin, UserCVMax);
    d->ConfigUserCV2 = std::clamp(HistUserCV2, UserCVMin, UserCVMax);
    d->Comp = HistWindowComp;
    d->ConfigXScale = HistXScale;
    d->ConfigSelCount = int(qel::HistUnit().HistSelSetList.size());
    d->ConfigAvailCount = int(HistSetList.size());
    d->AvailListBox->clearSelection();
    d->SelListBox->clearSelection();
    // With no sets left to choose, the list of selected sets becomes the active one, and an item
    // is picked there only if it has any.
    if (d->ConfigAvailCount == 0) {
        d->ConfigActiveList = 2;
        d->UpdateMoveControls();
        if (d->ConfigSelCount > 0)
            d->SelListBox->SetItemIndex(1);
    } else {
        d->ConfigActiveList = 1;
        d->UpdateMoveControls();
        d->AvailListBox->SetItemIndex(1);
    }
    QWidget* focus = nullptr;
    if (d->HistRadioButton->isChecked()) {
        focus = d->ConfigAvailCount > 0 ? static_cast<QWidget*>(d->AvailListBox) : d->SelListBox;
    } else {
        focus = d->ValSpinEdit[1];
        d->ValSpinEdit[1]->setCursorPosition(20);
    }
    // Overrides the focus chosen above: the button of the range mode in use if the X axis is set,
    // otherwise the manual button.
    if (ConfigFocus == 1) {
        QWidget* range = HistXRangeMode == 1 ? static_cast<QWidget*>(d->NeatRadioButton)
            : HistXRangeMode == 2            ? static_cast<QWidget*>(d->ExpRadioButton)
                                             : static_cast<QWidget*>(d->FullRadioButton);
        focus = HistXAxisSet ? range : static_cast<QWidget*>(d->ManualButton);
    }
    d->Tag = 1;
    PlaceStackedDialog(d, 2 * d->ApplyButton->height());
    // Pending events are handled while the window is still disabled, so clicks queued for it have
    // no effect.
    QApplication::processEvents();
    setEnabled(true);
    // The dialog shares the window's enabled state: the focus is given once both are enabled.
    focus->setFocus();
    const int r = d->exec();
    update();
    // Blocks the window again during the follow-up work; Ending enables it on return.
    setEnabled(false);
    FormCentre();
    if (r == QDialog::Accepted) {
        if (d->BVSaveCheckBox->isChecked()) {
            const QString dt = qel::HistUnit().Grid ? qel::HistUnit().Grid->DataType : QString();
            if (!WriteBiologicalVariation(
                    ProgramFolder, dt, qel::BiologicalVariationText(d->BVSpinEdit->Value()))) {
                // The message box is a child of this window and would be disabled along with it. A
                // failed write is only reported: the OK still goes through.
                setEnabled(true);
                qel::ShowMessage(qel::MessageIcon::Error,
                    QStringLiteral("Error writing biological variation value to disk.  Disk full?"),
                    QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
                setEnabled(false);
            }
        }
        // Any other Tag value leaves the picture as it is.
        if (d->Tag == -1) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            DisplayHist();
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RestoreControls(d, saved);
    d->Tag = 0;
    // The list of available bins is not in the snapshot, so it is worked out again from
    // HistXScale, which RestoreControls has just put back.
    if (HistReplicateFile)
        qel::HistUnit().AvailBinList = qel::GetAvailFrequencies(HistXScale);
    // Redraws after every Cancel, since an earlier Apply may have changed the picture.
    DisplayHist();
    QApplication::restoreOverrideCursor();
}
