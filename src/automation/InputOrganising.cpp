/*
 * Turns the text lines of an input file into a finished data grid. ReadInputData picks the reader
 * by FileType, logs what the reader reports and hands the reading to OrganiseInputData. That
 * method sizes the grid, writes the values, applies the protocol's plot settings, publishes the
 * grid through SetGlobalVars, names the columns and finishes the document. The order matters: the
 * fill reports the largest value and whether a zero was written, and both feed later steps, while
 * the warning text reads the column headings and so comes last.
 */
#include "automation/InputOrganising.h"

#include "automation/AutoLogRecords.h"

#include "datafiles/DataFiles.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportMessages.h"
#include "datafiles/ImportParsing.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

// Data starts at column 1 and row 1, so both sizes are one larger than the data. Five sets of
// eight replicates give 6 columns and 9 rows; SD data needs four rows, the heading plus N, Mean
// and SD.
void LayoutDocument(TQELDataGrid& g, bool sd, int NSet, int NRep)
{
    g.Visible = false;
    if (sd) {
        g.GridType = gtSD;
        g.SetMaxActiveCells(300000);
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(3);
        g.SetRowCount(4);
        g.SetColCount(NSet + 1);
    } else {
        g.GridType = gtData;
        g.SetMaxActiveCells(200000);
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(2);
        g.SetRowCount(3);
        g.SetColCount(NSet + 1);
        g.SetRowCount(NRep + 1);
    }
}

// A value written into a cell that was not written as read: left out, or stored as zero.
struct NotedValue {
    int Col = 0;
    int Row = 0;
    double Value = 0;
};

struct FilledValues {
    double Largest = 0; // the largest value written, 0 when below 0
    bool ZeroWritten = false; // a value at or below zero was written
    std::vector<NotedValue> LeftOut, StoredAsZero;
};

// Writes the values into the columns, each judged against the document's width as an import
// judges it: a value its cell shows as zero is written as that zero (a new document holds zeros),
// one its cell cannot hold is left out; both are noted with their cells.
FilledValues FillDocument(TQELDataGrid& g, const TInputReading& r, bool sd)
{
    const int mc = g.MaxCharacter;
    FilledValues f;
    double largest = -1;
    // `at` is the value's index in Values or Means, where the reading notes what it zeroed.
    const auto write = [&](int col, int row, double v, qsizetype at, bool zeroedAt) {
        // The verdict depends on the column width in characters, so the same number can be kept in
        // one document and refused in another.
        const qel::CellFit fit = qel::JudgeCellValue(v, mc);
        if (fit == qel::CellFit::NotKept) {
            g.SetCells(col, row, QString());
            f.LeftOut.push_back({ col, row, v });
            return;
        }
        const double written = fit == qel::CellFit::ShownAsZero ? 0.0 : v;
        g.SetCells(col, row, qel::CellValueText(written, mc));
        // Magnitudes up to ImportTiny become zero without being named; larger ones are noted with
        // the value they had.
        if (fit == qel::CellFit::ShownAsZero && std::fabs(v) > qel::ImportTiny)
            f.StoredAsZero.push_back({ col, row, v });
        else if (zeroedAt && v == 0 && r.ZeroedRead.contains(at))
            f.StoredAsZero.push_back({ col, row, r.ZeroedRead.value(at) });
        // Negative values set this flag too, not just zeros.
        f.ZeroWritten = f.ZeroWritten || written <= 0;
        largest = std::max(largest, written);
    };
    if (sd) {
        for (int i = 1; i <= r.NSets; ++i) {
            g.SetCells(i, 1, QString::number(r.SetDF.value(i - 1)));
            write(i, 2, r.Means.value(i - 1), i - 1, true);
            // The index in ZeroedRead belongs to Means for SD data. Passing true here would report
            // a set's mean as the lost value of its SD.
            write(i, 3, r.SDs.value(i - 1), i - 1, false);
        }
        f.Largest = std::max(largest, 0.0);
        return f;
    }
    // k walks through Values without restarting, since the sets lie one after another. With SetDF
    // 3 and 2, the second set begins at k = 3. It advances in the loop header, so skipping a
    // missing value keeps it in step.
    qsizetype k = 0;
    for (int i = 1; i <= r.NSets; ++i) {
        const int count = r.SetDF.value(i - 1);
        for (int row = 1; row <= count; ++row, ++k) {
            const double v = r.Values.value(k, InputMissingValue);
            // The missing marker is -1e301. Its cell is left as the layout made it and is not
            // reported.
            if (v < -1e300)
                continue;
            write(i, row, v, k, true);
        }
    }
    f.Largest = std::max(largest, 0.0);
    return f;
}

// The lines of the run's warning for the values not written as read, worded as an import's.
QStringList CellsWarning(const TQELDataGrid& g, const FilledValues& f)
{
    const auto lines = [&g](const std::vector<NotedValue>& noted) {
        QStringList out;
        for (const NotedValue& n : noted) {
            // Row 0 holds the column heading; a column without one is called by its number, as in
            // "Set 3".
            const QString name = g.Cells(n.Col, 0);
            out << qel::DroppedValueLine(
                name.isEmpty() ? QStringLiteral("Set ") + QString::number(n.Col) : name, n.Col, n.Row, true,
                n.Value);
        }
        return out;
    };
    const QString text = qel::ImportCellsText(
        QStringLiteral("the input file"), g.MaxCharacter, lines(f.LeftOut), lines(f.StoredAsZero));
    QStringList out = text.split(u'\r', Qt::SkipEmptyParts);
    if (!out.isEmpty())
        out.first().prepend(QStringLiteral("Warning:  "));
    // The text can hold a second group of lines, which needs its own prefix. Starting at 1 keeps
    // the first line from getting it twice.
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i].startsWith(QLatin1String("Some values")))
            out[i].prepend(QStringLiteral("Warning:  "));
    return out;
}

void ApplyProtocol(TQELDataGrid& g, const TAutoDataProtocol& p, bool lowMeanAllowed)
{
    g.DataHeader = p.Header;
    g.QPTitle = p.GTitle;
    // The three plots share one label, as they share the minor tick and title settings below.
    g.QPVarLabel = g.QPSDLabel = g.QPCVLabel = p.FileLabel;
    g.QPVarData = p.VarData;
    g.QPSDData = p.SDData;
    g.QPCVData = p.CVData;
    g.QPVarCI = p.VarCI;
    g.QPSDCI = p.SDCI;
    g.QPCVCI = p.CVCI;
    g.QPVarMinorX = g.QPSDMinorX = g.QPCVMinorX = p.XMinor;
    g.QPVarMinorY = g.QPSDMinorY = g.QPCVMinorY = p.YMinor;
    // A title or label is switched on only when there is text to show.
    g.QPVarPlotTitle = g.QPSDPlotTitle = g.QPCVPlotTitle = p.PlotTitle && !p.GTitle.isEmpty();
    g.QPVarPlotLabel = g.QPSDPlotLabel = g.QPCVPlotLabel = p.PlotLabel && !p.FileLabel.isEmpty();
    g.QPRefLine = p.PlotRef;
    g.QPRefMarks = p.PlotMarks;
    g.QPRefLinePos = p.RefLine;
    g.QPRef1 = p.Ref1;
    g.QPRef2 = p.Ref2;
    g.QPRefMarkSize = p.RefSize;
    g.QPRangeLines = p.PlotRange;
    g.QPRange1 = p.Range1;
    g.QPRange2 = p.Range2;
    g.QPAdjustRep = p.ReplAdj;
    g.QPDataXLabel = p.XLabel;
    g.BUnused2 = lowMeanAllowed;
}

} // namespace

std::unique_ptr<TQELDataGrid> OrganiseInputData(
    const TInputReading& reading, TAutoDataProtocol& protocol, bool readNames, QStringList* cellsWarning)
{
    if (cellsWarning)
        cellsWarning->clear();
    try {
        const bool sd = protocol.FileType == QLatin1String("S");
        auto g = std::make_unique<TQELDataGrid>();
        LayoutDocument(*g, sd, reading.NSets, reading.NRep);
        // This changes the caller's protocol, so the extended name remains there even if a later
        // step fails.
        protocol.SaveName
            = qel::WithExtension(protocol.SaveName, sd ? QStringLiteral(".KXS") : QStringLiteral(".KXD"));
        g->FileName = protocol.SaveName;
        g->OldFileName.clear();
        const FilledValues filled = FillDocument(*g, reading, sd);

        g->SetNewGrid(0);
        QFont font = g->Font();
        font.setBold(g->TextFontStyle().testFlag(fsBold));
        font.setItalic(g->TextFontStyle().testFlag(fsItalic));
        font.setUnderline(g->TextFontStyle().testFlag(fsUnderline));
        font.setStrikeOut(g->TextFontStyle().testFlag(fsStrikeOut));
        g->SetFont(font);
        // Read after the font is set, because the width belongs to that font.
        const int charWidth = g->CharWidth;

        // A value shown as zero is a zero for the checks that follow, as on an import.
        ApplyProtocol(*g, protocol, reading.LowMeanAllowed || filled.ZeroWritten);
        SetGlobalVars(*g);

        if (readNames)
            qel::NameNewSets(*g, reading.NSets, [&reading](int i) { return reading.Names.value(i - 1); });
        qel::FinishNewDocument(*g, charWidth, filled.Largest);
        // Filled after the naming step, since the lines quote the headings.
        if (cellsWarning)
            *cellsWarning = CellsWarning(*g, filled);
        return g;
    } catch (const std::exception&) {
        // The unique_ptr releases a half-built grid, and the warning list is still empty from the
        // clearing above.
        return nullptr;
    }
}

std::unique_ptr<TQELDataGrid> ReadInputData(
    const QStringList& lines, TAutoDataProtocol& protocol, TRunLog& log)
{
    const QString organisationFailed = QStringLiteral("Error:  Data organisation failed.");
    TInputReading reading;
    if (protocol.FileType == QLatin1String("L")) {
        if (!ReadList(lines, reading)) {
            log.Stamped(reading.Error);
            return nullptr;
        }
        QStringList cells;
        auto doc = OrganiseInputData(reading, protocol, false, &cells);
        if (!doc) {
            log.Stamped(organisationFailed);
            return nullptr;
        }
        // For a list, warnings are logged only once the document exists; a failure leaves a single
        // error line.
        for (const QString& w : reading.Warnings + cells)
            log.Indented(w);
        return doc;
    }
    const bool ok = ReadAscii(lines, protocol, reading);
    // Logged before the result is checked, so a text file refused by the screen still shows what
    // was discarded on the way.
    for (const QString& w : reading.Warnings)
        log.Indented(w);
    if (!ok) {
        log.Stamped(reading.Error);
        return nullptr;
    }
    QStringList cells;
    // Names need both the protocol's consent and names actually read.
    auto doc = OrganiseInputData(reading, protocol, protocol.SetNames && reading.NamesRead, &cells);
    if (!doc)
        log.Stamped(organisationFailed);
    for (const QString& w : cells)
        log.Indented(w);
    return doc;
}
