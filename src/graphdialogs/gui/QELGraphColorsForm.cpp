/*
 * Lets the user assign colors, out of sixteen, to twelve numbered slots by moving entries between
 * two lists. An item's text is a two-digit color index, which the delegates paint as a colored
 * square on the template's background instead of showing it. LoadColors fills both lists so that a
 * color in use is not also on offer, and UpdateDragDrop brings the count and the number of rows
 * back in line after a change. ReadGraphColorIndexes turns twelve such texts back into checked
 * numbers.
 */
#include "graphdialogs/gui/QELGraphColorsForm.h"

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <set>

QPointer<TQELGraphColors> QELGraphColors;
int ColorsScreenWidth = 0;

namespace {

constexpr int ColorCount = 16;
// Must agree with the std::array<int, 12> used by LoadColors and ReadGraphColorIndexes; a larger
// value would make the latter write past the end of its array.
constexpr int MaxFunctions = 12;
// One blank row above the slots and one below, so that row numbers 1 to 12 are also the slot
// numbers.
constexpr int SelRows = MaxFunctions + 2;
constexpr int HelpTopic = 4286;

QString IndexText(int index)
{
    // Pads to two digits, so 3 becomes "03". LoadColors matches the items of the two lists by
    // exact text, so both must be written by this function.
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QColor IndexColor(const QString& text)
{
    // Text that is not a number converts to 0 and would show color 0, so the drawing methods skip
    // empty items before calling this.
    return qel::ToQColor(qel::ColorToRGB(ColorFromIndex(text.toInt())));
}

QColor TemplateColor(TColor color)
{
    return qel::ToQColor(qel::ColorToRGB(color));
}

int ItemHeight(const QWidget* w)
{
    // Scales 18 pixels at 96 dpi to the widget's resolution, rounding down: 120 dpi gives 120 * 18
    // / 96 = 22. The constructor sizes the lists with the same function, so rows and list heights
    // agree.
    return std::max(1, w->logicalDpiY() * 18 / 96);
}

// A filled and outlined square of half side e around the centre.
void DrawSquare(QPainter& p, int cx, int cy, int e, const QColor& color)
{
    p.save();
    p.setPen(QPen(color, 1));
    p.setBrush(color);
    p.drawRect(cx - e, cy - e, 2 * e, 2 * e);
    p.restore();
}

using RowPainter = std::function<void(QPainter&, const QRect&, int row)>;

// Rows drawn by the dialog; the current row gets a focus frame so the square keeps its colour.
class ColorRowDelegate : public QStyledItemDelegate {
public:
    ColorRowDelegate(RowPainter painter, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_painter(std::move(painter))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class does not paint here, so the index text stored in the item never appears
        // on screen.
        m_painter(*painter, option.rect, index.row());
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setPen(
                QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // An outline one pixel wide extends one pixel past the rectangle's size to the right
            // and below; without the adjustment it would run into the neighboring row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { std::max(option.rect.width(), 20), ItemHeight(option.widget) };
    }

private:
    RowPainter m_painter;
};

} // namespace

TQELGraphColors::TQELGraphColors(QWidget* Owner)
    : TQELOrderedPickerDialog(Owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral(" Graph Element Colors"));
    setFixedSize(220, 345);

    AvailListBox->setObjectName(QStringLiteral("AvailListBox"));
    SelListBox->setObjectName(QStringLiteral("SelListBox"));
    QFont selFont(QStringLiteral("Arial"));
    selFont.setBold(true);
    selFont.setPixelSize(16);
    SelListBox->setFont(selFont);

    const int itemHeight = ItemHeight(this);
    AvailListBox->setItemDelegate(new ColorRowDelegate(
        [this](QPainter& p, const QRect& r, int row) { AvailListBoxDrawItem(p, row, r); }, AvailListBox));
    SelListBox->setItemDelegate(new ColorRowDelegate(
        [this](QPainter& p, const QRect& r, int row) { SelListBoxDrawItem(p, row, r); }, SelListBox));
    for (TQELDragListBox* list : { AvailListBox, SelListBox }) {
        // The heights set below hold all the rows, 16 and 14 of them, plus the frame, so there is
        // nothing to scroll.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette pal = list->palette();
        pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        list->setPalette(pal);
    }
    FileLBLabel->setGeometry(6, 8, 60, 16);
    AvailListBox->setGeometry(12, 26, 37, ColorCount * itemHeight + 2 * AvailListBox->frameWidth());
    GraphLBLabel->setGeometry(68, 8, 60, 16);
    SelListBox->setGeometry(68, 26, 57, SelRows * itemHeight + 2 * SelListBox->frameWidth());
    const int bx = 134, bw = 76, bh = 26;
    AddButton->setGeometry(bx, 44, bw, bh);
    RemoveButton->setGeometry(bx, 78, bw, bh);
    ClearAllButton->setGeometry(bx, 112, bw, bh);
    OKButton->setGeometry(bx, 228, bw, bh);
    CloseButton->setGeometry(bx, 262, bw, bh);
    HelpButton->setGeometry(bx, 296, bw, bh);

    ConnectPicker({ .Items = ColorCount,
        .Capacity = MaxFunctions,
        .Selected = &SelColorCount,
        .ActiveList = &ActiveColorList,
        .Recount = [this] { UpdateDragDrop(); },
        .HourglassOnRemove = false },
        HelpTopic, &ColorsScreenWidth);
    ColorsScreenWidth = screen() ? screen()->geometry().width() : 0;
    // Puts the middle of the dialog at the middle of the screen: at 1920 by 1080 the centers are
    // (959, 539) and (109, 172), so it moves to (850, 367).
    if (QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

TQELGraphColors::~TQELGraphColors()
{
    if (QELGraphColors == this)
        QELGraphColors = nullptr;
}

void TQELGraphColors::LoadColors(const std::array<int, 12>& Indexes)
{
    ApplyTemplateBackground();
    AvailListBox->clear();
    SelListBox->clear();
    for (int i = 0; i < ColorCount; ++i)
        AvailListBox->addItem(IndexText(i));
    // The blank row comes first, which puts the first index in row 1.
    SelListBox->addItem(QString());
    for (int index : Indexes)
        SelListBox->addItem(IndexText(index));
    SelListBox->addItem(QString());
    // Goes from the last row up, because taking a row shifts those after it. takeItem hands over
    // ownership, so the item has to be deleted here. Twelve different indexes leave four colors on
    // offer.
    for (int row = AvailListBox->count() - 1; row >= 0; --row) {
        if (!SelListBox->findItems(AvailListBox->item(row)->text(), Qt::MatchExactly).isEmpty())
            delete AvailListBox->takeItem(row);
    }
}

void TQELGraphColors::ApplyTemplateBackground()
{
    for (QListWidget* list :
        { static_cast<QListWidget*>(AvailListBox), static_cast<QListWidget*>(SelListBox) }) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, TemplateColor(WorkingTemplate.BGColor));
        list->setPalette(pal);
    }
}

void TQELGraphColors::UpdateDragDrop()
{
    // Counts by what is no longer on offer: 5 colors left means 16 - 5 = 11 selected. The blank
    // rows of the other list therefore do not matter.
    SelColorCount = ColorCount - AvailListBox->count();
    // Moving items can change the number of rows, but drawing relies on 14. Rows are added or
    // removed at the bottom, so the slots above keep their numbers.
    while (SelListBox->count() < SelRows)
        SelListBox->addItem(QString());
    while (SelListBox->count() > SelRows)
        delete SelListBox->takeItem(SelListBox->count() - 1);
    SelListBox->setEnabled(SelColorCount > 0);
}

void TQELGraphColors::AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    Painter.fillRect(Rect, TemplateColor(WorkingTemplate.BGColor));
    const QListWidgetItem* item = AvailListBox->item(Index);
    if (!item || item->text().isEmpty())
        return;
    // The half side is 8/20 of the smaller dimension, which leaves a margin. A row 18 high gives
    // 7, a square 14 across.
    const int e = std::min(Rect.width() * 8 / 20, Rect.height() * 8 / 20);
    const QPoint c(Rect.left() + Rect.width() / 2, Rect.top() + Rect.height() / 2);
    DrawSquare(Painter, c.x(), c.y(), e, IndexColor(item->text()));
}

void TQELGraphColors::SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    const TGraphTemplate& t = WorkingTemplate;
    Painter.fillRect(Rect, TemplateColor(t.BGColor));
    // The blank rows at top and bottom get only the background.
    if (Index < 1 || Index > MaxFunctions)
        return;
    const QFontMetrics fm(SelListBox->font());
    Painter.save();
    Painter.setFont(SelListBox->font());
    Painter.setPen(TemplateColor(t.IDColor));
    const int textTop = Rect.top() + (Rect.height() - fm.boundingRect(QStringLiteral("12")).height()) / 2;
    Painter.drawText(QRect(Rect.left() + 2, textTop, Rect.width(), fm.height()), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("%1:").arg(Index));
    Painter.restore();
    const int g = SelListBoxTag;
    // Marks the border between slots g and g + 1 with two pixels at the bottom of one row and two
    // at the top of the next, which join into one line. At 0 or 12 there are no slots on one side,
    // so no line is drawn.
    if (g > 0 && g < MaxFunctions) {
        const QColor graph = TemplateColor(t.GraphColor);
        if (Index == g)
            Painter.fillRect(QRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2), graph);
        else if (Index == g + 1)
            Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 2), graph);
    }
    // Comes after the number and the line, so that an empty slot still shows both.
    const QListWidgetItem* item = SelListBox->item(Index);
    if (!item || item->text().isEmpty())
        return;
    const int w = fm.horizontalAdvance(QStringLiteral("12: "));
    const int c = Rect.width() - w;
    const int h = Rect.height();
    const int e = std::min(c * 8 / 20, h * 8 / 20);
    // The center lies 2/5 of the free width to the right of the number, and the half side is at
    // most the same 2/5, so the square does not cover the number.
    DrawSquare(Painter, Rect.left() + c * 2 / 5 + w, Rect.top() + h / 2, e, IndexColor(item->text()));
}

namespace qel {

bool ReadGraphColorIndexes(const QStringList& Texts, std::array<int, 12>& Indexes)
{
    // Succeeds only for exactly twelve different indexes from 0 to 15. Values are compared as
    // numbers, so "3" and " 03 " count as duplicates and the call fails.
    if (Texts.size() != MaxFunctions)
        return false;
    std::set<int> seen;
    std::array<int, 12> result {};
    for (int i = 0; i < MaxFunctions; ++i) {
        bool ok = false;
        const int index = Texts[i].trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= ColorCount || !seen.insert(index).second)
            return false;
        result[i] = index;
    }
    // Copied only after all the texts have passed, so on failure the caller's array keeps its old
    // contents.
    Indexes = result;
    return true;
}

} // namespace qel

QEL_STATE_RESET(ResetGraphColorsForm, ColorsScreenWidth)
