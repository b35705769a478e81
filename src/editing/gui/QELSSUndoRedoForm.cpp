/*
 * Paints a numbered list of changes into one pixmap and shows it in a pop-up that scrolls in steps
 * of whole lines. MakeUndoRedoList closes the list already open, creates the window, measures the
 * captions, paints them, and then sizes, places and shows the window. The global pointer is set in
 * the constructor and cleared on closing or destruction, so it tells whether a list is open. The
 * picture is not redrawn afterwards: changed records need a new list.
 */
#include "editing/gui/QELSSUndoRedoForm.h"

#include "numeric/SmallRoutines.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

QPointer<TQELSSUndoRedo> QELSSUndoRedo;

TQELSSUndoRedo::TQELSSUndoRedo(QWidget* owner)
    : QWidget(owner, Qt::Popup)
{
    setObjectName(QStringLiteral("QELSSUndoRedo"));
    // The window deletes itself after closing, so a pointer from MakeUndoRedoList must not be used
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    FLineHeight = QFontMetrics(font()).height() + 1;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setFrameShape(QFrame::Box);
    MainPanel->setAutoFillBackground(true);
    QPalette mp = MainPanel->palette();
    mp.setColor(QPalette::Window, mp.color(QPalette::Base));
    MainPanel->setPalette(mp);
    outer->addWidget(MainPanel);
    auto* layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    TopPanel = new QLabel(MainPanel);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setAlignment(Qt::AlignCenter);
    TopPanel->setAutoFillBackground(true);
    QPalette tp = TopPanel->palette();
    tp.setColor(QPalette::Window, tp.color(QPalette::Button));
    tp.setColor(QPalette::WindowText, tp.color(QPalette::ButtonText));
    TopPanel->setPalette(tp);
    TopPanel->setFixedHeight(FLineHeight * 7 / 4);
    layout->addWidget(TopPanel);
    URScrollBox = new QScrollArea(MainPanel);
    URScrollBox->setObjectName(QStringLiteral("URScrollBox"));
    URScrollBox->setFrameShape(QFrame::NoFrame);
    URScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label keeps the size that MakeUndoRedoList gives it; the scroll range follows from that
    // size.
    URScrollBox->setWidgetResizable(false);
    UndoRedoImage = new QLabel;
    UndoRedoImage->setObjectName(QStringLiteral("UndoRedoImage"));
    URScrollBox->setWidget(UndoRedoImage);
    layout->addWidget(URScrollBox, 1);
    QELSSUndoRedo = this;
}

TQELSSUndoRedo::~TQELSSUndoRedo()
{
    // A closed window is deleted later, when a new list may already have taken the pointer. The
    // test keeps the old window from clearing the new one's entry.
    if (QELSSUndoRedo == this)
        QELSSUndoRedo = nullptr;
}

int TQELSSUndoRedo::VisibleLines() const
{
    // Counts whole lines: a viewport of 328 pixels with lines of 16 gives 20, and the half line
    // left over is dropped.
    return FLineHeight > 0 ? URScrollBox->viewport()->height() / FLineHeight : 0;
}

bool TQELSSUndoRedo::ScrollBarShown() const
{
    // Reports the policy that MakeUndoRedoList chose from the heights, not what is on screen at
    // the moment.
    return URScrollBox->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int TQELSSUndoRedo::ScrollPosition() const
{
    return URScrollBox->verticalScrollBar()->value();
}

bool TQELSSUndoRedo::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        close();
    // Deletion comes some time after the close, so the pointer is cleared here; otherwise it would
    // still name a closed window.
    if (event->type() == QEvent::Close && QELSSUndoRedo == this)
        QELSSUndoRedo = nullptr;
    return QWidget::event(event);
}

void TQELSSUndoRedo::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void TQELSSUndoRedo::ScrollTo(int position)
{
    QScrollBar* bar = URScrollBox->verticalScrollBar();
    // Positions are in pixels. Limiting them here lets callers pass values below 0 or past the
    // end, as Page Up near the top does.
    bar->setValue(std::clamp(position, 0, bar->maximum()));
}

void TQELSSUndoRedo::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!(event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    const int pos = ScrollPosition();
    const int h = FLineHeight;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // A page is 20 lines, the most that MakeUndoRedoList makes the window high for, apart from
        // its extra half line.
        ScrollTo(pos - 20 * h);
        break;
    case Qt::Key_PageDown:
        ScrollTo(pos + 20 * h);
        break;
    case Qt::Key_Home:
        ScrollTo(0);
        break;
    case Qt::Key_End:
        ScrollTo(URScrollBox->verticalScrollBar()->maximum());
        break;
    case Qt::Key_Up:
        ScrollTo(pos - h);
        break;
    case Qt::Key_Down:
        ScrollTo(pos + h);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void TQELSSUndoRedo::wheelEvent(QWheelEvent* event)
{
    // One wheel event moves three lines, whatever the size of its delta.
    const int steps = event->angleDelta().y() > 0 ? -3 : 3;
    ScrollTo(ScrollPosition() + steps * FLineHeight);
    event->accept();
}

namespace qel {

QStringList UndoRedoListLines(const QStringList& records, bool transposed, bool regressionGrid, int listKind)
{
    QStringList lines;
    int transpositions = 0;
    for (int i = 0; i < records.size(); ++i)
        lines.append(QStringLiteral(" ") + QString::number(i + 1) + QStringLiteral(".  ")
            + UndoActionCaption(records.at(i), transposed, regressionGrid, listKind, transpositions)
            + QStringLiteral("   "));
    return lines;
}

TQELSSUndoRedo* MakeUndoRedoList(QWidget* owner, QWidget* button, const QStringList& records, bool transposed,
    bool regressionGrid, int listKind)
{
    if (QELSSUndoRedo)
        QELSSUndoRedo->close();
    auto* w = new TQELSSUndoRedo(owner);
    const QFontMetrics fm(w->font());
    const int h = w->LineHeight();
    const int indent
        = fm.horizontalAdvance(QStringLiteral(" 10.")) - fm.horizontalAdvance(QStringLiteral(" 1."));
    const int n = static_cast<int>(records.size());
    w->TopPanel->setText((listKind == 0 ? QStringLiteral("Undo List [") : QStringLiteral("Redo List ["))
        + QString::number(n) + QStringLiteral("]"));
    const int edge = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Room for the lines plus half a line, at most 20.5: with h = 16, three records take 16 * 7 /
    // 2 = 56 pixels and thirty take 328, while their picture is 488 high.
    const int clientHeight = 3 * edge + w->TopPanel->height() + h * (2 * std::min(n, 20) + 1) / 2;
    const int imageHeight = h * (2 * n + 1) / 2;
    const QStringList lines = UndoRedoListLines(records, transposed, regressionGrid, listKind);
    int widest = 0;
    for (int i = 0; i < n; ++i)
        widest = std::max(widest, (i < 9 ? indent : 0) + fm.horizontalAdvance(lines.at(i)));
    const int baseWidth = fm.horizontalAdvance(QStringLiteral("  Move Replicates   ")) * 11 / 10;
    // No caption is cut, also where long numbers make a line wider than the usual picture.
    const int imageWidth = std::max(baseWidth, widest);
    QPixmap image(std::max(imageWidth, 1), std::max(imageHeight, 1));
    image.fill(w->MainPanel->palette().color(QPalette::Window));
    {
        QPainter p(&image);
        p.setFont(w->font());
        p.setPen(w->palette().color(QPalette::WindowText));
        // drawText takes the baseline, hence the ascent. With h = 16 and an ascent of 12 the
        // baselines are 20, 36 and so on, below a top margin of half a line.
        for (int i = 0; i < n; ++i)
            p.drawText(i < 9 ? indent : 0, h / 2 + i * h + fm.ascent(), lines.at(i));
    }
    w->UndoRedoImage->setPixmap(image);
    w->UndoRedoImage->resize(image.size());
    // Taken from the widest line and not from the picture, which may be wider; what is then cut
    // off on the right is background.
    int width = widest * 11 / 10;
    // Up to 20 records both heights hold the same lines, so no bar is needed. Beyond that the
    // window gets wider by the bar, which would otherwise take its space from the captions.
    if (clientHeight - w->TopPanel->height() < imageHeight) {
        width += w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        w->URScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        w->URScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The frame round the picture takes two pixels a side.
    w->resize(width + 4, clientHeight + 2);
    if (button) {
        const QPoint topRight = button->mapToGlobal(QPoint(button->width(), 0));
        // A button 25 pixels high puts the list 30 below the button's top, leaving a gap of 5.
        w->move(topRight.x() - w->width(), topRight.y() + button->height() * 6 / 5);
    }
    w->URScrollBox->verticalScrollBar()->setValue(0);
    w->show();
    w->setFocus();
    return w;
}

} // namespace qel
