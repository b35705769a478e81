#pragma once

class QCheckBox;
class QDialog;
class QPushButton;
class QWidget;

namespace qel {

// The controls below the pages of an options dialog.
struct OptionsDialogButtons {
    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
};

// Lays out an options dialog: the pages, then "&Save selections as the new defaults" (ticked) and
// OK (default, accepts), Cancel (rejects) and Help (connected by the caller); fixed size.
OptionsDialogButtons LayOutOptionsDialog(QDialog* dialog, QWidget* pages);

} // namespace qel
