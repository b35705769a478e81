// The database-table and version-1.0 sources of the open dispatcher: their dialogs and importers.
#include "datafiles/FileState.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELDataViewerForm.h"
#include "datafiles/gui/QELImport10Form.h"
#include "datafiles/gui/QELImportDatabaseForm.h"
#include "numeric/DefaultFolders.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"

#include <QComboBox>

#include <memory>

namespace {

TQELDataGrid* OpenDocumentGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

} // namespace

// Returns true with options filled when the user accepted a source. Otherwise options stays as it
// came and blanks is 0. Both outcomes leave the main window disabled, so the caller has to enable
// it.
bool TQELMain::RunTableImportDialog(const QString& Source, qel::ImportOptions& options, int& blanks)
{
    bool go = false;
    blanks = 0;
    if (Source == QLatin1String("Database")) {
        const ImportOptionsDialog::OpenDocument doc { EditingMode, OpenDataEmpty, OpenDocumentGrid() };
        TQELImportDatabase dialog(doc, this);
        dialog.setWindowTitle(QStringLiteral(" Import data from database table"));
        setEnabled(true);
        const int result = ImportOptionsDialog::Run(dialog);
        // A table must have been listed; the choices are read while the controls still say which
        // are enabled.
        if (result == QDialog::Accepted && dialog.TablesComboBox->isEnabled()) {
            options = dialog.DatabaseOptions();
            blanks = dialog.BlankSpecimens();
            go = true;
        }
    } else {
        qel::Import10Context c;
        // Any Source other than "Database" lands in this branch, and "QEL10List" alone turns on
        // list mode.
        c.ListMode = Source == QLatin1String("QEL10List");
        c.EditingMode = EditingMode;
        c.OpenDataEmpty = OpenDataEmpty;
        c.Grid = OpenDocumentGrid();
        // The null test comes first because no document grid may exist; appending is then refused.
        c.AppendFits = c.Grid && qel::ImportAppendFits(*c.Grid);
        // A maintained folder starts the dialog in the saved default; otherwise it starts where
        // the last import of this session left CurImpExpFolder.
        c.StartFolder = ChooseDataFolder(
            qel::UserFilesPath(), MaintainDataFolder ? ImpExpFolder : CurImpExpFolder, QLatin1Char('D'));
        c.BeepOnError = BeepOnError;
        TQELImport10 dialog(c, this);
        // The global points at a dialog on the stack, so it is cleared below before the dialog
        // goes out of scope.
        QELImport10 = &dialog;
        dialog.SetViewer([](QWidget* parent, const QString& caption, const QString& text) {
            qel::ViewText(parent, caption, text, qel::FileViewNoLineText);
            return true;
        });
        setEnabled(true);
        if (ImportOptionsDialog::Run(dialog) == QDialog::Accepted) {
            // Starting from fresh options keeps values of an earlier import out of the fields this
            // source does not set.
            options = qel::ImportOptions();
            options.OpenFileName = dialog.FileName();
            options.DataStore = dialog.DataStore();
            options.DFType = QStringLiteral("D");
            options.Source = Source;
            CurImpExpFolder = dialog.ChosenFolder();
            go = true;
        }
        QELImport10 = nullptr;
    }
    setEnabled(false);
    repaint();
    return go;
}

// Passes the accepted options to the importer for Source and returns its result.
bool TQELMain::RunTableImporter(const QString& Source, const qel::ImportOptions& o)
{
    if (Source == QLatin1String("Database"))
        return QELData->ImportDB(
            o.ODBCLink, o.OpenFileName, o.Source, o.DFType, o.DataStore, o.SDOrder, o.SetsDown, o.ReadNames);
    if (Source == QLatin1String("QEL10"))
        return QELData->ImportQEL10(o.OpenFileName, o.DataStore);
    // The last case is not tested: whatever is neither "Database" nor "QEL10" is imported as a
    // list.
    return QELData->ImportQEL10List(o.OpenFileName, o.DataStore);
}
