/*
 * Lets the user take a normalising variance function from a file, view it or clear it. The dialog
 * works directly on the global BlandAltmanState, so there are two levels of undo: each file
 * command backs up the function part and puts it back when refused, and RunBAWeightsDialog
 * restores its own copy unless OK was pressed. After a change SetFileParams shows the record
 * again, and OKRule decides whether there is anything to accept.
 */
#include "blandaltman/gui/QELBAWeightsForm.h"

#include "blandaltman/BANormalising.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserChoice.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/QELListBox.h"
#include "platform/gui/MessageService.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELBAWeights> QELBAWeights;

namespace {

// The function part of the record: everything the dialog may change.
void CopyFunction(const TBlandAltman& from, TBlandAltman& to)
{
    to.FileName = from.FileName;
    to.FTime = from.FTime;
    to.MModel = from.MModel;
    to.MB1 = from.MB1;
    to.MB2 = from.MB2;
    to.MB3 = from.MB3;
    to.MJ = from.MJ;
    to.MDelta = from.MDelta;
    to.MRepAdj = from.MRepAdj;
    to.VFDF = from.VFDF;
    to.VFT = from.VFT;
    to.Covar = from.Covar;
}

QLabel* Panel(QWidget* parent)
{
    auto* p = new QLabel(parent);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(110);
    return p;
}

} // namespace

TQELBAWeights::TQELBAWeights(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QELBAWeights"));
    setWindowTitle(QStringLiteral(" Specify or view variance function"));
    Build();
    // The default browser call, held in a member so that a caller can replace it before the dialog
    // runs. It returns true only for a positive result tag, which YBrowseButtonClick takes as a
    // function chosen. The hooks it uses are optional: without them the data type is empty and the
    // refresh is skipped.
    RunBrowser = [this] {
        const QString dataType = TQELRegWeights::OpenDataType ? TQELRegWeights::OpenDataType() : QString();
        if (TQELDataBrowse::RefreshDetails)
            TQELDataBrowse::RefreshDetails(4, dataType);
        TQELDataBrowse browser(this, 6, dataType);
        browser.setWindowTitle(QStringLiteral(" Variance Function browser"));
        browser.OpenButton()->setText(QStringLiteral("Select F&ile"));
        qel::SetHelpContext(browser.FileListBox(), 1410);
        qel::SetHelpContext(browser.OpenButton(), 1417);
        browser.exec();
        return browser.ResultTag() > 0;
    };
    Tag = 0;
    // The name and time at opening must be kept before SetFileParams runs. With no function in the
    // record that call goes on to YClearButtonClick, which already reads them for the Cancel
    // caption and the OK button.
    FOpenFileName = BlandAltmanState.FileName;
    FOpenTime = BlandAltmanState.FTime;
    SetFileParams();
    QELBAWeights = this;
}

void TQELBAWeights::changeEvent(QEvent* event)
{
    TQELBlandAltman::CheckSettingsOnActivation(this, event);
    QDialog::changeEvent(event);
}

TQELBAWeights::~TQELBAWeights()
{
    // The child widgets are destroyed by the base class, after this object's own members have
    // gone. Cutting their connections first keeps a late signal from running a handler on a
    // half-destroyed dialog.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (QELBAWeights == this)
        QELBAWeights = nullptr;
}

void TQELBAWeights::Build()
{
    auto* outer = new QVBoxLayout(this);
    RWLabel1 = new QLabel(QStringLiteral(
        "Either specify a Data or SD file that contains a suitable normalising variance function, or just "
        "view details of a variance function obtained by auto-estimation.  In both cases parameters are "
        "displayed for checking purposes only and cannot be modified.  Ideally, the variance function "
        "should be estimated from the paired X, Y data themselves (presented as duplicates) but if the "
        "resulting variance function is unsatisfactory then grouping the data or using day-to-day "
        "precision data are alternative options.  Click the Help button for more information. "));
    RWLabel1->setTextFormat(Qt::PlainText);
    RWLabel1->setWordWrap(true);
    outer->addWidget(RWLabel1);

    PooledGroupBox = new QGroupBox(QStringLiteral(" Normalising variance function "), this);
    PooledGroupBox->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000FF; }"));
    auto* pg = new QHBoxLayout(PooledGroupBox);
    auto* buttons = new QVBoxLayout;
    YBrowseButton = new QPushButton(QStringLiteral("File Bro&wser..."));
    YOpenButton = new QPushButton(QStringLiteral("Open &Dialog..."));
    YClearButton = new QPushButton(QStringLiteral("Cle&ar Data"));
    for (QPushButton* b : { YBrowseButton, YOpenButton, YClearButton }) {
        // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press one of
        // them, for instance Clear.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    YRepAdjLabel = new QLabel(QStringLiteral("INTRA-batch replication adjustment:"), PooledGroupBox);
    YRepAdjSpinEdit = new TQELSpinEdit(PooledGroupBox);
    YRepAdjSpinEdit->SetMinValue(1);
    YRepAdjSpinEdit->SetMaxValue(3);
    YRepAdjLabel->hide();
    YRepAdjSpinEdit->hide();
    buttons->addStretch(1);
    pg->addLayout(buttons);
    auto* right = new QVBoxLayout;
    YFunctionGroupBox = new QGroupBox(QStringLiteral(" Variance Function "), PooledGroupBox);
    auto* fg = new QGridLayout(YFunctionGroupBox);
    VarModelLabel = new QLabel(YFunctionGroupBox);
    VarModelLabel->setTextFormat(Qt::PlainText);
    YB1Label = new QLabel(QStringLiteral("B1:"), YFunctionGroupBox);
    YB2Label = new QLabel(QStringLiteral("B2:"), YFunctionGroupBox);
    YB3Label = new QLabel(QStringLiteral("B3:"), YFunctionGroupBox);
    YJLabel = new QLabel(QStringLiteral("J:"), YFunctionGroupBox);
    YB1Edit = Panel(YFunctionGroupBox);
    YB2Edit = Panel(YFunctionGroupBox);
    YB3Edit = Panel(YFunctionGroupBox);
    YJEdit = Panel(YFunctionGroupBox);
    fg->addWidget(VarModelLabel, 0, 0, 1, 4);
    fg->addWidget(YB1Label, 1, 0);
    fg->addWidget(YB1Edit, 1, 1);
    fg->addWidget(YB2Label, 1, 2);
    fg->addWidget(YB2Edit, 1, 3);
    fg->addWidget(YB3Label, 2, 0);
    fg->addWidget(YB3Edit, 2, 1);
    fg->addWidget(YJLabel, 2, 2);
    fg->addWidget(YJEdit, 2, 3);
    right->addWidget(YFunctionGroupBox);
    YModeLabel1 = new QLabel(PooledGroupBox);
    YModeLabel2 = new QLabel(PooledGroupBox);
    for (QLabel* l : { YModeLabel1, YModeLabel2 }) {
        l->setTextFormat(Qt::PlainText);
        right->addWidget(l);
    }
    pg->addLayout(right, 1);
    outer->addWidget(PooledGroupBox);

    auto* lower = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("&OK"));
    CancelButton = new QPushButton(QStringLiteral("Close"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    OKButton->setEnabled(false);
    lower->addStretch(1);
    for (QPushButton* b : { OKButton, CancelButton, HelpButton }) {
        b->setAutoDefault(false);
        lower->addWidget(b);
    }
    lower->addStretch(1);
    outer->addLayout(lower);
    qel::SetHelpContext(CancelButton, 3728);
    qel::InstallContextHelp(this, 4860);

    // Taking a function from a file: a failure is reported over this dialog, which shows the
    // function it had before again.
    const auto before = [this] {
        RetrieveBA();
        SetFileParams();
        OKRule();
    };
    connect(YBrowseButton, &QPushButton::clicked, this,
        [this, before] { qel::GuardCommand(this, windowTitle(), [this] { YBrowseButtonClick(); }, before); });
    connect(YOpenButton, &QPushButton::clicked, this,
        [this, before] { qel::GuardCommand(this, windowTitle(), [this] { YOpenButtonClick(); }, before); });
    connect(YClearButton, &QPushButton::clicked, this, &TQELBAWeights::YClearButtonClick);
    // RunBAWeightsDialog looks at Tag, not at the dialog's result code. Every other way of closing
    // leaves it at 0, and the changes are then undone.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4860, this); });
    resize(693, 353);
    YBrowseButton->setFocus();
}

// Holds one step only: the next file command overwrites it. Undoing the whole session is left to
// the copy in RunBAWeightsDialog.
void TQELBAWeights::StoreBA()
{
    CopyFunction(BlandAltmanState, FBackup);
}

void TQELBAWeights::RetrieveBA()
{
    CopyFunction(FBackup, BlandAltmanState);
}

void TQELBAWeights::SetFileParams()
{
    const TBlandAltman& B = BlandAltmanState;
    // A model number below 1 means there is no function. The clear handler resets the record as
    // well as the display.
    if (B.MModel < 1) {
        YClearButtonClick();
        return;
    }
    YClearButton->setEnabled(true);
    YRepAdjSpinEdit->SetValue(B.MRepAdj);
    const QString text = qel::BAVarianceModelText(B.MModel, B.MDelta);
    if (text.isEmpty())
        return;
    const qel::BAShownParameters shown = qel::BAShownParametersOf(B.MModel);
    VarModelLabel->setText(text);
    // A parameter the model does not use loses both its label and its panel, and the panel is
    // emptied so that no number from an earlier function stays in it.
    const auto show = [](QLabel* label, QLabel* panel, bool on, const QString& value) {
        label->setVisible(on);
        panel->setVisible(on);
        panel->setText(on ? value : QString());
    };
    show(YB1Label, YB1Edit, true, FormatToDecimalPosition(12, 2, B.MB1));
    show(YB2Label, YB2Edit, shown.B2, FormatToDecimalPosition(12, 2, B.MB2));
    show(YB3Label, YB3Edit, shown.B3, FormatToDecimalPosition(12, 2, B.MB3));
    show(YJLabel, YJEdit, shown.J, FormatToDecimalPosition(9, 2, B.MJ));
    const QString stamp = TQELRegWeights::TimeStamp ? TQELRegWeights::TimeStamp(B.FTime) : QString();
    const qel::BAFunctionOrigin origin = qel::BAFunctionOriginOf(B.FileName, stamp);
    YModeLabel1->setText(origin.Line1);
    YModeLabel2->setText(origin.Line2);
}

// Reads Cancel when closing would give up a change, otherwise Close, and the help topic follows
// the caption. Clearing a function that was there at opening gives Cancel; clearing when no file
// name was there at opening gives Close.
void TQELBAWeights::CancelCaption(bool cancel)
{
    CancelButton->setText(cancel ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    qel::SetHelpContext(CancelButton, cancel ? 4888 : 3728);
}

// File name and time stand for the whole function; the coefficients are not compared. Two
// functions from the same file still count as different when their times differ.
void TQELBAWeights::OKRule()
{
    const TBlandAltman& B = BlandAltmanState;
    OKButton->setEnabled(B.FileName != FOpenFileName || B.FTime != FOpenTime);
}

void TQELBAWeights::YOpenButtonClick()
{
    YOpenButton->setFocus();
    StoreBA();
    const QString folder = TQELRegWeights::DataFolder ? TQELRegWeights::DataFolder() : QString();
    QString name = TQELRegWeights::OpenDataFile
        ? TQELRegWeights::OpenDataFile(this, QStringLiteral(" Specify QEL Data or SD file"), folder)
        : QString();
    if (name.isEmpty())
        return;
    setEnabled(false);
    // The destructor enables the dialog again on every way out, exceptions included. It runs at
    // the end of the handler, so the dialog is still disabled while the messages are shown.
    struct Back {
        TQELBAWeights* d;
        ~Back() { d->setEnabled(true); }
    } back { this };
    name = QFileInfo(name).absoluteFilePath();
    const QString suffix = QFileInfo(name).suffix().toUpper();
    int fileMessage = 0, functionMessage = 0;
    QString dataType = TQELRegWeights::OpenDataType ? TQELRegWeights::OpenDataType() : QString();
    // The suffix was put in upper case, so "run.kxd" passes as well as "run.KXD". Any other type
    // gets message 4 without the file being checked.
    if (suffix != QLatin1String("KXD") && suffix != QLatin1String("KXS")) {
        fileMessage = 4;
    } else {
        double lo = 0, hi = 0;
        int rep = 0, number = 0;
        if (!VFPredErrorValid(name, dataType, lo, hi, rep, number)) {
            if (BeepOnError)
                qel::Beep();
            fileMessage = number;
        } else {
            // The variable number has two uses: after a failed check it is the message to show,
            // after a good one it carries a value offset by 100. A reported 103 would be passed on
            // as 3.
            const int code = qel::TakeNormalisingFunction(
                name, rep, number - 100, qel::DateTimeNow(), ComparisonVF.DefModel);
            // Code 5 is shown as message 6; other codes are message numbers already, and 0 means
            // the function was taken.
            functionMessage = code == 5 ? 6 : code;
            qel::FailurePoint("normalising function file");
        }
    }
    if (fileMessage > 0)
        qel::ShowMessage(
            qel::MessageIcon::Error, qel::BAFileMessage(fileMessage, dataType), QMessageBox::Ok, this, false);
    if (functionMessage > 0)
        qel::ShowMessage(qel::MessageIcon::Information, qel::BAFunctionMessage(functionMessage),
            QMessageBox::Ok, this, BeepOnInformation);
    // Clicks made in the meantime are delivered now, while the dialog is still disabled, and so
    // have no effect.
    QApplication::processEvents();
    // Any nonzero code refuses the file, though only positive ones show a message. The old
    // function must be back before SetFileParams, or the panels would show the refused one.
    const bool refused = fileMessage != 0 || functionMessage != 0;
    if (refused)
        RetrieveBA();
    SetFileParams();
    if (!refused)
        CancelCaption(true);
    OKRule();
}

void TQELBAWeights::YBrowseButtonClick()
{
    YBrowseButton->setFocus();
    StoreBA();
    setEnabled(false);
    struct Back {
        TQELBAWeights* d;
        ~Back() { d->setEnabled(true); }
    } back { this };
    // Without a choice the record returns to the stored function, which the panels still show, so
    // only the success branch redraws. An unset RunBrowser counts as no choice.
    if (RunBrowser && RunBrowser()) {
        SetFileParams();
        CancelCaption(true);
    } else {
        RetrieveBA();
    }
    OKRule();
}

void TQELBAWeights::YClearButtonClick()
{
    // The Clear button is disabled further down and could not keep the focus.
    YBrowseButton->setFocus();
    for (QLabel* l : { VarModelLabel, YB1Edit, YB2Edit, YModeLabel1, YModeLabel2 })
        l->clear();
    YRepAdjSpinEdit->clear();
    for (QLabel* l : { YB3Label, YB3Edit, YJLabel, YJEdit }) {
        l->clear();
        l->hide();
    }
    // The loop above emptied these two captions along with the values. They are set again here
    // because SetFileParams only shows or hides the labels and never writes their text.
    YB3Label->setText(QStringLiteral("B3:"));
    YJLabel->setText(QStringLiteral("J:"));
    // No backup is taken here, so a clear is undone only by leaving the dialog without OK. The
    // reset must come before OKRule, which compares the record with the state at opening.
    InitBlandAltman(BlandAltmanState);
    YClearButton->setEnabled(false);
    CancelCaption(!FOpenFileName.isEmpty());
    OKRule();
}

namespace qel {

// True only when OK was pressed and the function differs from the one before, so a caller can skip
// its recalculation on false. The setup callback gets the finished dialog before it is shown.
bool RunBAWeightsDialog(QWidget* window, const std::function<void(TQELBAWeights&)>& setup)
{
    TBlandAltman kept;
    CopyFunction(BlandAltmanState, kept);
    int tag = 0;
    {
        TQELBAWeights dialog(window);
        if (setup)
            setup(dialog);
        dialog.exec();
        tag = dialog.Tag;
    }
    // The dialog is already destroyed here, which is why its tag was copied out. Restoring from
    // kept reverses everything done in the session, however many files were taken or cleared.
    if (tag != 1) {
        CopyFunction(kept, BlandAltmanState);
        return false;
    }
    return BANormalisingFunctionDiffers(kept, BlandAltmanState);
}

} // namespace qel
