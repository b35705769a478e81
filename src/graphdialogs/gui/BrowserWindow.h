#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace qel::browser {

// An error box with the error beep the user chose.
void ErrorBox(QWidget* parent, const QString& text);

// The browsers' detail rows: a caption, and a bold value beside it, 18 pixels high.
QLabel* CaptionLabel(QWidget* parent, const QString& text, int x, int y, int w);
QLabel* ValueLabel(QWidget* parent, int x, int y, int w);

// On a paint after the screen's width changed: re-centres the browser on its screen and re-fits
// an open notes viewer.
void RecentreOnScreenChange(QWidget* browser, int& screenWidth);

} // namespace qel::browser
