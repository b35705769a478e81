/*
 * Lets the user give the X and Y variates a variance function for weighting a regression, picked
 * in a browser, read from a file or typed in. The dialog edits two working functions, filled from
 * RegParams when it is made; OK alone passes them on to be applied and the fits redone. Change
 * handlers write typed values into the working function and recheck it, and the result is kept on
 * a coloured panel that decides whether plotting is offered and what OK passes on. While FTag is 0
 * most of those handlers ignore changes, which lets code fill the controls without its own writes
 * counting as edits. RunRegressionWeights is the entry that shows the dialog modally.
 */
#include "regression/gui/QELRegWeightsForm.h"

#include "datafiles/FileState.h"
#include "datafiles/gui/DataWindowHost.h"
#include "estimation/EstimationData.h"
#include "graphdialogs/BrowserHandOver.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "platform/gui/QELListBox.h"
#include "grid/QELDataGrids.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "grid/gui/QELNumEdit.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/RegressionWindowHost.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/CheckedMath.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QScopeGuard>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

#include <cmath>

// Working copies, apart from RegParams. FormCreate overwrites both whenever a dialog is made, so
// edits dropped with Cancel do not show up next time.
qel::TWeightingFunction XWeighting, YWeighting;
QPointer<TQELRegWeights> QELRegWeights;

// Replaceable, so a file name can be supplied without showing a dialog. An empty result means no
// file was chosen, and XOpenButtonClick then does nothing.
std::function<QString(QWidget*, const QString&, const QString&)> TQELRegWeights::OpenDataFile
    = [](QWidget* parent, const QString& title, const QString& folder) {
          return QFileDialog::getOpenFileName(
              parent, title, folder, QStringLiteral("QEL Data/SD files (*.KXD *.KXS)"));
      };
std::function<QString()> TQELRegWeights::DataFolder;
std::function<QString()> TQELRegWeights::OpenDataType;
std::function<void()> TQELRegWeights::EstDateNow;
std::function<QString(double)> TQELRegWeights::TimeStamp;

namespace {

// Here and throughout the dialog, which is 1 for X and 2 for Y.
qel::TWeightingFunction& Working(int which)
{
    return which == 1 ? XWeighting : YWeighting;
}

// Runs work with the dialog disabled; it is enabled again whatever happens.
template <typename F> void Disabled(QWidget* w, F work)
{
    w->setEnabled(false);
    // The destructor does the restoring, so it also happens when work throws and the failure
    // travels on to the caller's guard.
    struct Enable {
        QWidget* w;
        ~Enable()
        {
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } enable { w };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work();
}

// For the life of a modal window shown from inside Disabled: the hourglass covers the work and the
// first drawing only, so the window's own cursors show while it is open; the dialog is enabled
// behind it. The busy state is back when the window closes.
class BusyLifted {
public:
    // Valid just inside Disabled: the constructor removes the cursor that Disabled set, and the
    // destructor sets one again so that Disabled's own restore has its partner.
    explicit BusyLifted(QWidget* dialog)
        : FDialog(dialog)
    {
        QApplication::restoreOverrideCursor();
        FDialog->setEnabled(true);
    }
    ~BusyLifted()
    {
        FDialog->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // A copy would run the destructor twice and leave one hourglass too many on the cursor stack.
    BusyLifted(const BusyLifted&) = delete;
    BusyLifted& operator=(const BusyLifted&) = delete;

private:
    QWidget* FDialog;
};

// The regression window shown after the refits, for the fits they left offered.
void Redisplay(const TQELRegWeights& d, const qel::RegFitsOffered& after)
{
    // A supplied RedisplayReg replaces the host's redraw entirely. With neither present nothing is
    // redrawn.
    if (d.RedisplayReg)
        d.RedisplayReg(after);
    else if (qel::RegressionWindowHost* host = qel::RegHost()) {
        host->UpdateCIAxes();
        host->DisplayReg();
    }
}

// After a refit that failed: the regression window shows the view the weights start from, with
// the fits that are still available.
void RedisplayAfterFailedRefit(const TQELRegWeights& d)
{
    // Asked for after the failure, so the view is chosen from the fits that still exist and not
    // from those offered before OK.
    const qel::RegFitsOffered after = qel::OfferedAfterWeights();
    qel::RegViewAfterWeights(qel::RegWindow(), after);
    Redisplay(d, after);
}

} // namespace

TQELRegWeights::TQELRegWeights(QWidget* owner)
    : QDialog(owner)
{
    QELRegWeights = this;
    setWindowTitle(QStringLiteral(" Specify X, Y Weights"));
    auto* layout = new QVBoxLayout(this);
    FRWLabel1 = new QLabel(QStringLiteral(
        "Specify variance function(s) for the regression X and/or Y variates.  Either select the Data, SD "
        "file(s) "
        "that contain the relevant variance function(s) or enter parameter values manually.  Parameters "
        "extracted "
        "from files cannot be modified but those entered manually can be edited at any time.  Click the Help "
        "button for detailed information. "));
    FRWLabel1->setWordWrap(true);
    layout->addWidget(FRWLabel1);
    BuildGroup(2);
    BuildGroup(1);
    layout->addWidget(FY.Box);
    layout->addWidget(FX.Box);
    FPlotButton = new QPushButton(QStringLiteral("&Plot Variance Functions"));
    auto* plotRow = new QHBoxLayout;
    plotRow->addStretch();
    plotRow->addWidget(FPlotButton);
    plotRow->addStretch();
    layout->addLayout(plotRow);
    auto* lower = new QHBoxLayout;
    FOKButton = new QPushButton(QStringLiteral("&OK"));
    FCancelButton = new QPushButton(QStringLiteral("Cancel"));
    FHelpButton = new QPushButton(QStringLiteral("&Help"));
    lower->addStretch();
    for (QPushButton* b : { FOKButton, FCancelButton, FHelpButton }) {
        // Stops these buttons from becoming the dialog's default by focus, so Enter in an edit
        // does not click them.
        b->setAutoDefault(false);
        lower->addWidget(b);
    }
    lower->addStretch();
    layout->addLayout(lower);
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        // The dialog closes with OK whatever the refits do; a failed refit is reported and the
        // regression window redrawn for the fits that are left.
        struct Close {
            QDialog* d;
            ~Close() { d->accept(); }
        } close { this };
        // The failure handler runs inside GuardCommand, before close goes out of scope, so the
        // regression window is redrawn while this dialog still exists and is open.
        qel::GuardCommand(
            this, windowTitle(), [this] { OKButtonClick(); }, [this] { RedisplayAfterFailedRefit(*this); });
    });
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(3570, this); });
    connect(FPlotButton, &QPushButton::clicked, this, &TQELRegWeights::PlotButtonClick);
    resize(736, 560);
    // RunBrowser and RunPlot get working defaults here; the setup callback of RunRegressionWeights
    // runs after the constructor and can replace them.
    RunBrowser = [this](int tag) { return BrowseForWeighting(tag); };
    RunPlot = [this](bool zeroOriginOffered) {
        // Construction and OpenWith run under the hourglass set by Disabled. After a numerical
        // error the plot window is not shown at all.
        TQELRegWgtPlot plot(this);
        try {
            plot.OpenWith(zeroOriginOffered);
        } catch (const EMathError&) {
            // A function that overflows over the plotted range; any other failure is the Plot
            // command's own.
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral("A numerical error occurred.  Contact the program author if the problem persists."),
                QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
            return;
        }
        const BusyLifted lifted(this);
        plot.exec();
    };
    FormCreate();
    // FormCreate leaves FTag at 0; from here on the change handlers respond to the user.
    FTag = 1;
}

TQELRegWeights::~TQELRegWeights()
{
    if (QELRegWeights == this)
        QELRegWeights = nullptr;
}

// Builds one variate's controls and connects them with which bound in, so one set of handlers
// serves both groups. The shortcut letters differ between the groups, as in Alt+B for the X
// browser and Alt+W for the Y one, because both are in the same dialog.
void TQELRegWeights::BuildGroup(int which)
{
    const bool x = which == 1;
    Group& g = G(which);
    const QChar v = x ? QLatin1Char('X') : QLatin1Char('Y');
    g.Box = new QGroupBox(x ? QStringLiteral(" &X-Variate ") : QStringLiteral(" &Y-Variate "), this);
    auto* grid = new QGridLayout(g.Box);
    g.BrowseButton
        = new QPushButton(x ? QStringLiteral("File &Browser...") : QStringLiteral("File Bro&wser..."));
    g.OpenButton = new QPushButton(x ? QStringLiteral("Op&en Dialog...") : QStringLiteral("Open &Dialog..."));
    g.ClearButton = new QPushButton(x ? QStringLiteral("Clear Val&ues") : QStringLiteral("Clear V&alues"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { g.BrowseButton, g.OpenButton, g.ClearButton }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* rep = new QHBoxLayout;
    auto* repLabel = new QLabel(x ? QStringLiteral("I&NTRA-batch replication adjustment:")
                                  : QStringLiteral("INT&RA-batch replication adjustment:"));
    rep->addWidget(repLabel);
    g.RepAdjSpinEdit = new TQELSpinEdit;
    repLabel->setBuddy(g.RepAdjSpinEdit);
    g.RepAdjSpinEdit->SetMinValue(1);
    g.RepAdjSpinEdit->SetMaxValue(3);
    // With typing switched off the value changes by steps and stays within 1 to 3; the Para box
    // below does the same for -1 to 1.
    g.RepAdjSpinEdit->SetEditorEnabled(false);
    g.RepAdjSpinEdit->SetValue(1);
    g.RepAdjSpinEdit->setFixedWidth(44);
    rep->addWidget(g.RepAdjSpinEdit);
    rep->addStretch();
    buttons->addLayout(rep);
    grid->addLayout(buttons, 0, 0, 2, 1);

    auto* fn
        = new QGroupBox(x ? QStringLiteral(" Variance &Function ") : QStringLiteral(" &Variance Function "));
    auto* fl = new QGridLayout(fn);
    // The number in each button's name is the Model value it stands for. The variate letter fills
    // every %1, so for X the second caption reads "V = B1 + B2*X + B3*(X**J)".
    g.F2RadioButton = new QRadioButton(QStringLiteral("V = (B1 + B2*%1)**J").arg(v));
    g.F4RadioButton = new QRadioButton(QStringLiteral("V = B1 + B2*%1 + B3*(%1**J)").arg(v));
    g.F3RadioButton = new QRadioButton(QStringLiteral("V = B1 + B2*(%1**J)").arg(v));
    g.F2RadioButton->setChecked(true);
    fl->addWidget(g.F2RadioButton, 0, 0);
    fl->addWidget(g.F4RadioButton, 0, 1);
    fl->addWidget(g.F3RadioButton, 0, 2);
    auto* params = new QHBoxLayout;
    g.ParaLabel = new QLabel(QStringLiteral("Para:"));
    g.ParaSpinEdit = new TQELSpinEdit;
    g.ParaSpinEdit->SetMinValue(-1);
    g.ParaSpinEdit->SetMaxValue(1);
    g.ParaSpinEdit->SetEditorEnabled(false);
    g.ParaSpinEdit->SetValue(0);
    g.ParaSpinEdit->setFixedWidth(50);
    params->addWidget(g.ParaLabel);
    params->addWidget(g.ParaSpinEdit);
    const auto numEdit = [](int length, double limit) {
        auto* e = new TQELNumEdit;
        e->SetMaxLength(length);
        e->SetMinValue(-limit);
        e->SetMaxValue(limit);
        // The true lower limit is kept as a property because XB1EditChange changes the edit's
        // minimum while an entry is incomplete and needs the limit to put it back.
        e->setProperty("lower", -limit);
        e->setText(QStringLiteral("0"));
        // Eight pixels a character plus a margin: 13 characters give 114 pixels, 10 give 90.
        e->setFixedWidth(length * 8 + 10);
        return e;
    };
    g.B1Label = new QLabel(QStringLiteral("B1:"));
    g.B2Label = new QLabel(QStringLiteral("B2:"));
    g.B3Label = new QLabel(QStringLiteral("B3:"));
    g.JLabel = new QLabel(QStringLiteral("J:"));
    g.B1Edit = numEdit(13, 999999999);
    g.B2Edit = numEdit(13, 999999999);
    g.B3Edit = numEdit(13, 999999999);
    g.JEdit = numEdit(10, 100);
    for (auto [l, e] : { std::pair<QLabel*, TQELNumEdit*> { g.B1Label, g.B1Edit }, { g.B2Label, g.B2Edit },
             { g.B3Label, g.B3Edit }, { g.JLabel, g.JEdit } }) {
        params->addWidget(l);
        params->addWidget(e);
    }
    auto* validLabel = new QLabel(QStringLiteral("Validity:"));
    g.ValidPanel = new QFrame;
    g.ValidPanel->setFixedSize(12, 12);
    // Without this the palette colour set by SetPanel would not be painted.
    g.ValidPanel->setAutoFillBackground(true);
    g.ValidPanel->setFrameShape(QFrame::Box);
    params->addStretch();
    params->addWidget(validLabel);
    params->addWidget(g.ValidPanel);
    fl->addLayout(params, 1, 0, 1, 3);
    grid->addWidget(fn, 0, 1);
    g.ModeLabel1 = new QLabel;
    g.ModeLabel2 = new QLabel;
    auto* modes = new QVBoxLayout;
    modes->addWidget(g.ModeLabel1);
    modes->addWidget(g.ModeLabel2);
    grid->addLayout(modes, 1, 1);

    connect(g.BrowseButton, &QPushButton::clicked, this, [this, which] { XBrowseButtonClick(which); });
    // Reading a function from a file: a failure is reported over this dialog.
    connect(g.OpenButton, &QPushButton::clicked, this,
        [this, which] { qel::GuardCommand(this, windowTitle(), [&] { XOpenButtonClick(which); }); });
    connect(g.ClearButton, &QPushButton::clicked, this, [this, which] { XClearButtonClick(which); });
    // Parameter numbers 1 to 4 stand for B1, B2, B3 and J, as Edit maps them. textChanged also
    // fires when code sets the text, which is why its handler tests FTag.
    for (int p = 1; p <= 4; ++p) {
        TQELNumEdit* e = Edit(which, p);
        connect(e, &QLineEdit::textChanged, this, [this, which, p] { XB1EditChange(which, p); });
        connect(e, &QLineEdit::editingFinished, this, [this, which, p] { XB1EditExit(which, p); });
    }
    connect(g.ParaSpinEdit, &QLineEdit::textChanged, this, [this, which] { XParaSpinEditChange(which); });
    connect(g.RepAdjSpinEdit, &QLineEdit::textChanged, this, [this, which] { XRepAdjSpinEditChange(which); });
    // clicked comes from the user and not from setChecked, so ShowFunction can select a button
    // without starting this handler.
    for (QRadioButton* r : { g.F2RadioButton, g.F3RadioButton, g.F4RadioButton })
        connect(r, &QRadioButton::clicked, this, [this, which] { XF2RadioButtonClick(which); });
}

TQELNumEdit* TQELRegWeights::Edit(int which, int param)
{
    Group& g = G(which);
    switch (param) {
    case 1:
        return g.B1Edit;
    case 2:
        return g.B2Edit;
    case 3:
        return g.B3Edit;
    default:
        return g.JEdit;
    }
}

// Gives the span of the variate's data over which its function has to hold; CheckFunction and the
// file reader both test against it.
void TQELRegWeights::Range(int which, double& lo, double& hi) const
{
    lo = which == 1 ? EstimationSets.UMin : VMin;
    hi = which == 1 ? EstimationSets.UMax : VMax;
}

// The panel's property is the one record of validity. Before SetPanel has run, the missing
// property reads as false.
bool TQELRegWeights::Valid(int which) const
{
    return (which == 1 ? FX : FY).ValidPanel->property("valid").toBool();
}

void TQELRegWeights::SetPanel(int which, bool valid)
{
    QFrame* panel = G(which).ValidPanel;
    panel->setProperty("valid", valid);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, valid ? QColor(0, 255, 0) : QColor(255, 0, 0));
    panel->setPalette(p);
}

void TQELRegWeights::PlotButtonRule()
{
    // One valid function is enough for a plot, so this must be called after each change of either
    // panel.
    FPlotButton->setEnabled(Valid(1) || Valid(2));
}

void TQELRegWeights::CheckFunction(int which)
{
    const qel::TWeightingFunction& w = Working(which);
    double lo = 0, hi = 0;
    Range(which, lo, hi);
    // A result of 0 from the check means the function can be used over the data's range. RepAdj is
    // not part of the test.
    SetPanel(which, CheckWeightingModel(w.Para, w.Model, w.B1, w.B2, w.B3, w.J, lo, hi) == 0);
    PlotButtonRule();
}

// Writes the working function into the controls. It leaves the validity panel alone, so callers
// set that themselves afterwards.
void TQELRegWeights::ShowFunction(int which)
{
    Group& g = G(which);
    qel::TWeightingFunction& w = Working(which);
    // There are buttons for models 2, 3 and 4 alone, so an unset model becomes 2 in the working
    // function itself.
    if (w.Model < 2)
        w.Model = 2;
    const QString stamp = TimeStamp ? TimeStamp(w.Time) : QString();
    const qel::WeightingDisplay d
        = qel::WeightingDisplayFor(w, which == 1 ? QLatin1Char('X') : QLatin1Char('Y'), stamp);
    // With handlers left on, each setText below would come back through XB1EditChange and replace
    // the stored parameter by the value read from its displayed text. The previous FTag is put
    // back at the end, so nested use keeps the caller's state.
    const int tag = FTag;
    FTag = 0;
    (d.Checked == 2 ? g.F2RadioButton : d.Checked == 3 ? g.F3RadioButton : g.F4RadioButton)->setChecked(true);
    g.F2RadioButton->setEnabled(d.F2Enabled);
    g.F3RadioButton->setEnabled(d.F3Enabled);
    g.F4RadioButton->setEnabled(d.F4Enabled);
    g.F2RadioButton->setText(d.F2Caption);
    g.ParaLabel->setEnabled(d.ParaLabelEnabled);
    g.ParaSpinEdit->setEnabled(d.ParaSpinEnabled);
    g.B3Label->setVisible(d.B3Shown);
    g.B3Edit->setVisible(d.B3Shown);
    g.ModeLabel1->setText(d.Mode1);
    g.ModeLabel2->setText(d.Mode2);
    g.B1Edit->setText(d.B1Text);
    g.B2Edit->setText(d.B2Text);
    g.B3Edit->setText(d.B3Text);
    g.JEdit->setText(d.JText);
    for (int p = 1; p <= 4; ++p)
        Edit(which, p)->setEnabled(d.EditsEnabled);
    g.ParaSpinEdit->SetValue(w.Para);
    g.RepAdjSpinEdit->SetValue(w.RepAdj);
    FTag = tag;
}

void TQELRegWeights::FormCreate()
{
    FTag = 0;
    SWid = screen() ? screen()->geometry().width() : 1024;
    XWeighting = qel::RegWeighting(RegParams, 1);
    YWeighting = qel::RegWeighting(RegParams, 2);
    for (int which : { 1, 2 }) {
        qel::TWeightingFunction& w = Working(which);
        // 1 is the spin box's minimum, so an unset adjustment is raised to it before being shown.
        if (w.RepAdj < 1)
            w.RepAdj = 1;
        ShowFunction(which);
        // A J other than 0 marks a function as present. One already stored with the regression is
        // shown as valid without being checked again.
        SetPanel(which, w.J != 0);
    }
    PlotButtonRule();
    qel::InstallContextHelp(this, 3570);
}

void TQELRegWeights::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog again when it appears on a screen whose width differs from the one noted
    // at creation. For a screen starting at 1920 and 2560 wide, a dialog 736 wide goes to 1920 +
    // (2560 - 736) / 2 = 2832. Noting the new width stops later shows from moving it again.
    const int w = screen() ? screen()->geometry().width() : SWid;
    if (w != SWid && screen()) {
        const QRect s = screen()->geometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
        SWid = w;
    }
}

// Call this once the working function has been filled from the browser or a file. It marks the
// function valid without running CheckFunction, so the source must have settled that.
void TQELRegWeights::SetFileParams(int Index)
{
    const int tag = FTag;
    FTag = 0;
    // Painting is held back so that the many control changes appear together; the guard turns it
    // on again on every way out.
    setUpdatesEnabled(false);
    struct Restore {
        TQELRegWeights* d;
        ~Restore() { d->setUpdatesEnabled(true); }
    } restore { this };
    ShowFunction(Index);
    SetPanel(Index, true);
    // Leaves the handlers responding even if they were off on entry.
    FTag = tag > 0 ? tag : 1;
    PlotButtonRule();
}

// Returns true once the chosen function is in the working copy, and false with that copy
// untouched. It expects to run inside Disabled, whose cursor and disabled state it lifts while the
// browser is open.
bool TQELRegWeights::BrowseForWeighting(int tag)
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    host.SetupProgressBar(QStringLiteral("Constructing data browser"), 100, 4);
    host.UpdateProgressBar();
    const QString dataType = OpenDataType ? OpenDataType() : QString();
    if (TQELDataBrowse::RefreshDetails)
        TQELDataBrowse::RefreshDetails(4, dataType);
    qel::FailurePoint("weights browser");
    host.UpdateProgressBar();
    TQELDataBrowse browser(this, tag, dataType);
    browser.setWindowTitle(QStringLiteral(" Variance Function browser"));
    browser.OpenButton()->setText(QStringLiteral("Select F&ile"));
    qel::SetHelpContext(browser.FileListBox(), 1410);
    qel::SetHelpContext(browser.OpenButton(), 1417);
    host.UpdateProgressBar();
    host.FinaliseProgressBar(24, 100);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    browser.exec();
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A result of 0 or less counts as no selection.
    if (browser.ResultTag() <= 0)
        return false;
    const bool x = tag == 4;
    qel::TWeightingFunction& w = Working(x ? 1 : 2);
    // The array is read from index 1, with J in fourth place after B1 to B3.
    const auto& B = x ? XWeightB : YWeightB;
    w.FileName = x ? XWeightFileName : YWeightFileName;
    w.Time = x ? XWeightTime : YWeightTime;
    w.Model = x ? XWeightModel : YWeightModel;
    w.Para = x ? XWeightPower : YWeightPower;
    // The replication adjustment starts again at 1 for a newly picked function, whatever was set
    // for the one before.
    w.RepAdj = 1;
    w.B1 = B[1], w.B2 = B[2], w.B3 = B[3], w.J = B[4];
    return true;
}

void TQELRegWeights::XBrowseButtonClick(int which)
{
    // A browser that fails while it is made leaves no progress bar on show.
    qel::GuardCommand(
        this, windowTitle(),
        [&] {
            Disabled(this, [&] {
                // Tag 4 asks the browser for X and 5 for Y, the same test BrowseForWeighting
                // makes. The controls are refreshed just when something was picked.
                if (RunBrowser && RunBrowser(which == 1 ? 4 : 5))
                    SetFileParams(which);
            });
        },
        [] { qel::CurrentDataWindowHost().FinaliseProgressBar(24, 0); });
}

void TQELRegWeights::XOpenButtonClick(int which)
{
    QString name;
    {
        const QString folder = DataFolder ? DataFolder() : QString();
        // Asked for before Disabled starts, so the file dialog does not appear under an hourglass.
        name = OpenDataFile ? OpenDataFile(this, QStringLiteral(" Specify QEL Data or SD file"), folder)
                            : QString();
    }
    if (name.isEmpty())
        return;
    int number = 0;
    QString fileDataType;
    Disabled(this, [&] {
        name = QFileInfo(name).absoluteFilePath();
        double lo = 0, hi = 0;
        Range(which, lo, hi);
        bool taken = false;
        // The file is read into a copy and stored just when taken is set, so a refused file or an
        // exception leaves the present function as it was.
        qel::TWeightingFunction w = Working(which);
        number = qel::WeightingFromFile(name, OpenDataType ? OpenDataType() : QString(), lo, hi,
            qel::DateTimeNow(), w, fileDataType, taken);
        if (taken) {
            Working(which) = w;
            SetFileParams(which);
        }
    });
    // Shown after Disabled has ended, so the message comes up with the normal cursor over an
    // enabled dialog. The number is tested apart from taken: 0 means there is nothing to report.
    if (number > 0) {
        qel::DataWindowHost& host = qel::CurrentDataWindowHost();
        const bool error = qel::WeightsMessageIsError(number);
        qel::ShowMessage(error ? qel::MessageIcon::Error : qel::MessageIcon::Information,
            qel::WeightsMessage(number, which, fileDataType), QMessageBox::Ok, this,
            error ? host.BeepOnError() : host.BeepOnInformation());
    }
}

void TQELRegWeights::XClearButtonClick(int which)
{
    const int tag = FTag;
    FTag = 0;
    // The form answers its edits again on every way out, a failure included.
    const auto answerAgain = qScopeGuard([this, tag] { FTag = tag > 0 ? tag : 1; });
    Group& g = G(which);
    for (QRadioButton* r : { g.F2RadioButton, g.F3RadioButton, g.F4RadioButton })
        r->setEnabled(true);
    Working(which) = qel::TWeightingFunction { 0, 0, 0, 0, 2, 0, 1, 0, QString() };
    ShowFunction(which);
    // ShowFunction does not touch the panel, so a cleared function is marked invalid here;
    // PlotButtonRule then sees the new state.
    SetPanel(which, false);
    g.B1Edit->setFocus();
    FTag = tag > 0 ? tag : 1;
    PlotButtonRule();
}

void TQELRegWeights::XB1EditChange(int which, int param)
{
    if (FTag == 0)
        return;
    TQELNumEdit* e = Edit(which, param);
    const QString t = e->text().trimmed();
    double value = 0;
    // An entry that is empty or just begun counts as 0 while the user types, and the text is left
    // alone. Typing -5 passes through "-", which stores 0, and the next key stores the number.
    if (t.isEmpty() || t == QStringLiteral(".") || t == QStringLiteral("-")) {
        e->SetMinValue(-1e-15);
    } else {
        // Puts back the real limit before clamping, since an incomplete entry may have replaced it
        // one keystroke earlier.
        e->SetMinValue(e->property("lower").toDouble());
        value = e->ClampValue(e->GetValue());
    }
    qel::TWeightingFunction& w = Working(which);
    (param == 1 ? w.B1 : param == 2 ? w.B2 : param == 3 ? w.B3 : w.J) = value;
    CheckFunction(which);
}

// Tidies the text when the edit is left: an incomplete entry becomes 0, an unreadable or too low
// one the lower limit, a too high one the maximum. 150 typed for J thus turns into 100. FTag is 0
// meanwhile, so the rewriting is not taken as a new edit.
void TQELRegWeights::XB1EditExit(int which, int param)
{
    TQELNumEdit* e = Edit(which, param);
    const QString t = e->text().trimmed();
    const int tag = FTag;
    FTag = 0;
    double v = 0;
    const double lower = e->property("lower").toDouble();
    if (t.isEmpty() || t == QStringLiteral(".") || t == QStringLiteral("-"))
        e->setText(QStringLiteral("0"));
    else if (!qel::ReadValueText(t, v) || !(v >= lower))
        e->setText(QString::number(lower, 'g', 12));
    else if (v > e->MaxValue())
        e->setText(QString::number(e->MaxValue(), 'g', 12));
    FTag = tag;
}

void TQELRegWeights::XParaSpinEditChange(int which)
{
    if (FTag == 0)
        return;
    Group& g = G(which);
    qel::TWeightingFunction& w = Working(which);
    w.Para = g.ParaSpinEdit->GetValue();
    const QChar v = which == 1 ? QLatin1Char('X') : QLatin1Char('Y');
    // Para alters the formula of model 2, so its caption and the mode text are renewed along with
    // the stored value, and the function is checked again.
    g.ModeLabel1->setText(qel::ParaFormula(w.Para, v) + QStringLiteral("Manual parameter entry mode."));
    g.F2RadioButton->setText(qel::ParaCaption(w.Para, v));
    CheckFunction(which);
}

void TQELRegWeights::XRepAdjSpinEditChange(int which)
{
    // Needs no FTag test, as ShowFunction sends back the value it has just taken from the same
    // field. No recheck follows because validity does not depend on the adjustment.
    Working(which).RepAdj = G(which).RepAdjSpinEdit->GetValue();
}

void TQELRegWeights::XF2RadioButtonClick(int which)
{
    if (FTag == 0)
        return;
    Group& g = G(which);
    qel::TWeightingFunction& w = Working(which);
    // Just the model changes; the parameters already entered are kept and judged again under the
    // new formula.
    w.Model = g.F2RadioButton->isChecked() ? 2 : g.F3RadioButton->isChecked() ? 3 : 4;
    ShowFunction(which);
    // J of 0 means no complete function has been entered yet, so the panel goes red without a
    // check.
    if (w.J != 0) {
        CheckFunction(which);
    } else {
        SetPanel(which, false);
        PlotButtonRule();
    }
}

// Compares the working functions with RegParams and returns early when validity, changes and
// offered fits call for no work; the dialog then closes with the regression window untouched.
void TQELRegWeights::OKButtonClick()
{
    const bool xValid = Valid(1), yValid = Valid(2);
    const bool xChanged = qel::WeightingChanged(XWeighting, RegParams, 1);
    const bool yChanged = qel::WeightingChanged(YWeighting, RegParams, 2);
    const qel::OfferedFits offered = OfferedFitsOf
        ? OfferedFitsOf()
        : qel::OfferedFits { qel::FitAvailable(1, 4), qel::FitAvailable(1, 3), qel::FitAvailable(1, 5) };
    if (!qel::WeightsWorkNeeded(xValid, yValid, xChanged, yChanged, offered))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    qel::RegressionWindowState& state = qel::RegWindow();
    // The order matters: the view is reset before the refits, and the fits on offer are asked for
    // again after them, because the new weights can change which ones exist. The view and the
    // redraw both use that later answer.
    qel::ResetRegViewForWeights(state);
    // EstDateNow runs just when ApplyRegWeights returns true and a callback has been set.
    if (qel::ApplyRegWeights(XWeighting, YWeighting, xValid, yValid, xChanged, yChanged, qel::DateTimeNow())
        && EstDateNow)
        EstDateNow();
    const qel::RegFitsOffered after = qel::OfferedAfterWeights();
    qel::RegViewAfterWeights(state, after);
    Redisplay(*this, after);
}

// Swaps the decimal separator in the displayed texts, for example 1,5 to 1.5. The numbers
// themselves do not change, so FTag is 0 to keep the rewriting from being handled as edits.
void TQELRegWeights::RewriteDecimal(QChar OldSep, QChar NewSep)
{
    const int tag = FTag;
    FTag = 0;
    for (int which : { 1, 2 })
        for (int p = 1; p <= 4; ++p) {
            TQELNumEdit* e = Edit(which, p);
            QString t = e->text();
            // A number holds one separator at most, so the first match is enough; texts without
            // one are left alone.
            const qsizetype at = t.indexOf(OldSep);
            if (at >= 0) {
                t[at] = NewSep;
                e->setText(t);
            }
        }
    FTag = tag;
}

void TQELRegWeights::PlotButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [this] {
        // RunPlot has to be called inside Disabled, because the default plot lifts that busy state
        // while its window is open and sets it again afterwards.
        Disabled(this, [&] {
            const bool zero = qel::SetWeightPlotOptions(XWeighting, YWeighting, Valid(1), Valid(2));
            if (RunPlot)
                RunPlot(zero);
        });
    });
}

namespace qel {

// The window is disabled while the dialog is built and again after it closes, and the guard
// enables it at the end, an exception included.
void RunRegressionWeights(QWidget* window, const std::function<void(TQELRegWeights&)>& setup)
{
    window->setEnabled(false);
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable { window };
    TQELRegWeights d(window);
    // Runs before the dialog is registered and shown, so replaced callbacks are in force from the
    // first click.
    if (setup)
        setup(d);
    RegressionWindowHost* host = RegHost();
    if (host)
        host->SetCompanion(RegCompanionKind::Weights, &d);
    // Locals are destroyed in reverse order, so the host gives up its pointer before the dialog is
    // gone.
    struct Unregister {
        RegressionWindowHost* h;
        ~Unregister()
        {
            if (h)
                h->SetCompanion(RegCompanionKind::Weights, nullptr);
        }
    } unregister { host };
    window->setEnabled(true);
    d.exec();
    window->setEnabled(false);
    // Paints at once over the area the dialog covered, without waiting for the event loop.
    window->repaint();
}

} // namespace qel
