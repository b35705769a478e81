#pragma once

class QGroupBox;
class QLabel;
class QString;
class QWidget;
class TQELRealSpinEdit;
class TQELSpinEdit;

// The edits and captions the regression window's dialogs build their groups from.
namespace qel {

// A real spin edit of MaxLength length in lo..hi showing 0.
TQELRealSpinEdit* RegRealSpin(QWidget* parent, const char* name, double lo, double hi, int length);
// An integer spin edit in lo..hi showing lo; readOnly: only its buttons change it.
TQELSpinEdit* RegIntSpin(QWidget* parent, const char* name, int lo, int hi, int length, bool readOnly = true);
// A caption whose mnemonic focuses buddy.
QLabel* RegCaption(const QString& text, QWidget* buddy, QWidget* parent);
// The group's caption bold blue Arial; the controls already inside keep the group's font.
void RegGroupCaption(QGroupBox* box);

} // namespace qel
