// The automated data processing window: frame, lower panel, pop-ups and the pointer page.
#include "automation/gui/QELDataBatchForm.h"
#include "platform/ProgramClock.h"

#include "grid/gui/QELSpinEdit.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

// Lets the user choose, create, modify, rename and delete pointers, set a file date limit and
// start a run. An edit begins in StartEdit, which sets PointerComboBoxTag and swaps Close for OK
// and Cancel; PointerOKButtonClick checks and stores the entry, PointerCancelButtonClick puts the
// old one back, and both return through UpdatePointerControls. While Close is hidden, pages cannot
// be changed. CurrentDataPointer and PendingPointer hold the selected pointer and its name, and
// StartButtonClick adds the date limit to the former before accepting the dialog.
bool SuppressPointerDeleteQuery = false;
bool SuppressProtocolDeleteQuery = false;
QPointer<TQELDataBatch> QELDataBatch;

QEL_STATE_RESET(ResetDataBatchState, SuppressPointerDeleteQuery, SuppressProtocolDeleteQuery, QELDataBatch)

namespace {

// Shared by the key filter, which stops these characters as they are typed, and by WithoutInvalid,
// which removes them from text that arrives another way, such as a paste. The full stop is among
// them, so an extension is entered as "TXT" and not ".TXT".
const QString InvalidCharacters = QStringLiteral("\t \"*./:<>?\\^|");

// The entries have to be in upper case, because the check converts only the user's extension
// before comparing.
const QStringList ReservedExtensions
    = { QStringLiteral("KXR"), QStringLiteral("HLP"), QStringLiteral("KXD"), QStringLiteral("KXS"),
          QStringLiteral("KXT"), QStringLiteral("KXG"), QStringLiteral("USR"), QStringLiteral("FTS"),
          QStringLiteral("DPL"), QStringLiteral("DPC"), QStringLiteral("DLL"), QStringLiteral("EXE") };

// Keeps the order of the remaining characters: "a b.c" becomes "abc". Text without an invalid
// character comes back equal, and the change handlers use that to see that there is nothing to do.
QString WithoutInvalid(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text) {
        if (!InvalidCharacters.contains(c))
            cleaned += c;
    }
    return cleaned;
}

// For the pointer page's three edits the tab stop is also the mark of being open for editing:
// PointerCanExit reads it to decide whether the focus may enter.
bool HasTabStop(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// ClickFocus lacks the Tab bit, so a control that is switched off can still be clicked; on the
// pointer page it is PointerCanExit that then turns the focus away.
void SetTabStop(QWidget* w, bool on)
{
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

QLabel* MakeDatePanel(QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    panel->setMinimumWidth(110);
    return panel;
}

// Pauses the window's drawing while its controls change.
class FrozenWindow {
public:
    // Remembers the state it found instead of assuming that drawing was on, so an inner instance
    // does not resume drawing while an outer one still holds it.
    explicit FrozenWindow(QWidget* w)
        : m_w(w)
        , m_was(w->updatesEnabled())
    {
        w->setUpdatesEnabled(false);
    }
    ~FrozenWindow() { m_w->setUpdatesEnabled(m_was); }

private:
    QWidget* m_w;
    bool m_was;
};

// The window disabled and the hourglass shown while it stores.
class BusyBatch {
public:
    // While this exists the window is disabled and its controls cannot take the focus, so a caller
    // has to set the focus after the object has gone out of scope.
    explicit BusyBatch(QWidget* w)
        : m_w(w)
    {
        w->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyBatch()
    {
        QApplication::restoreOverrideCursor();
        m_w->setEnabled(true);
    }

private:
    QWidget* m_w;
};

} // namespace

// The order matters: the date panels have to exist before they are given today's date, and the
// protocols page's spin edits exist only after CreateProtocolsPage, so their event filter is
// installed after it. FormCentre comes after resize because it works from the window's size.
TQELDataBatch::TQELDataBatch(QWidget* Parent, TDataBatchSetup Setup)
    : QDialog(Parent)
    , FSetup(std::move(Setup))
{
    setWindowTitle(QStringLiteral(" Automated data processing"));
    setObjectName(QStringLiteral("QELDataBatch"));
    CreateFrame();
    CreatePointerPage();
    CreateHistoryPage();
    // FormCreate
    SWid = screen() ? screen()->geometry().width() : 0;
    UpdatingProtocol = false;
    Calendar = new TQELCalendar(this, this);
    OldDate = qel::ProgramToday();
    // The leading space is only a margin inside the panel; DatePanelDate trims it before reading
    // the date.
    const QString today = QLatin1Char(' ') + qel::ShortDateText(OldDate);
    FromDatePanel->setText(today);
    ToDatePanel->setText(today);
    SymbolsChart = new TQELSymbols(this);
    LabelPreview = new TQELDataTypePreview(this);
    SymbolsChart->hide();
    LabelPreview->hide();
    CreateProtocolsPage();
    for (TQELSpinEdit* e :
        { ReplSpinEdit, RefSizeSpinEdit, CVDataSizeSpinEdit, SDDataSizeSpinEdit, VarDataSizeSpinEdit })
        e->installEventFilter(this);
    SetButtons(1);
    MinLimit = 1;
    MaxLimit = 11;
    qel::InstallContextHelp(this, 3180);
    // The focus also moves when a window is activated or deactivated, with no event around the
    // signal: a failure is reported here, and the guard is ready for the next move.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Kept so that the failure handler can put the flag back as it was if an exception leaves
        // it set halfway.
        const bool guarding = FGuardingFocus;
        qel::GuardRepeatedUpdate(this, windowTitle(), QStringLiteral("batch focus guard"), [&] {
            const bool guarded = !FGuardingFocus && now && old && now->window() == this
                && old->window() == this
                // A control that was hidden (a page change) hands the focus on without a choice.
                && old->isVisible();
            const bool canExit = !guarded || FocusGuard(old);
            // FocusGuard remembers its answer for one move of the focus. The move ends here, so
            // the answer is dropped and the next move is judged afresh.
            FGuardAsked = false;
            if (canExit)
                return;
            // The focus sent back by a guard is not guarded again.
            FGuardingFocus = true;
            FocusInView(old);
            FGuardingFocus = false;
        }, [this, guarding] {
            FGuardingFocus = guarding;
            FGuardAsked = false;
        });
    });
    // ButtonEnterKey looks at a key first and FormKeyDown gets only what it leaves; the key counts
    // as handled when either returns true.
    new qel::KeyPreview(
        this, [this](QKeyEvent* e) { return ButtonEnterKey(e) || FormKeyDown(e); },
        [this](QWheelEvent* e) { return FormMouseWheel(e->angleDelta().y()); });
    resize(960, 620);
    FormCentre();
}

TQELDataBatch::~TQELDataBatch()
{
    // The dialog's own destructor hides it and so moves the focus: the focus handlers must not
    // run on a window that is half destroyed, so the window is hidden while it is still whole.
    disconnect(qApp, nullptr, this, nullptr);
    delete FPopupWatch;
    FPopupWatch = nullptr;
    // FocusGuard answers true at once while this is set, so hiding the window moves the focus
    // without a question or a beep.
    FGuardingFocus = true;
    hide();
}

void TQELDataBatch::CreateFrame()
{
    auto* layout = new QVBoxLayout(this);
    AutoDataPageControl = new QTabWidget(this);
    ActivateTabSheet = new QWidget;
    LogFileTabSheet = new QWidget;
    ProtocolsTabSheet = new QWidget;
    AutoDataPageControl->addTab(ActivateTabSheet, QStringLiteral(" &Activate Processing "));
    AutoDataPageControl->addTab(LogFileTabSheet, QStringLiteral(" &Processing History "));
    AutoDataPageControl->addTab(ProtocolsTabSheet, QStringLiteral(" &Define Processing Protocols "));
    auto* protLayout = new QVBoxLayout(ProtocolsTabSheet);
    protLayout->setContentsMargins(0, 0, 0, 0);
    ProtocolsScrollBox = new QScrollArea(ProtocolsTabSheet);
    ProtocolsScrollBox->setWidgetResizable(true);
    // Only the controls it holds take the focus.
    ProtocolsScrollBox->setFocusPolicy(Qt::NoFocus);
    ProtocolsScrollContents = new QWidget;
    ProtocolsScrollBox->setWidget(ProtocolsScrollContents);
    protLayout->addWidget(ProtocolsScrollBox);
    layout->addWidget(AutoDataPageControl, 1);
    // Connected after the tabs are added, since adding the first one already changes the current
    // index. The signal comes when the page has changed, so a refusal has to switch back to
    // FLastPage, with signals blocked to keep the handler from running again.
    connect(AutoDataPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == FLastPage)
            return;
        if (!AutoDataPageControlChanging()) {
            const QSignalBlocker block(AutoDataPageControl);
            AutoDataPageControl->setCurrentIndex(FLastPage);
            return;
        }
        FLastPage = index;
        AutoDataPageControlChange();
    });

    ButtonPanel = new QWidget(this);
    ButtonPanel->setMinimumHeight(44);
    OperationLabel = new QLabel(ButtonPanel);
    QFont bold = OperationLabel->font();
    bold.setBold(true);
    OperationLabel->setFont(bold);
    CloseButton = new QPushButton(QStringLiteral("Close"), ButtonPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), ButtonPanel);
    PointerOKButton = new QPushButton(QStringLiteral("&OK"), ButtonPanel);
    PointerCancelButton = new QPushButton(QStringLiteral("&Cancel"), ButtonPanel);
    ProtOKButton = new QPushButton(QStringLiteral("&OK"), ButtonPanel);
    ProtCancelButton = new QPushButton(QStringLiteral("&Cancel"), ButtonPanel);
    // No button becomes the default one, so Enter in an edit does not press OK or Close.
    // ButtonEnterKey makes Enter work on the button that has the focus.
    for (QPushButton* b :
        { CloseButton, HelpButton, PointerOKButton, PointerCancelButton, ProtOKButton, ProtCancelButton }) {
        b->setAutoDefault(false);
        b->resize(88, 28);
    }
    layout->addWidget(ButtonPanel);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TQELDataBatch::HelpButtonClick);
    qel::ConnectGuardedClick(PointerOKButton, this, [this] { PointerOKButtonClick(); });
    connect(PointerCancelButton, &QPushButton::clicked, this, &TQELDataBatch::PointerCancelButtonClick);
    qel::ConnectGuardedClick(ProtOKButton, this, [this] { ProtOKButtonClick(); });
    connect(ProtCancelButton, &QPushButton::clicked, this, &TQELDataBatch::ProtCancelButtonClick);
    // The buttons are placed by hand and not by a layout, so each resize of the panel has to reach
    // SetButtons.
    ButtonPanel->installEventFilter(this);
}

void TQELDataBatch::CreatePointerPage()
{
    auto* page = new QVBoxLayout(ActivateTabSheet);
    auto* intro = new QLabel(QStringLiteral(
        "A Pointer uses location and an optional file extension to identify a group of input files for an "
        "auto-processing run.  The program can be started in auto-processing mode by using a Pointer name "
        "(instead of a file name) in a command line instruction."));
    intro->setWordWrap(true);
    page->addWidget(intro);

    auto* grid = new QGridLayout;
    PointerLabel = new QLabel(QStringLiteral("Po&inters:"));
    PointerComboBox = new QComboBox;
    PointerComboBox->setMinimumWidth(180);
    PointerLabel->setBuddy(PointerComboBox);
    NewPButton = new QPushButton(QStringLiteral("Cr&eate"));
    ModifyPButton = new QPushButton(QStringLiteral("Modif&y"));
    RenamePButton = new QPushButton(QStringLiteral("&Rename"));
    DeletePButton = new QPushButton(QStringLiteral("De&lete"));
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(PointerLabel);
    listRow->addWidget(PointerComboBox, 1);
    for (QPushButton* b : { NewPButton, ModifyPButton, RenamePButton, DeletePButton }) {
        b->setAutoDefault(false);
        listRow->addWidget(b);
    }
    page->addLayout(listRow);

    PLocationLabel = new QLabel(QStringLiteral("Inp&ut File Location:"));
    PLocationEdit = new QLineEdit;
    PLocationEdit->setMaxLength(250);
    PLocationLabel->setBuddy(PLocationEdit);
    PointerBrowseButton = new QPushButton(QStringLiteral("&Browse..."));
    PointerBrowseButton->setAutoDefault(false);
    PExtensionLabel = new QLabel(QStringLiteral("File E&xtension:"));
    PExtensionEdit = new QLineEdit;
    PExtensionEdit->setMaxLength(3);
    PExtensionEdit->setMaximumWidth(60);
    PExtensionLabel->setBuddy(PExtensionEdit);
    PNameLabel = new QLabel(QStringLiteral("Pointer Na&me:"));
    PNameEdit = new QLineEdit;
    PNameEdit->setMaxLength(15);
    PNameEdit->setMaximumWidth(180);
    PNameLabel->setBuddy(PNameEdit);
    grid->addWidget(PLocationLabel, 0, 0);
    grid->addWidget(PLocationEdit, 0, 1, 1, 3);
    grid->addWidget(PointerBrowseButton, 0, 4);
    grid->addWidget(PExtensionLabel, 1, 0);
    grid->addWidget(PExtensionEdit, 1, 1);
    grid->addWidget(PNameLabel, 2, 0);
    grid->addWidget(PNameEdit, 2, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* pointerBox = new QGroupBox;
    pointerBox->setLayout(grid);
    page->addWidget(pointerBox);

    auto* dates = new QGroupBox;
    auto* dl = new QGridLayout(dates);
    FileModCB = new QCheckBox(QStringLiteral("Limi&t by file Modified date"));
    DaysRB = new QRadioButton(QStringLiteral("modi&fied in last"));
    DaysRB->setChecked(true);
    DaysSpinEdit = new TQELSpinEdit;
    DaysSpinEdit->setObjectName(QStringLiteral("DaysSpinEdit"));
    DaysSpinEdit->SetMinValue(1);
    DaysSpinEdit->SetMaxValue(999);
    DaysSpinEdit->SetMaxLength(3);
    DaysSpinEdit->SetValue(1);
    DaysSpinEdit->setMaximumWidth(70);
    DaysSpinEdit->setCursorPosition(DaysSpinEdit->text().size());
    DaysLabel = new QLabel(QStringLiteral("days"));
    RangeRB = new QRadioButton(QStringLiteral("bet&ween"));
    FromDatePanel = MakeDatePanel(dates);
    ToDatePanel = MakeDatePanel(dates);
    FromBB = new QToolButton;
    ToBB = new QToolButton;
    for (QToolButton* b : { FromBB, ToBB }) {
        b->setArrowType(Qt::DownArrow);
        b->setToolTip(QStringLiteral("Calendar"));
    }
    AndLabel = new QLabel(QStringLiteral("a&nd"));
    AndLabel->setBuddy(ToBB);
    dl->addWidget(FileModCB, 0, 0, 1, 6);
    dl->addWidget(DaysRB, 1, 0);
    dl->addWidget(DaysSpinEdit, 1, 1);
    dl->addWidget(DaysLabel, 1, 2);
    dl->addWidget(RangeRB, 2, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(FromDatePanel);
    range->addWidget(FromBB);
    range->addWidget(AndLabel);
    range->addWidget(ToDatePanel);
    range->addWidget(ToBB);
    range->addStretch();
    dl->addLayout(range, 2, 1, 1, 5);
    dl->setColumnStretch(5, 1);
    page->addWidget(dates);

    StartButton = new QPushButton(QStringLiteral("&Start Processing"));
    StartButton->setAutoDefault(false);
    StartButton->setMinimumWidth(160);
    auto* startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(StartButton);
    startRow->addStretch();
    page->addLayout(startRow);
    page->addStretch();

    // Fires for changes made by code too. The methods that refill the list therefore block the
    // signal and call PointerComboBoxChange themselves once the list is complete.
    connect(PointerComboBox, &QComboBox::currentIndexChanged, this, [this] { PointerComboBoxChange(); });
    qel::ConnectGuardedClick(NewPButton, this, [this] { NewPButtonClick(); });
    qel::ConnectGuardedClick(ModifyPButton, this, [this] { ModifyPButtonClick(); });
    qel::ConnectGuardedClick(RenamePButton, this, [this] { RenamePButtonClick(); });
    qel::ConnectGuardedClick(DeletePButton, this, [this] { DeletePButtonClick(); });
    connect(PointerBrowseButton, &QPushButton::clicked, this, &TQELDataBatch::PointerBrowseButtonClick);
    connect(PExtensionEdit, &QLineEdit::textChanged, this, &TQELDataBatch::PExtensionEditChange);
    connect(PNameEdit, &QLineEdit::textChanged, this, &TQELDataBatch::PNameEditChange);
    // Clicked is used and not toggled, so setChecked in UpdatePointerControls does not run the
    // handler, which would move the focus.
    connect(FileModCB, &QCheckBox::clicked, this, &TQELDataBatch::FileModCBClick);
    connect(DaysRB, &QRadioButton::clicked, this, &TQELDataBatch::DaysRBClick);
    connect(RangeRB, &QRadioButton::clicked, this, &TQELDataBatch::DaysRBClick);
    connect(FromBB, &QToolButton::clicked, this, [this] { FromBBClick(FromBB); });
    connect(ToBB, &QToolButton::clicked, this, [this] { FromBBClick(ToBB); });
    qel::ConnectGuardedClick(StartButton, this, [this] { StartButtonClick(); });
    for (QWidget* w :
        { static_cast<QWidget*>(PExtensionEdit), static_cast<QWidget*>(PNameEdit),
            static_cast<QWidget*>(DaysSpinEdit), static_cast<QWidget*>(FromBB), static_cast<QWidget*>(ToBB) })
        w->installEventFilter(this);
    // The edit reports the end of editing on Enter and when it loses the focus. FocusGuard is
    // asked first, so the value is brought into range and written back only when the focus is
    // allowed to leave.
    connect(DaysSpinEdit, &QLineEdit::editingFinished, this, [this] {
        if (FocusGuard(DaysSpinEdit))
            RetainRunsSpinEditExit(DaysSpinEdit);
    });
    // The edits start closed to the Tab key and show the selected pointer only; StartEdit opens
    // those that an edit needs.
    for (QLineEdit* e : { PLocationEdit, PExtensionEdit, PNameEdit })
        SetTabStop(e, false);
}

// ---- Frame ---------------------------------------------------------------------------------

void TQELDataBatch::FormCentre()
{
    const QScreen* s = screen();
    if (!s)
        return;
    // A 960 by 620 window on a 1920 by 1080 screen is placed 480 pixels from its left edge and 230
    // from its top. The screen's own origin is added so that this also holds on a second screen.
    const QRect r = s->geometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
}

// Runs at each paint, so it acts only when the screen's width differs from the one last seen;
// otherwise a window the user has moved would jump back to the centre.
void TQELDataBatch::FormPaint()
{
    const int w = screen() ? screen()->geometry().width() : 0;
    if (w != SWid) {
        SWid = w;
        FormCentre();
    }
}

// Index 1 is the idle state, 2 to 4 are the pointer edits and 5 to 7 the protocol edits. The index
// is kept so that a resize or a showing can place the buttons again. Whether Close is hidden then
// serves other methods as the test for an open edit, so its visibility must follow this rule.
void TQELDataBatch::SetButtons(int Index)
{
    FButtonsIndex = std::clamp(Index, 1, 7);
    static const char* const captions[] = { "", "", "Creating Pointer", "Modifying Pointer",
        "Renaming Pointer", "Creating Protocol", "Modifying Protocol", "Renaming Protocol" };
    const int c = ButtonPanel->width() / 2;
    const int hw = HelpButton->width();
    const int g = hw / 6;
    const int top = (ButtonPanel->height() - HelpButton->height()) / 2;
    const bool pointer = Index >= 2 && Index <= 4;
    const bool protocol = Index >= 5 && Index <= 7;
    PointerOKButton->setVisible(pointer);
    PointerCancelButton->setVisible(pointer);
    ProtOKButton->setVisible(protocol);
    ProtCancelButton->setVisible(protocol);
    CloseButton->setVisible(!pointer && !protocol);
    if (!pointer && !protocol) {
        OperationLabel->clear();
        OperationLabel->hide();
        // In a panel 960 wide with buttons 88 wide, c is 480 and g is 14: Close starts at 385 and
        // ends at 473, and Help starts at 487, so the gap of 14 is centred.
        CloseButton->move(c - hw - g / 2, top);
        HelpButton->move(c + g / 2, top);
        return;
    }
    OperationLabel->setText(QString::fromLatin1(captions[Index]));
    OperationLabel->adjustSize();
    OperationLabel->show();
    const int lw = OperationLabel->width();
    // Label, gaps and three buttons are centred as one group. A label 100 wide, with g at 14 and
    // hw at 88, makes 420 in all, so from a centre of 480 the label starts at 270, OK at 398,
    // Cancel at 500 and Help at 602.
    int x = c - (lw + 4 * g + 3 * hw) / 2;
    OperationLabel->move(x, (ButtonPanel->height() - OperationLabel->height()) / 2);
    x += lw + 2 * g;
    QPushButton* ok = pointer ? PointerOKButton : ProtOKButton;
    QPushButton* cancel = pointer ? PointerCancelButton : ProtCancelButton;
    ok->move(x, top);
    x += hw + g;
    cancel->move(x, top);
    x += hw + g;
    HelpButton->move(x, top);
}

void TQELDataBatch::KeyError()
{
    qel::Beep();
}

// True for characters below code 32, except backspace and the Tab keys. Combinations with Ctrl or
// Meta are let through because they also carry such codes, and copy and paste would stop working
// in the edits.
bool TQELDataBatch::TypedControlCharacter(const QKeyEvent* Key, QChar C)
{
    const bool shortcut = Key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    return C.unicode() < 32 && C != QChar(8) && !shortcut && Key->key() != Qt::Key_Tab
        && Key->key() != Qt::Key_Backtab;
}

bool TQELDataBatch::AutoDataPageControlChanging()
{
    // A hidden Close button means that an edit is open, which OK or Cancel must end first. Testing
    // isHidden and not isVisible keeps the answer right before the window itself is shown.
    if (!CloseButton->isHidden())
        return true;
    qel::Beep();
    return false;
}

void TQELDataBatch::AutoDataPageControlChange()
{
    static const int contexts[] = { 3180, 3226, 3450 };
    const int page = CurrentPage();
    // The index is clamped because a tab widget reports -1 when it has no current page.
    qel::SetHelpContext(HelpButton, contexts[std::clamp(page, 0, 2)]);
}

int TQELDataBatch::CurrentPage() const
{
    return AutoDataPageControl->currentIndex();
}

void TQELDataBatch::HelpButtonClick()
{
    if (Tag == 0)
        return;
    if (SymbolsChart && SymbolsChart->Tag == 1)
        SymbolsChart->Tag = 0;
    else if (LabelPreview && LabelPreview->Tag == 1)
        LabelPreview->Tag = 0;
    static const int topics[] = { 3140, 3200, 3250 };
    const int topic = topics[std::clamp(CurrentPage(), 0, 2)];
    // The opener's own help display goes first when it has given one.
    if (FSetup.ShowHelp)
        FSetup.ShowHelp(topic);
    else
        qel::ShowHelpTopic(topic, this);
}

// Decides what becomes of the calendar when the window is activated again. Tag 20 is used up and
// leaves it as it is; a negative tag hides it and ends there. Tags 1 and 2 tell which date it was
// opened for: they are cleared unless the mouse is over that date's panel or button. A tag that is
// kept tells FromBBClick that the click is the one that closed the calendar, so it does not open
// it again.
void TQELDataBatch::FormActivate()
{
    if (Calendar->Tag == 20) {
        Calendar->Tag = 0;
        return;
    }
    Calendar->hide();
    if (Calendar->Tag < 0)
        return;
    if (Calendar->Tag > 0) {
        QWidget* panel = Calendar->Tag == 1 ? static_cast<QWidget*>(FromDatePanel) : ToDatePanel;
        QWidget* button = Calendar->Tag == 1 ? FromBB : ToBB;
        const QRect pr(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        const QRect br(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!pr.united(br).contains(QCursor::pos()))
            Calendar->Tag = 0;
    }
    ProtocolsPopupsActivate(QCursor::pos());
}

// Presses the focused button on Enter, since none of the window's buttons is a default one. Other
// modifiers than the keypad's leave the key alone, and so does a focused control that is not an
// enabled push button of this window.
bool TQELDataBatch::ButtonEnterKey(QKeyEvent* Event)
{
    if ((Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter)
        || (Event->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || button->window() != this || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// A scroll bar's maximum stops one page short of the content's end, so the page step is added to
// get the full height: content 1000 high in a viewport of 400 has a maximum of 600, and 600 + 400
// gives 1000.
int TQELDataBatch::ProtocolsScrollRange() const
{
    const QScrollBar* bar = ProtocolsScrollBox->verticalScrollBar();
    return bar->maximum() + bar->pageStep();
}

bool TQELDataBatch::FormKeyDown(QKeyEvent* Event)
{
    if (!(Event->modifiers() & Qt::AltModifier) || Event->key() == Qt::Key_Alt)
        return false;
    if (CurrentPage() == 2) {
        // Left and Right count as Up and Down, as the page is scrolled only vertically here.
        int key = Event->key();
        if (key == Qt::Key_Left)
            key = Qt::Key_Up;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Down;
        QScrollBar* bar = ProtocolsScrollBox->verticalScrollBar();
        const std::optional<int> to = qel::AltScrollTarget(key, bar->value(), ProtocolsScrollRange(),
            ProtocolsScrollBox->viewport()->height(), { .Page = qel::ScrollKeyRule::PageStep::Client });
        // No value means that the key does not scroll. Otherwise a dropped-down list is closed
        // first, as its control is about to move beneath it.
        if (to) {
            qel::CloseDroppedList(this);
            bar->setValue(*to);
        }
    }
    // Mnemonics have had their turn through the shortcut map before the key press arrives.
    return true;
}

bool TQELDataBatch::FormMouseWheel(int Delta)
{
    // False leaves the wheel to the control below the mouse, which is what the other two pages
    // want.
    if (CurrentPage() != 2 || Delta == 0)
        return false;
    qel::CloseDroppedList(this);
    QScrollBar* bar = ProtocolsScrollBox->verticalScrollBar();
    bar->setValue(qel::WheelScrollTarget(bar->value(), ProtocolsScrollRange(), Delta < 0));
    return true;
}

void TQELDataBatch::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Repeated at each showing, because sizes set before the window is shown may differ from those
    // it gets on the screen.
    FitProtocolsWidth();
    SetButtons(FButtonsIndex);
}

void TQELDataBatch::paintEvent(QPaintEvent* Event)
{
    FormPaint();
    QDialog::paintEvent(Event);
}

void TQELDataBatch::closeEvent(QCloseEvent* Event)
{
    Calendar->hide();
    SymbolsChart->hide();
    LabelPreview->hide();
    QDialog::closeEvent(Event);
}

// The three pop-ups are hidden here as well as in closeEvent, so neither way of leaving the window
// leaves one of them on the screen.
void TQELDataBatch::reject()
{
    Calendar->hide();
    SymbolsChart->hide();
    LabelPreview->hide();
    QDialog::reject();
}

void TQELDataBatch::keyPressEvent(QKeyEvent* Event)
{
    // FormKeyDown takes each key pressed with Alt, apart from Alt itself, so such keys do not
    // reach the dialog's own handling.
    if (FormKeyDown(Event))
        return;
    if (Event->matches(QKeySequence::Cancel)) {
        // Esc is the Close button's; while an edit hides it, only the edit's OK or Cancel ends it.
        if (!CloseButton->isHidden() && CloseButton->isEnabled())
            reject();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TQELDataBatch::wheelEvent(QWheelEvent* Event)
{
    if (FormMouseWheel(Event->angleDelta().y()))
        Event->accept();
    else
        QDialog::wheelEvent(Event);
}

bool TQELDataBatch::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    if (Event->type() == QEvent::ShortcutOverride) {
        // The protocols page's scrolling keys come as key presses, not as shortcuts.
        auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->modifiers() & Qt::AltModifier) && CurrentPage() == 2 && qel::IsNavigationKey(key->key())) {
            key->accept();
            return true;
        }
    }
    return QDialog::event(Event);
}

bool TQELDataBatch::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ButtonPanel && Event->type() == QEvent::Resize) {
        SetButtons(FButtonsIndex);
        return false;
    }
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Esc in a spin edit first brings its value into range and stores it, then closes the
        // window. The key is taken here so that keyPressEvent does not act on it a second time.
        if (key->key() == Qt::Key_Escape) {
            for (TQELSpinEdit* s : { DaysSpinEdit, RetainRunsSpinEdit, RetainDaysSpinEdit, ReplSpinEdit,
                     RefSizeSpinEdit, CVDataSizeSpinEdit, SDDataSizeSpinEdit, VarDataSizeSpinEdit }) {
                if (Watched == s) {
                    RetainRunsSpinEditExit(s);
                    reject();
                    return true;
                }
            }
        }
        if (Watched == PExtensionEdit || Watched == PNameEdit) {
            const QString text = key->text();
            // A key can carry more than one character, and one bad character refuses the whole
            // key. Tab is let through because it moves the focus and types nothing.
            for (QChar c : text) {
                // Enter and Esc type their control characters here: no default button takes
                // Enter, and Close, which takes Esc, is hidden while these edits are open.
                if (TypedControlCharacter(key, c)
                    || (c != QLatin1Char('\t') && InvalidCharacters.contains(c))) {
                    KeyError();
                    return true;
                }
            }
        }
    }
    if ((Watched == FromBB || Watched == ToBB) && Event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // A release outside the button brings no click, so FromBBClick would not get to clear the
        // tag and the next real click would be swallowed.
        if (!static_cast<QWidget*>(Watched)->rect().contains(mouse->position().toPoint()))
            Calendar->Tag = 0;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TQELDataBatch::ShowError(const QString& Text)
{
    qel::ShowMessage(qel::MessageIcon::Error, Text, QMessageBox::Ok, this, FSetup.BeepOnError);
}

void TQELDataBatch::ShowInfo(const QString& Text)
{
    qel::ShowMessage(qel::MessageIcon::Information, Text, QMessageBox::Ok, this, FSetup.BeepOnInformation);
}

// Setting the focus alone does not scroll the protocols page, so a control on it is also brought
// into the visible part.
void TQELDataBatch::FocusInView(QWidget* Control)
{
    Control->setFocus();
    if (ProtocolsScrollContents->isAncestorOf(Control))
        ProtocolsScrollBox->ensureWidgetVisible(Control);
}

void TQELDataBatch::FocusEnd(QLineEdit* Edit)
{
    FocusInView(Edit);
    Edit->setCursorPosition(Edit->text().size());
}

// One move of the focus can ask twice: an edit's editingFinished comes first, then the
// application's focusChanged. The first answer is kept for the same pair of controls, so the user
// does not hear or see a refusal twice. Focus that stays on the sender, goes nowhere or leaves for
// another window is not guarded.
bool TQELDataBatch::FocusGuard(QWidget* Sender)
{
    QWidget* next = QApplication::focusWidget();
    if (FGuardingFocus || !Sender || !next || next == Sender || next->window() != this)
        return true;
    if (FGuardAsked && FGuardSender == Sender && FGuardNext == next)
        return FGuardAnswer;
    FGuardSender = Sender;
    FGuardNext = next;
    FGuardAnswer = CurrentPage() == 2 ? ProtocolsCanExit(Sender, next) : PointerCanExit(Sender, next);
    FGuardAsked = true;
    return FGuardAnswer;
}

// Returns true only for Yes. Suppress takes the state of the tick box whichever button ends the
// message, and a caller that finds it set skips the question the next time.
bool TQELDataBatch::DeletionQuery(const QString& Text, int HelpTopic, bool& Suppress)
{
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Confirmation;
    request.text = Text;
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.defaultButton = QMessageBox::Yes;
    request.parent = this;
    request.beep = FSetup.BeepOnWarning;
    request.help = [this, HelpTopic] {
        if (FSetup.ShowHelp)
            FSetup.ShowHelp(HelpTopic);
        else
            qel::ShowHelpTopic(HelpTopic, QApplication::activeModalWidget());
    };
    request.checkBoxText = QStringLiteral("&Suppress this message for rest of session");
    bool suppress = false;
    request.checked = &suppress;
    const bool yes = qel::ShowMessage(request) == QMessageBox::Yes;
    Suppress = suppress;
    return yes;
}

// ---- Pointer page --------------------------------------------------------------------------

bool TQELDataBatch::PointerCanExit(QWidget* Sender, QWidget* Next)
{
    // Only the three pointer edits are guarded, and only while they have no tab stop, that is,
    // while no edit has opened them. The caller then sends the focus back to where it came from.
    if (!Next || (Next != PLocationEdit && Next != PExtensionEdit && Next != PNameEdit) || HasTabStop(Next))
        return true;
    Q_UNUSED(Sender);
    qel::Beep();
    return false;
}

// Puts the page into its idle state, whatever edit came before: the list and buttons are open, the
// edits are closed and Close is back. Modify, Rename and Delete need at least one pointer in the
// list, while the date limit and Start need one that is selected.
void TQELDataBatch::UpdatePointerControls()
{
    PointerLabel->setEnabled(true);
    PointerComboBox->setEnabled(true);
    NewPButton->setEnabled(true);
    const bool any = PointerComboBox->count() > 0;
    ModifyPButton->setEnabled(any);
    RenamePButton->setEnabled(any);
    DeletePButton->setEnabled(any);
    for (QLineEdit* e : { PLocationEdit, PExtensionEdit, PNameEdit }) {
        e->setEnabled(true);
        SetTabStop(e, false);
    }
    for (QLabel* l : { PLocationLabel, PExtensionLabel, PNameLabel })
        l->setEnabled(true);
    PointerBrowseButton->setEnabled(false);
    SetButtons(1);
    if (PointerComboBox->currentIndex() < 0) {
        FileModCB->setEnabled(false);
        FileModCB->setChecked(false);
        DisableDateControls();
        StartButton->setEnabled(false);
    } else {
        FileModCB->setEnabled(true);
        UpdateDateControls();
        StartButton->setEnabled(true);
    }
}

void TQELDataBatch::DisableDateControls()
{
    for (QWidget* w : { static_cast<QWidget*>(DaysRB), static_cast<QWidget*>(RangeRB),
             static_cast<QWidget*>(DaysSpinEdit), static_cast<QWidget*>(DaysLabel),
             static_cast<QWidget*>(FromBB), static_cast<QWidget*>(ToBB), static_cast<QWidget*>(AndLabel),
             static_cast<QWidget*>(FromDatePanel), static_cast<QWidget*>(ToDatePanel) })
        w->setEnabled(false);
}

// Of the two kinds of limit only the chosen one has its controls enabled. The method also moves
// the focus to that kind's first control, so a caller that wants the focus elsewhere has to set it
// afterwards.
void TQELDataBatch::UpdateDateControls()
{
    if (!FileModCB->isChecked() || !FileModCB->isEnabled()) {
        DisableDateControls();
        return;
    }
    DaysRB->setEnabled(true);
    RangeRB->setEnabled(true);
    const bool days = DaysRB->isChecked();
    DaysSpinEdit->setEnabled(days);
    DaysLabel->setEnabled(days);
    for (QWidget* w :
        { static_cast<QWidget*>(FromBB), static_cast<QWidget*>(ToBB), static_cast<QWidget*>(AndLabel),
            static_cast<QWidget*>(FromDatePanel), static_cast<QWidget*>(ToDatePanel) })
        w->setEnabled(!days);
    if (days)
        DaysSpinEdit->setFocus();
    else
        FromBB->setFocus();
}

// The extension and name edits have change handlers that show an error for invalid characters.
// Their signals are blocked, so showing a stored pointer does not set them off.
void TQELDataBatch::UpdatePDisplay()
{
    const QSignalBlocker a(PExtensionEdit);
    const QSignalBlocker b(PNameEdit);
    PLocationEdit->setText(CurrentDataPointer.TargetDir);
    PExtensionEdit->setText(CurrentDataPointer.FExt);
    PNameEdit->setText(PendingPointer);
}

// Reads the list again from storage and leaves nothing selected. A caller that wants a selection
// makes it afterwards and then calls PointerComboBoxChange to load that pointer.
void TQELDataBatch::ConstructPointerList()
{
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    {
        const QSignalBlocker block(PointerComboBox);
        PointerComboBox->clear();
        PointerComboBox->addItems(DataPointerNames);
        PointerComboBox->setCurrentIndex(-1);
    }
    UpdatePointerControls();
}

// Does nothing while an edit is open, when the tag is 1 to 3, so the values being edited are not
// overwritten. The selected row is also the index into DataPointerTexts, so names and texts have
// to stay in the same order.
void TQELDataBatch::PointerComboBoxChange()
{
    if (PointerComboBoxTag != 0)
        return;
    const int i = PointerComboBox->currentIndex();
    if (i < 0 || i >= DataPointerTexts.size()) {
        PendingPointer.clear();
        const QSignalBlocker a(PExtensionEdit);
        const QSignalBlocker b(PNameEdit);
        PLocationEdit->clear();
        PExtensionEdit->clear();
        PNameEdit->clear();
    } else {
        PendingPointer = PointerComboBox->itemText(i);
        ParseDataPointer(qel::UserFilesFolder(), DataPointerTexts.at(i), CurrentDataPointer);
        UpdatePDisplay();
    }
    UpdatePointerControls();
}

void TQELDataBatch::FillHistoryPage(const TAutoDataHistory& History)
{
    LogCheckBox->setChecked(History.WriteHist);
    ClearLogCheckBox->setChecked(History.ClearLog);
    MinimizeCheckBox->setChecked(History.MinimizeProg);
    // Stored values outside the edit's range are brought to its limits before they are shown.
    RetainRunsSpinEdit->SetValue(RetainRunsSpinEdit->ClampValue(History.TrimRunsValue));
    RetainDaysSpinEdit->SetValue(RetainDaysSpinEdit->ClampValue(History.TrimDaysValue));
    // Status 2 keeps a number of runs and 3 a number of days; any other value falls to DeleteRB.
    QRadioButton* rb = History.TrimStatus == 2 ? RetainRunsRB
        : History.TrimStatus == 3              ? RetainDaysRB
                                               : DeleteRB;
    rb->setChecked(true);
    // Called directly because setChecked emits no clicked signal.
    DeleteRBClick();
}

// The first pointer is selected with the signal blocked, and PointerComboBoxChange is then called
// once, when the list is complete. With an empty list the index is -1 and the call clears the
// edits.
void TQELDataBatch::FillPointerPage()
{
    UpdateDateControls();
    {
        const QSignalBlocker block(PointerComboBox);
        PointerComboBox->clear();
        PointerComboBox->addItems(DataPointerNames);
        PointerComboBox->setCurrentIndex(DataPointerNames.isEmpty() ? -1 : 0);
    }
    UpdatePointerControls();
    PointerComboBoxChange();
}

// Kind is 1 for create, 2 for modify and 3 for rename. Of the four pointer buttons only the one
// for this kind stays enabled, and PointerOKButtonClick finds the kind from that. A second click
// on it finds the tag set and only returns the focus to the edit, so TmpADI and TmpIndex keep the
// values from before the edit.
void TQELDataBatch::StartEdit(int Kind)
{
    if (PointerComboBoxTag == 0) {
        FrozenWindow frozen(this);
        PointerComboBoxTag = Kind;
        for (QWidget* w : { static_cast<QWidget*>(FileModCB), static_cast<QWidget*>(StartButton),
                 static_cast<QWidget*>(PointerLabel), static_cast<QWidget*>(PointerComboBox) })
            w->setEnabled(false);
        DisableDateControls();
        NewPButton->setEnabled(Kind == 1);
        ModifyPButton->setEnabled(Kind == 2);
        RenamePButton->setEnabled(Kind == 3);
        DeletePButton->setEnabled(false);
        // Copied before a new pointer's defaults replace it; Cancel and ADIChanged both need the
        // old values.
        TmpADI = CurrentDataPointer;
        if (Kind == 1) {
            TmpIndex = PointerComboBox->currentIndex();
            SetDataPointerDefaults(qel::UserFilesFolder(), CurrentDataPointer);
            {
                const QSignalBlocker block(PointerComboBox);
                PointerComboBox->setCurrentIndex(-1);
            }
            for (QLineEdit* e : { PLocationEdit, PExtensionEdit, PNameEdit })
                SetTabStop(e, true);
            PointerBrowseButton->setEnabled(true);
            const QSignalBlocker a(PExtensionEdit);
            const QSignalBlocker b(PNameEdit);
            PLocationEdit->setText(CurrentDataPointer.TargetDir);
            PExtensionEdit->setText(CurrentDataPointer.FExt);
            PNameEdit->clear();
        } else if (Kind == 2) {
            // A modified pointer keeps its name, which is the key it is stored under. Only Rename
            // opens the name.
            PNameLabel->setEnabled(false);
            PNameEdit->setEnabled(false);
            SetTabStop(PLocationEdit, true);
            SetTabStop(PExtensionEdit, true);
            PointerBrowseButton->setEnabled(true);
        } else {
            for (QWidget* w : { static_cast<QWidget*>(PLocationLabel), static_cast<QWidget*>(PExtensionLabel),
                     static_cast<QWidget*>(PLocationEdit), static_cast<QWidget*>(PExtensionEdit),
                     static_cast<QWidget*>(PointerBrowseButton) })
                w->setEnabled(false);
            SetTabStop(PNameEdit, true);
        }
        // Kinds 1 to 3 map to button sets 2 to 4, so create shows "Creating Pointer".
        SetButtons(Kind + 1);
    }
    FocusEnd(Kind == 3 ? PNameEdit : PLocationEdit);
}

void TQELDataBatch::NewPButtonClick()
{
    StartEdit(1);
}

void TQELDataBatch::ModifyPButtonClick()
{
    StartEdit(2);
}

void TQELDataBatch::RenamePButtonClick()
{
    StartEdit(3);
}

void TQELDataBatch::DeletePButtonClick()
{
    DeletePButton->setFocus();
    // Once the question has been suppressed, the deletion goes ahead without it.
    bool confirmed = SuppressPointerDeleteQuery;
    if (!confirmed) {
        confirmed = DeletionQuery(QStringLiteral("Please confirm the deletion of pointer;\r\r\"")
                + PendingPointer + QLatin1Char('"'),
            3182, SuppressPointerDeleteQuery);
    }
    if (confirmed) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        {
            FrozenWindow frozen(this);
            DeleteDataPointer(ProgramFolder, PendingPointer);
            // The list is read again after the deletion, and the first remaining pointer is
            // selected. With none left the index is -1, and the call below clears the edits.
            ConstructPointerList();
            {
                const QSignalBlocker block(PointerComboBox);
                PointerComboBox->setCurrentIndex(PointerComboBox->count() > 0 ? 0 : -1);
            }
            PointerComboBoxChange();
        }
        QApplication::restoreOverrideCursor();
    }
    // Delete is disabled once the list is empty and could not take the focus, so Create gets it.
    if (PointerComboBox->count() == 0)
        NewPButton->setFocus();
    else
        DeletePButton->setFocus();
}

void TQELDataBatch::PointerBrowseButtonClick()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral(" Select location of input files for auto-processing"), QString());
    if (!folder.isEmpty())
        PLocationEdit->setText(QDir::toNativeSeparators(folder));
    FocusEnd(PLocationEdit);
}

// Catches what the key filter does not see, such as pasted text. The field is corrected before the
// message is shown, and with signals blocked, so that setText does not bring the handler back in.
void TQELDataBatch::PExtensionEditChange()
{
    const QString cleaned = WithoutInvalid(PExtensionEdit->text());
    if (cleaned == PExtensionEdit->text())
        return;
    {
        const QSignalBlocker block(PExtensionEdit);
        PExtensionEdit->setText(cleaned);
    }
    ShowError(
        QStringLiteral("One or more invalid characters (\\ : / * ? \" < > | . ^ Tab and Space) was inserted "
                       "into the file extension and will be removed."));
}

// Works as PExtensionEditChange does, for the pointer name.
void TQELDataBatch::PNameEditChange()
{
    const QString cleaned = WithoutInvalid(PNameEdit->text());
    if (cleaned == PNameEdit->text())
        return;
    {
        const QSignalBlocker block(PNameEdit);
        PNameEdit->setText(cleaned);
    }
    ShowError(
        QStringLiteral("One or more invalid characters (\\ : / * ? \" < > | . ^ Tab and Space) was inserted "
                       "into the pointer name and will be removed."));
}

// Compares the edits with the copy made in StartEdit and with the current name. Changing only
// "txt" to "TXT" does not count, while "Data" to "data" in the folder or the name does.
bool TQELDataBatch::ADIChanged() const
{
    // Folder names differ by letter case on this platform; extensions are matched ignoring it.
    return PLocationEdit->text().trimmed() != TmpADI.TargetDir
        || PExtensionEdit->text().trimmed().toUpper() != TmpADI.FExt.toUpper()
        || PNameEdit->text().trimmed() != PendingPointer;
}

// Returns true only if the name and the entry were stored and the name is found in the list read
// back afterwards. The list is rebuilt after a failure too, so the page shows what storage holds.
// Name and OldName may refer to PendingPointer itself, so they must not be used after
// PointerComboBoxChange, which assigns it. The caller has to set PointerComboBoxTag to 0 first, or
// that call does nothing.
bool TQELDataBatch::StorePointer(const QString& Name, bool DeleteOld, const QString& OldName)
{
    bool ok = AddDataPointerName(ProgramFolder, Name);
    ok = ok && WriteDataPointer(ProgramFolder, Name, CurrentDataPointer);
    // The old entry goes only once the new one is stored; names differing in case are two keys.
    if (ok && DeleteOld && OldName != Name)
        DeleteDataPointer(ProgramFolder, OldName);
    ConstructPointerList();
    const int at = DataPointerNames.indexOf(Name);
    if (at < 0)
        ok = false;
    {
        const QSignalBlocker block(PointerComboBox);
        PointerComboBox->setCurrentIndex(at >= 0 ? at : (PointerComboBox->count() > 0 ? 0 : -1));
    }
    PointerComboBoxChange();
    return ok;
}

// Runs all checks before anything is stored; a refusal shows its message, puts the focus in the
// edit concerned and leaves the edit open. Create checks location, extension and name, modify
// leaves out the name, and rename looks at the name alone.
void TQELDataBatch::PointerOKButtonClick()
{
    const int kind = NewPButton->isEnabled() ? 1 : ModifyPButton->isEnabled() ? 2 : 3;
    const QString location = PLocationEdit->text().trimmed();
    const QString extension = PExtensionEdit->text().trimmed();
    const QString name = PNameEdit->text().trimmed();
    auto refuse = [this](const QString& text, QLineEdit* edit) {
        ShowError(text);
        FocusEnd(edit);
    };
    if (kind != 3 && location.size() < 2)
        return refuse(QStringLiteral("Please specify the input file location."), PLocationEdit);
    if (kind != 3 && ReservedExtensions.contains(extension.toUpper()))
        return refuse(QStringLiteral("The specified file extension \"") + extension
                + QStringLiteral(
                    "\" is a reserved extension and cannot be used.  Specify an alternative extension."),
            PExtensionEdit);
    if (kind != 2 && name.isEmpty())
        return refuse(QStringLiteral("Please enter a name for this pointer."), PNameEdit);
    // A rename from "abc" to "ABC" would otherwise be refused, since the search below ignores case
    // and would find the pointer's own old name.
    const bool sameApartFromCase
        = kind == 3 && QString::compare(name, PendingPointer, Qt::CaseInsensitive) == 0;
    if (kind != 2 && !sameApartFromCase) {
        for (const QString& n : DataPointerNames) {
            if (QString::compare(n, name, Qt::CaseInsensitive) == 0)
                return refuse(
                    QStringLiteral(
                        "This pointer name is already in use.  Please specify an alternative name."),
                    PNameEdit);
        }
    }
    // A missing directory is not an error: the user may store the pointer all the same, or answer
    // No and go on editing.
    if (kind != 3 && !QFileInfo(location).isDir()) {
        const QString question
            = QStringLiteral("The directory specified as the input file location does not exist.")
            + (kind == 1 ? QStringLiteral("  Do you want to save this new pointer?")
                         : QStringLiteral("  Do you want to save these modifications?"));
        if (qel::ShowMessage(qel::MessageIcon::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                this, FSetup.BeepOnInformation)
            != QMessageBox::Yes) {
            FocusEnd(PLocationEdit);
            return;
        }
    }
    // A new pointer is always stored, even with the defaults left as they were.
    const bool changed = kind == 1 || ADIChanged();
    // The edits go into a copy, so a refusal by the checks below leaves CurrentDataPointer as it
    // was.
    TAutoDataPointer stored = CurrentDataPointer;
    if (kind != 3) {
        stored.TargetDir = location;
        stored.FExt = extension;
    }
    if (changed) {
        // A modified pointer is stored under its existing name and not under the text of the
        // disabled name edit.
        const QString storeName = kind == 2 ? PendingPointer : name;
        const QString nameMessage = qel::CheckStoredName(storeName, QStringLiteral("data pointer name"));
        if (!nameMessage.isEmpty())
            return refuse(nameMessage, PNameEdit);
        const QString textMessage = qel::CheckDataPointerTexts(stored);
        if (!textMessage.isEmpty())
            return refuse(textMessage, PLocationEdit);
    }

    bool ok = true;
    {
        BusyBatch busy(this);
        FrozenWindow frozen(this);
        // Ends the edit before storing, because PointerComboBoxChange ignores calls while the tag
        // is set.
        PointerComboBoxTag = 0;
        if (changed) {
            CurrentDataPointer = stored;
            if (kind == 1)
                ok = StorePointer(name, false, QString());
            else if (kind == 2)
                ok = StorePointer(PendingPointer, false, QString());
            else
                ok = StorePointer(name, true, PendingPointer);
        } else {
            UpdatePointerControls();
        }
    }
    // The window was disabled until the block above ended, so the focus can be set only now. After
    // a failed store the list may be empty, and then Create is the one button left to take it.
    if (kind == 1 || PointerComboBox->currentIndex() < 0)
        NewPButton->setFocus();
    else if (kind == 2)
        ModifyPButton->setFocus();
    else
        RenamePButton->setFocus();
    if (!ok) {
        static const char* const texts[] = { "An error occurred while storing the new pointer.",
            "An error occurred while storing the pointer modifications.",
            "An error occurred while storing the renamed pointer." };
        ShowError(QString::fromLatin1(texts[kind - 1])
            + QStringLiteral("  Contact the program author if the problem persists."));
    }
}

// Only create has replaced CurrentDataPointer and the selection, so only that kind restores them,
// with TmpIndex at -1 if nothing was selected. Modify and rename changed just the text in the
// edits, which UpdatePDisplay fills again from CurrentDataPointer and PendingPointer.
void TQELDataBatch::PointerCancelButtonClick()
{
    const int kind = PointerComboBoxTag;
    {
        FrozenWindow frozen(this);
        PointerComboBoxTag = 0;
        if (kind == 1) {
            CurrentDataPointer = TmpADI;
            const QSignalBlocker block(PointerComboBox);
            PointerComboBox->setCurrentIndex(TmpIndex);
        }
        UpdatePointerControls();
        UpdatePDisplay();
    }
    QPushButton* back = kind == 2 ? ModifyPButton : kind == 3 ? RenamePButton : NewPButton;
    back->setFocus();
}

void TQELDataBatch::FileModCBClick()
{
    if (FileModCB->isEnabled())
        FileModCB->setFocus();
    UpdateDateControls();
}

void TQELDataBatch::DaysRBClick()
{
    UpdateDateControls();
}

void TQELDataBatch::SetFromDatePanel(const QString& Text)
{
    FromDatePanel->setText(Text);
}

void TQELDataBatch::SetToDatePanel(const QString& Text)
{
    ToDatePanel->setText(Text);
}

QString TQELDataBatch::FromDateText() const
{
    return FromDatePanel->text();
}

QString TQELDataBatch::ToDateText() const
{
    return ToDatePanel->text();
}

// Reads the caption in the system's short format, then tries again with month names turned into
// numbers. Date is set only on success. Two-digit years are read as 19xx first: if today is in
// 2024 the limit is 1945, so "30" is 1930 and becomes 2030, while "50" stays 1950.
bool TQELDataBatch::DatePanelDate(const QLabel* Panel, QDate& Date) const
{
    const QString text = Panel->text().trimmed();
    const QLocale locale = QLocale::system();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text, format);
    if (!date.isValid()) {
        // Month names typed or shown in place of month numbers.
        const QString converted = ConvertMonthNameInDate(text);
        QString numeric = format;
        numeric.replace(QRegularExpression(QStringLiteral("M{3,4}")), QStringLiteral("M"));
        date = locale.toDate(converted, numeric);
    }
    if (!date.isValid())
        return false;
    // A two-digit year is taken within a century around today.
    if (!format.contains(QLatin1String("yyyy")) && date.year() < qel::ProgramToday().year() - 79)
        date = date.addYears(100);
    Date = date;
    return true;
}

// Rewrites both captions in the present short format after the system's date format has changed.
// They were written in the old one, so they are read with OldFormat: first with the month as a
// number, then as it stands. A caption that cannot be read either way is left alone.
void TQELDataBatch::ConvertDateCaptions(const QString& OldFormat, QChar OldSeparator)
{
    const QLocale locale = QLocale::system();
    for (QLabel* panel : { FromDatePanel, ToDatePanel }) {
        const QString text = qel::ConvertMonthNameInDate(panel->text().trimmed(), OldSeparator);
        QString numeric = OldFormat;
        numeric.replace(QRegularExpression(QStringLiteral("M{3,4}")), QStringLiteral("M"));
        QDate date = locale.toDate(text, numeric);
        if (!date.isValid())
            date = locale.toDate(panel->text().trimmed(), OldFormat);
        if (date.isValid())
            panel->setText(QLatin1Char(' ') + qel::ShortDateText(date));
    }
}

// A tag above 0 means that this click has just closed the calendar, so it only clears the tag.
// Otherwise the calendar opens on the panel's date, or on today if that cannot be read, with 1 for
// the first date and 2 for the second.
void TQELDataBatch::FromBBClick(QToolButton* Sender)
{
    if (Calendar->Tag > 0) {
        Calendar->Tag = 0;
        return;
    }
    QLabel* panel = Sender == FromBB ? FromDatePanel : ToDatePanel;
    QDate date;
    if (!DatePanelDate(panel, date))
        date = qel::ProgramToday();
    OldDate = date;
    // CalendarPlace uses the calendar's width and height, so the size has to be settled first.
    Calendar->adjustSize();
    Calendar->move(CalendarPlace(panel));
    Calendar->OpenFor(Sender == FromBB ? 1 : 2, OldDate, nullptr);
}

// Centres the calendar under the panel and keeps it at least one pixel inside the screen's left
// and right edges. On a screen 1080 high with a calendar of 210 the limit is 1080 - 280 = 800: a
// panel 20 high at 700 gets it below, at 724, while one at 850 gets it above, at 636. The sums are
// relative to the screen, whose origin is added back at the end.
QPoint TQELDataBatch::CalendarPlace(const QWidget* Panel) const
{
    const QScreen* s = Panel->screen() ? Panel->screen() : QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QPoint panel = Panel->mapToGlobal(QPoint(0, 0)) - screen.topLeft();
    const int w = Calendar->width();
    const int h = Calendar->height();
    const int left = std::clamp(panel.x() + (Panel->width() - w) / 2, 1, std::max(1, screen.width() - w - 1));
    int top = panel.y() + Panel->height() * 6 / 5;
    if (screen.height() - h * 4 / 3 < panel.y())
        top = panel.y() - Panel->height() / 5 - h;
    return screen.topLeft() + QPoint(left, top);
}

// Serves all the spin edits, not just the one it is named after. Text that is not a number, or is
// below the range, gives the minimum: with limits of 1 and 999, an empty edit and "0" give 1 and
// "5000" gives 999. Only the two history edits also write the result to AutoDataHistory.
void TQELDataBatch::RetainRunsSpinEditExit(TQELSpinEdit* Sender)
{
    const QString text = Sender->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    int clamped = Sender->MinValue();
    if (ok && value > Sender->MinValue())
        clamped = std::min(value, Sender->MaxValue());
    Sender->SetValue(clamped);
    if (Sender == RetainRunsSpinEdit)
        AutoDataHistory.TrimRunsValue = clamped;
    else if (Sender == RetainDaysSpinEdit)
        AutoDataHistory.TrimDaysValue = clamped;
}

void TQELDataBatch::StartButtonClick()
{
    if (FileModCB->isChecked() && DaysRB->isChecked()) {
        // The user may have typed a value without leaving the edit, so it is brought into range
        // before it is read.
        RetainRunsSpinEditExit(DaysSpinEdit);
        CurrentDataPointer.LimitByDays = true;
        CurrentDataPointer.LimitByDates = false;
        CurrentDataPointer.Days = DaysSpinEdit->Value();
        CurrentDataPointer.Date1 = QDateTime();
        CurrentDataPointer.Date2 = QDateTime();
    } else if (FileModCB->isChecked() && RangeRB->isChecked()) {
        QDate from;
        QDate to;
        // With an unreadable date the dialog stays open: the range is cleared, StartButtonTag is
        // set to 0 and the focus goes to the first calendar button.
        if (!DatePanelDate(FromDatePanel, from) || !DatePanelDate(ToDatePanel, to)) {
            CurrentDataPointer.LimitByDates = false;
            CurrentDataPointer.Date1 = QDateTime();
            CurrentDataPointer.Date2 = QDateTime();
            StartButtonTag = 0;
            ShowError(
                QStringLiteral("The file modified date range could not be calculated because the date format "
                               "appears to be invalid."));
            FromBB->setFocus();
            return;
        }
        // The two kinds of limit exclude each other, so choosing a range clears the day count,
        // just as the other branch clears the dates.
        CurrentDataPointer.LimitByDays = false;
        CurrentDataPointer.LimitByDates = true;
        CurrentDataPointer.Days = 0;
        CurrentDataPointer.Date1 = QDateTime(from, QTime(0, 0));
        CurrentDataPointer.Date2 = QDateTime(to, QTime(0, 0));
    }
    // Set before accept() closes the dialog, so the value is already in place when the opener gets
    // control back.
    StartButtonTag = 1;
    accept();
}
