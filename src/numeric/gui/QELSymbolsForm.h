#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// The reference card of the label markup (Greek letters, subscripts, superscripts): a pop-up
// window without a title bar, owned and placed by the dialog in which labels are typed. Tag tells
// the owner its state: 0 hidden (set by the owner), 1 shown, 2 closed by the user with the
// keyboard (Esc with any modifiers, or Alt+C). Closing only hides it; the owner frees it.
class TQELSymbols : public QFrame {
    Q_OBJECT

public:
    // The owner is also the parent; the window is sized to the picture plus the frame.
    explicit TQELSymbols(QWidget* Owner);

    int Tag = 0;
    QLabel* SymbolsImage = nullptr;

    // The owner dismisses the window: Tag 0 and hidden.
    void Dismiss();

    static constexpr int PictureWidth = 620;
    static constexpr int PictureHeight = 310;
    // The card, drawn at run time in black on pale yellow.
    static QImage SymbolsPicture();

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};
