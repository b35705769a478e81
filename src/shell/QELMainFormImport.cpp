// The import sources of the open dispatcher: the text and clipboard option dialogs, the
// importers, and the new document made of incoming data with zero or negative values.
#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportMessages.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "estimation/EstimationData.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/DefaultFolders.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QToolButton>

#include <utility>

namespace {

// Brings outside data into a document: an options dialog or table import dialog gives the choices,
// an importer fills the data window, and the shell's state and header are then brought up to date.
// New data gets a fresh window, made before the importer runs and removed again if it stays
// unfilled. Data with zero or negative values that were meant for an existing document can arrive
// in IncomingGrid instead, and IncomingToNewDocument turns that grid into a document of its own.
// QELData, IncomingGrid, LowMeanAllowed and NoModalDialog are shared with the rest of the shell,
// so the ways out that return normally clean up and set NoModalDialog to true.
const QString ImportCommand = QStringLiteral("Import Data");

TQELDataGrid* OpenGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

// The pointer is cleared with the grid, so a second call is harmless; giveUp relies on this when a
// failure comes after the grid has already been freed.
void FreeIncomingGrid()
{
    delete IncomingGrid;
    IncomingGrid = nullptr;
}

} // namespace

void TQELMain::GetImportedData(const QString& Source)
{
    const bool clipboard = Source == QLatin1String("Clipboard");
    const ImportOptionsDialog::OpenDocument doc { EditingMode, OpenDataEmpty, OpenGrid() };
    qel::ImportOptions options;
    int blanks = 0;
    bool go = false;
    // Whatever is neither "Clipboard" nor "Ascii" counts as a table source and has its own dialog
    // and importer, both given the source name.
    const bool tableSource = !clipboard && Source != QLatin1String("Ascii");
    if (tableSource) {
        go = RunTableImportDialog(Source, options, blanks);
    } else {
        std::unique_ptr<ImportOptionsDialog> dialog;
        if (clipboard) {
            dialog = std::make_unique<TQELPasteCB>(doc, this);
            repaint();
        } else {
            auto text = std::make_unique<TQELImportText>(doc, this);
            // The dialog starts in ImpExpFolder when MaintainDataFolder is set, otherwise in
            // CurImpExpFolder, which an accepted text import updates below.
            text->BrowseStartFolder = ChooseDataFolder(
                qel::UserFilesPath(), MaintainDataFolder ? ImpExpFolder : CurImpExpFolder, QLatin1Char('D'));
            dialog = std::move(text);
        }
        dialog->ExcelCheckBox->setEnabled(true);
        setEnabled(true);
        const int result = ImportOptionsDialog::Run(*dialog);
        // The choices are read while the dialog's controls still say which are enabled.
        if (result == QDialog::Accepted) {
            if (clipboard) {
                options = static_cast<TQELPasteCB&>(*dialog).PasteOptions();
            } else {
                auto& text = static_cast<TQELImportText&>(*dialog);
                options = text.TextOptions();
                CurImpExpFolder = text.LoadedFolder;
            }
            blanks = dialog->BlankSpecimens();
            go = true;
        }
        setEnabled(false);
        repaint();
    }
    if (!go) {
        DataCommandCleanUp();
        NoModalDialog = true;
        return;
    }
    if (blanks > 0) {
        BlankSpecimensWork.LoBMetric = 1;
        BlankSpecimensWork.NumBlanks = blanks;
    }
    const bool isNew = options.DataStore == QLatin1String("New");
    // An open document must be closed before its window is replaced; if the close does not go
    // through, the import ends here and no new window is made.
    if (isNew && OpenGrid()) {
        if (!CloseDataWindow()) {
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
        setEnabled(false);
    }
    // The flag is false before events are processed, so a file dropped or handed over during the
    // import is refused.
    NoModalDialog = false;
    QApplication::processEvents();
    if (isNew) {
        LastStartAction = QStringLiteral("OpenData");
        try {
            delete QELData;
            // A window that cannot be made leaves no pointer to the one deleted.
            QELData = nullptr;
            QELData = new TQELData(LastStartAction, DataClientArea());
            DataClientArea()->layout()->addWidget(QELData);
            QELData->show();
            // The new window is left without a grid until the importer makes one. The catch
            // further down tells an unfilled window by that missing grid.
            QELData->FreeQELDataGrid();
            UpdateOnDataClose();
        } catch (...) {
            // If the constructor threw, the pointer is still null and the delete does nothing; if
            // a later step threw, the half-prepared window goes.
            delete QELData;
            QELData = nullptr;
            qel::ReportCommandFailure(this, ImportCommand);
        }
        if (!QELData) {
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
    }
    UpdateHourGlass();
    // A new document's window that the import does not fill goes with it.
    const auto dropNewWindow = [this] {
        // QELData is null before the window's destructor runs, so code reached from there does not
        // find a window that is going away.
        delete std::exchange(QELData, nullptr);
        LastStartAction = QStringLiteral("Nil");
    };
    bool opened = false;
    try {
        if (tableSource) {
            opened = QELData && RunTableImporter(Source, options);
        } else if (QELData) {
            const qel::ImportOptions& o = options;
            opened = clipboard ? QELData->PasteCB(o.DFType, o.Separator, o.Delimiter, o.DataStore, o.SDOrder,
                         o.SetsDown, o.ExcelFormat, o.ReadNames)
                               : QELData->ImportAscii(o.OpenFileName, o.DFType, o.Separator, o.Delimiter,
                                   o.DataStore, o.SDOrder, o.SetsDown, o.ExcelFormat, o.ReadNames);
        }
    } catch (...) {
        // Also when the import fails (a window still without a grid); the command's guard
        // reports the failure.
        if (isNew && QELData && !QELData->QELDataGrid())
            dropNewWindow();
        // Thrown on to the command's guard, so none of the clean-up below runs on this path.
        throw;
    }
    if (!opened) {
        if (isNew)
            dropNewWindow();
        InitLoBLoD(BlankSpecimens);
        DataCommandCleanUp();
        NoModalDialog = true;
        return;
    }
    // Existing documents only: with LowMeanAllowed set, the data may have to move to a new
    // document. On false the callee has already cleaned up and set NoModalDialog, so a bare return
    // is enough.
    if (LowMeanAllowed && !isNew && !IncomingToNewDocument(options.DFType))
        return;
    // Asked for again, because the import or IncomingToNewDocument may have replaced the window,
    // and with it the grid that was open at the start.
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        DataCommandCleanUp();
        NoModalDialog = true;
        return;
    }
    // The extraction sets MeansReachZero; one that fails leaves it, and the user is told.
    bool extracted = true;
    if ((g->GridType == gtData || g->GridType == gtSD) && LowMeanAllowed)
        extracted = ::GetQELData(*g, 4, 1, [this](int i) { CheckProgressBar(i); });
    UpdateOnDataOpen();
    QELData->UpdateHeader();
    DataCommandCleanUp();
    UpdateDataTypeBitmap(g->DataType);
    // The failure is told only after the clean-up, and the document stays open all the same.
    if (!extracted)
        qel::ShowMessage(
            qel::MessageIcon::Error, qel::DataOrganisationMemoryText, QMessageBox::Ok, this, BeepOnError);
    if (ShowQSum)
        ShowQuickSumAfterOpen();
    NoModalDialog = true;
}

bool TQELMain::IncomingToNewDocument(const QString& DFType)
{
    // Returns false so that each refusal can leave in one statement, with the incoming grid freed
    // and the flag set back.
    const auto giveUp = [this] {
        FreeIncomingGrid();
        InitLoBLoD(BlankSpecimens);
        DataCommandCleanUp();
        NoModalDialog = true;
        return false;
    };
    if (!IncomingGrid)
        return giveUp();
    if (QELData) {
        LowMeanAllowed = false;
        if (OpenGrid()) {
            QApplication::processEvents();
            setEnabled(true);
            QString question = qel::IncomingGridQuestion(*IncomingGrid, OpenGrid()->MaxCharacter);
            question.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QMessageBox::StandardButton answer = qel::ShowMessage(
                qel::MessageIcon::Information, question, QMessageBox::Yes | QMessageBox::No, this, false);
            // The close is tried only after a Yes. A No, or a close that does not go through,
            // drops the incoming data and keeps the open document.
            if (answer != QMessageBox::Yes || !CloseDataWindow())
                return giveUp();
            setEnabled(false);
        }
        delete QELData;
        QELData = nullptr;
    }
    // Painting is held back while the window is built and filled; both the catch and the normal
    // path turn it on again.
    setUpdatesEnabled(false);
    try {
        // "S" gives NewSD, "R" gives NewReg, and any other type gives NewData.
        LastStartAction = DFType == QLatin1String("S") ? QStringLiteral("NewSD")
            : DFType == QLatin1String("R")             ? QStringLiteral("NewReg")
                                                       : QStringLiteral("NewData");
        QELData = new TQELData(LastStartAction, DataClientArea());
        DataClientArea()->layout()->addWidget(QELData);
        QELData->show();
        QApplication::processEvents();
        TQELDataGrid& g = *QELData->QELDataGrid();
        qel::FailurePoint("incoming document");
        qel::IncomingToDocument(*IncomingGrid, g);
        QELData->UpdateCaption();
        SetGlobalVars(g);
        FreeIncomingGrid();
        UpdateOnDataOpen();
        QApplication::processEvents();
    } catch (...) {
        // The import is dropped; its source is still there to be imported again.
        delete QELData;
        QELData = nullptr;
        // Painting must be on again before the failure message, or the main window would stay
        // unpainted behind it.
        setUpdatesEnabled(true);
        qel::ReportCommandFailure(this, ImportCommand);
    }
    setUpdatesEnabled(true);
    QApplication::processEvents();
    // A null window is the sign that the catch above ran; giveUp then frees the incoming grid,
    // which may still be held.
    if (!QELData)
        return giveUp();
    return true;
}
