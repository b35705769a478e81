#pragma once

// The frame the main window's analysis commands share: messages with the main window enabled,
// the pressed tool button, the cursor, the progress bar, the data-type check, and the replacement
// of the open document by a new unsaved file.

#include "analysis/QELExtraction.h"
#include "platform/gui/MessageService.h"
#include "shell/QELMainForm.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class TQELDataGrid;
class TQELViewData;

namespace qel::command {

// The data window's grid, or nullptr when no data document is open.
TQELDataGrid* OpenGrid();

// A message box with the main window enabled while it is shown.
QMessageBox::StandardButton Message(TQELMain* m, MessageIcon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok, bool beep = false);
void Inform(TQELMain* m, const QString& text);
void Fail(TQELMain* m, const QString& text);

void SetDown(TQELMain* m, const char* name, bool down);
void DefaultCursor();
void BusyCursor();
void FocusGrid();

// A sorted listing about to be shown: its designer beeps as the options say, and the listing and
// an open designer follow a change of the decimal separator while the listing lives.
void PrepareSortedListing(TQELMain* m, TQELViewData& listing);

// The ending of every exit path of an analysis command.
void CommonEnding(TQELMain* m, const char* button);

// The start of a command on the open data: no modal dialog, the busy cursor (when asked), the
// main window disabled, the button pressed, a pending cell edit ended, the focus display off.
void BeginCommand(TQELMain* m, const char* button, bool busy = true);
// CommonEnding, then NoModalDialog again.
void EndCommand(TQELMain* m, const char* button);

// The progress bar of a command: "Organising data" with 100 steps unless shown otherwise first.
class CommandBar {
public:
    explicit CommandBar(TQELMain* main)
        : m(main)
    {
    }
    void Show(const QString& label, int upper)
    {
        m->SetupProgressBar(label, upper, 4);
        shown = true;
        steps = upper / 4 - 1;
    }
    void EnsureOrganising()
    {
        if (!shown)
            Show(QStringLiteral("Organising data"), 100);
    }
    // MaxCount 0: the steps of the bar's own length.
    void Finish(int maxCount = 0, unsigned short pause = 100)
    {
        if (!shown)
            return;
        m->FinaliseProgressBar(maxCount > 0 ? maxCount : steps, pause);
        shown = false;
    }
    qel::ExtractionProgress Progress() const
    {
        return [mm = m](int incr) { mm->CheckProgressBar(incr); };
    }
    bool shown = false;

private:
    TQELMain* m;
    int steps = 0;
};

inline const QString DataTypeRequiredText
    = QStringLiteral("A Data Type must be assigned prior to variance function estimation.");

// True when the open grid has a data type, after offering the file configuration when it has not.
bool DataTypeAssigned(TQELMain* m, const char* button, const QString& text = DataTypeRequiredText);

// The sorted listing of one set over owner (the main window, or the detailed summary when selected
// is set, which words its messages for the selected set): true when the user chose a value, whose
// cell then has the spreadsheet's focus. ending runs on every path, after the message of a set that
// cannot be listed.
bool RunSetListing(TQELMain* m, QWidget* owner, TQELDataGrid& grid, int set, bool selected,
    const std::function<void()>& ending);

// A new invisible grid in ImportGrid with the open grid's type, orientation, entry rules, limits,
// decimals and minimum active counts (any earlier one freed).
TQELDataGrid& NewImportGridLike(const TQELDataGrid& g);

// The steps of ReplaceOpenDocument that differ between commands.
struct DocumentReplacement {
    QString FileName; // of the new unsaved file
    bool WithIndexCells = true; // copy the index row and column too (set names)
    std::function<void(TQELDataGrid&)> BeforeCopy; // on the emptied document
    std::function<void(TQELDataGrid&)> AfterCopy; // before the document is shown again
    QString FailureText; // shown when the copy fails; the document is then closed
    const char* Button = nullptr;
};

// The open document becomes the unsaved file held in Fresh: it is hidden and closed for the
// program, the cells are copied, the dates, quick-plot variables and undo history are renewed
// and it is shown again. On a failure the document is closed without a question (its file on
// disk was saved or declined before) and the failure text is shown. True when it was replaced.
bool ReplaceOpenDocument(
    TQELMain* m, CommandBar& bar, const TQELDataGrid& Fresh, const DocumentReplacement& how);

} // namespace qel::command
