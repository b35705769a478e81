#pragma once

#include "lob/BlankExport.h"
#include "lob/BlankImport.h"

#include <QString>

#include <functional>

class QWidget;
class TQELDataGrid;

// The option dialogs of blank-specimen import and export, built on the data import and export
// dialogs without their storage and blank-specimen groups, and the runs they start.

namespace qel {
class ImportConnection;
}

namespace qel::lob {

// The table (names, kinds and values of its fields, Null as a null value) through the connection,
// with its record count and only the records the layout can use (BlankTableRecordsUsed).
enum class BlankTableRead { Read, CannotOpen, ReadFailed };
BlankTableRead ReadBlankTable(
    const ImportConnection& c, const QString& table, bool SetsDown, BlankDBTable& T);

using BlankMessage = std::function<void(int icon, const QString& text)>;

// Shows the import dialog of Source ("PText", "NPText", "PClipboard", "NPClipboard", "PDB",
// "NPDB"), then parses what it loaded into W; true when W holds data to check. FType receives the
// words that name the source. Aborts and structure messages are shown through Message. The text
// dialog's Browse starts in StartFolder; LoadedFolder receives the folder of the file it loaded.
bool RunBlankImportDialog(QWidget* owner, const QString& Source, const BlankLimits& Limits, BlankWork& W,
    QString& FType, const BlankMessage& Message, const QString& StartFolder = {},
    QString* LoadedFolder = nullptr);

// Shows the clipboard or text export dialog and writes the data; nothing on Cancel. Folder is
// where the text dialog starts; it receives the folder of an accepted file, and the result is true
// once a file has been accepted.
bool RunBlankExportDialog(QWidget* owner, bool Clipboard, const TQELDataGrid& Grid, const BlankSetData& Data,
    const QString& DataFileName, QString& Folder, const BlankMessage& Message);

} // namespace qel::lob
