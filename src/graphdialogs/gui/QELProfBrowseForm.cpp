/*
 * Lets the user move variance function files between a list of available files and the graph's
 * ordered selection. The shared record lists DataFileDetails and SelectedFileDetails hold the
 * choice; OrganiseVFFiles parses them into 1-based columns, from which MakeFileList and
 * MakeGraphList fill the list boxes. Add, Remove, Add All, Clear All and mouse drops meet in
 * DropRows, which replaces the records and then rebuilds in that order, because the rows and
 * detail labels index the columns. FActiveList tells which list the buttons serve and follows the
 * keyboard focus through eventFilter. OK is offered while the selection is not empty and differs
 * from InitialFileDetails.
 */
#include "graphdialogs/gui/QELProfBrowseForm.h"

#include "datafiles/DataFiles.h"
#include "platform/gui/CommandGuard.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/DataWindowHost.h"
#include "estimation/QELEstSummary.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphState.h"
#include "graphdialogs/BrowserHandOver.h"
#include "graphdialogs/gui/BrowserWindow.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "grid/GridHost.h"
#include "numeric/IndexSort.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelFit.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

QPointer<TQELProfBrowse> QELProfBrowse;
// Empty by default. When set, RefreshButtonClick calls it instead of the host's CollectDataFiles,
// and it must likewise leave the new records in DataFileDetails, since OrganiseVFFiles reads them
// straight afterwards.
std::function<void(int, const QString&)> TQELProfBrowse::RefreshDetails;

QEL_STATE_RESET(ResetProfBrowse, QELProfBrowse, TQELProfBrowse::RefreshDetails)

namespace {

using qel::browser::ListPadding;
const QString CRCR = QStringLiteral("\r\r");
constexpr int MaxFunctions = qel::MaxGraphFunctions;
constexpr int MaxAvailable = qel::MaxGraphFileDetails;

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 80)
{
    return qel::browser::CaptionLabel(parent, text, x, y, w);
}

using qel::browser::ErrorBox;
using qel::browser::ValueLabel;

// A sunken count box whose right edge stays at x + w; wider when the font needs it for seven digits.
QLabel* Panel(QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    // The styled frame draws all four edges; a plain sunken panel draws its right and bottom edges
    // in the light colour, which vanishes against the box's own window-white fill.
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    const int frame = l->frameWidth();
    const QFontMetrics m = l->fontMetrics();
    // The width grows to the left: for x 335, w 60 and a needed width of 72 the box starts at 323
    // and still ends at 395, in line with the right edge of the list under it.
    const int width = std::max(w, m.horizontalAdvance(QStringLiteral(" 0000000")) + 2 * frame + 4);
    l->setGeometry(x + w - width, y, width, std::max(22, m.height() + 2 * frame + 2));
    // A label does not paint its own background by default, so the Base colour put into the Window
    // role below shows through this setting.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    l->setPalette(p);
    return l;
}

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int w = 90)
{
    return qel::browser::PushButton(parent, text, x, y, w);
}

using qel::browser::RadioButton;

// Keeps the available records in the order of their paths, letter case ignored, once each.
void SortAvailable(QStringList& list)
{
    qel::FailurePoint("function lists");
    // Whole records are compared, which gives path order because the path is their first field.
    std::stable_sort(list.begin(), list.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    // Equality here is exact, unlike the sort: records that differ in letter case both stay, since
    // they can name two files.
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Counts selected files, not rows: row 0 and the row after the last file are blank and are left
// out even when an extended selection covers them. The test against the list's own count covers a
// list that has been emptied.
int SelectedRowsOf(const TQELListBox* list, int count)
{
    int n = 0;
    for (int r = 1; r <= count && r < list->count(); ++r)
        n += list->RowSelected(r) ? 1 : 0;
    return n;
}

// Reads a data file's details only (the read stops before the cells) or up to its notes.
class StopHost final : public qel::GridHost {
public:
    explicit StopHost(int at)
        : At(at)
    {
    }
    int GridReadQuery(int query) override
    {
        // One of the three flags is set, the one whose position equals At. The callers pass 2 or 3
        // and afterwards compare the stop that ReadDataFile reports with the same number; a
        // difference means that the read did not get that far.
        return qel::DataReadStopReply({ At == 1, At == 2, At == 3 }, query);
    }
    int At;
};

} // namespace

TQELProfBrowse::TQELProfBrowse(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QELProfBrowse"));
    // Kept so that paintEvent can notice a change of screen width and centre the dialog again.
    FCreateScreenWidth = QApplication::primaryScreen() ? QApplication::primaryScreen()->size().width() : 0;
    // The controls must exist before the records are read: OrganiseVFFiles fits the headers to
    // HeaderValue and measures with the list font, and MakeFileList takes the sort order from the
    // radio buttons.
    BuildForm();
    FSortCriterion = 1;
    FSortOrder = 1;
    setWindowTitle((GraphLocked ? QStringLiteral(" Locked graph ") : QStringLiteral(" Unlocked graph "))
        + qel::FileNameOnly(GraphFileName) + QStringLiteral(" - ") + GraphDataType);
    OrganiseVFFiles();
    MakeFileList();
    MakeGraphList();
    // The caret starts on row 1, the first file, because row 0 is blank. With both lists empty the
    // move buttons are disabled, so Refresh gets the focus.
    if (FAvailableCount > 0) {
        FileListBox->setFocus();
        FileListBox->SetItemIndex(1);
    } else if (FSelectedCount == 0) {
        RefreshButton->setFocus();
    } else {
        GraphListBox->setFocus();
        GraphListBox->SetItemIndex(1);
    }
    UpdateFileDetails();
    UpdateMoveControls();
    UpdateSortControls();
    FListClicked = false;
    FActiveList = 1;
    ApplyButton->setEnabled(false);
    qel::InstallContextHelp(this, 1600);
    auto* preview = new qel::WindowKeyPreview(this, [this](QKeyEvent* e) { return PreviewKey(*e); });
    preview->Wheel = [this](QWidget*, QWheelEvent* w) { return PreviewWheel(*w); };
}

TQELProfBrowse::~TQELProfBrowse()
{
    // The global may already refer to another dialog, which must keep its entry.
    if (QELProfBrowse == this)
        QELProfBrowse = nullptr;
}

void TQELProfBrowse::BuildForm()
{
    setFixedSize(905, 452);
    QFont lf(QStringLiteral("Arial"), 10);
    lf.setBold(true);
    auto* fileLabel = Caption(this, QStringLiteral("A&vailable Variance Functions:"), 10, 8, 260);
    auto* graphLabel = Caption(this, QStringLiteral("&Selected Variance Functions:"), 510, 8, 260);
    FileListBox = new TQELListBox(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setGeometry(10, 28, 385, 220);
    GraphListBox = new TQELListBox(this);
    GraphListBox->setObjectName(QStringLiteral("GraphListBox"));
    GraphListBox->setGeometry(510, 28, 385, 220);
    // The mnemonic in a label's text works through its buddy: Alt+V goes to the available files
    // and Alt+S to the selected ones.
    fileLabel->setBuddy(FileListBox);
    graphLabel->setBuddy(GraphListBox);
    AvailablePanel = Panel(this, 335, 4, 60);
    SelectedPanel = Panel(this, 835, 4, 60);
    // Both lists exist before either gets the event filter, because eventFilter compares the
    // watched object with both of them.
    for (TQELListBox* l : { FileListBox, GraphListBox }) {
        l->setFont(lf);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setDragEnabled(true);
        l->setAcceptDrops(true);
        l->viewport()->setAcceptDrops(true);
        l->setDragDropMode(QAbstractItemView::DragDrop);
        l->setDefaultDropAction(Qt::MoveAction);
        // The list and its viewport are both watched: focus events reach the list itself, while
        // drag, drop and mouse events reach the viewport.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
        // FocusIn reads this flag: when it is set, the caret is left to the click instead of being
        // put on an entry. The rowClicked handlers and DropRows clear it again.
        l->OnMouseDown = [this] { FListClicked = true; };
    }
    qel::SetHelpContext(FileListBox, 1612);
    qel::SetHelpContext(GraphListBox, 1626);
    // A caret that reaches a blank row of the focused list (a type-ahead search, a scroll) goes
    // back to the nearest file.
    for (TQELListBox* l : { FileListBox, GraphListBox }) {
        // Both lists write to the same detail labels, so a list without the focus must not react
        // here; otherwise refilling it would replace the details of the entry the user is on.
        const auto keep = [this, l] {
            // A press is completed by the click handler on its release.
            if (!l->hasFocus() || (QApplication::mouseButtons() & Qt::LeftButton))
                return;
            qel::browser::KeepSelectionOnEntries(*l, l == FileListBox ? FAvailableCount : FSelectedCount);
            if (l == FileListBox)
                UpdateFileDetails();
            else
                UpdateGraphDetails();
        };
        connect(l, &TQELListBox::currentRowChanged, this, keep);
        l->FOnScroll = [keep](TQELListBox*, int, int) { keep(); };
    }
    // A click on a blank row selects the nearest file instead: with 5 files, row 0 leads to row 1
    // and row 6 to row 5. Signals are blocked meanwhile so that the currentRowChanged handler does
    // not run on the half-finished change; the labels are refreshed once at the end.
    connect(FileListBox, &TQELListBox::rowClicked, this, [this] {
        FListClicked = false;
        const int i = FileListBox->ItemIndex();
        if (i <= 0 || i > FAvailableCount) {
            const QSignalBlocker block(FileListBox);
            FileListBox->clearSelection();
            FileListBox->SetItemIndex(i <= 0 ? 1 : FAvailableCount);
        }
        UpdateMoveControls();
        UpdateFileDetails();
    });
    connect(GraphListBox, &TQELListBox::rowClicked, this, [this] {
        FListClicked = false;
        const int i = GraphListBox->ItemIndex();
        if (i <= 0 || i > FSelectedCount) {
            const QSignalBlocker block(GraphListBox);
            GraphListBox->clearSelection();
            GraphListBox->SetItemIndex(i <= 0 ? 1 : FSelectedCount);
        }
        UpdateMoveControls();
        UpdateGraphDetails();
    });

    AddButton = Button(this, QStringLiteral("A&dd"), 405, 40);
    RemoveButton = Button(this, QStringLiteral("Re&move"), 405, 75);
    AddAllButton = Button(this, QStringLiteral("Add A&ll"), 405, 120);
    ClearAllButton = Button(this, QStringLiteral("&Clear All"), 405, 155);
    ViewNotesButton = Button(this, QStringLiteral("Vie&w Notes"), 405, 210);
    qel::ConnectGuardedClick(AddButton, this, [this] { AddButtonClick(); });
    qel::ConnectGuardedClick(RemoveButton, this, [this] { RemoveButtonClick(); });
    qel::ConnectGuardedClick(AddAllButton, this, [this] { AddAllButtonClick(); });
    qel::ConnectGuardedClick(ClearAllButton, this, [this] { ClearAllButtonClick(); });
    qel::ConnectGuardedClick(ViewNotesButton, this, [this] { ViewNotesButtonClick(); });

    Caption(this, QStringLiteral("Header:"), 10, 258);
    HeaderValue = ValueLabel(this, 90, 258, 805);
    Caption(this, QStringLiteral("Created:"), 10, 278);
    CreatedValue = ValueLabel(this, 90, 278, 220);
    Caption(this, QStringLiteral("Last Mod:"), 10, 298);
    LastModValue = ValueLabel(this, 90, 298, 220);
    Caption(this, QStringLiteral("Valid Sets:"), 320, 278);
    SetsValue = ValueLabel(this, 400, 278, 90);
    Caption(this, QStringLiteral("Valid df:"), 320, 298);
    DFValue = ValueLabel(this, 400, 298, 90);
    TotalSetsLabel = Caption(this, QStringLiteral("Total Sets Added:"), 640, 278, 130);
    TotalSetsPanel = Panel(this, 775, 276, 120);

    // Radio buttons exclude one another within the same parent, so the criterion and the order
    // need a group box each. In a common parent, choosing an order would clear the criterion.
    auto* crit = new QGroupBox(QStringLiteral(" Sort Available Files "), this);
    crit->setGeometry(10, 322, 420, 76);
    AlphaRadioButton = RadioButton(crit, QStringLiteral("Alpha&betically"), 10, 20, 190);
    CDRadioButton = RadioButton(crit, QStringLiteral("By Creation Da&te"), 10, 44, 190);
    LMDRadioButton = RadioButton(crit, QStringLiteral("By Last Mod&ified Date"), 210, 20, 200);
    DFRadioButton = RadioButton(crit, QStringLiteral("By N&umber of Sets"), 210, 44, 200);
    AlphaRadioButton->setChecked(true);
    auto* order = new QGroupBox(QStringLiteral(" Sort Order "), this);
    // UpdateSortControls finds the group by this name; after a renaming here alone it would no
    // longer be enabled and disabled with its buttons.
    order->setObjectName(QStringLiteral("SortGroupBox"));
    order->setGeometry(440, 322, 150, 76);
    AscRadioButton = RadioButton(order, QStringLiteral("Ascendin&g"), 10, 20, 130);
    DesRadioButton = RadioButton(order, QStringLiteral("Desce&nding"), 10, 44, 130);
    AscRadioButton->setChecked(true);
    ApplyButton = Button(this, QStringLiteral("&Apply"), 600, 360);
    qel::ConnectGuardedClick(ApplyButton, this, [this] { ApplyButtonClick(); });
    // The clicked signal comes from the user's clicks and not from setChecked, so
    // RefreshButtonClick can reset the buttons without touching Apply.
    for (QRadioButton* r :
        { AlphaRadioButton, CDRadioButton, LMDRadioButton, DFRadioButton, AscRadioButton, DesRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { ApplyButton->setEnabled(SortCritChange()); });

    OKButton = Button(this, QStringLiteral("&OK"), 515, 414);
    CancelButton = Button(this, QStringLiteral("Cancel"), 610, 414);
    HelpButton = Button(this, QStringLiteral("&Help"), 705, 414);
    AddFileButton = Button(this, QStringLiteral("Add &File"), 10, 414);
    RefreshButton = Button(this, QStringLiteral("&Refresh"), 105, 414);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1600, this); });
    qel::ConnectGuardedClick(AddFileButton, this, [this] { AddFileButtonClick(); });
    qel::ConnectGuardedClick(RefreshButton, this, [this] { RefreshButtonClick(); });

    // Scrolls the selected list by one row every 100 ms while a drag stays near its upper or lower
    // edge. DragMove sets FGoingUp and starts or stops the timer; the timer also stops itself when
    // the list has reached its end in that direction.
    DragTimer = new QTimer(this);
    DragTimer->setInterval(100);
    connect(DragTimer, &QTimer::timeout, this, [this] {
        const int top = GraphListBox->TopIndex();
        if (!FGoingUp && top < GraphListBox->count() - 1)
            GraphListBox->SetTopIndex(top + 1);
        else if (FGoingUp && top > 0)
            GraphListBox->SetTopIndex(top - 1);
        else
            DragTimer->stop();
    });
}

// --- Records ------------------------------------------------------------------------------------

void TQELProfBrowse::OrganiseVFFiles()
{
    // The columns are rebuilt from scratch out of the records. Entry k of a column belongs to
    // record k - 1, so code that touches both must shift the index by one.
    FAvailableCount = int(::DataFileDetails.size());
    FSelectedCount = int(SelectedFileDetails.size());
    // The blank at index 0 makes files count from 1, the same as their rows in the lists, where
    // row 0 is blank.
    for (QStringList* l :
        { &FAvPaths, &FAvHeaders, &FAvSets, &FAvDF, &FSelPaths, &FSelHeaders, &FSelSets, &FSelDF })
        *l = QStringList { QStringLiteral(" ") };
    FAvCreated.assign(1, 0.0);
    FAvModified.assign(1, 0.0);
    FSelCreated.assign(1, 0.0);
    FSelModified.assign(1, 0.0);
    FTotalSetsAdded = 0;
    const QString sep(qel::RecordSeparator);
    // Parses one record into the columns; throws on a field that cannot be read.
    const auto parse = [&](QString record, QStringList& paths, QStringList& headers, QStringList& sets,
                           QStringList& dfs, std::vector<double>& created, std::vector<double>& modified) {
        // NextField cuts the field it returns off the record, which is why the record is taken by
        // value and why the calls must keep the order of the fields. The calls whose result is
        // dropped step over fields that the dialog does not show.
        const QString path = NextField(record, sep);
        NextField(record, sep);
        const QString header = NextField(record, sep);
        NextField(record, sep);
        const QString setCount = NextField(record, sep);
        NextField(record, sep);
        const QString df = NextField(record, sep);
        const QString c = NextField(record, sep);
        const QString m = NextField(record, sep);
        // A blank date counts as 0 and is accepted, while text that is not a number throws and
        // makes the whole list count as corrupted.
        const double cv = c.trimmed().isEmpty() ? 0.0 : StrToFloat(c);
        const double mv = m.trimmed().isEmpty() ? 0.0 : StrToFloat(m);
        paths << path;
        // The header is shortened to the width of its label once here, so the detail methods can
        // show it as it is.
        headers << FitTextToLabel(HeaderValue, header);
        sets << setCount;
        dfs << df;
        created.push_back(cv);
        modified.push_back(mv);
        // Converting the count also checks it for the available files, where the result is not
        // used. A throw here comes after the columns have grown, but the handlers below set the
        // list's count to 0, so the half-checked entry is not shown.
        return StrToInt(setCount);
    };
    // One unreadable record empties the list on screen, not just its own row. The records
    // themselves are left as they are.
    try {
        for (int i = 0; i < FAvailableCount; ++i)
            parse(::DataFileDetails.at(i), FAvPaths, FAvHeaders, FAvSets, FAvDF, FAvCreated, FAvModified);
    } catch (const std::exception&) {
        ErrorBox(this,
            QStringLiteral(
                "The list of available variance function files is corrupted.  Try restoring the list by "
                "clicking the Refresh button.  Contact the program author if the problem persists."));
        FAvailableCount = 0;
    }
    // The two lists are read in separate blocks so that a damaged available list still leaves the
    // selection usable, and the other way round.
    try {
        for (int j = 0; j < FSelectedCount; ++j)
            FTotalSetsAdded += parse(SelectedFileDetails.at(j), FSelPaths, FSelHeaders, FSelSets, FSelDF,
                FSelCreated, FSelModified);
    } catch (const std::exception&) {
        ErrorBox(this,
            QStringLiteral(
                "The list of selected variance function files is corrupted.  Contact the program author if "
                "the problem persists."));
        FSelectedCount = 0;
        FTotalSetsAdded = 0;
    }
    // A file is never in both lists (paths compared exactly: names are case-sensitive here).
    if (FAvailableCount > 0 && FSelectedCount > 0) {
        // The selection wins: the file leaves the available records and each of their columns.
        // Running from the end keeps the lower indexes valid after a removal; for entry 3, record
        // 2 and column position 3 go.
        for (int i = FAvailableCount; i >= 1; --i) {
            if (FSelPaths.mid(1, FSelectedCount).contains(FAvPaths[i])) {
                ::DataFileDetails.removeAt(i - 1);
                for (QStringList* l : { &FAvPaths, &FAvHeaders, &FAvSets, &FAvDF })
                    l->removeAt(i);
                FAvCreated.erase(FAvCreated.begin() + i);
                FAvModified.erase(FAvModified.begin() + i);
                --FAvailableCount;
            }
        }
    }
    // Starts as the plain order of the records and has to match the final count, because
    // EntryOfRow indexes it. MakeFileList replaces it by the chosen order.
    FSortIndex.resize(std::size_t(FAvailableCount));
    for (int k = 1; k <= FAvailableCount; ++k)
        FSortIndex[std::size_t(k - 1)] = k;
    // Must come after the duplicates are gone, since it measures the entries that remain.
    LBExtents();
}

void TQELProfBrowse::UpdateDragDrop()
{
    // Files that return from the selection can push the available list over its limit. The records
    // are sorted by then, so the ones dropped are the last by path.
    while (::DataFileDetails.size() > MaxAvailable)
        ::DataFileDetails.removeLast();
    // The selection has just been taken out of the available records: no duplicates to remove.
    OrganiseVFFiles();
}

void TQELProfBrowse::UpdateInternalDragDrop()
{
    // Used when files change places within the selection, so the available list box is not
    // refilled. OrganiseVFFiles would reset the sort index: if row 1 shows entry 3 because the
    // list is sorted by date, a reset index would give it the details of entry 1.
    const int available = FAvailableCount;
    const auto index = FSortIndex;
    OrganiseVFFiles();
    FAvailableCount = available;
    FSortIndex = index;
}

void TQELProfBrowse::LBExtents()
{
    const QFontMetrics fm(FileListBox->font());
    FAvailableExtent = 0;
    for (int k = 1; k <= FAvailableCount; ++k)
        FAvailableExtent
            = std::max(FAvailableExtent, fm.horizontalAdvance(QStringLiteral("   ") + FAvPaths[k]));
    FSelectedExtent = 0;
    // The prefix is measured with the highest number, the widest in digits: with 12 files each row
    // is allowed the room of "12:   ", including rows 1 to 9.
    const int lead = fm.horizontalAdvance(QString::number(FSelectedCount) + QStringLiteral(":   "));
    for (int k = 1; k <= FSelectedCount; ++k)
        FSelectedExtent = std::max(FSelectedExtent, lead + fm.horizontalAdvance(FSelPaths[k]));
}

bool TQELProfBrowse::SelectedFilesChanged() const
{
    // Records are compared place by place, so a changed order counts as a change even when the
    // files are the same. Letter case is ignored.
    if (InitialFileDetails.size() != FSelectedCount)
        return true;
    for (int k = 0; k < FSelectedCount; ++k)
        if (InitialFileDetails.at(k).toUpper() != SelectedFileDetails.at(k).toUpper())
            return true;
    return false;
}

bool TQELProfBrowse::SortCritChange() const
{
    // The criteria are 1 path, 2 creation date, 3 date of last change and 4 number of sets; the
    // order is 1 ascending or 2 descending. MakeFileList and ApplyButtonClick use the same
    // numbers.
    const int criterion = AlphaRadioButton->isChecked() ? 1
        : CDRadioButton->isChecked()                    ? 2
        : LMDRadioButton->isChecked()                   ? 3
                                                        : 4;
    return criterion != FSortCriterion || (AscRadioButton->isChecked() ? 1 : 2) != FSortOrder;
}

// --- Display ------------------------------------------------------------------------------------

void TQELProfBrowse::UpdateMoveControls()
{
    // Reads FActiveList, the counts and the selected rows, so it must be called after a change to
    // them, not before.
    const bool locked = GraphLocked;
    if (FAvailableCount == 0 && FSelectedCount == 0) {
        for (QPushButton* b : { ViewNotesButton, AddButton, AddAllButton, RemoveButton, ClearAllButton })
            b->setEnabled(false);
    } else if (FActiveList == 1) {
        ViewNotesButton->setEnabled(!locked && FAvailableCount > 0);
        // Add counts the selected rows and needs that many free places: with 3 rows selected and 2
        // places left it is disabled, since DropRows refuses such a move as a whole.
        AddButton->setEnabled(FAvailableCount > 0 && SelectedRowsOf(FileListBox, FAvailableCount) > 0
            && SelectedRowsOf(FileListBox, FAvailableCount) + FSelectedCount <= MaxFunctions);
        // A single file leaves nothing for Add All that Add would not do. The limit applies to the
        // complete available list, whatever is selected in it.
        AddAllButton->setEnabled(FAvailableCount >= 2 && FAvailableCount + FSelectedCount <= MaxFunctions);
        RemoveButton->setEnabled(false);
        ClearAllButton->setEnabled(false);
    } else {
        ViewNotesButton->setEnabled(!locked && FSelectedCount > 0);
        AddButton->setEnabled(false);
        AddAllButton->setEnabled(false);
        RemoveButton->setEnabled(FSelectedCount > 0);
        ClearAllButton->setEnabled(FSelectedCount > 1);
    }
    // The leading space is given up from 10000 files on, which leaves the fifth digit room in the
    // narrow box.
    AvailablePanel->setText(
        (FAvailableCount > 9999 ? QString() : QStringLiteral(" ")) + QString::number(FAvailableCount));
    SelectedPanel->setText(QStringLiteral(" ") + QString::number(FSelectedCount));
    // Passing true gives the normal text colour and false the disabled one. The panel itself stays
    // enabled; just its colour changes.
    const auto grey = [this](bool on) {
        TotalSetsLabel->setEnabled(on);
        QPalette p = TotalSetsPanel->palette();
        p.setColor(QPalette::WindowText,
            on ? palette().color(QPalette::WindowText)
               : palette().color(QPalette::Disabled, QPalette::WindowText));
        TotalSetsPanel->setPalette(p);
    };
    // An unlocked graph shows the total and greys it above 100000 sets: 100000 is still normal,
    // 100001 is grey. A locked graph shows it for raw data and otherwise leaves the box blank.
    if (!locked) {
        TotalSetsPanel->setText(QStringLiteral(" ") + QString::number(FTotalSetsAdded));
        grey(FTotalSetsAdded <= 100000);
    } else if (GraphRawData) {
        TotalSetsPanel->setText(QStringLiteral(" ") + QString::number(FTotalSetsAdded));
        grey(true);
    } else {
        TotalSetsPanel->clear();
        grey(false);
    }
    // FormCloseQuery repeats this test when the dialog is accepted.
    OKButton->setEnabled(FSelectedCount > 0 && SelectedFilesChanged());
}

void TQELProfBrowse::UpdateSortControls()
{
    // With fewer than two files there is nothing to sort. Apply also needs a choice that differs
    // from the order in force.
    const bool on = FAvailableCount > 1;
    for (QRadioButton* r :
        { AlphaRadioButton, CDRadioButton, LMDRadioButton, DFRadioButton, AscRadioButton, DesRadioButton })
        r->setEnabled(on);
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("SortGroupBox")))
        g->setEnabled(on);
    ApplyButton->setEnabled(on && SortCritChange());
}

// Translates a row of the available list into an index of the columns. Blank rows give 0, the
// placeholder entry, which UpdateFileDetails takes as no file.
int TQELProfBrowse::EntryOfRow(int row) const
{
    if (row < 1 || row > FAvailableCount)
        return 0;
    // The index is kept in ascending order and read from its end for a descending list: with 5
    // files, row 1 takes position 4 and row 5 takes position 0. Reversing the list therefore needs
    // no new sort.
    return FSortOrder == 1 ? FSortIndex[std::size_t(row - 1)]
                           : FSortIndex[std::size_t(FAvailableCount - row)];
}

void TQELProfBrowse::UpdateFileDetails()
{
    // The row must pass through EntryOfRow because the list may be sorted; in the selected list
    // the row number is the entry itself.
    const int e = FAvailableCount > 0 ? EntryOfRow(FileListBox->ItemIndex()) : 0;
    if (e == 0) {
        for (QLabel* l : { HeaderValue, CreatedValue, LastModValue, SetsValue, DFValue })
            l->clear();
        return;
    }
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const auto stamp = [&](double v) {
        return FormatTimeStamp(host.ClockHours(), 3, host.DateStyle(), qel::DateTimeFromValue(v));
    };
    CreatedValue->setText(stamp(FAvCreated[std::size_t(e)]));
    LastModValue->setText(stamp(FAvModified[std::size_t(e)]));
    SetsValue->setText(FAvSets[e]);
    DFValue->setText(FAvDF[e]);
    HeaderValue->setText(FAvHeaders[e]);
}

void TQELProfBrowse::UpdateGraphDetails()
{
    // The selection is shown in the order of its records, so the row indexes the columns directly.
    // Row 0, the blank last row and an empty list clear the labels.
    const int k = GraphListBox->ItemIndex();
    if (FSelectedCount == 0 || k < 1 || k > FSelectedCount) {
        for (QLabel* l : { HeaderValue, CreatedValue, LastModValue, SetsValue, DFValue })
            l->clear();
        return;
    }
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const auto stamp = [&](double v) {
        // A date of 0 stands for a blank field in the record and is shown as blank.
        return v > 0 ? FormatTimeStamp(host.ClockHours(), 3, host.DateStyle(), qel::DateTimeFromValue(v))
                     : QString();
    };
    CreatedValue->setText(stamp(FSelCreated[std::size_t(k)]));
    LastModValue->setText(stamp(FSelModified[std::size_t(k)]));
    SetsValue->setText(FSelSets[k]);
    DFValue->setText(FSelDF[k]);
    HeaderValue->setText(FSelHeaders[k]);
}

// --- Filling and sorting ------------------------------------------------------------------------

void TQELProfBrowse::MakeFileList()
{
    qel::CurrentDataWindowHost().UpdateProgressBar();
    FileListBox->clear();
    // An empty list has no rows at all, not even the blank ones, and cannot take the focus while
    // disabled. The stored criterion and order stay as they were.
    if (FAvailableCount == 0) {
        FileListBox->SetHorizontalExtent(0);
        FileListBox->setEnabled(false);
        return;
    }
    // The settings of the buttons become the order in force, against which SortCritChange compares
    // later clicks.
    FSortCriterion = AlphaRadioButton->isChecked() ? 1
        : CDRadioButton->isChecked()               ? 2
        : LMDRadioButton->isChecked()              ? 3
                                                   : 4;
    FSortOrder = AscRadioButton->isChecked() ? 1 : 2;
    FileListBox->setEnabled(true);
    const int n = FAvailableCount;
    FSortIndex.resize(std::size_t(n));
    // Path order needs no sorting here because SortAvailable keeps the records in that order; the
    // plain index is enough.
    for (int k = 1; k <= n; ++k)
        FSortIndex[std::size_t(k - 1)] = k;
    if (FSortCriterion != 1) {
        // SortIndexByValue is given the range 1 to n, so both arrays have an unused slot 0. It is
        // dropped again when the result is copied to FSortIndex, whose positions start at 0.
        std::vector<int> index(std::size_t(n) + 1, 0);
        std::vector<double> key(std::size_t(n) + 1, 0.0);
        for (int k = 1; k <= n; ++k) {
            index[std::size_t(k)] = k;
            key[std::size_t(k)] = FSortCriterion == 2 ? FAvCreated[std::size_t(k)]
                : FSortCriterion == 3                 ? FAvModified[std::size_t(k)]
                                                      : FAvSets[k].trimmed().toDouble();
        }
        SortIndexByValue(1, n, index, key);
        FSortIndex.assign(index.begin() + 1, index.end());
    }
    // The index must be complete before this call, since the rows are read through EntryOfRow.
    UpdateList();
    ApplyButton->setEnabled(false);
}

void TQELProfBrowse::UpdateList()
{
    // The rows of the available list in the order in force.
    qel::FailurePoint("browser list");
    // Stops repainting while the rows are replaced, so a long list does not flicker through its
    // empty state.
    FileListBox->setUpdatesEnabled(false);
    FileListBox->clear();
    QStringList rows;
    rows.reserve(FAvailableCount + 2);
    // The blank first row makes row numbers equal to entry numbers, and the blank last row gives
    // the list a place after its last file. SelectedRowsOf, the click handlers and the drop code
    // rely on both.
    rows << ListPadding;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    // The step grows with the list: 19 files give 1, 20 give 2 and 100 give 6. MakeGraphList uses
    // the same value, and it keeps its earlier one when there are no available files, since this
    // method is then not reached.
    FProgressIncrement = FAvailableCount / 20 + 1;
    for (int r = 1; r <= FAvailableCount; ++r) {
        rows << QStringLiteral(" ") + FAvPaths[EntryOfRow(r)] + ListPadding;
        host.CheckProgressBar(FProgressIncrement);
    }
    rows << ListPadding;
    FileListBox->addItems(rows);
    FileListBox->setUpdatesEnabled(true);
    FileListBox->SetTopIndex(0);
    FileListBox->SetItemIndex(1);
    FileListBox->SetHorizontalExtent(FAvailableExtent);
}

void TQELProfBrowse::MakeGraphList()
{
    qel::CurrentDataWindowHost().UpdateProgressBar();
    GraphListBox->clear();
    if (FSelectedCount == 0) {
        GraphListBox->SetHorizontalExtent(0);
        GraphListBox->setEnabled(false);
        return;
    }
    GraphListBox->setEnabled(true);
    QStringList rows { ListPadding };
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    for (int k = 1; k <= FSelectedCount; ++k) {
        // ViewNotesButtonClick cuts the path out of this text at the first colon and space, so the
        // two must change together.
        rows << QString::number(k) + QStringLiteral(": ") + FSelPaths[k] + ListPadding;
        host.CheckProgressBar(FProgressIncrement);
    }
    rows << ListPadding;
    GraphListBox->addItems(rows);
    GraphListBox->SetTopIndex(0);
    GraphListBox->SetItemIndex(1);
    GraphListBox->SetHorizontalExtent(FSelectedExtent);
}

void TQELProfBrowse::ApplyButtonClick()
{
    if (FAvailableCount <= 0)
        return;
    // No move may start while the rows are being replaced, because the row numbers would not match
    // the entries.
    for (QPushButton* b : { ViewNotesButton, AddButton, AddAllButton, RemoveButton, ClearAllButton })
        b->setEnabled(false);
    // The moves are offered again also when the sort fails.
    auto moves = qScopeGuard([this] { UpdateMoveControls(); });
    const int order = DesRadioButton->isChecked() ? 2 : 1;
    const int criterion = AlphaRadioButton->isChecked() ? 1
        : CDRadioButton->isChecked()                    ? 2
        : LMDRadioButton->isChecked()                   ? 3
                                                        : 4;
    if (criterion != FSortCriterion || order != FSortOrder) {
        qel::DataWindowHost& host = qel::CurrentDataWindowHost();
        // If the criterion is unchanged, then just the direction differs, and the rows can be
        // refilled from the existing index.
        const bool reverse = criterion == FSortCriterion;
        FLastListAction = reverse ? QStringLiteral("Reversing files") : QStringLiteral("Sorting files");
        qel::browser::StartListAction(this, FLastListAction);
        const qel::browser::ProgressClosedOnFailure progress;
        // A failure leaves the list and its order apart: the next Apply makes the list again.
        auto forget = qScopeGuard([this] { FSortCriterion = 0; });
        if (reverse) {
            // Must be set before the refill, since EntryOfRow chooses the direction from it.
            // MakeFileList sets it from the buttons by itself.
            FSortOrder = order;
            UpdateList();
        } else {
            MakeFileList();
        }
        forget.dismiss();
        host.FinaliseProgressBar(24, 10);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    ApplyButton->setEnabled(false);
    // Set before UpdateMoveControls, which would otherwise offer the buttons of the list that was
    // active earlier.
    FActiveList = 1;
    FileListBox->setFocus();
    // The call that follows does the guard's work, now with the available list active.
    moves.dismiss();
    UpdateMoveControls();
    UpdateFileDetails();
}

// --- Moves --------------------------------------------------------------------------------------

bool TQELProfBrowse::DropRows(TQELListBox* Source, TQELListBox* Target, int Row)
{
    // A negative row marks a call from Add, Add All or Remove. The focus then stays in the source
    // list while it still has files, so the next one can be moved at once; a drop moves the focus
    // to the target list.
    const bool button = Row < 0;
    // A drag's scrolling ends with its drop, also when the move fails.
    const auto stopScrolling = qScopeGuard([this] { DragTimer->stop(); });
    // The records are moved in copies that replace both lists at once: a failure never leaves a
    // record in both lists, or the marks of the moved ones, among the choices.
    const QString moving = QStringLiteral(" ");
    if (Target == FileListBox) {
        // The available list accepts files from the selection alone. Its order comes from the
        // sort, so dropping its own rows on it does nothing.
        if (Source != GraphListBox || FSelectedCount == 0)
            return false;
        QStringList available = ::DataFileDetails;
        QStringList selected = SelectedFileDetails;
        // Moved records are overwritten with a mark and not removed inside the loop, which keeps k
        // - 1 the right record for the rows still to come. The marks go together afterwards, so no
        // real record may consist of a single space.
        for (int k = 1; k <= FSelectedCount; ++k) {
            if (GraphListBox->RowSelected(k)) {
                available.append(selected.at(k - 1));
                selected[k - 1] = moving;
            }
        }
        selected.removeAll(moving);
        SortAvailable(available);
        ::DataFileDetails = available;
        SelectedFileDetails = selected;
        // Rebuilds the columns and counts from the new records; both lists must be filled after
        // it, since they read those columns.
        UpdateDragDrop();
        MakeFileList();
        MakeGraphList();
        // Filling a list puts the caret on its row 1; both selections are cleared so that just the
        // list that gets the focus keeps one.
        FileListBox->clearSelection();
        GraphListBox->clearSelection();
        if (button && FSelectedCount > 0) {
            GraphListBox->SetItemIndex(1);
            GraphListBox->setFocus();
            FActiveList = 2;
            UpdateGraphDetails();
        } else {
            FileListBox->SetItemIndex(1);
            FileListBox->setFocus();
            FActiveList = 1;
            UpdateFileDetails();
        }
    } else if (Source == FileListBox) {
        const int chosen = SelectedRowsOf(FileListBox, FAvailableCount);
        // If the selected rows do not all fit, nothing is moved, instead of as many as there is
        // room for.
        if (FAvailableCount == 0 || chosen == 0 || chosen + FSelectedCount > MaxFunctions)
            return false;
        // Files go in front of the entry they are dropped on: row 1 gives position 0, the start.
        // With 4 files selected, the blank row 5 gives position 4, the end, and the blank row 0 is
        // raised from -1 to 0.
        const int P = button ? FSelectedCount : std::clamp(Row - 1, 0, FSelectedCount);
        QStringList available = ::DataFileDetails;
        QStringList selected = SelectedFileDetails;
        QStringList moved;
        // Rows are taken from top to bottom as displayed, so files sorted by date enter the
        // selection in date order. EntryOfRow turns the row into the record that is moved.
        for (int r = 1; r <= FAvailableCount; ++r) {
            if (!FileListBox->RowSelected(r))
                continue;
            const int e = EntryOfRow(r);
            moved << available.at(e - 1);
            available[e - 1] = moving;
        }
        for (int i = 0; i < moved.size(); ++i)
            selected.insert(P + i, moved.at(i));
        available.removeAll(moving);
        SortAvailable(available);
        ::DataFileDetails = available;
        SelectedFileDetails = selected;
        UpdateDragDrop();
        MakeFileList();
        MakeGraphList();
        // The row of the first moved file: position P counts from 0 and rows of files from 1.
        const int R = P + 1;
        FileListBox->clearSelection();
        GraphListBox->clearSelection();
        if (button && FAvailableCount > 0) {
            FileListBox->SetItemIndex(1);
            FileListBox->setFocus();
            FActiveList = 1;
            UpdateFileDetails();
        } else {
            GraphListBox->SetItemIndex(R);
            ShowRowBelow(GraphListBox, R);
            GraphListBox->setFocus();
            FActiveList = 2;
            UpdateGraphDetails();
        }
        DragTimer->stop();
    } else if (Source == GraphListBox) {
        if (FSelectedCount == 0)
            return false;
        // The position still counts the places of the rows about to move; it is corrected below
        // once their marks are taken out.
        int P = std::clamp(Row - 1, 0, FSelectedCount);
        QStringList selected = SelectedFileDetails;
        QStringList moved;
        for (int k = 1; k <= FSelectedCount; ++k) {
            if (GraphListBox->RowSelected(k)) {
                moved << selected.at(k - 1);
                selected[k - 1] = moving;
            }
        }
        if (moved.isEmpty())
            return false;
        for (int i = 0; i < moved.size(); ++i)
            selected.insert(P + i, moved.at(i));
        // A mark in front of the insertion point moves it down by one. With A B C D and A and B
        // dropped on D, P is 3 and the list becomes mark, mark, C, A, B, D; removing both marks
        // lowers P to 1, and A is found on row 2.
        for (int i = int(selected.size()) - 1; i >= 0; --i) {
            if (selected.at(i) == moving) {
                selected.removeAt(i);
                if (i < P)
                    --P;
            }
        }
        SelectedFileDetails = selected;
        // The available files have not changed, so their columns' sort index is preserved and just
        // the selected list is filled again, with new numbers.
        UpdateInternalDragDrop();
        MakeGraphList();
        const int R = std::min(P + 1, FSelectedCount);
        GraphListBox->clearSelection();
        GraphListBox->SetItemIndex(R);
        ShowRowBelow(GraphListBox, R);
        GraphListBox->setFocus();
        FActiveList = 2;
        UpdateGraphDetails();
        DragTimer->stop();
    } else {
        return false;
    }
    // Follows the changes of counts, selection and FActiveList in each branch above. The sort
    // controls are included because the available list may have crossed the limit of two files.
    UpdateMoveControls();
    UpdateSortControls();
    FListClicked = false;
    return true;
}

void TQELProfBrowse::AddButtonClick()
{
    DropRows(FileListBox, GraphListBox, -1);
}

void TQELProfBrowse::AddAllButtonClick()
{
    // Tested before any row is selected, so a refused call leaves the user's selection as it was.
    if (FAvailableCount <= 0 || FAvailableCount + FSelectedCount > MaxFunctions)
        return;
    // Selecting the file rows and leaving out the blank ones lets Add All share the code of Add.
    for (int r = 1; r <= FAvailableCount; ++r)
        FileListBox->SetRowSelected(r, true);
    DropRows(FileListBox, GraphListBox, -1);
}

void TQELProfBrowse::RemoveButtonClick()
{
    DropRows(GraphListBox, FileListBox, -1);
}

void TQELProfBrowse::ClearAllButtonClick()
{
    if (FSelectedCount <= 0)
        return;
    for (int r = 1; r <= FSelectedCount; ++r)
        GraphListBox->SetRowSelected(r, true);
    // Row 0 makes this count as a drop, so the focus goes to the available list. The row has no
    // other effect when files return there.
    DropRows(GraphListBox, FileListBox, 0);
}

// --- Files --------------------------------------------------------------------------------------

void TQELProfBrowse::AddFileButtonClick()
{
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const QString chosen = host.OpenFileDialog(this, QStringLiteral(" Specify QEL Data or SD file"),
        QLatin1Char('D'), QStringLiteral("QEL Data/SD files (*.KXD, *.KXS)|*.KXD;*.KXS"));
    if (chosen.isEmpty())
        return;
    // The stored paths are compared exactly, so the chosen name is made absolute before the two
    // searches below.
    const QString name = QFileInfo(chosen).absoluteFilePath();
    const QString ext = qel::UpperFileExtension(name);
    if (ext != QLatin1String(".KXD") && ext != QLatin1String(".KXS")) {
        ErrorBox(this,
            QStringLiteral("Invalid file type selected.  Files must have either a .KXD or .KXS extension."));
        return;
    }
    // Reported before the contents are checked, so the folder counts as chosen even if the file is
    // refused further down.
    host.FolderChosen(QLatin1Char('D'), QFileInfo(name).absolutePath());
    // Starts at 1 to leave out the placeholder at index 0.
    if (FAvPaths.mid(1, FAvailableCount).contains(name)) {
        ErrorBox(this,
            QStringLiteral("This file is already present in the list of available variance functions."));
        return;
    }
    if (FSelPaths.mid(1, FSelectedCount).contains(name)) {
        ErrorBox(
            this, QStringLiteral("This file is already present in the list of selected variance functions."));
        return;
    }
    // A hidden, temporary grid receives the file's details; StopHost ends the read at stop 3, and
    // the header record is built from what has been read by then.
    TQELDataGrid grid;
    grid.Visible = false;
    StopHost stop(3);
    grid.Host = &stop;
    int stoppedAt = 0;
    qel::ReadDataFile(name, grid, nullptr, &stoppedAt);
    // The stop object is declared after the grid and so is destroyed before it; without this line
    // the grid would hold a dangling pointer during its own destruction.
    grid.Host = nullptr;
    if (stoppedAt != 3) {
        ErrorBox(this,
            QStringLiteral("Could not read the selected file.  Either it is not a valid variance function "
                           "file or it is corrupted."));
        return;
    }
    // The functions of one graph share a data type, compared here exactly, blanks included.
    if (grid.DataType != GraphDataType) {
        const QString dt = grid.DataType.trimmed();
        // The type is quoted in the message when it has 1 to 40 characters; a blank or longer text
        // gets the general wording.
        ErrorBox(this,
            !dt.isEmpty() && dt.size() <= 40
                ? QStringLiteral("Invalid file selection.  The Data Type;") + CRCR + QLatin1Char('"') + dt
                    + QLatin1Char('"') + CRCR
                    + QStringLiteral("does not match the Data Type of the current graph.")
                : QStringLiteral(
                    "Invalid file selection.  The Data Type does not match the Data Type of the current "
                    "graph."));
        return;
    }
    if (!grid.VFEstimated()) {
        ErrorBox(
            this, QStringLiteral("Invalid file selection.  The variance function has not been estimated."));
        return;
    }
    const QString record = qel::DataFileHeaderRecord(name, grid);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While there is room the file goes straight to the end of the selection. At the limit it
    // joins the available files, which have to be sorted again.
    const bool toSelected = FSelectedCount < MaxFunctions;
    if (toSelected)
        SelectedFileDetails.append(record);
    else {
        ::DataFileDetails.append(record);
        SortAvailable(::DataFileDetails);
    }
    UpdateDragDrop();
    MakeFileList();
    MakeGraphList();
    if (toSelected) {
        GraphListBox->clearSelection();
        // The count was renewed by UpdateDragDrop, so it is the row of the file just appended.
        GraphListBox->SetItemIndex(FSelectedCount);
        GraphListBox->setFocus();
        FActiveList = 2;
        UpdateGraphDetails();
    } else {
        FileListBox->setFocus();
        FActiveList = 1;
        // A second available file makes sorting possible, so the sort controls are checked when
        // the file went there.
        UpdateSortControls();
    }
    UpdateMoveControls();
    FListClicked = false;
    QApplication::restoreOverrideCursor();
}

void TQELProfBrowse::ViewNotesButtonClick()
{
    // The path is taken from the text of the current row. In the selected list everything after
    // the first colon and space is kept: "12: /data/a.KXS" gives "/data/a.KXS", and a later colon
    // and space inside the path does no harm.
    QString path;
    if (FActiveList == 1 && FAvailableCount > 0)
        path = FileListBox->CurrentText().trimmed();
    else if (FActiveList == 2 && FSelectedCount > 0)
        path = GraphListBox->CurrentText().trimmed().section(QStringLiteral(": "), 1);
    if (path.isEmpty())
        return;
    // The lists hold records and not the files themselves, so a file may have been moved or
    // deleted since they were made.
    if (!QFileInfo(path).isFile()) {
        ErrorBox(this,
            QStringLiteral("Could not find file") + CRCR + path + CRCR
                + QStringLiteral("Click the Refresh button to update the list of files."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    TQELDataGrid grid;
    grid.Visible = false;
    StopHost stop(2);
    grid.Host = &stop;
    int stoppedAt = 0;
    qel::ReadDataFile(path, grid, nullptr, &stoppedAt);
    // Detached for the same reason as in AddFileButtonClick: the stop object is destroyed before
    // the grid.
    grid.Host = nullptr;
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A read that ends elsewhere than at the notes, or that found no data type, is reported as a
    // damaged file.
    if (stoppedAt != 2 || grid.DataType.isEmpty()) {
        ErrorBox(this, QStringLiteral("File ") + path + QStringLiteral(" is corrupted."));
        return;
    }
    NotesViewKind = grid.GridType == gtData ? QStringLiteral("Data") : QStringLiteral("SD");
    NotesViewFile = path;
    NotesViewLines = grid.Notes;
    TQELNotesView view(this, TQELDataBrowse::NotesScheme);
    // paintEvent reaches the open view through this global. The view lives on the stack, so the
    // global must be cleared again before the method returns.
    QELNotesView = &view;
    view.setWindowTitle(
        QStringLiteral(" Notes for ") + NotesViewKind + QStringLiteral(" file ") + qel::FileNameOnly(path));
    view.CloseButton()->setFocus();
    view.exec();
    QELNotesView = nullptr;
}

void TQELProfBrowse::RefreshButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Closes the progress display if collecting or filling throws; the normal path ends it through
    // FinaliseProgressBar.
    const qel::browser::ProgressClosedOnFailure progress;
    if (RefreshDetails)
        RefreshDetails(4, GraphDataType);
    else
        qel::CurrentGraphDocumentsHost().CollectDataFiles(QStringLiteral("Updating files"), 4, GraphDataType);
    // Set before the lists are made, because MakeFileList reads these buttons: after a refresh the
    // files are in ascending path order.
    AlphaRadioButton->setChecked(true);
    AscRadioButton->setChecked(true);
    qel::DataWindowHost& bar = qel::CurrentDataWindowHost();
    // The selection survives a refresh. Collected files that are already in it are taken out of
    // the available list here.
    OrganiseVFFiles();
    bar.UpdateProgressBar();
    MakeFileList();
    bar.UpdateProgressBar();
    MakeGraphList();
    bar.UpdateProgressBar();
    bar.FinaliseProgressBar(24, 10);
    // Must come before the setFocus calls below, since a widget in a disabled dialog cannot take
    // the focus.
    setEnabled(true);
    if (FAvailableCount > 0) {
        FileListBox->SetItemIndex(1);
        FileListBox->setFocus();
        FActiveList = 1;
        UpdateFileDetails();
    } else if (FSelectedCount > 0) {
        GraphListBox->SetItemIndex(1);
        GraphListBox->setFocus();
        FActiveList = 2;
        UpdateGraphDetails();
    } else {
        RefreshButton->setFocus();
        UpdateFileDetails();
    }
    UpdateMoveControls();
    UpdateSortControls();
    QApplication::restoreOverrideCursor();
}

// --- Closing and events -------------------------------------------------------------------------

bool TQELProfBrowse::FormCloseQuery()
{
    // Returning false keeps the dialog open. An accept with an empty or unchanged selection ends
    // here, with the focus on Cancel.
    if (FSelectedCount == 0 || !SelectedFilesChanged()) {
        CancelButton->setFocus();
        OKButton->setEnabled(false);
        return false;
    }
    return true;
}

void TQELProfBrowse::done(int result)
{
    // Just acceptance can be refused; Cancel and closing the window go through.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    DragTimer->stop();
    QDialog::done(result);
}

// Sees keys meant for the dialog's controls and hands list keys to BrowserListKey. Returning false
// leaves the key to the focused control, so typing and mnemonics that the list does not use still
// work.
bool TQELProfBrowse::PreviewKey(QKeyEvent& event)
{
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    // Alt scrolls a list only alone (the available list) or with Shift (the selected one); with
    // Ctrl the keys move the focused list's selection as without Alt.
    const bool alt = (event.modifiers() & Qt::AltModifier) && !(event.modifiers() & Qt::ControlModifier);
    // Alt addresses a list that need not have the focus; without it the focused list is used, or
    // the available one when neither has the focus.
    TQELListBox* list = alt ? (shift ? GraphListBox : FileListBox)
                            : (GraphListBox->hasFocus() ? GraphListBox : FileListBox);
    const int count = list == GraphListBox ? FSelectedCount : FAvailableCount;
    // A copy with Alt taken out, used when Alt came with Ctrl, so that BrowserListKey treats the
    // key as an ordinary one. The original event is the one accepted below.
    const QKeyEvent withoutAlt(event.type(), event.key(), event.modifiers() & ~Qt::AltModifier, event.text());
    const BrowserKey done = BrowserListKey(*list, alt ? event : withoutAlt, count);
    if (done == BrowserKey::Passed)
        return false;
    // The labels change when the caret has moved; a key that was handled in another way leaves
    // them as they are.
    if (done == BrowserKey::Moved) {
        if (list == GraphListBox)
            UpdateGraphDetails();
        else
            UpdateFileDetails();
    }
    event.accept();
    return true;
}

bool TQELProfBrowse::PreviewWheel(QWheelEvent& event)
{
    // Horizontal wheel movement has no vertical part and is passed on.
    const int dy = event.angleDelta().y();
    if (dy == 0)
        return false;
    TQELListBox* list = GraphListBox->hasFocus() ? GraphListBox : FileListBox;
    const int top = list->TopIndex();
    // Three rows per event, whatever the size of the turn. Upwards the row stops at 0: from row 2
    // the result would be -1.
    list->SetTopIndex(dy < 0 ? top + 3 : std::max(0, top - 3));
    event.accept();
    return true;
}

void TQELProfBrowse::ShowRowBelow(TQELListBox* list, int row)
{
    // Acts when the row is the last one in view: with top row 4 and 10 visible rows, row 13 gives
    // 13 - 4 + 1 = 10, so the list moves to top row 5 and row 14 appears. On the last file this
    // uncovers the blank row, where a drop appends.
    const int top = list->TopIndex();
    if (row - top + 1 == list->VisibleRows())
        list->SetTopIndex(top + 1);
}

bool TQELProfBrowse::eventFilter(QObject* watched, QEvent* event)
{
    const auto listOf = [this](QObject* o) -> TQELListBox* {
        if (o == FileListBox || o == FileListBox->viewport())
            return FileListBox;
        if (o == GraphListBox || o == GraphListBox->viewport())
            return GraphListBox;
        return nullptr;
    };
    // Events of other objects go to the base class untouched.
    TQELListBox* target = listOf(watched);
    if (!target)
        return QDialog::eventFilter(watched, event);
    if (watched == target->viewport() && qel::browser::RedirectClickBelowRows(*target, event))
        return true;
    switch (event->type()) {
    case QEvent::FocusIn: {
        TQELListBox* other = target == FileListBox ? GraphListBox : FileListBox;
        // One list at a time has a selection, so the move buttons and the detail labels refer to a
        // single list.
        other->clearSelection();
        FActiveList = target == FileListBox ? 1 : 2;
        const int count = target == FileListBox ? FAvailableCount : FSelectedCount;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A mouse press has already chosen the entry, and the rowClicked handler completes it;
        // moving the caret here would undo the click.
        if (FListClicked) {
            FListClicked = false;
        } else if (count > 0) {
            const int i = target->ItemIndex();
            // Puts the caret on a file: a blank first row leads to row 1 and a row past the last
            // file to that file.
            target->SetItemIndex(i <= 0 ? 1 : std::min(i, count));
            // The tests use the row from before the correction. When the window is activated again
            // or a popup closes, the view is left where the user had it.
            if (i <= 0)
                target->SetTopIndex(0);
            else if (i <= count && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The entry entered on an edge of the view brings the row beyond it into view.
                if (i == 1 && target->TopIndex() == 1)
                    target->SetTopIndex(0);
                else if (i == count)
                    ShowRowBelow(target, i);
            }
        }
        UpdateMoveControls();
        if (target == FileListBox)
            UpdateFileDetails();
        else
            UpdateGraphDetails();
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        auto* source = qobject_cast<TQELListBox*>(e->source());
        // Two rows of a filled list are blank, so more than two means at least one file. A drag
        // from another kind of widget has no list as its source and is refused.
        bool accept = source && source->count() > 2;
        // The available list refuses its own rows. The selected list takes its own as a change of
        // order, without a limit, and takes available files if the selected ones fit.
        if (target == FileListBox)
            accept = accept && source != FileListBox;
        else if (source == FileListBox)
            accept = accept && SelectedRowsOf(FileListBox, FAvailableCount) + FSelectedCount <= MaxFunctions;
        if (target == GraphListBox && accept) {
            const int y = e->position().toPoint().y();
            const int h = GraphListBox->ItemHeight();
            // The scroll zones are one row high: with a view of 200 and rows of 20, y 185 scrolls
            // down, y 10 scrolls up and y 100 stops the timer.
            if (y > GraphListBox->viewport()->height() - h) {
                FGoingUp = false;
                DragTimer->start();
            } else if (y < h) {
                FGoingUp = true;
                DragTimer->start();
            } else {
                DragTimer->stop();
            }
        }
        if (accept)
            e->acceptProposedAction();
        else
            e->ignore();
        // Ends the handling here so that the list's own drag code cannot overrule the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        auto* source = qobject_cast<TQELListBox*>(e->source());
        const QModelIndex at = target->indexAt(e->position().toPoint());
        // A drop under the last row counts as one on the blank last row, which places the files at
        // the end.
        const int row = at.isValid() ? at.row() : target->count() - 1;
        // The lists are rebuilt here; the drag source must not remove anything itself, also when
        // the move fails.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        // A list without rows gives -1, which DropRows would take for a button, so it is raised to
        // 0.
        qel::GuardRedraw(this, [&] { DropRows(source, target, std::max(row, 0)); });
        DragTimer->stop();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELProfBrowse::paintEvent(QPaintEvent* event)
{
    // A change of screen width is noticed at the next repaint. The new width is stored before the
    // move, so the repaints that follow do not centre the dialog again and the user can place it
    // freely.
    const QScreen* s = QApplication::primaryScreen();
    if (s && s->size().width() != FCreateScreenWidth) {
        FCreateScreenWidth = s->size().width();
        move((s->size().width() - width()) / 2, (s->size().height() - height()) / 2);
        if (QELNotesView)
            QELNotesView->CheckFormSize();
    }
    QDialog::paintEvent(event);
}
