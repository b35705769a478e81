#include "automation/InputOrganising.h"

#include "automation/AutoLogRecords.h"

#include "datafiles/DataFiles.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/ImportAssignment.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <exception>

namespace {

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

// Writes the values into the columns; returns the largest value written (0 when below 0).
double FillDocument(TQELDataGrid& g, const TInputReading& r, bool sd)
{
    const int mc = g.MaxCharacter;
    double largest = -1;
    if (sd) {
        for (int i = 1; i <= r.NSets; ++i) {
            const double mean = r.Means.value(i - 1), s = r.SDs.value(i - 1);
            g.SetCells(i, 1, QString::number(r.SetDF.value(i - 1)));
            g.SetCells(i, 2, qel::ImportCellText(mean, mc));
            g.SetCells(i, 3, qel::ImportCellText(s, mc));
            largest = std::max({ largest, mean, s });
        }
        return std::max(largest, 0.0);
    }
    qsizetype k = 0;
    for (int i = 1; i <= r.NSets; ++i) {
        const int count = r.SetDF.value(i - 1);
        for (int row = 1; row <= count; ++row, ++k) {
            const double v = r.Values.value(k, InputMissingValue);
            if (v < -1e300)
                continue;
            g.SetCells(i, row, qel::ImportCellText(v, mc));
            largest = std::max(largest, v);
        }
    }
    return std::max(largest, 0.0);
}

void ApplyProtocol(TQELDataGrid& g, const TAutoDataProtocol& p, bool lowMeanAllowed)
{
    g.DataHeader = p.Header;
    g.QPTitle = p.GTitle;
    g.QPVarLabel = g.QPSDLabel = g.QPCVLabel = p.FileLabel;
    g.QPVarData = p.VarData;
    g.QPSDData = p.SDData;
    g.QPCVData = p.CVData;
    g.QPVarCI = p.VarCI;
    g.QPSDCI = p.SDCI;
    g.QPCVCI = p.CVCI;
    g.QPVarMinorX = g.QPSDMinorX = g.QPCVMinorX = p.XMinor;
    g.QPVarMinorY = g.QPSDMinorY = g.QPCVMinorY = p.YMinor;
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
    const TInputReading& reading, TAutoDataProtocol& protocol, bool readNames)
{
    try {
        const bool sd = protocol.FileType == QLatin1String("S");
        auto g = std::make_unique<TQELDataGrid>();
        LayoutDocument(*g, sd, reading.NSets, reading.NRep);
        protocol.SaveName
            = qel::WithExtension(protocol.SaveName, sd ? QStringLiteral(".KXS") : QStringLiteral(".KXD"));
        g->FileName = protocol.SaveName;
        g->OldFileName.clear();
        const double largest = FillDocument(*g, reading, sd);

        g->SetNewGrid(0);
        QFont font = g->Font();
        font.setBold(g->TextFontStyle().testFlag(fsBold));
        font.setItalic(g->TextFontStyle().testFlag(fsItalic));
        font.setUnderline(g->TextFontStyle().testFlag(fsUnderline));
        font.setStrikeOut(g->TextFontStyle().testFlag(fsStrikeOut));
        g->SetFont(font);
        const int charWidth = g->CharWidth;

        ApplyProtocol(*g, protocol, reading.LowMeanAllowed);
        SetGlobalVars(*g);

        if (readNames) {
            int widest = -1;
            for (int i = reading.NSets; i >= 1; --i) {
                const QString read = reading.Names.value(i - 1);
                const QString name = read.isEmpty() ? QStringLiteral("Set ") + QString::number(i) : read;
                g->SetCells(i, 0, name);
                const int w = g->TextWidth(name, g->CellIndexStyle());
                if (w > widest) {
                    widest = w;
                    g->MaxSetName = name;
                }
            }
        }

        g->OldDataType = g->DataType;
        g->OldCharWidth = charWidth;
        g->SetNewGrid(1);
        g->OldCharWidth = g->CharWidth;
        int width = 0, decimals = 0;
        ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, largest, width, decimals);
        g->SetDefaultGridColWidth(width);
        g->SetDecimalPlaces(decimals);
        g->SetDefaultGridColWidth(width);
        g->SetDataModified(true);
        g->SetPropsModified(true);
        g->CreationDate = g->Clock();
        g->LastModDate = g->CreationDate;
        g->LastDataModDate = g->CreationDate;
        g->UndoStrings.clear();
        g->RedoStrings.clear();
        return g;
    } catch (const std::exception&) {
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
        auto doc = OrganiseInputData(reading, protocol, false);
        if (!doc) {
            log.Stamped(organisationFailed);
            return nullptr;
        }
        for (const QString& w : reading.Warnings)
            log.Indented(w);
        return doc;
    }
    const bool ok = ReadAscii(lines, protocol, reading);
    for (const QString& w : reading.Warnings)
        log.Indented(w);
    if (!ok) {
        log.Stamped(reading.Error);
        return nullptr;
    }
    auto doc = OrganiseInputData(reading, protocol, protocol.SetNames && reading.NamesRead);
    if (!doc)
        log.Stamped(organisationFailed);
    return doc;
}
