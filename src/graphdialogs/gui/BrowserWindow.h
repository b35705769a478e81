#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QEvent;
class QKeyEvent;
class QRect;
class QLabel;
class QPushButton;
class QRadioButton;
class QWheelEvent;
class QWidget;
class TQELListBox;

namespace qel::browser {

// An error box with the error beep the user chose.
void ErrorBox(QWidget* parent, const QString& text);

// The browsers' detail rows: a caption, and a bold value beside it, 18 pixels high.
QLabel* CaptionLabel(QWidget* parent, const QString& text, int x, int y, int w);
QLabel* ValueLabel(QWidget* parent, int x, int y, int w);

// The five detail rows from y 10, 20 pixels apart: the captions at x 12, the values at valueX.
void MakeDetailRows(QWidget* parent, const char* const (&captions)[5], QLabel** const (&values)[5],
    int captionWidth, int valueX, int valueWidth);

// The browsers' radio and push buttons (27 pixels high), with their help context where one is given.
QRadioButton* RadioButton(QWidget* parent, const QString& text, int x, int y, int w, int help = 0);
QPushButton* PushButton(QWidget* parent, const QString& text, int x, int y, int w, int help = 0);

// A browser's file list in Arial 10 bold; a mouse press on it sets pressed, the owner filters its
// events.
TQELListBox* NewFileList(QWidget* owner, const QRect& geometry, bool& pressed);

// The end of a browser's creation: the list focused when it shows entries, else refresh; apply
// disabled; the context help of the topic installed.
void FinishCreation(
    QWidget* browser, TQELListBox* list, int shownCount, QWidget* refresh, QPushButton* apply, int helpTopic);

// Keeps the selection of a list of count entries between its blank rows: beyond the last entry
// to the last, on the top blank row to the first (scrolled to the top).
void KeepSelectionOnEntries(TQELListBox& list, int count);

// The start of a re-ordering of a browser's list: the main window's progress bar under the
// caption, advanced once, the busy cursor, the browser disabled.
void StartListAction(QWidget* browser, const QString& caption);

// For the life of a browser's work under the main window's progress bar: a failure that passes
// through the scope closes the bar, which the work's own end would have closed.
class ProgressClosedOnFailure {
public:
    ProgressClosedOnFailure();
    ~ProgressClosedOnFailure();
    ProgressClosedOnFailure(const ProgressClosedOnFailure&) = delete;
    ProgressClosedOnFailure& operator=(const ProgressClosedOnFailure&) = delete;

private:
    int FFailures;
};

// On a paint after the screen's width changed: re-centres the browser on its screen and re-fits
// an open notes viewer.
void RecentreOnScreenChange(QWidget* browser, int& screenWidth);

// The browsers' file records in the alphabetical order of their paths (the first field), letter
// case ignored; equal paths keep their order.
QStringList RecordsByPath(QStringList records);

// The blanks after every row of the browsers' lists.
extern const QString ListPadding;

// The shown entries ordered by criterion: 1 as shown, else ascending by key(entry); order 2
// reverses the result.
std::vector<int> SortShownEntries(
    const std::vector<int>& shown, int criterion, int order, const std::function<double(int entry)>& key);

// Fills list with a blank row, the path of each entry in order and a blank row, selects the first
// entry at the top and sets the horizontal extent to widest plus the scroll-bar width; with
// rowsPerStep above 0 the main window's progress bar steps once every rowsPerStep rows.
void FillPathList(TQELListBox& list, const QStringList& paths, const std::vector<int>& order, int widest,
    int rowsPerStep = 0);

// A left press, release or double click below the rows of list goes to its last row, as a list box
// takes it; true when the event was redirected.
bool RedirectClickBelowRows(TQELListBox& list, QEvent* event);

// The browsers' list keys over count entries; moved follows a new selection. False when the key
// is not the list's.
bool ListKeyPress(TQELListBox& list, const QKeyEvent& event, int count, const std::function<void()>& moved);

} // namespace qel::browser

namespace qel {

// What the data and the graph browser share: their file list, which keeps its selection on the
// entries, follows the browsers' keys and is filled with the shown entries' paths in their sorted
// order; and the re-centring after the screen changed.
class BrowserWindow : public QDialog {
public:
    // The trimmed text of the focused row: the chosen file's full path.
    QString ChosenPath() const;
    int ShownCount() const { return FShownCount; }
    // The widest path shown.
    void LBExtents();
    // The selected entry's details.
    virtual void UpdateFileDetails() = 0;

protected:
    explicit BrowserWindow(QWidget* owner);

    virtual void ExtractFileDetails() = 0;
    virtual void UpdateControls() = 0;
    virtual void MakeFileList() = 0;
    // The list at geometry; a click, a new row or a scroll while it has the focus keeps its
    // selection on the entries.
    TQELListBox* NewBrowserList(const QRect& geometry);
    // Extents, controls, list and details after the shown entries changed.
    void ShowEntries();
    // The end of the creation: the list focused when it shows entries, else refresh; apply
    // disabled; the context help of the topic; the browser sees the keys and the wheel before its
    // controls.
    void FinishCreation(QWidget* refresh, QPushButton* apply, int helpTopic);
    // The list's keys from any control; the wheel scrolls the list by three rows from anywhere but
    // FWheelKeeper with the focus.
    bool PreviewKey(QKeyEvent& event);
    bool PreviewWheel(QWheelEvent& event);
    // The first entries 1 to count shown, in their order.
    void ShowAllEntries(int count);
    // The entries of 1 to count that keep takes shown, in their order.
    void ShowEntriesWhere(int count, const std::function<bool(int entry)>& keep);
    // The list in a new order: its rows reversed into order when reverse, else made again.
    void ReorderList(bool reverse, int order);
    // Clears the list; false, the list disabled, when no entry is shown.
    bool ClearList();
    // Lists the shown entries sorted by criterion (1 as read, else by key) in FSortOrder.
    void ListSorted(int criterion, const std::function<double(int entry)>& key);
    // Fills the list from FSortIndex.
    void AddRows();
    // The entry of a list row; 0 for a blank row.
    int EntryOfRow(int row) const;
    void KeepSelectionOnFile();

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TQELListBox* FList = nullptr;
    int FShownCount = 0;
    int FSortOrder = 1;
    int FWidest = 0;
    int FScreenWidth = 0;
    bool FListPressed = false;
    // The progress bar steps while the list is filled, once every twentieth of the shown entries.
    bool FRowProgress = false;
    // The control that keeps the wheel while it has the focus (the data type list).
    QWidget* FWheelKeeper = nullptr;
    // Per entry k at index k (index 0 a blank): paths and times; the shown entries, the list order.
    QStringList FPaths;
    std::vector<double> FCreated, FModified;
    std::vector<int> FShown, FSortIndex;
};

} // namespace qel
