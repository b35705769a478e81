#pragma once

#include "datafiles/gui/ImportOptionsDialog.h"
#include <QPointer>

// The clipboard paste dialog: the shared option groups and the clipboard view. It follows the
// clipboard: View and OK are enabled exactly while the clipboard holds text, and a lost text is
// reported once, when the user comes back to the dialog. OK splits the text into TextLines.
class TQELPasteCB : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit TQELPasteCB(const OpenDocument& open, QWidget* owner = nullptr);
    ~TQELPasteCB() override;

    QPushButton* ViewCBButton = nullptr;
    bool CBText = true;
    bool Viewing = false;

    // The clipboard changed (also once at creation).
    void ClipboardChanged();
    // OK: the clipboard text into TextLines; false keeps the dialog open.
    bool FormCloseQuery();
    // The options with the tab separator and no delimiter.
    qel::ImportOptions PasteOptions() const;

    void done(int r) override;

protected:
    bool event(QEvent* e) override;

private:
    void ViewClick();
    void LostTextBox();
};

extern QPointer<TQELPasteCB> QELPasteCB;
