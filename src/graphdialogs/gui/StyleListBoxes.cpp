/*
 * Makes combo boxes whose rows and closed field are drawn by one paint function instead of showing
 * text. DrawnComboBox keeps that function for its own field and hands a copy to DrawnDelegate for
 * the dropped-down rows, so both look alike. The two Make functions supply the drawing, which
 * reads the working template's colours at paint time, so a changed template shows at the next
 * repaint.
 */
#include "graphdialogs/gui/StyleListBoxes.h"

#include "numeric/gui/FontsGui.h"
#include "numeric/gui/SymbolDraw.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace qel {

namespace {

int ItemHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Integer arithmetic rounds down: 144 dpi gives 27 pixels, 120 dpi gives 22, and without a
    // screen the height is 18.
    return 18 * (s ? int(s->logicalDotsPerInch()) : 96) / 96;
}

// Draws each item by paint(row, rect, enabled) in place of its text.
class DrawnDelegate : public QStyledItemDelegate {
public:
    DrawnDelegate(QObject* parent, std::function<void(QPainter&, const QRect&, int, bool)> paint)
        : QStyledItemDelegate(parent)
        , FPaint(std::move(paint))
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        FPaint(*p, o.rect, index.row(), o.state & QStyle::State_Enabled);
        // The drawing covers the whole row, so the selection is shown as a frame on top of it. The
        // rectangle is one pixel smaller because drawRect's outline extends one pixel past the
        // width and height.
        if (o.state & QStyle::State_Selected) {
            p->setPen(o.palette.highlight().color());
            p->setBrush(Qt::NoBrush);
            p->drawRect(o.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return { 60, ItemHeight() };
    }

private:
    std::function<void(QPainter&, const QRect&, int, bool)> FPaint;
};

class DrawnComboBox : public QComboBox {
public:
    DrawnComboBox(QWidget* parent, std::function<void(QPainter&, const QRect&, int, bool)> paint)
        : QComboBox(parent)
        , FPaint(std::move(paint))
    {
        // The parameter was moved into FPaint by now, so the delegate must be given a copy of the
        // member.
        setItemDelegate(new DrawnDelegate(this, FPaint));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        // Without a current item the index is -1, which is no row to draw: the frame and arrow
        // stay alone.
        if (currentIndex() < 0)
            return;
        const QRect field
            = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        FPaint(p, field.adjusted(1, 1, -1, -1), currentIndex(), isEnabled());
    }

private:
    std::function<void(QPainter&, const QRect&, int, bool)> FPaint;
};

} // namespace

QComboBox* MakeSymbolListBox(QWidget* parent, std::function<QColor()> ink)
{
    // The row counts from 0 and the symbols from 1, so row 0 draws symbol 1. ink is called at each
    // drawing of an enabled item and must stay callable as long as the box lives.
    auto* box
        = new DrawnComboBox(parent, [ink = std::move(ink)](QPainter& p, const QRect& r, int row, bool on) {
              if (!on) {
                  p.fillRect(r, QApplication::palette().color(QPalette::Window));
                  return;
              }
              p.fillRect(r, ToQColor(WorkingTemplate.BGColor));
              DrawDataSymbolIn(p, row + 1, r, ink());
          });
    for (int i = 1; i <= 14; ++i)
        box->addItem(QString::number(i));
    box->setMaxVisibleItems(14);
    return box;
}

void PaintHatchPattern(QPainter& painter, const QRect& rect, int style, bool enabled, const QPalette& palette)
{
    if (!enabled) {
        painter.fillRect(rect, palette.color(QPalette::Window));
        return;
    }
    QImage tile(8, 8, QImage::Format_RGB32);
    const QRgb fg = ToQColor(WorkingTemplate.GraphColor).rgb(), bg = ToQColor(WorkingTemplate.BGColor).rgb();
    // Style 0 sets the pixels (3,0), (2,1), (1,2), (0,3) of the first four rows, a line rising to
    // the right; another style sets (0,0), (1,1), (2,2), (3,3), a falling one. The pattern repeats
    // every 4 pixels, so the 8-pixel tiles join without a break.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (style == 0 ? (x + y) % 4 == 3 : x % 4 == y % 4) ? fg : bg);
    painter.fillRect(rect, QBrush(QPixmap::fromImage(tile)));
}

QComboBox* MakeHatchListBox(QWidget* parent)
{
    // Rows 0 and 1 are passed on as the hatch style unchanged, though their items read 1 and 2.
    auto* box = new DrawnComboBox(parent, [](QPainter& p, const QRect& r, int row, bool on) {
        PaintHatchPattern(p, r, row, on, QApplication::palette());
    });
    box->addItems({ QStringLiteral("1"), QStringLiteral("2") });
    box->setMaxVisibleItems(2);
    return box;
}

} // namespace qel
