/*
 * Paints combo box items as pictures: line styles, or colour squares with or without a number.
 * Each set-up function builds one drawing callback and gives it to two helpers, a delegate for the
 * open list and an event filter for the closed box, so both look alike. The callback fetches the
 * template at each paint, so changed colours appear at the next repaint without refilling the box.
 */
#include "templates/gui/TemplateEditButtons.h"

#include "numeric/gui/FontsGui.h"
#include "settings/SettingsFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScreen>
#include <QEvent>
#include <QFontMetrics>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qel {

// Item 0 is dashed, 1 dotted and any other solid, in the order of the names in
// FillRefStyleComboBox.
void DrawRefStyleItem(QPainter& painter, const QRect& rect, int item, TColor background, TColor graph)
{
    painter.save();
    painter.fillRect(rect, ToQColor(background));
    const QColor c = ToQColor(graph);
    const int h = rect.height(), w = rect.width();
    const int mid = rect.top() + h / 2;
    if (item == 1) {
        // Dots are squares of 2d pixels, one every 5d. A height of 18 gives d = 1, so 2-pixel dots
        // start at left + 1, left + 6 and so on; a height of 120 gives d = 2.
        const int d = std::max(1, h / 60);
        for (int k = 0; k <= w / (5 * d); ++k) {
            const int x = rect.left() + 2 * d + k * 5 * d;
            painter.fillRect(QRect(x - d, mid - d, 2 * d, 2 * d), c);
        }
    } else {
        QPen pen(c, std::max(2, h / 30));
        // Other caps would lengthen each dash at both ends and narrow the gaps.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (item == 0) {
            // Of seven equal parts the even ones are drawn, so the line begins and ends with a
            // dash: a width of 70 gives 0-10, 20-30, 40-50 and 60-70.
            const double seg = w / 7.0;
            for (int s = 0; s < 7; s += 2)
                painter.drawLine(
                    QPointF(rect.left() + s * seg, mid), QPointF(rect.left() + (s + 1) * seg, mid));
        } else {
            painter.drawLine(rect.left(), mid, rect.right(), mid);
        }
    }
    painter.restore();
}

namespace {

using ItemPainter = std::function<void(QPainter&, const QRect&, int item)>;

// The closed combo box draws the chosen item as its list does.
class OwnerDrawnCombo : public QObject {
public:
    OwnerDrawnCombo(QComboBox* box, ItemPainter draw)
        : QObject(box)
        , m_box(box)
        , m_draw(std::move(draw))
    {
        box->installEventFilter(this);
    }
    // Takes over painting only. The style draws the frame and arrow, the callback fills the edit
    // field, and returning true keeps the box from painting its text over it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::Paint)
            return false;
        QPainter p(m_box);
        QStyleOptionComboBox opt;
        opt.initFrom(m_box);
        m_box->style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, m_box);
        const QRect field
            = m_box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, m_box);
        // With nothing selected the index is -1, and the first item is drawn.
        m_draw(p, field.adjusted(1, 2, -1, -2), std::max(0, m_box->currentIndex()));
        return true;
    }

private:
    QComboBox* m_box;
    ItemPainter m_draw;
};

// List items of 18 pixels drawn by the painter, the current one framed.
class OwnerDrawnDelegate : public QStyledItemDelegate {
public:
    OwnerDrawnDelegate(QObject* parent, ItemPainter draw)
        : QStyledItemDelegate(parent)
        , m_draw(std::move(draw))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The item fills the whole rectangle, so the selection frame must come after it. The frame
        // is one pixel smaller because drawRect extends one pixel past the given size.
        m_draw(*painter, option.rect, index.row());
        if (option.state & QStyle::State_Selected) {
            painter->setPen(option.palette.highlight().color());
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(18);
        return s;
    }

private:
    ItemPainter m_draw;
};

} // namespace

void FillRefStyleComboBox(QComboBox* box, int count, const std::function<TGraphTemplate()>& colours)
{
    static const char* const names[] = { "Dashed", "Dotted", "Solid" };
    box->clear();
    for (int i = 0; i < std::clamp(count, 0, 3); ++i)
        box->addItem(QString::fromLatin1(names[i]));
    const ItemPainter draw = [colours](QPainter& p, const QRect& r, int item) {
        const TGraphTemplate t = colours();
        DrawRefStyleItem(p, r, item, t.BGColor, t.GraphColor);
    };
    // A box doesn't own its delegate, so the box is passed as parent and deletes it. The inset of
    // one pixel leaves room for the selection frame.
    box->setItemDelegate(new OwnerDrawnDelegate(
        box, [draw](QPainter& p, const QRect& r, int item) { draw(p, r.adjusted(1, 1, -1, -1), item); }));
    new OwnerDrawnCombo(box, draw);
    // Scales with the screen: 24 pixels at 96 dpi, 33 at 144.
    box->setMinimumHeight(18 * box->logicalDpiY() / 96 + 6);
}

void DrawColourItem(QPainter& painter, const QRect& rect, int item, const QFont& font,
    const ColourItems& items, const QColor& blankBackground)
{
    painter.save();
    // Tested first, so that no template or colour is asked for while the item is blank.
    if (items.Blank && items.Blank()) {
        painter.fillRect(rect, blankBackground);
        painter.restore();
        return;
    }
    const TGraphTemplate t = items.Template();
    painter.fillRect(rect, ToQColor(t.BGColor));
    if (!items.Numbered) {
        // The square takes 8/10 of the shorter side: a 60 by 20 rectangle gives half = min(24, 8)
        // = 8, a square of 16.
        const int half = std::min(8 * rect.width() / 20, 8 * rect.height() / 20);
        const QPoint centre(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2);
        painter.fillRect(
            QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half), ToQColor(items.ColourOf(item)));
        painter.restore();
        return;
    }
    painter.setFont(font);
    painter.setPen(ToQColor(t.IDColor));
    const QFontMetrics m(font);
    painter.drawText(QRect(rect.left() + 2, rect.top(), rect.width(), rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, QString::number(item + 1) + QLatin1Char(':'));
    // Measured on a two-digit number for each item, so the squares line up in the list whether the
    // number has one digit or two.
    const int label = m.horizontalAdvance(QStringLiteral("12: "));
    const int rest = rect.width() - label;
    const int half = std::min(8 * rest / 20, 8 * rect.height() / 20);
    // The centre lies 2/5 into the remaining width and half is never more than that, so the square
    // can't reach into the label. With label 24 and width 100, the centre is at 24 + 30 = 54.
    const QPoint centre(rect.left() + label + 2 * rest / 5, rect.top() + rect.height() / 2);
    painter.fillRect(
        QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half), ToQColor(items.ColourOf(item)));
    painter.restore();
}

// Adds no items; the box must get its entries elsewhere. The callback may hold the bare box
// pointer because both helpers are children of the box and go with it.
void MakeColourComboBox(QComboBox* box, const ColourItems& items)
{
    const ItemPainter draw = [box, items](QPainter& p, const QRect& r, int item) {
        DrawColourItem(p, r, item, box->font(), items, box->palette().color(QPalette::Base));
    };
    box->setItemDelegate(new OwnerDrawnDelegate(box, draw));
    new OwnerDrawnCombo(box, draw);
}

} // namespace qel

