#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// The small frameless pop-up on which dialogs preview a data-type or axis label. Its Tag tells
// the owner its state: 0 hidden (set by the owner), 1 shown, 2 closed by the user from the keyboard.
class TQELDataTypePreview : public QFrame {
    Q_OBJECT
public:
    // Owner and parent: the dialog that previews.
    explicit TQELDataTypePreview(QWidget* Owner);

    int Tag = 0;
    QLabel* DTImage = nullptr;

    // Shows the rendered label under the control (above it near the bottom of the screen), sized
    // to the bitmap plus the frame.
    void ShowPreview(const QImage& Bitmap, const QWidget* Under);
    // Shows it with its bottom Gap pixels above the control's top, at the control's left.
    void ShowPreviewAbove(const QImage& Bitmap, const QWidget* Over, int Gap);
    // The owner was activated again: hides the pop-up unless the user closed it (then only resets
    // Tag to 0).
    void OwnerActivated();

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};
