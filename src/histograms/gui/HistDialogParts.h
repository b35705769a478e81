#pragma once

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qel {

// The Apply, OK, Cancel and Help row of the histogram window's small dialogs at height y: OK is
// the default, Apply starts disabled, OK and Cancel close the dialog, Help shows the topic.
struct HistButtonRow {
    QPushButton *Apply, *OK, *Cancel, *Help;
};
HistButtonRow MakeHistButtonRow(QDialog* dialog, int y, int helpTopic);
// The row in a lower panel of 80 pixels added below the dialog's layout: OK, Cancel and Help
// from left with gap between them, Apply above Cancel.
HistButtonRow MakeHistButtonPanel(QDialog* dialog, int helpTopic, int left, int gap);

// A scroll box without frame or horizontal bar filling the dialog's column layout Outer above
// what is added later; Content is the widget it scrolls.
QScrollArea* MakeHistScrollBox(QDialog* dialog, QVBoxLayout*& Outer, QWidget*& Content);

// The "Minor Tick Marks:" row of two check boxes closing a dialog's column of controls (a
// stretch follows it).
struct MinorTickRow {
    QLabel* Label;
    QCheckBox *X, *Y;
};
MinorTickRow MakeMinorTickRow(
    QWidget* content, QVBoxLayout* column, const QString& xCaption, const QString& yCaption);

// Moves the dialog to (left, top) on the screen of over, the left edge kept within the screen's
// width, the top at least margin below the screen's top and the bottom at least margin above its foot.
void PlaceWithinMargin(QWidget* dialog, const QWidget* over, int left, int top, int margin);

// Each activation of the dialog has the main window check the system settings first, and Enter on
// a focused push button is that button's click (not the default button's).
void InstallHistDialogRules(QDialog* dialog);

// Esc in an edit presses Cancel and Enter is swallowed: true when the key was used.
inline bool HistEditKey(QEvent* event, QPushButton* cancel)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        cancel->click();
        return true;
    }
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace qel
