/*
 * Builds the tabbed options dialog and moves values between its controls and the program's global
 * settings. The constructor makes the four pages and the button row, LoadOptions copies the
 * globals into the controls, and StoreOptions copies them back; the dialog calls neither itself,
 * so its user must load before showing it and store after it is accepted. Accepting goes through
 * done(), which checks the four folder edits first. FocusChanged records the folder edit last used
 * on each path group, and that record tells the Browse buttons which edit to fill.
 */
#include "shell/QELOptionsForm.h"

#include "platform/gui/OptionsDialogFrame.h"
#include "platform/gui/CommandGuard.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/DefaultFolders.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/StoredTextCheck.h"
#include "shell/DataStylePickers.h"
#include "shell/MainGlobals.h"
#include "shell/QELDataStyleForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPointer>

// The open dialog, or null. A QPointer also turns null by itself when its object is deleted.
QPointer<TQELOptions> QELOptions;

namespace {

const QString InvalidFoldersText = QStringLiteral(
    "One or more directories for Opening/Closing or Importing/Exporting data or graphs have either not been "
    "specified or are invalid.  Program default directories will be substituted.");

// Long enough for any path Browse can write; the program's own texts are never cut.
constexpr int PathEditLength = 32767;

// Holds the function that asks the user for a folder. It is returned by reference so that
// SetFolderChooser can replace it, and being static it is shared by each dialog created
// afterwards.
TQELOptions::FolderChooser& CurrentFolderChooser()
{
    static TQELOptions::FolderChooser chooser = [](QWidget* parent, const QString& caption) {
        return QFileDialog::getExistingDirectory(parent, caption, QString());
    };
    return chooser;
}

QLineEdit* PathEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(PathEditLength);
    edit->setMinimumWidth(300);
    return edit;
}

// Makes a spin edit for a reopen count from 1 to 10; two characters are enough for the largest
// value.
TQELSpinEdit* ReopenSpinEdit(QWidget* parent)
{
    auto* edit = new TQELSpinEdit(parent);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->SetMaxLength(2);
    edit->SetEditorEnabled(false);
    edit->setFixedWidth(48);
    return edit;
}

// The buddy makes the letter marked with & in the caption move the focus to the control beside it.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// The folder an edit's text stands for: the text when it names an existing folder that can be
// stored, else the program default of the kind.
QString ChosenFolder(const QString& text, QChar kind)
{
    return ChooseDataFolder(qel::UserFilesPath(), qel::IsStorableText(text) ? text : QString(), kind);
}

} // namespace

// The order matters: the four pages and the button row must exist before event filters and help
// contexts are attached, because those steps use the control pointers directly.
TQELOptions::TQELOptions(QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral(" General Program Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    OptionsPageControl = new QTabWidget(this);
    GlobalSheet = new QWidget;
    DataSheet = new QWidget;
    QuickPlotSheet = new QWidget;
    GraphSheet = new QWidget;
    OptionsPageControl->addTab(GlobalSheet, QStringLiteral(" G&lobal "));
    OptionsPageControl->addTab(DataSheet, QStringLiteral(" &Data Module "));
    OptionsPageControl->addTab(QuickPlotSheet, QStringLiteral(" &Quick Plots "));
    OptionsPageControl->addTab(GraphSheet, QStringLiteral(" &Graphs Module "));
    BuildGlobalPage();
    BuildDataPage();
    BuildQuickPlotPage();
    BuildGraphPage();

    const qel::OptionsDialogButtons frame = qel::LayOutOptionsDialog(this, OptionsPageControl);
    SaveCheckBox = frame.SaveCheckBox;
    OKButton = frame.OKButton;
    CancelButton = frame.CancelButton;
    HelpButton = frame.HelpButton;
    connect(HelpButton, &QPushButton::clicked, this, &TQELOptions::HelpButtonClick);

    // The filter sees the keys of the two spin edits first, so Return and Escape work there as
    // they do in the rest of the dialog.
    for (TQELSpinEdit* edit : { FReopenSpinEdit, GReopenSpinEdit })
        edit->installEventFilter(this);
    // The signal belongs to the application and fires for focus changes in other windows too;
    // FocusChanged sorts those out.
    connect(qApp, &QApplication::focusChanged, this, &TQELOptions::FocusChanged);
    SetHelpContexts();
    // The starting value for paintEvent, which compares the width with it to notice a change of
    // screen. It is 0 when the dialog has no screen yet.
    m_screenWidth = screen() ? screen()->geometry().width() : 0;
    QELOptions = this;
}

TQELOptions::~TQELOptions()
{
    // Hiding the dialog as it is destroyed moves the focus; the slot must not run then.
    disconnect(qApp, &QApplication::focusChanged, this, &TQELOptions::FocusChanged);
    // Cleared only when it still points here, so destroying an older dialog does not hide a newer
    // one.
    if (QELOptions == this)
        QELOptions = nullptr;
}

// Radio buttons exclude one another within the same parent, so each set has its own group box.
// Moving a button out of its box would join it to another set or free it.
void TQELOptions::BuildGlobalPage()
{
    auto* startup = new QGroupBox(QStringLiteral(" Start&up Mode "), GlobalSheet);
    StartData = new QRadioButton(QStringLiteral("Data module"), startup);
    StartGraphs = new QRadioButton(QStringLiteral("Graphs module"), startup);
    auto* s = new QVBoxLayout(startup);
    s->addWidget(StartData);
    s->addWidget(StartGraphs);

    auto* date = new QGroupBox(QStringLiteral(" D&ate Format "), GlobalSheet);
    NZDate = new QRadioButton(QStringLiteral("16-Aug-1998"), date);
    USADate = new QRadioButton(QStringLiteral("Aug-16-1998"), date);
    auto* d = new QVBoxLayout(date);
    d->addWidget(NZDate);
    d->addWidget(USADate);

    auto* time = new QGroupBox(QStringLiteral(" Time &Format "), GlobalSheet);
    Hour12 = new QRadioButton(QStringLiteral("3:54pm  (12 hour)"), time);
    Hour24 = new QRadioButton(QStringLiteral("15:54  (24 hour)"), time);
    auto* t = new QVBoxLayout(time);
    t->addWidget(Hour12);
    t->addWidget(Hour24);

    auto* alerts = new QGroupBox(QStringLiteral(" Alerts "), GlobalSheet);
    EBeep = new QCheckBox(QStringLiteral("Beep on &Error message"), alerts);
    WBeep = new QCheckBox(QStringLiteral("Beep on &Warning message"), alerts);
    IBeep = new QCheckBox(QStringLiteral("Beep on &Information message"), alerts);
    auto* a = new QVBoxLayout(alerts);
    a->addWidget(EBeep);
    a->addWidget(WBeep);
    a->addWidget(IBeep);

    auto* g = new QGridLayout(GlobalSheet);
    g->addWidget(startup, 0, 0);
    g->addWidget(date, 0, 1);
    g->addWidget(time, 1, 0);
    g->addWidget(alerts, 1, 1);
    g->setRowStretch(2, 1);
}

// Start file, display options and default folders of the data module. The edits, Browse and the
// maintain box must stay children of DataPathGroupBox, since FocusChanged recognises them by that
// ancestry.
void TQELOptions::BuildDataPage()
{
    auto* startFile = new QGroupBox(QStringLiteral(" Startup &File "), DataSheet);
    DataStartLast = new QRadioButton(QStringLiteral("Last open file"), startFile);
    DataStartNewData = new QRadioButton(QStringLiteral("New Data file"), startFile);
    DataStartNewSD = new QRadioButton(QStringLiteral("New SD file"), startFile);
    DataStartNewReg = new QRadioButton(QStringLiteral("New Regression file"), startFile);
    DataStartNone = new QRadioButton(QStringLiteral("None"), startFile);
    auto* sf = new QVBoxLayout(startFile);
    for (QRadioButton* b :
        { DataStartLast, DataStartNewData, DataStartNewSD, DataStartNewReg, DataStartNone })
        sf->addWidget(b);

    DataToolBar = new QCheckBox(QStringLiteral("Sho&w tool bar"), DataSheet);
    DataHints = new QCheckBox(QStringLiteral("Show fly-o&ver hints"), DataSheet);
    FReopenSpinEdit = ReopenSpinEdit(DataSheet);
    auto* reopen = new QHBoxLayout;
    reopen->addWidget(BuddyLabel(QStringLiteral("File &Reopen count:"), FReopenSpinEdit, DataSheet));
    reopen->addWidget(FReopenSpinEdit);
    reopen->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(DataToolBar);
    right->addWidget(DataHints);
    right->addLayout(reopen);
    right->addStretch();

    DataPathGroupBox = new QGroupBox(QStringLiteral(" Default Directories "), DataSheet);
    DataOSPathEdit = PathEdit(DataPathGroupBox);
    ImpExpPathEdit = PathEdit(DataPathGroupBox);
    DataBrowseButton = new QPushButton(QStringLiteral("&Browse..."), DataPathGroupBox);
    DataPathMaintain = new QCheckBox(QStringLiteral("M&aintain through session"), DataPathGroupBox);
    auto* p = new QGridLayout(DataPathGroupBox);
    p->addWidget(BuddyLabel(QStringLiteral("Op&en/Save:"), DataOSPathEdit, DataPathGroupBox), 0, 0);
    p->addWidget(DataOSPathEdit, 0, 1);
    p->addWidget(BuddyLabel(QStringLiteral("Import/E&xport:"), ImpExpPathEdit, DataPathGroupBox), 1, 0);
    p->addWidget(ImpExpPathEdit, 1, 1);
    p->addWidget(DataBrowseButton, 2, 0);
    p->addWidget(DataPathMaintain, 2, 1, Qt::AlignRight);
    // The click runs through the command guard, unlike the Help button's, which is connected
    // directly.
    qel::ConnectGuardedClick(DataBrowseButton, this, [this] { DataBrowseButtonClick(); });

    DFilterReopenCB = new QCheckBox(QStringLiteral("Re&move non-existent files from reopen list"), DataSheet);

    auto* g = new QGridLayout(DataSheet);
    g->addWidget(startFile, 0, 0);
    g->addLayout(right, 0, 1);
    g->addWidget(DataPathGroupBox, 1, 0, 1, 2);
    g->addWidget(DFilterReopenCB, 2, 0, 1, 2);
    g->setRowStretch(3, 1);
}

// Data style and initial view of the quick plots. The style list is filled once with the codes 1
// to 14, so a row is always its code less one; LoadOptions and StoreOptions rely on that.
void TQELOptions::BuildQuickPlotPage()
{
    DataStyleComboBox = new TQELStyleComboBox(QuickPlotSheet);
    DataStyleComboBox->setFixedWidth(90);
    for (int code = 1; code <= 14; ++code)
        DataStyleComboBox->addItem(QString::number(code));
    // Rows count from 0 and styles from 1: the first row is drawn as style 1 and the last, row 13,
    // as style 14.
    DataStyleComboBox->SetItemPainter([this](QPainter& painter, const QRect& rect, int row) {
        qel::DrawStyleItem(painter, rect, row + 1, qel::SystemStyleColours(DataStyleComboBox->palette()));
    });
    auto* style = new QHBoxLayout;
    // A doubled && shows as one ampersand, while the single & marks the shortcut letter.
    style->addWidget(BuddyLabel(QStringLiteral("&Variance function, regression && Bland-Altman data style:"),
        DataStyleComboBox, QuickPlotSheet));
    style->addWidget(DataStyleComboBox);
    style->addStretch();

    RegRefLineCB = new QCheckBox(QStringLiteral(" &Plot regression reference lines"), QuickPlotSheet);

    auto* view = new QGroupBox(
        QStringLiteral(" Variance Function Quick Plots && Graphs:  Initial View "), QuickPlotSheet);
    VarDataCB = new QCheckBox(QStringLiteral("Sho&w data points"), view);
    VarCICB = new QCheckBox(QStringLiteral("Show con&fidence intervals"), view);
    SDDataCB = new QCheckBox(QStringLiteral("Show d&ata points"), view);
    SDCICB = new QCheckBox(QStringLiteral("Show confid&ence intervals"), view);
    CVDataCB = new QCheckBox(QStringLiteral("Show da&ta points"), view);
    CVCICB = new QCheckBox(QStringLiteral("Show confidence inte&rvals"), view);
    auto* v = new QGridLayout(view);
    v->addWidget(new QLabel(QStringLiteral("Variance:"), view), 0, 0);
    v->addWidget(VarDataCB, 0, 1);
    v->addWidget(VarCICB, 0, 2);
    v->addWidget(new QLabel(QStringLiteral("SD:"), view), 1, 0);
    v->addWidget(SDDataCB, 1, 1);
    v->addWidget(SDCICB, 1, 2);
    v->addWidget(new QLabel(QStringLiteral("CV (%):"), view), 2, 0);
    v->addWidget(CVDataCB, 2, 1);
    v->addWidget(CVCICB, 2, 2);

    auto* g = new QVBoxLayout(QuickPlotSheet);
    g->addLayout(style);
    g->addWidget(RegRefLineCB);
    g->addWidget(view);
    g->addStretch();
}

// Start graph, data styles, display options and folders of the graphs module. The style list stays
// empty here and is filled by LoadOptions, as its rows come from the current settings.
void TQELOptions::BuildGraphPage()
{
    auto* startup = new QGroupBox(QStringLiteral(" Startu&p Graph"), GraphSheet);
    GraphStartLast = new QRadioButton(QStringLiteral("Last open graph"), startup);
    GraphStartNone = new QRadioButton(QStringLiteral("None"), startup);
    auto* s = new QVBoxLayout(startup);
    s->addWidget(GraphStartLast);
    s->addWidget(GraphStartNone);

    GDataStyleGroupBox = new QGroupBox(QStringLiteral(" Graph Data St&yles "), GraphSheet);
    GDataStyleComboBox = new TQELStyleComboBox(GDataStyleGroupBox);
    GDataStyleComboBox->setFixedWidth(110);
    // Here the row is a position and the text holds its style code. Row 2 with the text "7" is
    // drawn as position 3 in style 7.
    GDataStyleComboBox->SetItemPainter([this](QPainter& painter, const QRect& rect, int row) {
        const QString text = GDataStyleComboBox->itemText(row);
        qel::DrawPositionStyleItem(painter, rect, row + 1, text.toInt(), GDataStyleGroupBox->font(),
            qel::SystemStyleColours(GDataStyleComboBox->palette()));
    });
    DataStyleButton = new QPushButton(QStringLiteral("Config&ure"), GDataStyleGroupBox);
    qel::ConnectGuardedClick(DataStyleButton, this, [this] { DataStyleButtonClick(); });
    auto* ds = new QHBoxLayout(GDataStyleGroupBox);
    ds->addWidget(GDataStyleComboBox);
    ds->addWidget(DataStyleButton);

    GraphToolBar = new QCheckBox(QStringLiteral("Sho&w tool bar"), GraphSheet);
    GraphHints = new QCheckBox(QStringLiteral("Show fly-o&ver hints"), GraphSheet);
    GReopenSpinEdit = ReopenSpinEdit(GraphSheet);
    auto* reopen = new QHBoxLayout;
    reopen->addWidget(BuddyLabel(QStringLiteral("Graph &Reopen count:"), GReopenSpinEdit, GraphSheet));
    reopen->addWidget(GReopenSpinEdit);
    reopen->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(GraphToolBar);
    right->addWidget(GraphHints);
    right->addLayout(reopen);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(startup);
    left->addWidget(GDataStyleGroupBox);

    GraphPathGroupBox = new QGroupBox(QStringLiteral(" Default Directories "), GraphSheet);
    GraphOSPathEdit = PathEdit(GraphPathGroupBox);
    ExpPathEdit = PathEdit(GraphPathGroupBox);
    GraphBrowseButton = new QPushButton(QStringLiteral("&Browse..."), GraphPathGroupBox);
    GraphPathMaintain = new QCheckBox(QStringLiteral("M&aintain through session"), GraphPathGroupBox);
    auto* p = new QGridLayout(GraphPathGroupBox);
    p->addWidget(BuddyLabel(QStringLiteral("Op&en/Save:"), GraphOSPathEdit, GraphPathGroupBox), 0, 0);
    p->addWidget(GraphOSPathEdit, 0, 1);
    p->addWidget(BuddyLabel(QStringLiteral("E&xport:"), ExpPathEdit, GraphPathGroupBox), 1, 0);
    p->addWidget(ExpPathEdit, 1, 1);
    p->addWidget(GraphBrowseButton, 2, 0);
    p->addWidget(GraphPathMaintain, 2, 1, Qt::AlignRight);
    qel::ConnectGuardedClick(GraphBrowseButton, this, [this] { GraphBrowseButtonClick(); });

    GFilterReopenCB
        = new QCheckBox(QStringLiteral("Re&move non-existent graphs from reopen list"), GraphSheet);

    auto* g = new QGridLayout(GraphSheet);
    g->addLayout(left, 0, 0);
    g->addLayout(right, 0, 1);
    g->addWidget(GraphPathGroupBox, 1, 0, 1, 2);
    g->addWidget(GFilterReopenCB, 2, 0, 1, 2);
    g->setRowStretch(3, 1);
}

// Ties each control to its help number. The two Browse buttons share 52 and the two maintain boxes
// share 53, as they do the same work on their pages. A new control needs its own entry here.
void TQELOptions::SetHelpContexts()
{
    const std::pair<QWidget*, int> contexts[] = { { OKButton, 3000 }, { CancelButton, 3002 },
        { HelpButton, 3004 }, { SaveCheckBox, 40 }, { StartData, 30 }, { StartGraphs, 32 }, { NZDate, 33 },
        { USADate, 34 }, { Hour12, 35 }, { Hour24, 36 }, { EBeep, 37 }, { WBeep, 38 }, { IBeep, 39 },
        { DataStartLast, 42 }, { DataStartNewData, 43 }, { DataStartNewSD, 44 }, { DataStartNewReg, 45 },
        { DataStartNone, 46 }, { DataToolBar, 47 }, { DataHints, 48 }, { FReopenSpinEdit, 49 },
        { DataOSPathEdit, 50 }, { ImpExpPathEdit, 51 }, { DataBrowseButton, 52 }, { GraphBrowseButton, 52 },
        { DataPathMaintain, 53 }, { GraphPathMaintain, 53 }, { DFilterReopenCB, 54 },
        { DataStyleComboBox, 65 }, { RegRefLineCB, 66 }, { VarDataCB, 67 }, { VarCICB, 68 }, { SDDataCB, 69 },
        { SDCICB, 70 }, { CVDataCB, 71 }, { CVCICB, 72 }, { GraphStartLast, 74 }, { GraphStartNone, 75 },
        { GDataStyleComboBox, 76 }, { DataStyleButton, 77 }, { GraphToolBar, 78 }, { GraphHints, 79 },
        { GReopenSpinEdit, 80 }, { GraphOSPathEdit, 81 }, { ExpPathEdit, 82 }, { GFilterReopenCB, 83 } };
    for (const auto& [control, number] : contexts)
        qel::SetHelpContext(control, number);
    qel::InstallContextHelp(this, 21);
}

// Fills the controls from the globals and returns to the first page. It can be run again on the
// same dialog, since it sets each control afresh and clears the graph style list before refilling
// it.
void TQELOptions::LoadOptions()
{
    qel::FailurePoint("options dialog");
    OptionsPageControl->setCurrentWidget(GlobalSheet);
    (StartMode == QLatin1Char('D') ? StartData : StartGraphs)->setChecked(true);
    (DateStyle == QLatin1String("NZ") ? NZDate : USADate)->setChecked(true);
    (ClockHours == 12 ? Hour12 : Hour24)->setChecked(true);
    EBeep->setChecked(BeepOnError);
    WBeep->setChecked(BeepOnWarning);
    IBeep->setChecked(BeepOnInformation);

    // "None" is the starting choice, so a stored code other than L, D, S or R selects it without
    // an error.
    QRadioButton* start = DataStartNone;
    if (DataStartFile == QLatin1String("L"))
        start = DataStartLast;
    else if (DataStartFile == QLatin1String("D"))
        start = DataStartNewData;
    else if (DataStartFile == QLatin1String("S"))
        start = DataStartNewSD;
    else if (DataStartFile == QLatin1String("R"))
        start = DataStartNewReg;
    start->setChecked(true);
    DataToolBar->setChecked(ShowDataToolBar);
    DataHints->setChecked(ShowDataHints);
    FReopenSpinEdit->SetValue(DataReopenCount);
    // The edits show the folder that would really be used: a stored one that does not serve is
    // replaced by the default for its kind before it is displayed.
    DataOSPathEdit->setText(ChooseDataFolder(qel::UserFilesPath(), DataFolder, QLatin1Char('D')));
    ImpExpPathEdit->setText(ChooseDataFolder(qel::UserFilesPath(), ImpExpFolder, QLatin1Char('D')));
    DataPathMaintain->setChecked(MaintainDataFolder);
    DFilterReopenCB->setChecked(FilterDataReopen);

    // The clamp keeps a stored style outside the list from selecting no row: 0 becomes style 1 at
    // index 0, and 20 becomes style 14 at index 13.
    DataStyleComboBox->setCurrentIndex(std::clamp(DataStyle, 1, 14) - 1);
    RegRefLineCB->setChecked(RegRefLine);
    VarDataCB->setChecked(DefVarData);
    VarCICB->setChecked(DefVarCI);
    SDDataCB->setChecked(DefSDData);
    SDCICB->setChecked(DefSDCI);
    CVDataCB->setChecked(DefCVData);
    CVCICB->setChecked(DefCVCI);

    (GraphStartFile == QLatin1Char('L') ? GraphStartLast : GraphStartNone)->setChecked(true);
    GDataStyleComboBox->clear();
    // GraphDataStyles is used from index 1, so style i sits in row i - 1. StoreOptions reads it
    // back with the same shift.
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        GDataStyleComboBox->addItem(QString::number(GraphDataStyles[i]));
    GDataStyleComboBox->setCurrentIndex(0);
    GraphToolBar->setChecked(ShowGraphToolBar);
    GraphHints->setChecked(ShowGraphHints);
    GReopenSpinEdit->SetValue(GraphReopenCount);
    GraphOSPathEdit->setText(ChooseDataFolder(qel::UserFilesPath(), GraphFolder, QLatin1Char('G')));
    ExpPathEdit->setText(ChooseDataFolder(qel::UserFilesPath(), GraphExpFolder, QLatin1Char('G')));
    GraphPathMaintain->setChecked(MaintainGraphFolder);
    GFilterReopenCB->setChecked(FilterGraphReopen);

    SaveCheckBox->setChecked(true);
    // Browse stays off until a folder edit gets the focus, because with a tag of 0 there is no
    // edit chosen to receive the folder.
    DataBrowseButton->setEnabled(false);
    GraphBrowseButton->setEnabled(false);
    DataBrowseTag = 0;
    GraphBrowseTag = 0;
}

// Copies the controls to the globals and returns whether the graph tool bar setting changed, so
// the caller can act on it. It is const because it alters nothing in the dialog, though it does
// change the program's settings. It does not look at SaveCheckBox.
bool TQELOptions::StoreOptions() const
{
    StartMode = StartData->isChecked() ? QLatin1Char('D') : QLatin1Char('G');
    DateStyle = NZDate->isChecked() ? QStringLiteral("NZ") : QStringLiteral("USA");
    ClockHours = Hour12->isChecked() ? 12 : 24;
    BeepOnError = EBeep->isChecked();
    BeepOnWarning = WBeep->isChecked();
    BeepOnInformation = IBeep->isChecked();

    if (DataStartLast->isChecked())
        DataStartFile = QStringLiteral("L");
    else if (DataStartNewData->isChecked())
        DataStartFile = QStringLiteral("D");
    else if (DataStartNewSD->isChecked())
        DataStartFile = QStringLiteral("S");
    else if (DataStartNewReg->isChecked())
        DataStartFile = QStringLiteral("R");
    else
        DataStartFile = QStringLiteral("N");
    ShowDataToolBar = DataToolBar->isChecked();
    ShowDataHints = DataHints->isChecked();
    // The count is limited to the edit's own range before it is stored, so a value outside 1 to 10
    // does not reach the settings.
    DataReopenCount = FReopenSpinEdit->ClampValue(FReopenSpinEdit->GetValue());
    // Here the promise of the warning in FormCloseQuery is kept: a folder the user left invalid is
    // replaced by the program default.
    DataFolder = ChosenFolder(DataOSPathEdit->text(), QLatin1Char('D'));
    ImpExpFolder = ChosenFolder(ImpExpPathEdit->text(), QLatin1Char('D'));
    MaintainDataFolder = DataPathMaintain->isChecked();
    FilterDataReopen = DFilterReopenCB->isChecked();

    DataStyle = DataStyleComboBox->currentIndex() + 1;
    RegRefLine = RegRefLineCB->isChecked();
    DefVarData = VarDataCB->isChecked();
    DefVarCI = VarCICB->isChecked();
    DefSDData = SDDataCB->isChecked();
    DefSDCI = SDCICB->isChecked();
    DefCVData = CVDataCB->isChecked();
    DefCVCI = CVCICB->isChecked();

    GraphStartFile = GraphStartLast->isChecked() ? QLatin1Char('L') : QLatin1Char('N');
    // The second condition covers a list with too few rows. If LoadOptions has not run, the list
    // is empty and the stored styles remain as they were.
    for (int i = 1; i <= qel::MaxGraphFunctions && i <= GDataStyleComboBox->count(); ++i)
        GraphDataStyles[i] = GDataStyleComboBox->itemText(i - 1).toInt();
    // The comparison must come before the next line, which overwrites the old setting.
    const bool toolBarChanged = ShowGraphToolBar != GraphToolBar->isChecked();
    ShowGraphToolBar = GraphToolBar->isChecked();
    ShowGraphHints = GraphHints->isChecked();
    GraphReopenCount = GReopenSpinEdit->ClampValue(GReopenSpinEdit->GetValue());
    GraphFolder = ChosenFolder(GraphOSPathEdit->text(), QLatin1Char('G'));
    GraphExpFolder = ChosenFolder(ExpPathEdit->text(), QLatin1Char('G'));
    MaintainGraphFolder = GraphPathMaintain->isChecked();
    FilterGraphReopen = GFilterReopenCB->isChecked();
    return toolBarChanged;
}

// Replaces the folder question for the whole program and hands back the former function, so the
// caller can restore it later. BrowseFor calls the function without testing it, so it must be
// callable.
TQELOptions::FolderChooser TQELOptions::SetFolderChooser(FolderChooser Chooser)
{
    FolderChooser previous = CurrentFolderChooser();
    CurrentFolderChooser() = std::move(Chooser);
    return previous;
}

// Empty text is refused explicitly. A relative path is tested against the current working
// directory, as QFileInfo does.
bool TQELOptions::ValidFolderText(const QString& Text)
{
    return !Text.isEmpty() && qel::IsStorableText(Text) && QFileInfo(Text).isDir();
}

// Keeps each Browse button and its tag in step with the focus. A null Now (the focus left the
// program) or a widget outside the dialog changes nothing, so the tag survives while the folder
// chooser is open.
void TQELOptions::FocusChanged(QWidget*, QWidget* Now)
{
    if (!Now || !isAncestorOf(Now))
        return;
    auto follow = [Now](QGroupBox* group, QPushButton* browse, int& tag, QLineEdit* openEdit,
                      QLineEdit* otherEdit, QCheckBox* maintain) {
        // Clicking Browse moves the focus to the button itself. Returning here keeps the tag of
        // the edit used before: from ImpExpPathEdit the tag is 2, it stays 2 through the click,
        // and BrowseFor fills that edit.
        if (Now == browse)
            return;
        if (Now == openEdit)
            tag = 1;
        else if (Now == otherEdit)
            tag = 2;
        else
            tag = 0;
        // Browse is enabled when the focus is inside the group but not on the maintain box, which
        // names no folder.
        browse->setEnabled(group->isAncestorOf(Now) && Now != maintain);
    };
    // Both groups are updated at each change, so entering one page's edits sets the other page's
    // tag to 0 and disables its Browse button.
    follow(
        DataPathGroupBox, DataBrowseButton, DataBrowseTag, DataOSPathEdit, ImpExpPathEdit, DataPathMaintain);
    follow(GraphPathGroupBox, GraphBrowseButton, GraphBrowseTag, GraphOSPathEdit, ExpPathEdit,
        GraphPathMaintain);
}

// Asks for a folder and puts it in the edit that Tag stands for: 1 is the Open/Save edit, any
// other value the second one.
void TQELOptions::BrowseFor(QPushButton*, int Tag, QLineEdit* OpenEdit, QLineEdit* OtherEdit,
    const QString& OpenCaption, const QString& OtherCaption)
{
    QLineEdit* edit = Tag == 1 ? OpenEdit : OtherEdit;
    const QString folder = CurrentFolderChooser()(this, Tag == 1 ? OpenCaption : OtherCaption);
    // An empty answer means the user cancelled, and the edit keeps its text.
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
    // Returning the focus to the edit runs FocusChanged again, which sets the tag anew and leaves
    // Browse ready for another try.
    edit->setFocus();
    edit->setCursorPosition(int(edit->text().size()));
}

void TQELOptions::DataBrowseButtonClick()
{
    BrowseFor(DataBrowseButton, DataBrowseTag, DataOSPathEdit, ImpExpPathEdit,
        QStringLiteral("Select default directory for Opening/Closing files"),
        QStringLiteral("Select default directory for Importing/Exporting data"));
}

void TQELOptions::GraphBrowseButtonClick()
{
    BrowseFor(GraphBrowseButton, GraphBrowseTag, GraphOSPathEdit, ExpPathEdit,
        QStringLiteral("Select default directory for Opening/Closing graphs"),
        QStringLiteral("Select default directory for Exporting graphs"));
}

// The graph style list itself is passed on, and StoreOptions later reads the styles from the texts
// of its rows. The globals stay unchanged until then.
void TQELOptions::DataStyleButtonClick()
{
    ConfigureDataStyles(
        this, GDataStyleComboBox, QStringLiteral(" Select data styles"), 0, qel::MaxGraphFunctions);
}

// Opens the topic of the page in front: the third tab, index 2, gives 23. The clamp guards the
// array index, since a tab widget without a current page reports -1.
void TQELOptions::HelpButtonClick()
{
    static const int topics[] = { 21, 22, 23, 24 };
    const int page = std::clamp(OptionsPageControl->currentIndex(), 0, 3);
    qel::ShowHelpTopic(topics[page], this);
}

// Returns whether the dialog may close. The first invalid folder in the order of the edits
// decides: OK accepts the defaults that StoreOptions will substitute, and any other answer brings
// the user back to that edit.
bool TQELOptions::FormCloseQuery()
{
    QLineEdit* const edits[] = { DataOSPathEdit, ImpExpPathEdit, GraphOSPathEdit, ExpPathEdit };
    QLineEdit* invalid = nullptr;
    for (QLineEdit* edit : edits) {
        if (!ValidFolderText(edit->text())) {
            invalid = edit;
            break;
        }
    }
    if (!invalid)
        return true;
    const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation, InvalidFoldersText,
        QMessageBox::Ok | QMessageBox::Cancel, this, BeepOnWarning);
    if (answer == QMessageBox::Ok)
        return true;
    // The page holding the edit is brought to the front first, so the edit is visible when it gets
    // the focus.
    OptionsPageControl->setCurrentWidget(
        invalid == DataOSPathEdit || invalid == ImpExpPathEdit ? DataSheet : GraphSheet);
    invalid->setFocus();
    invalid->setCursorPosition(int(invalid->text().size()));
    return false;
}

// Accepting and rejecting both end here. The folders are checked for an accepted result alone, so
// Cancel and Escape close the dialog whatever the edits contain. Returning without calling
// QDialog::done keeps it open.
void TQELOptions::done(int Result)
{
    if (Result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(Result);
}

// Handles the keys that close the dialog from within a spin edit and returns true for those, which
// stops them from reaching the edit.
bool TQELOptions::SpinEditKeyDown(TQELSpinEdit* Edit, QKeyEvent* Event)
{
    const int key = Event->key();
    const bool alt = Event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (alt && key == Qt::Key_O)) {
        // The value is set again from what the edit now holds before OK is clicked, because the
        // click can close the dialog at once.
        Edit->SetValue(Edit->GetValue());
        OKButton->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        CancelButton->click();
        return true;
    }
    return false;
}

// Intercepts key presses of the two reopen counts. The casts hold because the watched object has
// just been compared with those spin edits and the event type with KeyPress.
bool TQELOptions::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        if (Watched == FReopenSpinEdit || Watched == GReopenSpinEdit)
            return SpinEditKeyDown(static_cast<TQELSpinEdit*>(Watched), static_cast<QKeyEvent*>(Event));
    }
    return QDialog::eventFilter(Watched, Event);
}

// Centres the dialog again when the width of its screen differs from the one last seen, whether
// the resolution changed or the dialog moved to another screen.
void TQELOptions::paintEvent(QPaintEvent* Event)
{
    if (QScreen* s = screen(); s && s->geometry().width() != m_screenWidth) {
        // The new width is recorded before the move, so a repaint caused by moving does not centre
        // the dialog again and the user can still drag it.
        m_screenWidth = s->geometry().width();
        // On a 1920 by 1080 screen at the origin, a 600 by 400 dialog goes to (959 - 299, 539 -
        // 199) = (660, 340).
        move(s->geometry().center() - rect().center());
    }
    QDialog::paintEvent(Event);
}
