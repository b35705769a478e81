/*
 * Builds and runs the file list of a browser dialog: it picks and sorts entries, fills the rows
 * and keeps the selection off the blank rows at both ends. Entries are numbered from 1; FShown
 * holds the numbers to show, FSortIndex the same numbers in list order, and row r shows entry
 * FSortIndex[r - 1]. The list must exist before anything else here is used. ShowAllEntries or
 * ShowEntriesWhere then sets FShown, and ShowEntries measures and rebuilds from it, with
 * ListSorted and AddRows filling the rows. The functions in the browser namespace work on the list
 * they are given, while BrowserWindow holds the state and connects the events.
 */
#include "graphdialogs/gui/BrowserWindow.h"

#include "datafiles/gui/DataWindowHost.h"
#include "graph/GraphFileScan.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "numeric/IndexSort.h"
#include "platform/gui/QELListBox.h"
#include "platform/gui/ContextHelp.h"
#include "platform/FailurePoints.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/DialogBehaviours.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace qel::browser {

void ErrorBox(QWidget* parent, const QString& text)
{
    ShowMessage(MessageIcon::Error, text, QMessageBox::Ok, parent, CurrentDataWindowHost().BeepOnError());
}

QLabel* CaptionLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

QLabel* ValueLabel(QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The array references fix the count at five, so a caller with another number of rows does not
// compile. Each element of values points to the caller's own label pointer, which is set here.
void MakeDetailRows(QWidget* parent, const char* const (&captions)[5], QLabel** const (&values)[5],
    int captionWidth, int valueX, int valueWidth)
{
    for (int i = 0; i < 5; ++i) {
        CaptionLabel(parent, QString::fromLatin1(captions[i]), 12, 10 + 20 * i, captionWidth);
        *values[i] = ValueLabel(parent, valueX, 10 + 20 * i, valueWidth);
    }
}

QRadioButton* RadioButton(QWidget* parent, const QString& text, int x, int y, int w, int help)
{
    auto* r = new QRadioButton(text, parent);
    r->setGeometry(x, y, w, 20);
    if (help)
        SetHelpContext(r, help);
    return r;
}

QPushButton* PushButton(QWidget* parent, const QString& text, int x, int y, int w, int help)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, 27);
    // Qt makes push buttons in a dialog auto-default, so Enter could press one; this turns that
    // off.
    b->setAutoDefault(false);
    if (help)
        SetHelpContext(b, help);
    return b;
}

TQELListBox* NewFileList(QWidget* owner, const QRect& geometry, bool& pressed)
{
    auto* list = new TQELListBox(owner);
    list->setObjectName(QStringLiteral("FileListBox"));
    list->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    list->setFont(font);
    // The handler keeps a reference to the caller's flag, so the flag must live as long as the
    // list can report presses.
    list->OnMouseDown = [&pressed] { pressed = true; };
    list->installEventFilter(owner);
    return list;
}

void FinishCreation(
    QWidget* browser, TQELListBox* list, int shownCount, QWidget* refresh, QPushButton* apply, int helpTopic)
{
    if (shownCount > 0)
        list->setFocus();
    else
        refresh->setFocus();
    apply->setEnabled(false);
    InstallContextHelp(browser, helpTopic);
}

void KeepSelectionOnEntries(TQELListBox& list, int count)
{
    // Entries are rows 1 to count, so with 5 entries row 6 is the lower blank and goes back to 5,
    // while row 0, or no selection at all, goes to 1.
    const int i = list.ItemIndex();
    // KeepSelectionOnFile calls this from the list's own signals; unblocked, each correction would
    // call it again.
    const QSignalBlocker block(&list);
    if (i > count) {
        list.SetItemIndex(count);
    } else if (i <= 0) {
        if (list.TopIndex() > 1)
            list.SetItemIndex(0);
        list.SetItemIndex(1);
        list.SetTopIndex(0);
    }
}

// Nothing here is undone by this function: the caller must enable the browser, restore the cursor
// once for each call and have the progress bar closed.
void StartListAction(QWidget* browser, const QString& caption)
{
    DataWindowHost& host = CurrentDataWindowHost();
    host.SetupProgressBar(caption, 100, 4);
    host.UpdateProgressBar();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    browser->setEnabled(false);
}

ProgressClosedOnFailure::ProgressClosedOnFailure()
    : FFailures(std::uncaught_exceptions())
{
}

ProgressClosedOnFailure::~ProgressClosedOnFailure()
{
    // Comparing with the count taken at construction detects only a failure that began within the
    // scope, so the test also holds when the object is created while another exception is
    // unwinding.
    if (std::uncaught_exceptions() > FFailures)
        CurrentDataWindowHost().FinaliseProgressBar(0, 0);
}

void RecentreOnScreenChange(QWidget* browser, int& screenWidth)
{
    const QScreen* s = browser->screen();
    const int w = s ? s->geometry().width() : 0;
    if (w == screenWidth)
        return;
    // Stored before the move, so that a paint caused by the move finds the width unchanged and
    // does not centre again. Only the width is compared; a change of height alone does nothing.
    screenWidth = w;
    if (s)
        browser->move(s->geometry().center() - browser->rect().center());
    if (QELNotesView)
        QELNotesView->CheckFormSize();
}

QStringList RecordsByPath(QStringList records)
{
    std::stable_sort(records.begin(), records.end(), [](const QString& x, const QString& y) {
        return QString::compare(
                   x.section(RecordSeparator, 0, 0), y.section(RecordSeparator, 0, 0), Qt::CaseInsensitive)
            < 0;
    });
    return records;
}

// ChosenPath trims these blanks off again. The header's extern declaration gives this const
// external linkage, which it would otherwise lack.
const QString ListPadding(300, QLatin1Char(' '));

std::vector<int> SortShownEntries(
    const std::vector<int>& shown, int criterion, int order, const std::function<double(int entry)>& key)
{
    std::vector<int> sorted = shown;
    if (criterion != 1 && !shown.empty()) {
        // The sort works on positions 1 to S, so both arrays have an unused element 0. For
        // example, shown entries 2, 5, 7 with keys 30, 10, 20 come out as 5, 7, 2.
        const int S = static_cast<int>(shown.size());
        std::vector<int> index(static_cast<std::size_t>(S) + 1, 0);
        std::vector<double> keys(static_cast<std::size_t>(S) + 1, 0.0);
        for (int i = 1; i <= S; ++i) {
            const int f = shown[static_cast<std::size_t>(i - 1)];
            index[static_cast<std::size_t>(i)] = f;
            keys[static_cast<std::size_t>(i)] = key(f);
        }
        SortIndexByValue(1, S, index, keys);
        sorted.assign(index.begin() + 1, index.end());
    }
    // Reversing the finished list also applies to criterion 1 and turns round entries with equal
    // keys; ReorderList relies on this to get the same order without sorting again.
    if (order == 2)
        std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

void FillPathList(
    TQELListBox& list, const QStringList& paths, const std::vector<int>& order, int widest, int rowsPerStep)
{
    list.setUpdatesEnabled(false);
    list.clear();
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(order.size()) + 2);
    rows << ListPadding;
    DataWindowHost& host = CurrentDataWindowHost();
    for (int k : order) {
        // Entry numbers index paths directly, so paths needs an element 0 that stands for no
        // entry.
        rows << paths[k] + ListPadding;
        if (rowsPerStep > 0)
            host.CheckProgressBar(rowsPerStep);
    }
    rows << ListPadding;
    list.addItems(rows);
    list.setUpdatesEnabled(true);
    list.SetTopIndex(0);
    list.SetItemIndex(1);
    // The top is set again because selecting a row can scroll the list, and the blank row 0 is to
    // stay in view.
    list.SetTopIndex(0);
    list.SetHorizontalExtent(widest + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

bool RedirectClickBelowRows(TQELListBox& list, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() != Qt::LeftButton || list.count() == 0)
        return false;
    // When the last row lies at or beyond the lower edge of the view, no click can be below it and
    // the event takes its normal way.
    const QRect last = list.visualRect(list.model()->index(list.count() - 1, 0));
    if (m->position().y() <= last.bottom())
        return false;
    // Only the height changes, and the global position shifts by the same amount. With a last row
    // from y 180 to 197, a click at y 250 is sent again at y 188.
    const QPointF at(m->position().x(), last.center().y());
    QMouseEvent moved(type, at, m->globalPosition() + (at - m->position()), m->button(), m->buttons(),
        m->modifiers(), m->pointingDevice());
    // The new event passes through the same filter, but now lies within the last row, so it is not
    // redirected a second time.
    QCoreApplication::sendEvent(list.viewport(), &moved);
    return true;
}

bool ListKeyPress(TQELListBox& list, const QKeyEvent& event, int count, const std::function<void()>& moved)
{
    // A key can be the list's without changing the selection; it is then consumed, but moved is
    // not called.
    const BrowserKey done = BrowserListKey(list, event, count);
    if (done == BrowserKey::Passed)
        return false;
    if (done == BrowserKey::Moved)
        moved();
    return true;
}

} // namespace qel::browser

namespace qel {

BrowserWindow::BrowserWindow(QWidget* owner)
    : QDialog(owner)
{
    // Taken at the start so that a first paint on a screen of this width does not re-centre the
    // browser.
    FScreenWidth = screen() ? screen()->geometry().width() : 0;
}

QString BrowserWindow::ChosenPath() const
{
    return FList->CurrentText().trimmed();
}

void BrowserWindow::LBExtents()
{
    const QFontMetrics fm(FList->font());
    FWidest = 0;
    for (int k : FShown)
        FWidest = std::max(FWidest, fm.horizontalAdvance(FPaths[k]));
}

TQELListBox* BrowserWindow::NewBrowserList(const QRect& geometry)
{
    FList = browser::NewFileList(this, geometry, FListPressed);
    // Mouse events arrive at the viewport and focus events at the list, so the browser filters
    // both.
    FList->viewport()->installEventFilter(this);
    connect(FList, &TQELListBox::rowClicked, this, [this] {
        if (FList->hasFocus())
            KeepSelectionOnFile();
    });
    // The focus test keeps selection changes made while another control has the focus, such as
    // during a refill, from running the correction.
    connect(FList, &TQELListBox::currentRowChanged, this, [this](int) {
        if (FList->hasFocus())
            KeepSelectionOnFile();
    });
    FList->FOnScroll = [this](TQELListBox*, int, int) {
        if (FList->hasFocus())
            KeepSelectionOnFile();
    };
    return FList;
}

void BrowserWindow::ShowEntries()
{
    // The width comes first because AddRows passes FWidest on to the fill, and the details last
    // because they belong to the entry selected by then.
    LBExtents();
    UpdateControls();
    MakeFileList();
    UpdateFileDetails();
}

void BrowserWindow::FinishCreation(QWidget* refresh, QPushButton* apply, int helpTopic)
{
    FListPressed = false;
    browser::FinishCreation(this, FList, FShownCount, refresh, apply, helpTopic);
    auto* preview = new WindowKeyPreview(this, [this](QKeyEvent* e) { return PreviewKey(*e); });
    preview->Wheel = [this](QWidget*, QWheelEvent* w) { return PreviewWheel(*w); };
}

bool BrowserWindow::PreviewKey(QKeyEvent& event)
{
    if (!browser::ListKeyPress(*FList, event, FShownCount, [this] { UpdateFileDetails(); }))
        return false;
    event.accept();
    return true;
}

bool BrowserWindow::PreviewWheel(QWheelEvent& event)
{
    const int dy = event.angleDelta().y();
    if (dy == 0 || (FWheelKeeper && FWheelKeeper->hasFocus()))
        return false;
    const int top = FList->TopIndex();
    // The size of the wheel movement does not count, only its direction. From top row 2, a turn
    // upwards stops at 0.
    FList->SetTopIndex(dy < 0 ? top + 3 : std::max(0, top - 3));
    event.accept();
    return true;
}

void BrowserWindow::ShowAllEntries(int count)
{
    FShown.resize(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        FShown[static_cast<std::size_t>(k - 1)] = k;
    FShownCount = count;
}

void BrowserWindow::ShowEntriesWhere(int count, const std::function<bool(int entry)>& keep)
{
    FShown.clear();
    for (int k = 1; k <= count; ++k)
        if (keep(k))
            FShown.push_back(k);
    FShownCount = static_cast<int>(FShown.size());
}

// Without reverse, order is ignored and the list is made with FSortOrder as it stands. With
// reverse, FSortIndex must still hold the current list, since no keys are read again.
void BrowserWindow::ReorderList(bool reverse, int order)
{
    if (!reverse) {
        MakeFileList();
        return;
    }
    FSortOrder = order;
    std::reverse(FSortIndex.begin(), FSortIndex.end());
    AddRows();
}

bool BrowserWindow::ClearList()
{
    FList->clear();
    // Emptied together with the rows, so EntryOfRow gives 0 until the list is filled again.
    FSortIndex.clear();
    if (FShownCount == 0) {
        FList->SetHorizontalExtent(0);
        FList->setEnabled(false);
        return false;
    }
    FList->setEnabled(true);
    return true;
}

void BrowserWindow::ListSorted(int criterion, const std::function<double(int entry)>& key)
{
    FSortIndex = browser::SortShownEntries(FShown, criterion, FSortOrder, key);
    AddRows();
}

void BrowserWindow::AddRows()
{
    FailurePoint("browser list");
    // The added 1 keeps the step above 0, which would mean no progress: 19 entries give 1, 100
    // entries give 6.
    browser::FillPathList(*FList, FPaths, FSortIndex, FWidest, FRowProgress ? FShownCount / 20 + 1 : 0);
}

int BrowserWindow::EntryOfRow(int row) const
{
    // With FSortIndex 5, 7, 2, row 1 gives 5 and row 3 gives 2; rows 0 and 4 are the blanks, and
    // -1 for no selection also gives 0.
    if (row < 1 || row > static_cast<int>(FSortIndex.size()))
        return 0;
    return FSortIndex[static_cast<std::size_t>(row - 1)];
}

void BrowserWindow::KeepSelectionOnFile()
{
    browser::KeepSelectionOnEntries(*FList, FShownCount);
    // Called directly because the correction above runs with the list's signals blocked.
    UpdateFileDetails();
}

bool BrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList->viewport())
        return browser::RedirectClickBelowRows(*FList, event) || QDialog::eventFilter(watched, event);
    if (watched == FList && event->type() == QEvent::FocusIn && !FListPressed && FShownCount > 0) {
        // Entered from within the browser, not by its activation: a selected file on the top row
        // brings the row above it into view.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A file selected in row 8 with row 8 at the top moves the top to row 7. The range test
        // leaves out the blank rows.
        const int i = FList->ItemIndex();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && i >= 1
            && i <= FShownCount && i == FList->TopIndex())
            FList->SetTopIndex(i - 1);
        KeepSelectionOnFile();
    }
    // A noted press counts only until the list loses the focus, so the next entry by keyboard is
    // handled again.
    if (watched == FList && event->type() == QEvent::FocusOut)
        FListPressed = false;
    return QDialog::eventFilter(watched, event);
}

void BrowserWindow::paintEvent(QPaintEvent* event)
{
    browser::RecentreOnScreenChange(this, FScreenWidth);
    QDialog::paintEvent(event);
}

} // namespace qel
