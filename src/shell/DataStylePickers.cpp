#include "shell/DataStylePickers.h"

#include "numeric/gui/SymbolDraw.h"
#include "platform/gui/CommandGuard.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace qel {

int StylePickerItemHeight(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return 18 * dpi / 96;
}

StyleItemColours SystemStyleColours(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    return { palette.color(QPalette::Active, QPalette::Base), text, text };
}

void DrawStyleItem(QPainter& painter, const QRect& rect, int code, const StyleItemColours& colours)
{
    painter.fillRect(rect, colours.Background);
    DrawDataSymbolIn(painter, code, rect, colours.Symbol);
}

int PositionColumnWidth(const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("12: "));
}

PositionSymbolArea PositionSymbolAreaFor(const QRect& rect, const QFont& labelFont)
{
    const int column = PositionColumnWidth(labelFont);
    PositionSymbolArea a;
    a.W = rect.width() - column;
    a.H = rect.height();
    a.X = rect.left() + column + a.W * 2 / 5;
    a.Y = rect.top() + rect.height() / 2;
    return a;
}

void DrawPositionStyleItem(QPainter& painter, const QRect& rect, int position, int code,
    const QFont& labelFont, const StyleItemColours& colours)
{
    painter.fillRect(rect, colours.Background);
    painter.save();
    painter.setFont(labelFont);
    painter.setPen(colours.Label);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRect text(rect.left() + 2, rect.top(), PositionColumnWidth(labelFont), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::number(position) + QLatin1Char(':'));
    painter.restore();
    if (code >= 1 && code <= 14) {
        const PositionSymbolArea a = PositionSymbolAreaFor(rect, labelFont);
        DrawDataSymbol(painter, code, a.W, a.H, a.X, a.Y, colours.Symbol);
    }
}

StylePickerDelegate::StylePickerDelegate(StyleItemPainter painter, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_painter(std::move(painter))
{
}

void StylePickerDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list is painted by the toolkit: a failure of a style's painter must stay here.
    if (m_painter) {
        QWidget* owner = qobject_cast<QWidget*>(parent());
        const auto draw = [&] { m_painter(*painter, option.rect, index.row()); };
        if (owner)
            qel::GuardPaint(owner, owner->window()->windowTitle(), draw);
        else
            draw();
    }
    if (option.state & QStyle::State_Selected) {
        painter->save();
        QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight));
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

QSize StylePickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { std::max(option.rect.width(), 40), StylePickerItemHeight(option.widget) };
}

} // namespace qel

TQELStyleComboBox::TQELStyleComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void TQELStyleComboBox::SetItemPainter(qel::StyleItemPainter painter)
{
    m_painter = painter;
    setItemDelegate(new qel::StylePickerDelegate(std::move(painter), this));
    setMinimumHeight(qel::StylePickerItemHeight(this) + 6);
}

void TQELStyleComboBox::DrawItem(QPainter& painter, int index, const QRect& rect) const
{
    if (m_painter && index >= 0 && index < count())
        m_painter(painter, rect, index);
}

void TQELStyleComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    const int h = std::min(field.height(), qel::StylePickerItemHeight(this));
    // The chosen style is drawn by its painter: a failure leaves the field empty and is reported
    // once, after the event.
    qel::GuardPaint(this, window()->windowTitle(), [&] {
        DrawItem(painter, currentIndex(),
            QRect(field.left(), field.top() + (field.height() - h) / 2, field.width(), h));
    });
}
