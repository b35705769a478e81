/*
 * Runs a dialog that lists the graph files recorded in GraphFileDetails, filters and sorts them,
 * and keeps the row chosen. ExtractFileDetails splits the records into parallel lists indexed by
 * entry number; a filter picks the entries to show, and MakeFileList or UpdateList puts them in
 * order. The FWant fields hold the filter asked for, while FTypeOn, FType, FLockOn and FLock hold
 * the one in force, which SortCritChange compares with the controls. Notes and Details read the
 * chosen file into program-wide LoadedGraph variables, so their results last only until the next
 * read. FGraphCount must be set before ExtractFileDetails runs.
 */
#include "graphdialogs/gui/QELGraphBrowseForm.h"

#include "datafiles/DataFiles.h"
#include "platform/gui/CommandGuard.h"
#include "datafiles/gui/DataWindowHost.h"
#include "estimation/QELEstSummary.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "graphdialogs/BrowserHandOver.h"
#include "graphdialogs/gui/BrowserWindow.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "grid/DataGridStream.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelFit.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

QPointer<TQELGraphBrowse> QELGraphBrowse;

QEL_STATE_RESET(ResetGraphBrowse, QELGraphBrowse)

namespace {

const QString CRCR = QStringLiteral("\r\r");
const QString RefreshHint = QStringLiteral("Click the Refresh button to update the list of graphs.");
const QString CorruptedText = QStringLiteral(
    "The selected graph file is corrupted.  Click the Refresh button to update the list of valid graphs.");

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 110)
{
    return qel::browser::CaptionLabel(parent, text, x, y, w);
}

using qel::browser::ErrorBox;
using qel::browser::ValueLabel;

using qel::browser::RadioButton;

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int help)
{
    return qel::browser::PushButton(parent, text, x, y, 100, help);
}

// Reads the graph as far as its notes; true when the reader got there.
bool ReadGraphToNotes(const QString& path)
{
    // DetailsButtonClick takes an empty data type as the sign of an unusable graph, so the type
    // left by an earlier read must not survive a read that ends early.
    LoadedGraphDataType.clear();
    GraphNotesOnly = true;
    GraphNotesRead = false;
    // Every way out, a failure of the reader included, leaves the next read a whole one.
    const auto whole = qScopeGuard([] {
        GraphNotesOnly = false;
        GraphNotesRead = false;
    });
    // Neither exception decides the outcome, because only GraphNotesRead is returned: a read that
    // fails after the notes still counts as a success. Exceptions of other types go on to the
    // caller, after the guard has reset both flags.
    try {
        qel::ReadGraphFile(path);
    } catch (const qel::GraphReadStopped&) {
    } catch (const qel::StreamReadError&) {
    }
    // The return value is copied before the guard runs, so the caller gets the flag as the reader
    // left it and not the false that the guard then stores.
    return GraphNotesRead;
}

} // namespace

TQELGraphBrowse::TQELGraphBrowse(QWidget* owner)
    : BrowserWindow(owner)
{
    setObjectName(QStringLiteral("QELGraphBrowse"));
    setWindowTitle(QStringLiteral(" Variance Function graph browser"));
    // The widgets must exist first: ExtractFileDetails fits texts to DTValue and HeaderValue and
    // fills DTComboBox.
    BuildForm();
    FRowProgress = true;
    // ExtractFileDetails loops up to FGraphCount and does nothing at zero, so the count has to be
    // taken from the records before the call.
    FGraphCount = FShownCount = static_cast<int>(GraphFileDetails.size());
    ExtractFileDetails();
    ShowEntries();
    FinishCreation(RefreshButton, ApplyButton, 1500);
}

TQELGraphBrowse::~TQELGraphBrowse()
{
    // Clears the global only if it still points to this window, so destroying an older browser
    // does not drop a newer one. The QPointer would clear itself only later, once the QObject base
    // is being destroyed.
    if (QELGraphBrowse == this)
        QELGraphBrowse = nullptr;
}

void TQELGraphBrowse::BuildForm()
{
    setFixedSize(724, 500);
    const char* captions[] = { "Data Type:", "Description:", "Status:", "Created:", "Last Mod:" };
    // Matched to the captions by position, so a row added or moved in one array needs the same
    // change in the other.
    QLabel** values[] = { &DTValue, &HeaderValue, &FileTypeValue, &CreatedValue, &LastModValue };
    qel::browser::MakeDetailRows(this, captions, values, 110, 112, 600);
    Caption(this, QStringLiteral("Variance Functions:"), 12, 110, 130);
    VFValue = ValueLabel(this, 142, 110, 100);
    FileListBox = NewBrowserList(QRect(10, 136, 704, 190));
    qel::SetHelpContext(FileListBox, 1510);
    DetailsButton = Button(this, QStringLiteral("&Details ..."), 394, 334, 1506);
    NotesButton = Button(this, QStringLiteral("&View Notes"), 504, 334, 1508);
    OpenButton = Button(this, QStringLiteral("Borro&w Graph"), 614, 334, 1516);
    qel::ConnectGuardedClick(DetailsButton, this, [this] { DetailsButtonClick(); });
    qel::ConnectGuardedClick(NotesButton, this, [this] { NotesButtonClick(); });
    // accept() and reject() both end in done(), which is where the chosen file is checked and the
    // tag is set.
    connect(OpenButton, &QPushButton::clicked, this, &QDialog::accept);

    LowerPanel = new QWidget(this);
    LowerPanel->setGeometry(0, 368, 724, 132);
    Caption(LowerPanel, QStringLiteral("Graphs found:"), 12, 6, 90);
    FoundPanel = new QLabel(LowerPanel);
    FoundPanel->setObjectName(QStringLiteral("FoundPanel"));
    FoundPanel->setGeometry(102, 4, 70, 22);
    FoundPanel->setFrameShape(QFrame::Panel);
    FoundPanel->setFrameShadow(QFrame::Sunken);
    // Qt makes radio buttons with the same parent exclusive. Criterion, order and lock state
    // therefore each need a group box of their own; under one parent, choosing an order would
    // clear the criterion.
    auto* crit = new QGroupBox(QStringLiteral(" Sort Criterion "), LowerPanel);
    crit->setGeometry(10, 32, 180, 92);
    AlphaRadioButton = RadioButton(crit, QStringLiteral("Alpha&betically"), 10, 20, 160);
    CDRadioButton = RadioButton(crit, QStringLiteral("&Creation Date"), 10, 42, 160);
    LMDRadioButton = RadioButton(crit, QStringLiteral("&Last Modified Date"), 10, 64, 160);
    AlphaRadioButton->setChecked(true);
    auto* order = new QGroupBox(QStringLiteral(" Sort Order "), LowerPanel);
    order->setGeometry(200, 32, 130, 70);
    AscRadioButton = RadioButton(order, QStringLiteral("Ascendin&g"), 10, 20, 110);
    DesRadioButton = RadioButton(order, QStringLiteral("Desce&nding"), 10, 42, 110);
    AscRadioButton->setChecked(true);
    auto* show = new QGroupBox(QStringLiteral(" Show "), LowerPanel);
    show->setGeometry(340, 32, 150, 92);
    AllRadioButton = RadioButton(show, QStringLiteral("All Graph&s"), 10, 20, 130);
    UnlockedRadioButton = RadioButton(show, QStringLiteral("&Unlocked only"), 10, 42, 130);
    LockedRadioButton = RadioButton(show, QStringLiteral("Loc&ked only"), 10, 64, 130);
    AllRadioButton->setChecked(true);
    DTCheckBox = new QCheckBox(QStringLiteral("Limit by Data &Type"), LowerPanel);
    DTCheckBox->setGeometry(500, 36, 210, 20);
    DTComboBox = new QComboBox(LowerPanel);
    FWheelKeeper = DTComboBox;
    DTComboBox->setGeometry(500, 58, 214, 24);
    ApplyButton = Button(LowerPanel, QStringLiteral("&Apply"), 180, 4, 1502);
    RefreshButton = Button(LowerPanel, QStringLiteral("&Refresh"), 290, 4, 1504);
    CloseButton = Button(LowerPanel, QStringLiteral("Close"), 504, 92, 3006);
    HelpButton = Button(LowerPanel, QStringLiteral("&Help"), 614, 92, 1500);
    qel::ConnectGuardedClick(ApplyButton, this, [this] { ApplyButtonClick(); });
    qel::ConnectGuardedClick(RefreshButton, this, [this] { RefreshButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1500, this); });
    // clicked, like activated below, is sent for user actions and not for setChecked or
    // setCurrentIndex. RefreshButtonClick and DetailsButtonClick can thus reset the controls
    // without running these handlers half way through.
    for (QRadioButton* r : { AlphaRadioButton, CDRadioButton, LMDRadioButton, AscRadioButton, DesRadioButton,
             AllRadioButton, UnlockedRadioButton, LockedRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { ApplyButton->setEnabled(SortCritChange() != 0); });
    connect(
        DTComboBox, &QComboBox::activated, this, [this] { ApplyButton->setEnabled(SortCritChange() != 0); });
    connect(DTCheckBox, &QCheckBox::clicked, this, &TQELGraphBrowse::DTCheckBoxClick);
}

void TQELGraphBrowse::ExtractFileDetails()
{
    if (FGraphCount <= 0)
        return;
    // Each list starts with a blank at index 0, so entry numbers run from 1 and 0 can mean "no
    // entry", as UpdateFileDetails uses it. Entry 1 comes from records.at(0).
    for (QStringList* l : { &FPaths, &FFullTypes, &FTypes, &FDescriptions, &FLocks, &FCounts })
        *l = QStringList { QStringLiteral(" ") };
    FCreated.assign(1, 0.0);
    FModified.assign(1, 0.0);
    const QStringList records = qel::browser::RecordsByPath(GraphFileDetails);
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    QStringList types;
    try {
        const QString sep(qel::RecordSeparator);
        for (int k = 1; k <= FGraphCount; ++k) {
            QString record = records.at(k - 1);
            // NextField takes the fields off the front of the record one after another, so these
            // calls must stay in the order in which the record stores them: path, type,
            // description, lock, count, created, modified.
            const QString path = NextField(record, sep);
            const QString type = NextField(record, sep);
            const QString description = NextField(record, sep);
            const QString lock = NextField(record, sep);
            const QString count = NextField(record, sep);
            const double created = StrToFloat(NextField(record, sep));
            const double modified = StrToFloat(NextField(record, sep));
            FPaths << QStringLiteral(" ") + path;
            // The full type is kept beside the fitted one because two long types could look the
            // same once shortened, and the filter must still tell them apart.
            FFullTypes << type;
            FTypes << FitTextToLabel(DTValue, type);
            FDescriptions << FitTextToLabel(HeaderValue, description);
            FLocks << lock;
            FCounts << count;
            FCreated.push_back(created);
            FModified.push_back(modified);
            host.AddDataType(type);
            if (!type.isEmpty() && !types.contains(type))
                types << type;
        }
    } catch (const std::exception&) {
        // A failure part way leaves lists of unequal length. With both counts at zero and no
        // entries shown, the other methods do not index into them.
        ErrorBox(this,
            QStringLiteral(
                "The list of graphs is corrupted.  Try restoring the list by clicking the Refresh button.  "
                "Contact the program author if the problem persists."));
        FGraphCount = FShownCount = 0;
        FShown.clear();
        return;
    }
    // Joins the types known to the host with those found in the records. The test for duplicates
    // is case-sensitive but the sort is not, so "abc" and "ABC" both stay and stand next to each
    // other.
    QStringList known = host.DataTypes();
    for (const QString& t : std::as_const(types))
        if (!known.contains(t))
            known << t;
    std::sort(known.begin(), known.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    DTComboBox->clear();
    DTComboBox->addItems(known);
    // Adding items to an empty combo box selects the first one; no type may appear chosen while
    // the type limit is off.
    DTComboBox->setCurrentIndex(-1);
    ShowAllEntries(FGraphCount);
    // All entries are shown at this point, so no filter is in force. The FWant fields are left
    // alone, which lets DetailsButtonClick apply the last filter again after a rebuild.
    FTypeOn = FLockOn = false;
    FType.clear();
    FLock.clear();
}

void TQELGraphBrowse::LimitFileDetails()
{
    // The full data type decides; the fitted text is for display only.
    ShowEntriesWhere(FGraphCount, [this](int k) {
        return (!FWantTypeOn || FFullTypes[k] == FWantType) && (!FWantLockOn || FLocks[k] == FWantLock);
    });
}

int TQELGraphBrowse::CheckedCriterion() const
{
    // Gives 1 for alphabetical, 2 for creation date and 3 for last modified date. With no button
    // checked it returns the criterion in force, so that no change is reported.
    return AlphaRadioButton->isChecked() ? 1
        : CDRadioButton->isChecked()     ? 2
        : LMDRadioButton->isChecked()    ? 3
                                         : FSortCriterion;
}

QString TQELGraphBrowse::CheckedLockText() const
{
    // These words are compared with the lock field of the records, so they are data as well as
    // captions. An empty result means no limit by lock state.
    if (UnlockedRadioButton->isChecked())
        return QStringLiteral("Unlocked");
    if (LockedRadioButton->isChecked())
        return QStringLiteral("Locked");
    return QString();
}

void TQELGraphBrowse::MakeFileList()
{
    qel::CurrentDataWindowHost().UpdateProgressBar();
    // If the list cannot be cleared, the criterion and order in force stay as they were, as the
    // old rows are still there.
    if (!ClearList())
        return;
    FSortCriterion = CheckedCriterion();
    FSortOrder = AscRadioButton->isChecked() ? 1 : 2;
    ListSorted(FSortCriterion, [this](int f) {
        // Supplies the date used as sort key for an entry: the creation date for criterion 2,
        // otherwise the modification date. The lists have the blank at index 0, so the entry
        // number is the index.
        const auto k = static_cast<std::size_t>(f);
        return FSortCriterion == 2 ? FCreated[k] : FModified[k];
    });
}

void TQELGraphBrowse::UpdateList()
{
    const int order = AscRadioButton->isChecked() ? 1 : 2;
    const int criterion = CheckedCriterion();
    if (criterion == FSortCriterion && order == FSortOrder)
        return;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    // The two values were not both equal, so an unchanged criterion means that only the direction
    // differs, and the present order can be reversed instead of sorted anew. Going from 1
    // ascending to 1 descending reverses; going from 1 to 2 sorts.
    const bool reverse = criterion == FSortCriterion;
    FLastListAction = reverse ? QStringLiteral("Reversing graphs") : QStringLiteral("Sorting graphs");
    qel::browser::StartListAction(this, FLastListAction);
    const qel::browser::ProgressClosedOnFailure progress;
    // A failure leaves the list and its order apart: the next Apply makes the list again.
    auto forget = qScopeGuard([this] { FSortCriterion = 0; });
    ReorderList(reverse, order);
    forget.dismiss();
    UpdateFileDetails();
    host.FinaliseProgressBar(24, 10);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

int TQELGraphBrowse::SortCritChange() const
{
    // Collects one bit for each kind of difference: 1 order, 2 criterion, 4 data type, 8 lock
    // state. Going from ascending alphabetical to descending creation date gives 1 + 2 = 3.
    int change = 0;
    if ((AscRadioButton->isChecked() ? 1 : 2) != FSortOrder)
        change |= 1;
    if (CheckedCriterion() != FSortCriterion)
        change |= 2;
    // The text of the combo box counts only while the box is checked; otherwise a leftover choice
    // would enable Apply without any effect on the list.
    if (DTCheckBox->isChecked() != FTypeOn || (DTCheckBox->isChecked() && DTComboBox->currentText() != FType))
        change |= 4;
    // With no lock limit chosen, there is a change only if one is in force. With one chosen, there
    // is a change if none is in force or if it is the other one.
    const QString lock = CheckedLockText();
    if (lock.isEmpty() ? FLockOn : (!FLockOn || lock != FLock))
        change |= 8;
    return change;
}

void TQELGraphBrowse::DTCheckBoxClick()
{
    if (DTCheckBox->isChecked()) {
        // Checking the box must leave a type selected: the one in force if the list still has it,
        // else the present choice, else the first item. An empty combo box stays without a choice.
        const int i = DTComboBox->findText(FType);
        if (FTypeOn && i >= 0)
            DTComboBox->setCurrentIndex(i);
        else if (DTComboBox->currentIndex() < 0 && DTComboBox->count() > 0)
            DTComboBox->setCurrentIndex(0);
        DTComboBox->setFocus();
    } else {
        DTComboBox->setCurrentIndex(-1);
    }
    ApplyButton->setEnabled(SortCritChange() != 0);
}

void TQELGraphBrowse::UpdateControls()
{
    // The filter controls depend on all graphs, not on those shown, so a filter that matches
    // nothing can still be undone. With 5 graphs and none shown, the filter stays usable while
    // sorting, Details, Notes and Borrow are off.
    const bool any = FGraphCount > 0;
    for (QWidget* w : std::initializer_list<QWidget*> {
             DTCheckBox, DTComboBox, AllRadioButton, UnlockedRadioButton, LockedRadioButton, ApplyButton })
        w->setEnabled(any);
    if (!any)
        DTComboBox->setCurrentIndex(-1);
    // Sorting needs at least two rows to make a difference.
    for (QRadioButton* r :
        { AlphaRadioButton, CDRadioButton, LMDRadioButton, AscRadioButton, DesRadioButton })
        r->setEnabled(FShownCount > 1);
    for (QPushButton* b : { DetailsButton, NotesButton, OpenButton })
        b->setEnabled(FShownCount > 0);
    FoundPanel->setText(QStringLiteral(" ") + QString::number(FShownCount));
}

std::vector<int> TQELGraphBrowse::ListedEntries() const
{
    return FSortIndex;
}

void TQELGraphBrowse::UpdateFileDetails()
{
    // Entry 0 stands for no entry, whether the list is empty or the row carries none; the labels
    // are then cleared so that they do not describe an earlier selection.
    const int k = FShownCount > 0 ? EntryOfRow(FileListBox->ItemIndex()) : 0;
    if (k == 0) {
        for (QLabel* l : { DTValue, HeaderValue, FileTypeValue, CreatedValue, LastModValue, VFValue })
            l->clear();
        return;
    }
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const auto stamp = [&](double v) {
        return FormatTimeStamp(host.ClockHours(), 3, host.DateStyle(), qel::DateTimeFromValue(v));
    };
    FileTypeValue->setText(FLocks[k]);
    CreatedValue->setText(stamp(FCreated[static_cast<std::size_t>(k)]));
    LastModValue->setText(stamp(FModified[static_cast<std::size_t>(k)]));
    VFValue->setText(FCounts[k]);
    DTValue->setText(FTypes[k]);
    HeaderValue->setText(FDescriptions[k]);
}

void TQELGraphBrowse::ApplyButtonClick()
{
    LowerPanel->setEnabled(false);
    // Restores the panel on every way out, exceptions included; without it the user could no
    // longer reach Apply, Refresh or Close.
    const auto lower = qScopeGuard([this] { LowerPanel->setEnabled(true); });
    FWantTypeOn = DTCheckBox->isChecked();
    // An unchecked box gives an empty type, which equals FType when no type limit is in force, so
    // the comparison below finds no false difference.
    FWantType = FWantTypeOn ? DTComboBox->currentText() : QString();
    FWantLock = CheckedLockText();
    FWantLockOn = !FWantLock.isEmpty();
    // A changed filter needs a new set of entries and a new list. MakeFileList reads the sort
    // buttons itself, so a new sort order is applied along with it. If only the sort differs,
    // UpdateList reorders the rows already there.
    if (FWantTypeOn != FTypeOn || FWantType != FType || FWantLockOn != FLockOn || FWantLock != FLock) {
        qel::DataWindowHost& host = qel::CurrentDataWindowHost();
        FLastListAction = QStringLiteral("Updating display");
        host.SetupProgressBar(FLastListAction, 100, 4);
        const qel::browser::ProgressClosedOnFailure progress;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        LimitFileDetails();
        host.UpdateProgressBar();
        LBExtents();
        host.UpdateProgressBar();
        UpdateControls();
        host.UpdateProgressBar();
        MakeFileList();
        host.UpdateProgressBar();
        UpdateFileDetails();
        // The wanted filter becomes the one in force only after the list has been rebuilt. If a
        // step above throws, the old values remain and SortCritChange still sees the difference.
        FTypeOn = FWantTypeOn;
        FType = FWantType;
        FLockOn = FWantLockOn;
        FLock = FWantLock;
        host.FinaliseProgressBar(24, 10);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    } else {
        UpdateList();
    }
    ApplyButton->setEnabled(false);
    if (FileListBox->isEnabled())
        FileListBox->setFocus();
}

void TQELGraphBrowse::RefreshButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const qel::browser::ProgressClosedOnFailure progress;
    qel::CurrentGraphDocumentsHost().CollectGraphFiles(QStringLiteral("Updating graph details"));
    FGraphCount = FShownCount = static_cast<int>(GraphFileDetails.size());
    // ExtractFileDetails returns at once when no graphs were found, so the entries shown before
    // the refresh have to be dropped here.
    FShown.clear();
    // The refreshed list starts unfiltered and in ascending alphabetical order. The buttons are
    // set before ShowEntries so that they agree with the list it makes.
    DTCheckBox->setChecked(false);
    AllRadioButton->setChecked(true);
    AlphaRadioButton->setChecked(true);
    AscRadioButton->setChecked(true);
    FWantTypeOn = FWantLockOn = false;
    FWantType.clear();
    FWantLock.clear();
    ExtractFileDetails();
    ShowEntries();
    qel::CurrentDataWindowHost().FinaliseProgressBar(24, 10);
    setEnabled(true);
    ApplyButton->setEnabled(false);
    if (FShownCount > 0)
        FileListBox->setFocus();
    else
        RefreshButton->setFocus();
    QApplication::restoreOverrideCursor();
}

void TQELGraphBrowse::NotesButtonClick()
{
    if (FShownCount <= 0) {
        for (QPushButton* b : { DetailsButton, NotesButton, OpenButton })
            b->setEnabled(false);
        return;
    }
    const QString path = ChosenPath();
    // The list is a snapshot of an earlier scan, so the file may have been moved or deleted since.
    if (!QFileInfo(path).isFile()) {
        ErrorBox(this, QStringLiteral("Could not find graph ") + CRCR + path + CRCR + RefreshHint);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const bool read = ReadGraphToNotes(path);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!read) {
        ErrorBox(this, QStringLiteral("Graph ") + path + QStringLiteral(" is corrupted."));
        return;
    }
    NotesViewLines = LoadedGraphNotes;
    NotesViewKind = QStringLiteral("Graph");
    NotesViewFile = path;
    TQELNotesView view(this, TQELDataBrowse::NotesScheme);
    // The viewer lives on the stack, so the global pointer is valid only during exec() and is
    // cleared before the function returns.
    QELNotesView = &view;
    view.setWindowTitle((LoadedGraphLocked ? QStringLiteral(" Notes for Locked graph ")
                                           : QStringLiteral(" Notes for Unlocked graph "))
        + qel::FileNameOnly(path));
    view.CloseButton()->setFocus();
    view.exec();
    QELNotesView = nullptr;
}

void TQELGraphBrowse::DetailsButtonClick()
{
    if (FShownCount <= 0) {
        for (QPushButton* b : { DetailsButton, NotesButton, OpenButton })
            b->setEnabled(false);
        return;
    }
    // A deletion further down rebuilds the list and resets the type choice, so the row and the
    // filter controls are recorded while they still show the user's state.
    const int row = FileListBox->ItemIndex();
    const bool typeChecked = DTCheckBox->isChecked();
    const QString rememberedType = typeChecked ? DTComboBox->currentText() : QString();
    const int rememberedTypeIndex = DTComboBox->currentIndex();
    const QString rememberedLock = CheckedLockText();
    const QString path = ChosenPath();
    if (!QFileInfo(path).isFile()) {
        ErrorBox(this, QStringLiteral("Could not find graph") + CRCR + path + CRCR + RefreshHint);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Both tests are needed: the reader can reach the notes of a file that has given no data type.
    const bool usable = ReadGraphToNotes(path) && !LoadedGraphDataType.isEmpty();
    bool anyValid = true;
    if (usable) {
        // For a locked graph the lists come from the graph itself and no function files are
        // checked. anyValid stays true, so deletion is offered only for unlocked graphs.
        if (LoadedGraphLocked) {
            GraphCheckLines = LoadedGraphFiles;
            GraphCheckHeaders = LoadedGraphHeaders;
            // Slots count from 1, and those without a function must read 0 instead of keeping
            // values from an earlier graph. Three files fill slots 1 to 3; more than
            // MaxGraphFunctions are cut off at that limit.
            GraphCheckSets.fill(0);
            for (int k = 1; k <= std::min<int>(qel::MaxGraphFunctions, int(LoadedGraphFiles.size())); ++k)
                GraphCheckSets[k] = LoadedGraphFunctions.FunctionSets[k];
        } else {
            anyValid = qel::CheckLoadedGraphFiles();
        }
        qel::MakeDiagDetails(LoadedGraphLocked);
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!usable) {
        ErrorBox(this, CorruptedText);
        return;
    }
    {
        TQELGraphDetails details(this, GraphDetailsLines);
        QELGraphDetails = &details;
        details.setWindowTitle(
            (LoadedGraphLocked ? QStringLiteral(" Variance functions in Locked graph ")
                               : QStringLiteral(" Variance functions assigned to Unlocked graph "))
            + qel::FileNameOnly(path));
        details.CloseButton->setFocus();
        details.exec();
        QELGraphDetails = nullptr;
    }
    if (anyValid)
        return;
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Confirmation;
    request.text = QStringLiteral("The selected graph has no valid variance functions.  Do you want to "
                                  "delete this graph file from disk?");
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default, so pressing Enter by habit does not delete the file.
    request.defaultButton = QMessageBox::No;
    request.parent = this;
    request.beep = qel::CurrentDataWindowHost().BeepOnInformation();
    if (qel::ShowMessage(request) != QMessageBox::Yes)
        return;
    if (!QFile::remove(path)) {
        ErrorBox(this, QStringLiteral("Unable to delete graph file;") + CRCR + path + QStringLiteral("\r"));
        return;
    }
    setEnabled(false);
    qel::CurrentGraphDocumentsHost().CollectGraphFiles(QStringLiteral("Updating graph details"));
    FGraphCount = FShownCount = static_cast<int>(GraphFileDetails.size());
    // ExtractFileDetails shows all entries again, and LimitFileDetails then applies the filter
    // still held in the FWant fields. ShowEntries must come last, as it shows what these two have
    // chosen.
    ExtractFileDetails();
    LimitFileDetails();
    ShowEntries();
    FLockOn = !rememberedLock.isEmpty();
    FLock = rememberedLock;
    // The deleted graph was the last one shown under a type limit. The box is unchecked while
    // FTypeOn stays true if other graphs remain, so controls and filter differ on purpose and
    // Apply is enabled to bring the others back.
    if (FShownCount == 0 && typeChecked) {
        DTCheckBox->setChecked(false);
        DTComboBox->setCurrentIndex(-1);
        FTypeOn = FGraphCount > 0;
        FType = FTypeOn ? rememberedType : QString();
        ApplyButton->setEnabled(FGraphCount > 0);
    } else {
        if (FShownCount > 0) {
            FileListBox->SetItemIndex(row);
            KeepSelectionOnFile();
        }
        // ExtractFileDetails cleared the combo box choice and the type in force; both are put back
        // to match the checked box.
        if (typeChecked) {
            DTComboBox->setCurrentIndex(rememberedTypeIndex);
            FTypeOn = true;
            FType = rememberedType;
        }
        ApplyButton->setEnabled(false);
    }
    qel::CurrentDataWindowHost().FinaliseProgressBar(24, 10);
    setEnabled(true);
    if (FShownCount > 0)
        FileListBox->setFocus();
    else if (ApplyButton->isEnabled())
        ApplyButton->setFocus();
    else
        RefreshButton->setFocus();
}

bool TQELGraphBrowse::FormCloseQuery()
{
    if (FShownCount <= 0)
        return true;
    const QString path = ChosenPath();
    if (!QFileInfo(path).isFile()) {
        ErrorBox(this, QStringLiteral("Could not find graph") + CRCR + path + CRCR + RefreshHint);
        return false;
    }
    QString dt, description;
    // The type and description are outputs that the check requires; only its result matters here.
    if (!qel::VFGraphValid(path, dt, description)) {
        ErrorBox(this, CorruptedText);
        return false;
    }
    return true;
}

void TQELGraphBrowse::done(int result)
{
    // Returning without calling the base class keeps the dialog open. Only acceptance is checked,
    // so Close works even when the selected file is missing or corrupted.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    // Accepting an empty list gives -1, the same as cancelling, so the caller does not take it for
    // a choice.
    FTag = result == QDialog::Accepted && FShownCount > 0 ? FileListBox->ItemIndex() : -1;
    QDialog::done(result);
}
