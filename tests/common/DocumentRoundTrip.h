#pragma once

// A data document saved, opened and saved again as the file commands do it; shared by the tests
// and the fuzz harnesses.

#include "datafiles/DataFiles.h"
#include "grid/DataGridStream.h"
#include "grid/GridHost.h"
#include "grid/QELDataGrids.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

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

// A value a document holds in its cell (Col, Row), as a stream stores it or as its cell text reads.
struct StoredCellValue {
    int Col = 0;
    int Row = 0;
    double Value = 0;
};

// The values of the "Cells" list of a stream the reader read whole, in the cells of the document
// as read (sets are its columns when Transposed equals Rotated). Each set stores its name, then for
// each cell a present flag and, when present, the value. None unless "Cells" is the last property,
// as the program writes it: properties read after it may move or resize what it filled.
inline std::vector<StoredCellValue> StreamCellValues(const QByteArray& bytes, const TQELDataGrid& asRead)
{
    std::vector<StoredCellValue> values;
    if (asRead.GridType == gtSetNames)
        return values;
    qel::StreamReader r(bytes);
    r.ReadSignature();
    if ((static_cast<std::uint8_t>(r.PeekTag()) & 0xF0) == 0xF0 && (r.ReadTag() & 0x02))
        r.ReadInteger();
    r.ReadShortString();
    r.ReadShortString();
    qsizetype cells = -1;
    while (!r.EndOfList()) {
        const QString name = r.ReadShortString();
        cells = name == QLatin1String("Cells") ? r.Position() : -1;
        r.SkipValue();
    }
    if (cells < 0)
        return values;
    qel::StreamReader list(QByteArrayView(bytes).sliced(cells));
    list.ReadListBegin();
    const bool setsAreColumns = asRead.Transposed() == asRead.Rotated;
    int set = 0;
    int item = 0;
    while (!list.EndOfList()) {
        const qel::ValueTag tag = list.PeekTag();
        if (tag != qel::vaFalse && tag != qel::vaTrue) {
            list.ReadString();
            ++set;
            item = 0;
            continue;
        }
        ++item;
        if (list.ReadBoolean()) {
            const double v = list.ReadFloat();
            values.push_back(
                setsAreColumns ? StoredCellValue { set, item, v } : StoredCellValue { item, set, v });
        }
    }
    return values;
}

// Whether a cell text reads back as the value to the digits it shows: within one unit of its last
// digit, and of the fifteenth significant digit.
inline bool CellTextShowsValue(const QString& text, double value)
{
    double back = 0;
    if (!qel::TryStrToFloat(text, back))
        return false;
    const qsizetype e = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? text : text.left(e);
    const qsizetype separator = mantissa.indexOf(qel::DecimalSeparator());
    const int decimals = separator < 0 ? 0 : int(mantissa.size() - separator - 1);
    const int exponent = e < 0 ? 0 : text.mid(e + 1).toInt();
    return std::fabs(back - value) <= std::pow(10.0, exponent - decimals) + 1e-14 * std::fabs(value);
}

// The bytes a document's save stores besides its values, once the file commands opened it (their
// open layout may raise the least counts, which the save then gives the grid): the values' cells
// left empty.
inline QByteArray StoredPropertyBytes(const TQELDataGrid& grid)
{
    TQELDataGrid open;
    open.Metrics = grid.Metrics;
    open.Clock = grid.Clock;
    qel::CopyGridForSave(grid, open, QStringLiteral("/data/SAVED.KXD"));
    qel::ApplyOpenLayout(open);
    // Every read sets the moving options from the grid type and orientation, after both; a stream
    // that stores them in another order leaves others, which any later open sets the same way.
    open.SetTransposed(open.Transposed());
    TQELDataGrid copy;
    copy.Metrics = grid.Metrics;
    copy.Clock = grid.Clock;
    qel::CopyGridForSave(open, copy, QStringLiteral("/data/SAVED.KXD"));
    if (copy.GridType != gtSetNames)
        for (int c = 1; c < copy.ColCount(); ++c)
            for (int r = 1; r < copy.RowCount(); ++r)
                copy.SetCells(c, r, QString());
    return qel::WriteDataGridStream(copy);
}

// The document as read against its first save, opened: every value reads back to the digits its
// cell shows, or its cell is empty and the reader named it; everything else the save stores reads
// back the same.
inline QString FirstSaveFault(const TQELDataGrid& asRead, const std::vector<StoredCellValue>& values,
    const QStringList& dropped, const TQELDataGrid& opened)
{
    const bool setsAreColumns = asRead.Transposed() == asRead.Rotated;
    for (const StoredCellValue& v : values) {
        const bool inside = v.Col < opened.ColCount() && v.Row < opened.RowCount();
        const QString shown = inside ? opened.Cells(v.Col, v.Row) : QString();
        if (!shown.isEmpty() && CellTextShowsValue(shown, v.Value))
            continue;
        const QString name = setsAreColumns ? asRead.Cells(v.Col, 0) : asRead.Cells(0, v.Row);
        if (!shown.isEmpty()
            || !dropped.contains(qel::DroppedValueLine(name, v.Col, v.Row, setsAreColumns, v.Value)))
            return QStringLiteral(
                "a value reads back from the first save to the digits its cell shows, or is named");
    }
    if (StoredPropertyBytes(opened) != StoredPropertyBytes(asRead))
        return QStringLiteral("what the first save stores besides the values reads back the same");
    return QString();
}

// A stored document saves and opens again; once opened, a file saves, opens and saves the same
// bytes (opening sets an SD file's row names, so the first save may differ there). With `values`,
// the first save, opened, also holds them to the digits their cells show (a value the reader left
// out is named in `dropped`) and everything else the document stores. Empty when it holds, else
// what failed.
inline QString DocumentRoundTripFault(const TQELDataGrid& grid,
    const std::vector<StoredCellValue>* values = nullptr, const QStringList& dropped = QStringList())
{
    TQELDataGrid opened;
    opened.Metrics = grid.Metrics;
    opened.Clock = grid.Clock;
    QString fault = OpenSavedDocument(SavedDocumentBytes(grid), opened);
    if (!fault.isEmpty())
        return QStringLiteral("a saved document reads back: ") + fault;
    if (values) {
        fault = FirstSaveFault(grid, *values, dropped, opened);
        if (!fault.isEmpty())
            return fault;
    }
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

// As above for a document read whole from a stream, with the lines of the values its reader left
// out: the values are those the stream stores.
inline QString ReadDocumentRoundTripFault(
    const QByteArray& bytes, const TQELDataGrid& asRead, const QStringList& dropped)
{
    const std::vector<StoredCellValue> values = StreamCellValues(bytes, asRead);
    return DocumentRoundTripFault(asRead, &values, dropped);
}

} // namespace qeltest
