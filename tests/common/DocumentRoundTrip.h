#pragma once

// A data document saved, opened and saved again as the file commands do it; shared by the tests
// and the fuzz harnesses.

#include "datafiles/DataFiles.h"
#include "grid/DataGridStream.h"
#include "grid/GridHost.h"
#include "grid/QELDataGrids.h"

#include <QByteArray>
#include <QString>

namespace qeltest {

// The bytes of a document as the program saves it: the copy made for saving, written.
inline QByteArray SavedDocumentBytes(const TQELDataGrid& grid)
{
    TQELDataGrid copy;
    copy.Metrics = grid.Metrics;
    copy.Clock = grid.Clock;
    qel::CopyGridForSave(grid, copy, QStringLiteral("/data/SAVED.KXD"));
    return qel::WriteDataGridStream(copy);
}

// A saved document opened as the program opens it (the reading and the open layout); the
// reader's message, or empty when it read.
inline QString OpenSavedDocument(const QByteArray& bytes, TQELDataGrid& grid)
{
    qel::GridHost plain;
    grid.Host = &plain;
    // The reading grid of the file commands: no minimum size, room for any file.
    grid.SetMinActiveCols(1);
    grid.SetMinActiveRows(1);
    grid.SetMaxActiveCells(600000);
    QString fault;
    try {
        if (qel::ReadDataGridStream(grid, bytes) != 0)
            fault = QStringLiteral("the reading stopped");
    } catch (const qel::StreamReadError& e) {
        fault = e.Message.isEmpty() ? QStringLiteral("the reading failed") : e.Message;
    }
    grid.Host = nullptr;
    if (fault.isEmpty())
        qel::ApplyOpenLayout(grid);
    return fault;
}

// A stored document saves and opens again; once opened, a file saves, opens and saves the same
// bytes (opening sets an SD file's row names, so the first save may differ there). Empty when it
// holds, else what failed.
inline QString DocumentRoundTripFault(const TQELDataGrid& grid)
{
    TQELDataGrid opened;
    opened.Metrics = grid.Metrics;
    opened.Clock = grid.Clock;
    QString fault = OpenSavedDocument(SavedDocumentBytes(grid), opened);
    if (!fault.isEmpty())
        return QStringLiteral("a saved document reads back: ") + fault;
    const QByteArray written = SavedDocumentBytes(opened);
    TQELDataGrid again;
    again.Metrics = grid.Metrics;
    again.Clock = grid.Clock;
    fault = OpenSavedDocument(written, again);
    if (!fault.isEmpty())
        return QStringLiteral("a saved document reads back: ") + fault;
    if (SavedDocumentBytes(again) != written)
        return QStringLiteral("a saved document reads back the same");
    return QString();
}

} // namespace qeltest
