/*
 * Draws a combo box whose items are painted pictures instead of text. The box holds one painter
 * callback, used by its delegate for the rows of the open list and by its own paintEvent for the
 * closed field, so both look the same. RowPatternBrush separately turns four row bytes into a
 * brush.
 */
#include "platform/gui/PatternComboBox.h"

#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace qel {

QBrush RowPatternBrush(const std::array<unsigned char, 4>& Rows, const QColor& Ink, const QColor& Paper)
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    // Bit 7 - x puts the top bit at the left: a row byte of 0x80 gives paper at x = 0 and ink in
    // the other seven pixels. Row 5 reads byte 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, (Rows[std::size_t(y % 4)] >> (7 - x)) & 1 ? Paper : Ink);
    return QBrush(pattern);
}

namespace {

class PatternDelegate : public QStyledItemDelegate {
public:
    explicit PatternDelegate(PatternComboBox* Box)
        : QStyledItemDelegate(Box)
        , FBox(Box)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->fillRect(option.rect, option.palette.base());
        if (FBox->Paint)
            FBox->Paint(*p, option.rect.adjusted(2, 2, -2, -2), index.row());
        // The selection is a frame and not a fill, so the item's picture stays visible.
        if (option.state & QStyle::State_Selected) {
            p->setPen(QPen(option.palette.highlight().color(), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(40, FBox->ItemHeight);
    }

private:
    PatternComboBox* FBox;
};

} // namespace

PatternComboBox::PatternComboBox(QWidget* Parent, ItemPainter PaintItem, int Height)
    : QComboBox(Parent)
    , Paint(std::move(PaintItem))
    , ItemHeight(Height)
{
    setItemDelegate(new PatternDelegate(this));
}

void PatternComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no current item the index is -1, which the painter must not receive, and calling an
    // empty std::function would throw.
    if (isEnabled() && currentIndex() >= 0 && Paint)
        Paint(p, field.adjusted(1, 2, -1, -2), currentIndex());
    else
        p.fillRect(field.adjusted(1, 2, -1, -2), palette().color(QPalette::Base));
}

} // namespace qel
