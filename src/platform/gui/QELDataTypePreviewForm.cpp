/*
 * Pops up a rendered label image beside a control and records in Tag how it was last shown or
 * closed. Both show methods fix the label's size first, because the position is worked out from
 * the resulting height. Showing sets Tag to 1, a closing key sets it to 2, and OwnerActivated
 * reads that value before resetting it.
 */
#include "platform/gui/QELDataTypePreviewForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TQELDataTypePreview::TQELDataTypePreview(QWidget* Owner)
    : QFrame(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    DTImage = new QLabel(this);
    DTImage->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DTImage);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TQELDataTypePreview::ShowPreview(const QImage& Bitmap, const QWidget* Under)
{
    DTImage->setPixmap(QPixmap::fromImage(Bitmap));
    DTImage->setFixedSize(Bitmap.size());
    adjustSize();
    QPoint at = Under ? Under->mapToGlobal(QPoint(0, Under->height())) : pos();
    const QScreen* screen = Under ? Under->screen() : QGuiApplication::primaryScreen();
    if (screen && Under) {
        const QRect area = screen->availableGeometry();
        // With the area's bottom at 1000, a 20 pixel high control ending at 980 and a 50 pixel
        // preview, 1030 is too low, so the top goes to 960 - 50 = 910.
        if (at.y() + height() > area.bottom())
            at.setY(Under->mapToGlobal(QPoint(0, 0)).y() - height());
        // The inner max keeps the upper bound from falling below the lower one when the preview is
        // wider than the screen, which std::clamp does not allow.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
    raise();
}

void TQELDataTypePreview::ShowPreviewAbove(const QImage& Bitmap, const QWidget* Over, int Gap)
{
    DTImage->setPixmap(QPixmap::fromImage(Bitmap));
    DTImage->setFixedSize(Bitmap.size());
    adjustSize();
    const QPoint origin = Over->mapToGlobal(QPoint(0, 0));
    move(origin.x(), origin.y() - Gap - height());
    show();
    raise();
}

void TQELDataTypePreview::OwnerActivated()
{
    if (Tag != 2)
        hide();
    Tag = 0;
}

void TQELDataTypePreview::showEvent(QShowEvent* Event)
{
    QFrame::showEvent(Event);
    Tag = 1;
}

void TQELDataTypePreview::keyPressEvent(QKeyEvent* Event)
{
    const bool alt = Event->modifiers() & Qt::AltModifier;
    if (Event->key() == Qt::Key_Escape || (alt && Event->key() == Qt::Key_C)) {
        // Set before close(), so an owner activated by the closing already finds 2.
        Tag = 2;
        Event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(Event);
}
