#pragma once

#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>

class QFont;
class QPainter;

// Owner-drawn pickers of the 14 data styles: the combo boxes of the options dialog and the two
// lists of the data styles dialog draw their items through these routines.

namespace qel {

struct StyleItemColours {
    QColor Background;
    QColor Label;
    QColor Symbol;
};

// The item height of every picker: 18 x pixels per inch / 96.
int StylePickerItemHeight(const QWidget* widget);

// The window background and window text colours of the palette.
StyleItemColours SystemStyleColours(const QPalette& palette);

// Fills the item with the background and draws the style's symbol over the whole item.
void DrawStyleItem(QPainter& painter, const QRect& rect, int code, const StyleItemColours& colours);

// The width of the position-label column: the text "12: " in the font.
int PositionColumnWidth(const QFont& font);

// The position label ("3:") 2 pixels from the left edge, then the symbol (code 0: none) in the
// area right of the label column with its centre at 2/5 of that area's width.
void DrawPositionStyleItem(QPainter& painter, const QRect& rect, int position, int code,
    const QFont& labelFont, const StyleItemColours& colours);

// Centre and width of the symbol of a position item (the geometry DrawPositionStyleItem uses).
struct PositionSymbolArea {
    int X = 0, Y = 0, W = 0, H = 0;
};
PositionSymbolArea PositionSymbolAreaFor(const QRect& rect, const QFont& labelFont);

// Paints one item of a picker; the row, and whether the item is selected.
using StyleItemPainter = std::function<void(QPainter&, const QRect&, int row)>;

// Items of the pickers' lists, drawn by the painter at the pickers' item height; a selected item
// gets a highlight frame so the symbol keeps its colours.
class StylePickerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    StylePickerDelegate(StyleItemPainter painter, QObject* parent);
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StyleItemPainter m_painter;
};

} // namespace qel

// A drop-down list whose items, the shown one included, are drawn by a style painter.
class TQELStyleComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TQELStyleComboBox(QWidget* parent = nullptr);
    void SetItemPainter(qel::StyleItemPainter painter);
    // Draws item Index into the rectangle (what the paint event does for the shown item).
    void DrawItem(QPainter& painter, int index, const QRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qel::StyleItemPainter m_painter;
};
