#pragma once

#include "settings/DisplaySchemes.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QScrollArea;
class QShowEvent;
class QTextEdit;

namespace qel {

// The design a window's source gives, or the quick summary's defaults without one.
QSumDesignScheme QuickTextScheme(const std::function<QSumDesignScheme()>& source);

// A small fixed-size window of read-only text lines in the quick summary's look: a scroll box
// holding the rich edit above a lower panel with a centred Close button (also Esc).
class QuickTextWindow : public QDialog {
    Q_OBJECT
public:
    QuickTextWindow(QWidget* owner, const QString& caption, const QSumDesignScheme& scheme);

    // The lines of text ("~" a thin spacer line, fields joined by the character 127).
    void ShowText(const QString& text);
    // Width of widthText in the scheme's font, lines of that font high above the lower panel.
    void SizeToText(const QString& widthText, int lines);
    // At the top right corner of window, inset by a third of its frame height less its client
    // height; placed again once shown, when the frame is known.
    void PlaceAtCorner(const QWidget* window);

    QScrollArea* TextScrollBox = nullptr;
    QTextEdit* TextRichEdit = nullptr;
    QWidget* LowerPanel = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    QSumDesignScheme FScheme;

private:
    const QWidget* FCorner = nullptr;
};

} // namespace qel
