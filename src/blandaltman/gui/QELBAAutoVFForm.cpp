// The Bland-Altman auto-estimation dialog: the two runs, the candidate rows and the choice.
#include "blandaltman/gui/QELBAAutoVFForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QPointer>

#include "analysis/gui/QELAutoDiagnosticsForm.h"
#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BAAutoVFData.h"
#include "blandaltman/BANormalising.h"
#include "blandaltman/BAState.h"
#include "blandaltman/gui/QELBAEstAbortForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "estimation/EstimationData.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "summaries/gui/SummaryWindowParts.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

QPointer<TQELBAAutoVF> QELBAAutoVF;
// Set only while DiagButtonClick runs its window; CheckFormSize tests it before passing on a
// screen change.
QPointer<TQELAutoDiagnostics> QELBADiagnostics;
QStringList DiagnosticLines;

std::function<void(const QString&, int, int)> TQELBAAutoVF::SetupProgressBar;
std::function<void(int)> TQELBAAutoVF::CheckProgressBar;
std::function<void(int, int)> TQELBAAutoVF::FinaliseProgressBar;
std::function<void(TQELBAAutoVF&)> TQELBAAutoVF::Configure;

namespace {

const QString HeaderText = QStringLiteral(
    "Estimate a relationship between variances of pair differences and their mean values by evaluating "
    "the available variance functions.  The Breusch-Pagan statistic is distributed approximately as "
    "Chi-square with 1 degree-of-freedom and provides an objective measure of which function provides "
    "best normalisation.  However, you are free to select any function.");

const QString MemoryText = QStringLiteral("Memory problem during data organisation.  Try freeing up some "
                                          "memory by closing other applications.");

// Row geometry inside a group box.
constexpr int RowStep = 26, CaptionLeft = 12, CaptionWidth = 340, PanelLeft = 380, PanelWidth = 320;
constexpr int DialogWidth = 740, DialogHeight = 666;

void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

} // namespace

// Read afresh from the application palette; SetPanel compares against it to tell a neutral row
// from a coloured one.
QColor TQELBAAutoVF::FaceColour()
{
    return QApplication::palette().color(QPalette::Button);
}

// Builds the window in its first-use state; SetUp must follow to fit it to the number of pairs,
// the shift and any stored session. Entries 1 to 6 belong to the raw box and 7 to 12 to the
// grouped box, and the row arrays and BlandAltmanAutoVF use these numbers. Grid may be null: data
// preparation then fails and the preview does nothing.
TQELBAAutoVF::TQELBAAutoVF(const TQELDataGrid* Grid, QWidget* Parent)
    : QDialog(Parent)
    , m_grid(Grid)
{
    setWindowTitle(QStringLiteral("Auto-estimate a normalising variance function"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setFixedSize(DialogWidth, DialogHeight);
    QELBAEstAbort = nullptr;
    QELBADiagnostics = nullptr;

    HeaderLabel = new QLabel(HeaderText, this);
    HeaderLabel->setWordWrap(true);
    HeaderLabel->setGeometry(12, 8, DialogWidth - 24, 72);
    SetColour(HeaderLabel, QPalette::WindowText, Qt::blue);

    RawGroupBox = new QGroupBox(QStringLiteral(" Data:  Pairs analysed as duplicates "), this);
    RawGroupBox->setGeometry(8, 86, DialogWidth - 16, 254);
    CommenceButton1 = new QPushButton(QStringLiteral("Co&mmence"), RawGroupBox);
    CommenceButton1->setGeometry(12, 24, 110, 28);
    BPHeadingLabel1 = new QLabel(QStringLiteral("Breusch-Pagan Statistic"), RawGroupBox);
    BPHeadingLabel1->setGeometry(PanelLeft, 30, PanelWidth, 20);
    // Six rows from 60 in steps of 26 end at 60 + 5 * 26 + 22 = 212, just above the shift line at
    // 222.
    BuildRows(RawGroupBox, 1, 60);
    ShiftLabel = new QLabel(QStringLiteral("Data Shift Factor:"), RawGroupBox);
    ShiftLabel->setGeometry(CaptionLeft, 222, 130, 24);
    ShiftEdit = new QLineEdit(QStringLiteral("0"), RawGroupBox);
    ShiftEdit->setReadOnly(true);
    ShiftEdit->setMaxLength(16);
    ShiftEdit->setGeometry(CaptionLeft + 134, 222, 140, 24);
    ShiftLabel->setBuddy(ShiftEdit);

    GroupedGroupBox = new QGroupBox(QStringLiteral(" Data:  Pairs sorted into groups "), this);
    GroupedGroupBox->setGeometry(8, 346, DialogWidth - 16, 226);
    GroupsLabel = new QLabel(QStringLiteral("No. &Groups:"), GroupedGroupBox);
    GroupsLabel->setGeometry(CaptionLeft, 26, 80, 24);
    GroupsSpinEdit = new QSpinBox(GroupedGroupBox);
    GroupsSpinEdit->setRange(5, 10);
    GroupsSpinEdit->setValue(5);
    GroupsSpinEdit->setGeometry(CaptionLeft + 82, 24, 52, 28);
    // With the inner edit read-only the number moves only in steps and cannot be typed.
    if (auto* edit = GroupsSpinEdit->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    GroupsSpinEdit->installEventFilter(this);
    GroupsLabel->setBuddy(GroupsSpinEdit);
    CommenceButton2 = new QPushButton(QStringLiteral("Comme&nce"), GroupedGroupBox);
    CommenceButton2->setGeometry(CaptionLeft + 150, 24, 110, 28);
    BPHeadingLabel2 = new QLabel(QStringLiteral("Breusch-Pagan Statistic"), GroupedGroupBox);
    BPHeadingLabel2->setGeometry(PanelLeft, 30, PanelWidth, 20);
    BuildRows(GroupedGroupBox, 7, 60);
    for (QLabel* h : { BPHeadingLabel1, BPHeadingLabel2 }) {
        h->setAlignment(Qt::AlignCenter);
        SetColour(h, QPalette::WindowText, Qt::blue);
    }

    const int by = 580;
    PreviewButton = new QPushButton(QStringLiteral("&View/Preview"), this);
    PreviewButton->setGeometry(16, by, 110, 28);
    SelectLabel = new QLabel(QStringLiteral("&Select Function:"), this);
    SelectLabel->setGeometry(140, by, 106, 28);
    SelectComboBox = new QComboBox(this);
    SelectComboBox->setMaxVisibleItems(12);
    SelectComboBox->setGeometry(248, by, 330, 28);
    SelectLabel->setBuddy(SelectComboBox);
    DiagButton = new QPushButton(QStringLiteral("&Diagnostics"), this);
    DiagButton->setGeometry(DialogWidth - 136, by, 120, 28);

    LowerPanel = new QFrame(this);
    LowerPanel->setGeometry(0, DialogHeight - 48, DialogWidth, 48);
    OKButton = new QPushButton(QStringLiteral("&OK"), LowerPanel);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), LowerPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), LowerPanel);
    OKButton->setGeometry(DialogWidth - 376, 10, 110, 30);
    CancelButton->setGeometry(DialogWidth - 256, 10, 110, 30);
    HelpButton->setGeometry(DialogWidth - 136, 10, 110, 30);
    // Nothing can be previewed, chosen or accepted until a result arrives or SetUp restores one.
    for (QWidget* w :
        std::initializer_list<QWidget*> { PreviewButton, SelectLabel, SelectComboBox, DiagButton, OKButton })
        w->setEnabled(false);
    // Without this, Enter in a dialog field would press one of the buttons, since push buttons in
    // a QDialog are auto-default.
    for (QPushButton* b :
        { CommenceButton1, CommenceButton2, PreviewButton, DiagButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);

    connect(CommenceButton1, &QPushButton::clicked, this, [this] { CommenceButton1Click(); });
    connect(CommenceButton2, &QPushButton::clicked, this, [this] { CommenceButton2Click(); });
    // Connected after the spin box got its first value, so building the dialog does not run the
    // handler.
    connect(GroupsSpinEdit, &QSpinBox::valueChanged, this, [this] { GroupsSpinEditChange(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(DiagButton, &QPushButton::clicked, this, [this] { DiagButtonClick(); });
    // Both endings go through the overridden done, where FormCloseQuery can keep the dialog open.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4960, this); });

    // Starting values for CheckFormSize, which reacts only to a difference from them; the screen
    // call is made for what it records in m_screen.
    m_decimal = qel::DecimalSeparator();
    qel::PrimaryScreenChanged(m_screen);
    // Kept so that FormCloseQuery can put the number of sets back, whichever way the dialog ends.
    BlandAltmanAutoVF.StoreNSets = EstimationSets.NSets;
    const std::pair<QWidget*, int> contexts[]
        = { { CommenceButton1, 4963 }, { ShiftEdit, 4962 }, { GroupsSpinEdit, 4964 },
              { CommenceButton2, 4966 }, { PreviewButton, 4974 }, { SelectComboBox, 4976 },
              { DiagButton, 4972 }, { CancelButton, 4980 }, { HelpButton, 4890 }, { OKButton, 4978 } };
    for (const auto& [control, number] : contexts)
        qel::SetHelpContext(control, number);
    qel::InstallContextHelp(this, 4960);
    FormCentre();
    CommenceButton1->setFocus();
}

TQELBAAutoVF::~TQELBAAutoVF()
{
    if (QELBAAutoVF == this)
        QELBAAutoVF = nullptr;
}

void TQELBAAutoVF::BuildRows(QGroupBox* Box, int First, int Top)
{
    for (int e = First; e < First + 6; ++e) {
        const int y = Top + (e - First) * RowStep;
        const auto i = std::size_t(e);
        // A default state gives the plain caption; a finished entry gets its caption from the
        // results later.
        VFLabel[i] = new QLabel(qel::BARowCaption(TBlandAltmanAutoVF {}, e), Box);
        VFLabel[i]->setGeometry(CaptionLeft, y, CaptionWidth, 22);
        QFrame* panel = new QFrame(Box);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(PanelLeft, y, PanelWidth, 22);
        // Without it the panel would not paint the Window colour that SetPanel gives it.
        panel->setAutoFillBackground(true);
        ResPanel[i] = panel;
        BPLabelA[i] = new QLabel(panel);
        BPLabelA[i]->setGeometry(4, 1, 140, 20);
        BPLabelA[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BPLabelB[i] = new QLabel(panel);
        BPLabelB[i]->setGeometry(150, 1, PanelWidth - 156, 20);
        BPLabelB[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SetPanel(e, FaceColour());
    }
}

// The panel colour also serves as the row's state: CheckFormSize finds the succeeded rows by their
// green.
void TQELBAAutoVF::SetPanel(int e, const QColor& Colour)
{
    SetColour(ResPanel[std::size_t(e)], QPalette::Window, Colour);
    // Black text on red or green stays readable under a dark theme, whose own text colour would be
    // light.
    const QColor text = Colour == FaceColour() ? palette().color(QPalette::WindowText) : QColor(Qt::black);
    SetColour(BPLabelA[std::size_t(e)], QPalette::WindowText, text);
    SetColour(BPLabelB[std::size_t(e)], QPalette::WindowText, text);
}

void TQELBAAutoVF::ClearRow(int e)
{
    SetPanel(e, FaceColour());
    BPLabelA[std::size_t(e)]->clear();
    BPLabelB[std::size_t(e)]->clear();
}

void TQELBAAutoVF::ShowTexts(int e)
{
    const qel::BAStatisticTexts t = qel::BAEntryTexts(BlandAltmanAutoVF, e, qel::DecimalSeparator());
    BPLabelA[std::size_t(e)]->setText(t.Statistic);
    BPLabelB[std::size_t(e)]->setText(t.P);
}

// First fits the controls to this data set, then, if a session was stored, restores the look that
// FormCloseQuery saved. Call it once after construction, since it disables controls here that it
// does not enable again.
void TQELBAAutoVF::SetUp(int Pairs, double Shift)
{
    const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    m_shift = Shift;
    // A changed maximum or value would otherwise run GroupsSpinEditChange, which sets
    // CommenceButton2 and would undo the state restored from C2B.
    const QSignalBlocker block(GroupsSpinEdit);
    const int most = qel::BAAutoVFGroupMaximum(Pairs);
    GroupsSpinEdit->setValue(5);
    // A maximum of 0 means that no grouping is offered for this number of pairs, so the grouped
    // half is switched off.
    if (most == 0) {
        for (QWidget* w :
            std::initializer_list<QWidget*> { GroupsLabel, GroupsSpinEdit, CommenceButton2, BPHeadingLabel2 })
            w->setEnabled(false);
        for (int e = 7; e <= 12; ++e)
            VFLabel[std::size_t(e)]->setEnabled(false);
    } else {
        GroupsSpinEdit->setMaximum(most);
    }
    // A positive shift rules out entries 2 and 8, the second row of each box.
    if (Shift > 0) {
        VFLabel[2]->setEnabled(false);
        VFLabel[8]->setEnabled(false);
        ShiftEdit->setText(qel::FormatGeneral(Shift, 10).trimmed());
    } else {
        ShiftLabel->setEnabled(false);
    }
    if (!A.UVStored)
        return;
    CommenceButton1->setEnabled(A.C1B);
    CommenceButton2->setEnabled(A.C2B);
    DiagButton->setEnabled(A.DiagB);
    PreviewButton->setEnabled(A.PrevB);
    OKButton->setEnabled(A.OKB);
    SelectLabel->setEnabled(A.SelC);
    SelectComboBox->setEnabled(A.SelC);
    if (A.SelC) {
        // The list must be filled before the index is set, or the index would refer to no item.
        SelectComboBox->clear();
        SelectComboBox->addItems(A.SelItems.split(QChar(0x7F), Qt::SkipEmptyParts));
        SelectComboBox->setCurrentIndex(A.SelI);
    }
    GroupsSpinEdit->setValue(std::max(A.GroupNum, 5));
    for (int e = 1; e <= 12; ++e) {
        switch (qel::BARestoredRowLook(A, e)) {
        case qel::BARowLook::Waiting:
            ClearRow(e);
            break;
        case qel::BARowLook::Suppressed:
            VFLabel[std::size_t(e)]->setEnabled(false);
            ClearRow(e);
            break;
        case qel::BARowLook::Failed:
            // No texts are set, so a failed row shows red with empty labels.
            SetPanel(e, TQELAutoVF::RedColour());
            break;
        case qel::BARowLook::Succeeded:
            SetPanel(e, TQELAutoVF::GreenColour());
            ShowTexts(e);
            VFLabel[std::size_t(e)]->setText(qel::BARowCaption(A, e));
            break;
        }
    }
    // A disabled button cannot hold the focus, so the list takes it.
    if (!CommenceButton1->isEnabled() && SelectComboBox->isEnabled())
        SelectComboBox->setFocus();
}

void TQELBAAutoVF::FormCentre()
{
    qel::CentreOnScreen(this);
}

void TQELBAAutoVF::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormCentre();
}

// Collects the pairs for the run. On failure it has already enabled the dialog again and told the
// user, so callers just return.
bool TQELBAAutoVF::Prepare()
{
    if (SetupProgressBar)
        SetupProgressBar(QStringLiteral("Organising data"), 100, 4);
    qel::ExtractionProgress progress;
    if (CheckProgressBar)
        progress = CheckProgressBar;
    const bool ok = m_grid && GetQELBAAutoVFData(*m_grid, progress);
    if (FinaliseProgressBar)
        FinaliseProgressBar(24, 100);
    if (!ok) {
        ReEnable();
        qel::ShowMessage(qel::MessageIcon::Error, MemoryText, QMessageBox::Ok, this, BeepOnError);
    }
    return ok;
}

// Runs the candidates in a modal window that reports each one through ShowResult. The caller has
// prepared the data, set Grouped and disabled the dialog, and calls ReEnable afterwards, because
// the dialog is disabled again on return.
void TQELBAAutoVF::RunCandidates()
{
    QDir::setCurrent(ProgramFolder);
    // Cleared before each run so that an earlier abort does not carry over.
    AbortFlag.store(0);
    FormCentre();
    {
        TQELBAEstAbort run(
            this, [this](int k) { ShowResult(k); }, [this] { EnableDiagButton(); });
        QELBAEstAbort = &run;
        // Clicks queued during preparation are delivered while the dialog is still disabled and
        // are dropped; after setEnabled they would press buttons.
        QApplication::processEvents();
        setEnabled(true);
        run.exec();
        setEnabled(false);
        repaint();
        // The run window is about to be destroyed, and RethrowFailure may leave the block by an
        // exception, so the pointer goes first.
        QELBAEstAbort = nullptr;
        // A run ended by a failure goes on to the Commence command's guard, reported once there.
        run.RethrowFailure();
    }
}

void TQELBAAutoVF::ReEnable()
{
    QApplication::processEvents();
    setEnabled(true);
    // Approved of the last raw entry decides whether another raw run is offered.
    CommenceButton1->setEnabled(BlandAltmanAutoVF.Approved[6]);
    if (!CommenceButton1->isEnabled() && SelectComboBox->isEnabled())
        SelectComboBox->setFocus();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TQELBAAutoVF::CommenceButton1Click()
{
    qel::GuardCommand(
        this, QStringLiteral("Commence"),
        [this] {
            setEnabled(false);
            // Grouped is read during the run by ShowResult to find the entry of a result, so it is
            // set before anything starts.
            BlandAltmanAutoVF.Grouped = false;
            if (!Prepare())
                return;
            RunCandidates();
            ReEnable();
        },
        [this] { ReEnable(); });
}

void TQELBAAutoVF::CommenceButton2Click()
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    // ReEnable looks after CommenceButton1 alone, so the grouped button is set here, on success
    // and on failure alike.
    const auto settle = [this, &A] {
        ReEnable();
        CommenceButton2->setEnabled(A.Approved[12]);
        if (!CommenceButton2->isEnabled() && SelectComboBox->isEnabled())
            SelectComboBox->setFocus();
    };
    qel::GuardCommand(
        this, QStringLiteral("Commence"),
        [&] {
            setEnabled(false);
            A.Grouped = true;
            // A new number of groups makes the grouped results stale, so they are cleared; the
            // same number keeps them. Grouped must already be true, or ClearBP would return
            // without doing anything.
            if (GroupsSpinEdit->value() != A.GroupNum) {
                A.GroupNum = GroupsSpinEdit->value();
                ClearBP();
                ClearSelect();
                // With the grouped diagnostics gone, the button stays on only for those of the raw
                // run.
                DiagButton->setEnabled(A.RawDiagnostic);
            }
            if (!Prepare())
                return;
            IterCount.store(0);
            RunCandidates();
            settle();
        },
        settle);
}

// Puts entries 7 to 12 and slot 14 back to their state before a run, leaving the raw entries as
// they are. Entry 8 stays disabled under a positive shift, as in SetUp.
void TQELBAAutoVF::ClearBP()
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    if (!A.Grouped)
        return;
    for (int e = 7; e <= 12; ++e) {
        A.Approved[e] = true;
        // Zeroed before BARowCaption reads the state, so that the row gets its plain caption back.
        A.VFModel[e] = A.VFDiagnostic[e] = 0;
        VFLabel[std::size_t(e)]->setEnabled(e != 8 || !(m_shift > 0));
        VFLabel[std::size_t(e)]->setText(qel::BARowCaption(A, e));
        ClearRow(e);
    }
    A.VFModel[14] = A.VFDiagnostic[14] = 0;
}

void TQELBAAutoVF::ClearSelect()
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    // Removes items from the end while they belong to entries above 6; this relies on the grouped
    // items standing after the raw ones.
    while (SelectComboBox->count() > 0
        && qel::BACandidateOfItem(SelectComboBox->itemText(SelectComboBox->count() - 1)) > 6)
        SelectComboBox->removeItem(SelectComboBox->count() - 1);
    // 1e200 stands for no statistic and must be in place before the best function is sought again
    // among the remaining items.
    for (int e = 7; e <= 12; ++e)
        A.BPValue[e] = 1e200;
    A.BPValue[14] = 1e200;
    PreselectBestFunction();
    UpdateListButtons();
}

// Diagnostics is left out, since it depends on diagnostics being stored and not on the list.
void TQELBAAutoVF::UpdateListButtons()
{
    const bool items = SelectComboBox->count() > 0;
    for (QWidget* w :
        std::initializer_list<QWidget*> { SelectLabel, SelectComboBox, PreviewButton, OKButton })
        w->setEnabled(items);
}

// After a finished run with 5 groups, 6 switches the button on and going back to 5 switches it
// off; while Approved[12] holds, it stays on for any number.
void TQELBAAutoVF::GroupsSpinEditChange()
{
    const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    CommenceButton2->setEnabled(!(GroupsSpinEdit->value() == A.GroupNum && !A.Approved[12]));
}

bool TQELBAAutoVF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == GroupsSpinEdit && qel::EditClosingKey(Event, CancelButton))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

void TQELBAAutoVF::ShowResult(int k)
{
    // Runs on the main thread while the worker waits for it: a failure is reported over this
    // dialog and the run goes on with the next candidate.
    qel::GuardCommand(this, windowTitle(), [&] {
        qel::FailurePoint("Bland-Altman result");
        TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
        // ApplyBAResult records result k in the shared state and returns what to show; the rest of
        // the method only carries that to the widgets.
        const qel::BAResultDisplay d = qel::ApplyBAResult(A, k, A.Grouped, qel::DecimalSeparator());
        const int e = d.Entry;
        SetPanel(e, d.Succeeded ? TQELAutoVF::GreenColour() : TQELAutoVF::RedColour());
        VFLabel[std::size_t(e)]->setText(d.Caption);
        if (d.EnableDiagnostics)
            DiagButton->setEnabled(true);
        if (d.Listed) {
            // A negative position appends; others are capped at the item count.
            if (d.ItemPosition < 0)
                SelectComboBox->addItem(d.ItemText);
            else
                SelectComboBox->insertItem(std::min(d.ItemPosition, SelectComboBox->count()), d.ItemText);
            PreselectBestFunction();
        }
        UpdateListButtons();
        if (d.ShowTexts) {
            BPLabelA[std::size_t(e)]->setText(d.Texts.Statistic);
            BPLabelB[std::size_t(e)]->setText(d.Texts.P);
        }
        // Disables the five rows after e, which fits e = 1 or 7, the first row of a box: 7 gives 8
        // to 12.
        if (d.SuppressRest)
            for (int r = e + 1; r <= e + 5; ++r)
                VFLabel[std::size_t(r)]->setEnabled(false);
        emit ResultShown(k);
    });
}

// An index outside the list leaves the selection as it is.
void TQELBAAutoVF::PreselectBestFunction()
{
    const int i = qel::BABestFunctionIndex(BlandAltmanAutoVF);
    if (i >= 0 && i < SelectComboBox->count())
        SelectComboBox->setCurrentIndex(i);
}

void TQELBAAutoVF::EnableDiagButton()
{
    DiagButton->setEnabled(true);
}

void TQELBAAutoVF::PreviewButtonClick()
{
    const int c = qel::BACandidateOfItem(SelectComboBox->currentText());
    if (c == 0 || !m_grid)
        return;
    setEnabled(false);
    FormCentre();
    qel::GuardCommand(this, windowTitle(), [&] { qel::ShowBAPreview(this, *m_grid, c); });
    // GuardCommand reports a failure and returns, so the dialog is enabled again either way.
    setEnabled(true);
}

void TQELBAAutoVF::MakeDiagList()
{
    DiagnosticLines = qel::MakeBADiagLines(BlandAltmanAutoVF, m_shift);
}

void TQELBAAutoVF::DiagButtonClick()
{
    if (!qel::GuardCommand(this, windowTitle(), [this] { MakeDiagList(); }))
        return;
    setEnabled(false);
    FormCentre();
    {
        TQELAutoDiagnostics window(DiagnosticLines, DiagnosticsLook, this, 4990);
        QELBADiagnostics = &window;
        qel::SetHelpContext(window.DetailsRichEdit, 4992);
        qel::SetHelpContext(window.CloseButton, 3006);
        qel::SetHelpContext(window.HelpButton, 4994);
        QApplication::processEvents();
        setEnabled(true);
        window.exec();
        QELBADiagnostics = nullptr;
    }
    setEnabled(true);
}

// On Cancel only NSets is put back. On OK the look of the controls is saved for the next SetUp and
// the chosen function is passed to BlandAltmanState; false, for no selection or a refused choice,
// keeps the dialog open.
bool TQELBAAutoVF::FormCloseQuery(bool Accepted)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    EstimationSets.NSets = A.StoreNSets;
    if (!Accepted)
        return true;
    A.C1B = CommenceButton1->isEnabled();
    A.C2B = CommenceButton2->isEnabled();
    A.DiagB = DiagButton->isEnabled();
    A.SelC = SelectComboBox->isEnabled();
    if (A.SelC)
        A.SelI = SelectComboBox->currentIndex();
    A.PrevB = PreviewButton->isEnabled();
    A.OKB = OKButton->isEnabled();
    QStringList items;
    if (A.SelC)
        for (int i = 0; i < SelectComboBox->count(); ++i)
            items << SelectComboBox->itemText(i);
    // SetUp splits at the same character, so no item text may contain it.
    A.SelItems = items.join(QChar(0x7F));
    const int c = qel::BACandidateOfItem(SelectComboBox->currentText());
    if (SelectComboBox->currentIndex() < 0 || !qel::ApplyBAAutoVFChoice(A, c, BlandAltmanState))
        return false;
    Tag = 1;
    return true;
}

// Escape and the close button also end here, because QDialog routes reject through done.
void TQELBAAutoVF::done(int Result)
{
    if (!FormCloseQuery(Result == QDialog::Accepted))
        return;
    QDialog::done(Result);
}

// Adapts the open windows to a changed primary screen or decimal sign. Only differences from
// m_screen and m_decimal cause work, so repeated calls cost little.
void TQELBAAutoVF::CheckFormSize()
{
    const bool screenChanged = qel::PrimaryScreenChanged(m_screen);
    if (screenChanged)
        FormCentre();
    const QChar decimal = qel::DecimalSeparator();
    const bool decimalChanged = decimal != m_decimal;
    if (decimalChanged) {
        m_decimal = decimal;
        setUpdatesEnabled(false);
        for (int e = 1; e <= 12; ++e)
            if (ResPanel[std::size_t(e)]->palette().color(QPalette::Window) == TQELAutoVF::GreenColour())
                ShowTexts(e);
        setUpdatesEnabled(true);
    }
    if ((screenChanged || decimalChanged) && QELBAPreview)
        QELBAPreview->CheckFormSize();
    if (screenChanged && QELBADiagnostics) {
        QELBADiagnostics->CheckFormSize();
        QELBADiagnostics->CentreOnScreen();
    }
}
