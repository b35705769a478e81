/*
 * Draws the rows of a twelve-position style list and wraps them in a combo box. The rows of the
 * open list, through the item delegate, and the closed box, through its own paint event, both end
 * in DrawDataStyleItem, so they look alike. The number of positions in use is stored in the
 * delegate alone, and both paths read it there. Colours are read from WorkingTemplate at each
 * paint, not kept.
 */
#include "graphdialogs/gui/DataStyleDelegate.h"

#include "numeric/gui/FontsGui.h"
#include "numeric/gui/SymbolDraw.h"
#include "settings/ProcGlobals.h"

#include <QComboBox>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace qel {

namespace {

class DataStyleItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int Shown = 12;
    int ItemHeight = 18;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        DrawDataStyleItem(*painter, option.rect, index.row(), index.data().toInt(), Shown);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight().color(), 2));
            painter->setBrush(Qt::NoBrush);
            // The pen is 2 wide and straddles the outline, so the rectangle is drawn in by 1 to
            // keep the frame inside the row.
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight);
    }
};

class DataStyleComboBox : public QComboBox {
public:
    explicit DataStyleComboBox(QWidget* parent)
        : QComboBox(parent)
        , Delegate(new DataStyleItemDelegate(this))
    {
        const QScreen* s = screen();
        // Scales 18 pixels at 96 dpi to the screen, with 12 as the floor: 144 dpi gives 18 * 144 /
        // 96 = 27. Multiplying first keeps the integer division from losing the fraction. Without
        // a screen, 96 is assumed.
        Delegate->ItemHeight = std::max(18 * int(s ? s->logicalDotsPerInch() : 96) / 96, 12);
        setItemDelegate(Delegate);
        setMaxVisibleItems(12);
    }
    DataStyleItemDelegate* Delegate;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With no current item, or while disabled, the field stays empty.
        if (currentIndex() >= 0 && isEnabled())
            DrawDataStyleItem(p, field, currentIndex(), currentText().toInt(), Delegate->Shown);
    }
};

} // namespace

QComboBox* MakeDataStyleComboBox(QWidget* parent)
{
    return new DataStyleComboBox(parent);
}

void SetDataStyleComboShown(QComboBox* combo, int shown)
{
    // A null pointer or another kind of combo box fails the cast and is left alone. The number is
    // only stored here and shows at the next paint.
    if (auto* c = dynamic_cast<DataStyleComboBox*>(combo))
        c->Delegate->Shown = shown;
}

void DrawDataStyleItem(QPainter& painter, const QRect& r, int k, int code, int shown)
{
    const TGraphTemplate& t = WorkingTemplate;
    painter.fillRect(r, ToQColor(t.BGColor));
    painter.setPen(ToQColor(t.Mono ? t.GraphColor : t.IDColor));
    // The widest number sets the column for every row, so the symbols line up under one another.
    const int w = painter.fontMetrics().horizontalAdvance(QStringLiteral("12: "));
    painter.drawText(QRect(r.left() + 2, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1:").arg(k + 1));
    // The boundary is drawn from both sides: with shown = 5, row k = 4 gets a line at its bottom
    // and row k = 5 one at its top.
    if (shown < 12 && (k == shown - 1 || k == shown)) {
        painter.setPen(QPen(ToQColor(t.GraphColor), 2));
        const int y = k == shown - 1 ? r.bottom() : r.top();
        painter.drawLine(r.left(), y, r.right(), y);
    }
    const int c = r.width() - w;
    const int b = r.height();
    // The clamp keeps the colour index within 0..11 whatever k is passed.
    const QColor colour
        = ToQColor(t.Mono || !t.DataColors ? t.GraphColor : t.Colors[std::size_t(std::clamp(k, 0, 11))]);
    // The symbol goes two fifths into the space after the number: r 100 wide with w = 20 gives c =
    // 80 and x = left + 32 + 20.
    DrawDataSymbol(painter, code, c, b, r.left() + 2 * c / 5 + w, r.top() + b / 2, colour);
}

} // namespace qel
