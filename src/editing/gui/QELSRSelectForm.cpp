/*
 * Shows numbered items in a fixed-size grid, ten to a column, and turns mouse presses into item
 * states. The base dialog filters presses on the grid's viewport, maps the cell to an item number
 * and passes it to the derived ItemClicked, which recolours cells through SetState and keeps the
 * choice in the panel tags. One derived picker holds a block between an anchor and an end, the
 * other a single item. SetItems has to come before SetState, because it creates the states and
 * cells that SetState changes.
 */
#include "editing/gui/QELSRSelectForm.h"

#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TQELSRPicker::TQELSRPicker(QWidget* Owner)
    : QDialog(Owner)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(6);
    SelectionGrid = new QTableWidget(this);
    SelectionGrid->setObjectName(QStringLiteral("SelectionGrid"));
    SelectionGrid->horizontalHeader()->hide();
    SelectionGrid->verticalHeader()->hide();
    SelectionGrid->setShowGrid(false);
    SelectionGrid->setFrameShape(QFrame::NoFrame);
    SelectionGrid->setSelectionMode(QAbstractItemView::NoSelection);
    SelectionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectionGrid->setFocusPolicy(Qt::NoFocus);
    SelectionGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SelectionGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling per item makes the bar's value count columns, so the step of 1 in keyPressEvent
    // moves by one whole column.
    SelectionGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // A table's mouse events arrive at its viewport, so the filter has to sit there and not on the
    // table.
    SelectionGrid->viewport()->installEventFilter(this);
    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto* b = new QHBoxLayout(BottomPanel);
    OKButton = new QPushButton(QStringLiteral("&OK"), BottomPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), BottomPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    b->addStretch(1);
    b->addWidget(OKButton);
    b->addWidget(CancelButton);
    b->addWidget(HelpButton);
    b->addStretch(1);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(TopPanel);
    v->addWidget(SelectionGrid, 1);
    v->addWidget(BottomPanel);
}

void TQELSRPicker::SetItems(const QStringList& items)
{
    const int n = static_cast<int>(items.size());
    FStates.assign(n, 0);
    SelectionGrid->clear();
    // Ten items give (10 - 1) / 10 + 1 = 1 column, eleven give 2. The empty list needs its own
    // case, as the formula would give it 1 column.
    SelectionGrid->setColumnCount(n == 0 ? 0 : (n - 1) / 10 + 1);
    SelectionGrid->setRowCount(std::min(n, 10));
    const QFontMetrics fm(SelectionGrid->font());
    int widest = 0;
    for (int k = 1; k <= n; ++k) {
        auto* item = new QTableWidgetItem(items.at(k - 1));
        item->setFlags(Qt::ItemIsEnabled);
        SelectionGrid->setItem(RowOf(k), ColumnOf(k), item);
        widest = std::max(widest, fm.horizontalAdvance(items.at(k - 1)));
        // Has to follow setItem: PaintItem returns without painting while the cell has no item.
        PaintItem(k);
    }
    const int rowHeight = fm.height() * 6 / 5;
    // A widest text of 80 pixels gives columns of 100. The minimum of 20 keeps the width above
    // zero when the list is empty.
    const int colWidth = std::max(widest * 10 / 8, 20);
    for (int r = 0; r < SelectionGrid->rowCount(); ++r)
        SelectionGrid->setRowHeight(r, rowHeight);
    for (int c = 0; c < SelectionGrid->columnCount(); ++c)
        SelectionGrid->setColumnWidth(c, colWidth);
    const QScreen* screen = QApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // With columns of 200 on a screen 1024 wide the limit is 819: six (1200) and five (1000) are
    // too wide, four (800) fit.
    int visible = 6;
    while (visible > 1 && visible * colWidth >= screenWidth * 8 / 10)
        --visible;
    const int bottom = BottomPanel->sizeHint().height();
    // At most ten rows are filled, so two of the twelve row heights stay free and leave room for
    // the horizontal scroll bar.
    setFixedSize(visible * colWidth + 1, 12 * rowHeight + TopPanel->height() + bottom);
}

int TQELSRPicker::State(int item) const
{
    return item >= 1 && item <= ItemCount() ? FStates[item - 1] : 0;
}

void TQELSRPicker::SetState(int item, int state)
{
    // Numbers outside 1..count are passed over, which lets ItemClicked run its loops from a tag
    // that is still 0.
    if (item < 1 || item > ItemCount())
        return;
    FStates[item - 1] = state;
    PaintItem(item);
}

int TQELSRPicker::ItemAt(int col, int row) const
{
    // Without the row check, row 10 of column 0 would count as item 11, which belongs at row 0 of
    // column 1. Column 2, row 3 is item 24, or 0 when there are fewer items.
    if (col < 0 || row < 0 || row >= 10)
        return 0;
    const int a = col * 10 + row + 1;
    return a <= ItemCount() ? a : 0;
}

void TQELSRPicker::PaintItem(int item)
{
    QTableWidgetItem* cell = SelectionGrid->item(RowOf(item), ColumnOf(item));
    if (!cell)
        return;
    const QPalette& p = palette();
    switch (State(item)) {
    case 1:
        cell->setBackground(p.color(QPalette::Highlight));
        cell->setForeground(p.color(QPalette::HighlightedText));
        break;
    case 2:
        cell->setBackground(p.color(QPalette::Inactive, QPalette::Window).darker(115));
        cell->setForeground(p.color(QPalette::Disabled, QPalette::Text));
        break;
    default:
        cell->setBackground(p.color(QPalette::Base));
        cell->setForeground(p.color(QPalette::Text));
        break;
    }
}

void TQELSRPicker::PlaceButtonsWithoutHelp()
{
    // The layout gives a hidden button no space, so the two stretches centre OK and Cancel.
    HelpButton->setEnabled(false);
    HelpButton->hide();
}

bool TQELSRPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SelectionGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(event);
        OKButton->setFocus();
        const QModelIndex index = SelectionGrid->indexAt(m->position().toPoint());
        const int a = index.isValid() ? ItemAt(index.column(), index.row()) : 0;
        if (a > 0)
            ItemClicked(a, m->modifiers() & Qt::ShiftModifier);
        // The press ends here, also when it hit no item, so the table does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELSRPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        QScrollBar* bar = SelectionGrid->horizontalScrollBar();
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            // The scroll bar limits the value to its own range, so no check is needed at the first
            // or last column.
            bar->setValue(bar->value() + (event->key() == Qt::Key_Left ? -1 : 1));
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

TQELSRSelect::TQELSRSelect(QWidget* Owner)
    : TQELSRPicker(Owner)
{
    setObjectName(QStringLiteral("QELSRSelect"));
    qel::SetHelpContext(SelectionGrid, 266);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(232, this); });
}

void TQELSRSelect::ItemClicked(int a, bool shift)
{
    const int anchor = BottomPanelTag;
    const int end = TopPanelTag;
    if (!shift) {
        // The old block is cleared before the new item is marked, so an item clicked inside that
        // block ends up selected.
        for (int k = std::min(anchor, end); k <= std::max(anchor, end); ++k)
            SetState(k, 0);
        SetState(a, 1);
        BottomPanelTag = a;
    } else {
        // The anchor stays while the end moves. With anchor 5 and end 8, Shift+click on 3 clears 6
        // to 8, selects 3 to 5 and leaves 3 as the end.
        const int low = std::min(anchor, a);
        const int high = std::max(anchor, a);
        for (int k = std::min(anchor, end); k <= std::max(anchor, end); ++k)
            if (k < low || k > high)
                SetState(k, 0);
        for (int k = low; k <= high; ++k)
            SetState(k, 1);
    }
    TopPanelTag = a;
}

TQELSRInsert::TQELSRInsert(QWidget* Owner)
    : TQELSRPicker(Owner)
{
    setObjectName(QStringLiteral("QELSRInsert"));
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(234, this); });
}

void TQELSRInsert::ItemClicked(int a, bool /*shift*/)
{
    // An item in state 2 cannot be chosen, and a click on the chosen item changes nothing, so a
    // choice can be moved but not removed.
    if (State(a) == 2 || a == TopPanelTag)
        return;
    if (TopPanelTag > 0)
        SetState(TopPanelTag, 0);
    SetState(a, 1);
    TopPanelTag = a;
}
