#pragma once

#include <QBrush>
#include <QComboBox>

#include <array>
#include <functional>

class QPainter;

namespace qel {

// An 8 x 8 brush of four row bytes from the top, repeated below, most significant bit leftmost:
// 0 bits in ink, 1 bits in paper.
QBrush RowPatternBrush(const std::array<unsigned char, 4>& Rows, const QColor& Ink, const QColor& Paper);

// A drop-down list whose items are drawn by Paint (item rectangle, item index), in the open list
// and in the closed box alike; a disabled box shows its field empty.
class PatternComboBox : public QComboBox {
public:
    using ItemPainter = std::function<void(QPainter&, const QRect&, int)>;
    PatternComboBox(QWidget* Parent, ItemPainter Paint, int ItemHeight);

    ItemPainter Paint;
    int ItemHeight;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

} // namespace qel
