#include "graphdialogs/gui/BrowserWindow.h"

#include "datafiles/gui/DataWindowHost.h"
#include "graph/GraphFileScan.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "numeric/IndexSort.h"
#include "platform/gui/QELListBox.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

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

void MakeDetailRows(QWidget* parent, const char* const (&captions)[5], QLabel** const (&values)[5],
    int captionWidth, int valueX, int valueWidth)
{
    for (int i = 0; i < 5; ++i) {
        CaptionLabel(parent, QString::fromLatin1(captions[i]), 12, 10 + 20 * i, captionWidth);
        *values[i] = ValueLabel(parent, valueX, 10 + 20 * i, valueWidth);
    }
}

TQELListBox* NewFileList(QWidget* owner, const QRect& geometry, bool& pressed)
{
    auto* list = new TQELListBox(owner);
    list->setObjectName(QStringLiteral("FileListBox"));
    list->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    list->setFont(font);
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
    const int i = list.ItemIndex();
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

void StartListAction(QWidget* browser, const QString& caption)
{
    DataWindowHost& host = CurrentDataWindowHost();
    host.SetupProgressBar(caption, 100, 4);
    host.UpdateProgressBar();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    browser->setEnabled(false);
}

void RecentreOnScreenChange(QWidget* browser, int& screenWidth)
{
    const QScreen* s = browser->screen();
    const int w = s ? s->geometry().width() : 0;
    if (w == screenWidth)
        return;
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

const QString ListPadding(300, QLatin1Char(' '));

std::vector<int> SortShownEntries(
    const std::vector<int>& shown, int criterion, int order, const std::function<double(int entry)>& key)
{
    std::vector<int> sorted = shown;
    if (criterion != 1 && !shown.empty()) {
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
    if (order == 2)
        std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

void FillPathList(TQELListBox& list, const QStringList& paths, const std::vector<int>& order, int widest)
{
    list.setUpdatesEnabled(false);
    list.clear();
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(order.size()) + 2);
    rows << ListPadding;
    for (int k : order)
        rows << paths[k] + ListPadding;
    rows << ListPadding;
    list.addItems(rows);
    list.setUpdatesEnabled(true);
    list.SetTopIndex(0);
    list.SetItemIndex(1);
    list.SetTopIndex(0);
    list.SetHorizontalExtent(widest + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

bool ListKeyPress(TQELListBox& list, const QKeyEvent& event, int count, const std::function<void()>& moved)
{
    const BrowserKey done = BrowserListKey(list, event, count);
    if (done == BrowserKey::Passed)
        return false;
    if (done == BrowserKey::Moved)
        moved();
    return true;
}

} // namespace qel::browser
