#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class TQELDataGridView;
class TQELSpinEdit;

namespace qel {
class EditingHost;

// The frame shared by the spreadsheet editing dialogs: OK (default), Cancel (Esc) and an optional
// Help button, and the key family of their integer fields.
class EditingDialog : public QDialog {
    Q_OBJECT

public:
    explicit EditingDialog(QWidget* owner, const QString& caption);

    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The OK, Cancel (and Help) row; Help shows the topic.
    QHBoxLayout* ButtonRow(int helpTopic = 0);
    // An integer field of at most maxLength characters. Enter or Alt+O runs its exit handler, then
    // (Enter only) asks enterTest, and clicks OK; Esc clicks Cancel; leaving the field runs exit.
    // "+", "-", "." and the decimal separator only beep; Enter types nothing.
    TQELSpinEdit* AddIntegerField(const QString& name, int maxLength, std::function<void()> exit = {},
        std::function<bool()> enterTest = {});
    // A label in the button-text colour.
    static QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text);
    // Centres the dialog on the work area of its screen.
    void CentreOnScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        TQELSpinEdit* Edit;
        std::function<void()> Exit;
        std::function<bool()> EnterTest;
    };
    std::vector<Field> FFields;
};

// Scrolls the grid shown in a dialog by rows (and columns), kept within the grid.
void ScrollDialogGrid(TQELDataGridView* view, int rows, int cols = 0);
// A page up (PageUp) or down (PageDown) of the given number of rows.
inline int PageRows(int key, int page)
{
    return key == Qt::Key_PageUp ? -page : page;
}

// Clamps a field's value into its range and shows it (the exit check of every integer field).
void ClampField(TQELSpinEdit* edit);

// Runs an editing dialog modally: the main window is enabled while it shows, then disabled again,
// the data window repainted and messages processed. True when it closed with OK.
bool RunEditingDialog(EditingHost& host, QDialog& dialog);
// Runs a picker or other inner window modally (tests answer it through the runner).
int RunInnerDialog(QDialog& dialog);
// Tests answer the dialogs here instead of the user (the result of the dialog is returned).
using EditingDialogRunner = std::function<int(QDialog&)>;
void SetEditingDialogRunner(EditingDialogRunner runner);
extern EditingDialogRunner g_editingDialogRunner;
void ResetEditingDialogRunner();

} // namespace qel
