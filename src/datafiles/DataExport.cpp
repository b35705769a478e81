/*
 * Turns a data grid into text lines for a file or the clipboard, and supplies the checks and
 * messages that go with an export. BuildExportLines reads cells through ExportItemCell, which
 * hides whether sets run along rows or columns, quotes set names and takes the blank shift off the
 * values it applies to. Its lines then go to ExportFileBytes or ExportClipboardText.
 * CheckExportFileName and ExportNameCheckText both start from the user's text, so the caller must
 * give them the same one.
 */
#include "datafiles/DataExport.h"

#include "datafiles/ImportMessages.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/FailurePoints.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qel {

namespace {

// Built with the current decimal separator, because it is compared with cell text as a string.
QString LargestValueText()
{
    return QStringLiteral("9999999") + DecimalSeparator() + QStringLiteral("99999999");
}

// The text of one item of a set as the export writes it.
QString ItemText(
    const TQELDataGrid& grid, int set, int item, const ExportLayout& layout, double shift, double threshold)
{
    // Item 0 is the set name and the only one quoted. In an SD grid the shift applies to item 2
    // alone, the mean; other items only lose trailing zeros. Regression values are never shifted.
    const QString cell = ExportItemCell(grid, set, item);
    if (item == 0)
        return QuoteExportText(cell, layout.Delimiter);
    switch (grid.GridType) {
    case gtData:
        return UnshiftExportValue(cell, shift, threshold);
    case gtSD:
        return item == 2 ? UnshiftExportValue(cell, shift, threshold) : TrimTrailingZeros(cell);
    default:
        return TrimTrailingZeros(cell);
    }
}

// Writes one line per filled cell under a heading, repeating the set's label on each. Layout
// settings for names, quoting and direction are not consulted.
QStringList CaseLines(const TQELDataGrid& grid, const ExportLayout& layout, int usedSets, int usedReplicates,
    double shift, double threshold)
{
    QStringList lines { QStringLiteral("Cases") + layout.Separator + QStringLiteral("Values") };
    int caseNumber = 0;
    for (int s = 1; s <= usedSets; ++s) {
        QString label;
        bool labelled = false;
        for (int r = 1; r <= usedReplicates; ++r) {
            const QString cell = ExportItemCell(grid, s, r);
            if (cell.isEmpty())
                continue;
            // The label is fixed at the first filled cell, so empty sets use up no number. If sets
            // 1 and 3 hold values and set 2 is empty, they are labelled 1 and 2.
            if (!labelled) {
                label = layout.UseSN ? ExportItemCell(grid, s, 0) : QString::number(++caseNumber);
                labelled = true;
            }
            lines << label + layout.Separator + UnshiftExportValue(cell, shift, threshold);
        }
    }
    return lines;
}

} // namespace

// Cuts the text after the first delimiter and returns that piece with the delimiter doubled; text
// keeps the remainder. Without a delimiter in it, the whole text is returned and text becomes
// empty, which ends the loop in QuoteExportText.
QString NextDelimitedChunk(QString& text, const QString& delimiter)
{
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    if (at < 0) {
        QString rest = text;
        text.clear();
        return rest;
    }
    const qsizetype end = at + delimiter.size();
    QString piece = text.left(end) + delimiter;
    text.remove(0, end);
    return piece;
}

// With a double quote as delimiter, a"b is taken as a"" and then b, giving "a""b". An empty name
// becomes two delimiters, and without a delimiter the text is returned unchanged.
QString QuoteExportText(const QString& text, const QString& delimiter)
{
    if (delimiter.isEmpty())
        return text;
    QString rest = text;
    QString quoted = delimiter;
    while (!rest.isEmpty())
        quoted += NextDelimitedChunk(rest, delimiter);
    return quoted + delimiter;
}

QString UnshiftExportValue(const QString& cell, double shift, double threshold)
{
    if (shift == 0)
        return TrimTrailingZeros(cell);
    // Empty cells and the largest value are passed on as they are; subtracting would turn them
    // into something else.
    if (cell.isEmpty() || cell == LargestValueText())
        return cell;
    double v = StrToFloat(cell) - shift;
    // Subtraction can leave a tiny remainder where zero is meant. With a threshold of 1e-9, a
    // remainder of 2e-16 is written as 0.
    if (std::fabs(v) < threshold)
        v = 0;
    return TrimTrailingZeros(FloatToStr(v));
}

// Only LoBMetric 1 carries a shift. Zero makes UnshiftExportValue skip the arithmetic.
double ExportShift(const TLoBLoD& blanks)
{
    return blanks.LoBMetric == 1 ? blanks.BlankAdjustment : 0.0;
}

// Data and SD grids keep sets in columns unless transposed; regression grids are the other way
// round.
bool ExportSetsAlongRows(const TQELDataGrid& grid)
{
    const bool replicates = grid.GridType == gtData || grid.GridType == gtSD;
    return (replicates && grid.Transposed()) || (grid.GridType == gtReg && !grid.Transposed());
}

// Cells takes the column first and then the row, so the arguments swap with the direction of the
// sets.
QString ExportItemCell(const TQELDataGrid& grid, int set, int item)
{
    return ExportSetsAlongRows(grid) ? grid.Cells(item, set) : grid.Cells(set, item);
}

// One row or column holds headings, hence the minus one; sets are numbered from 1 up to this
// count.
int ExportSetCapacity(const TQELDataGrid& grid)
{
    return (ExportSetsAlongRows(grid) ? grid.RowCount() : grid.ColCount()) - 1;
}

// The item count divided into about twenty steps, plus one so the result is never zero. For 10
// sets of 20 replicates it is 210 / 21 + 1 = 11 with names and 200 / 20 + 1 = 11 without. The
// product is formed in long long so that it cannot overflow an int.
int ExportProgressIncrement(int usedSets, int usedReplicates, bool writeNames)
{
    const long long sets = usedSets;
    return static_cast<int>(
        writeNames ? sets * (usedReplicates + 1) / 21 + 1 : sets * usedReplicates / 20 + 1);
}

QStringList BuildExportLines(const TQELDataGrid& grid, const ExportLayout& layout, int usedSets,
    int usedReplicates, double shift, double threshold, const std::function<void()>& step)
{
    FailurePoint("export lines");
    // The case format leaves here, so step is not called for it.
    if (layout.ExcelFormat)
        return CaseLines(grid, layout, usedSets, usedReplicates, shift, threshold);
    // Item 0 is the name, so starting at 1 leaves the names out.
    const int first = layout.WriteNames ? 0 : 1;
    QStringList lines;
    QStringList items;
    const auto item = [&](int set, int index) {
        items << ItemText(grid, set, index, layout, shift, threshold);
        // Called once per item, empty cells included, and may be left unset.
        if (step)
            step();
    };
    // With SetsDown each set becomes a column of the text. Two sets of three replicates with names
    // give four lines of two items; otherwise they give two lines of four items.
    // ExportLinesTooLong relies on the same arrangement.
    if (layout.SetsDown) {
        for (int i = first; i <= usedReplicates; ++i) {
            items.clear();
            for (int s = 1; s <= usedSets; ++s)
                item(s, i);
            lines << items.join(layout.Separator);
        }
    } else {
        for (int s = 1; s <= usedSets; ++s) {
            items.clear();
            for (int i = first; i <= usedReplicates; ++i)
                item(s, i);
            lines << items.join(layout.Separator);
        }
    }
    return lines;
}

// UTF-8 without a byte order mark, with a line end after the last line too. ExportClipboardText
// puts line ends only between lines.
QByteArray ExportFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QString ExportClipboardText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Looks at the whole capacity of the grid and not just the used sets. The comparison is
// case-sensitive, and an empty text counts as found as soon as there is one set.
bool SetNamesContain(const TQELDataGrid& grid, const QString& text)
{
    const int count = ExportSetCapacity(grid);
    for (int s = 1; s <= count; ++s)
        if (ExportItemCell(grid, s, 0).contains(text))
            return true;
    return false;
}

// Expects the extension with its dot. It is put in upper case first, so entries in the list must
// be upper case.
bool IsReservedExportExtension(const QString& extension)
{
    static const QStringList reserved { ".KXR", ".HLP", ".KXD", ".KXS", ".KXT", ".KXG", ".USR", ".FTS",
        ".DPL", ".DPC", ".DLL", ".EXE", ".BPL", ".CHM", ".GID" };
    return reserved.contains(extension.toUpper());
}

// Text not starting with a slash is taken relative to the current directory. Empty text stays
// empty, so that CheckExportFileName can tell it apart.
QString ExpandExportFileName(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('/')))
        return t;
    return QDir::currentPath() + QLatin1Char('/') + t;
}

// The checks run from the text to the file system, and the first that fails decides the answer.
// Later ones build on earlier ones: a leading dot is dealt with before the extension is looked
// for, and folders before the test for a regular file.
ExportNameCheck CheckExportFileName(const QString& text)
{
    const QString full = ExpandExportFileName(text);
    if (full.isEmpty())
        return ExportNameCheck::Empty;
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    const QString name = full.mid(slash + 1);
    if (name.isEmpty())
        return ExportNameCheck::NoFileName;
    if (name.startsWith(QLatin1Char('.')))
        return ExportNameCheck::DotName;
    const QFileInfo info(full);
    if (info.isDir())
        return ExportNameCheck::IsFolder;
    // For a file directly under the root, such as /a.txt, the part before the slash is empty, so
    // the root is named explicitly.
    const QString folder = slash == 0 ? QStringLiteral("/") : full.left(slash);
    if (!QFileInfo(folder).isDir())
        return ExportNameCheck::NoFolder;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part from the last dot counts: a.exe.txt passes, a.txt.exe does not.
    if (dot >= 0 && IsReservedExportExtension(name.mid(dot)))
        return ExportNameCheck::ReservedExtension;
    // Folders have been answered above, so this catches other existing entries that are not
    // regular files, such as devices.
    if (info.exists() && !info.isFile())
        return ExportNameCheck::SystemFile;
    return ExportNameCheck::Ok;
}

QString ExportNameCheckText(ExportNameCheck check, const QString& text)
{
    switch (check) {
    case ExportNameCheck::Ok:
        return QString();
    case ExportNameCheck::Empty:
        return QStringLiteral("Please specify a path and filename.");
    case ExportNameCheck::NoFileName:
        return QStringLiteral("Please specify a filename.");
    case ExportNameCheck::DotName:
        return QStringLiteral("The specified file name is invalid.");
    case ExportNameCheck::IsFolder:
        return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\"")
            + QStringLiteral(" is a directory.") + QStringLiteral("  Please add a filename.");
    case ExportNameCheck::NoFolder:
        return QStringLiteral("The specified path does not exist.");
    case ExportNameCheck::ReservedExtension: {
        const QString name = ExpandExportFileName(text).section(QLatin1Char('/'), -1);
        // Relies on the name having a dot, which holds when check came from CheckExportFileName
        // for the same text.
        const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.'))).toUpper();
        return QStringLiteral("The specified file extension ") + QLatin1Char('"') + ext + QLatin1Char('"')
            + QStringLiteral(" is") + QStringLiteral(" a reserved extension and cannot be used.")
            + QStringLiteral("  Specify an alternative extension.");
    }
    case ExportNameCheck::SystemFile:
        return QStringLiteral("The specified file is a system file and cannot be overwritten.");
    }
    return QString();
}

QString ExportShiftInfoText(const TLoBLoD& blanks, TGridTypes gridType)
{
    // Empty means there is nothing to tell the user. Written as not greater than zero, the test
    // also covers a NaN adjustment.
    if (blanks.LoBMetric != 1 || !(blanks.BlankAdjustment > 0) || (gridType != gtData && gridType != gtSD))
        return QString();
    const QString S = FormatShiftText(blanks.BlankAdjustment);
    const bool sd = gridType == gtSD;
    // One blank specimen has its own wording; any other count goes to the text that spells out the
    // number. Both differ again for SD grids, where only means were shifted.
    if (blanks.NumBlanks == 1) {
        if (!sd)
            return QStringLiteral(
                       "This file contains data from a blank specimen which originally had a negative "
                       "mean value.  On importing all replicate values were adjusted up by")
                + S + QStringLiteral(" to ensure that")
                + QStringLiteral(" all set means were > 0.  The exported data")
                + QStringLiteral(" will be adjusted back to its original state by subtracting") + S
                + QStringLiteral(" from all observations.");
        return QStringLiteral(
                   "This file contains data from a blank specimen which originally had a negative mean "
                   "value.  On importing all mean values were were adjusted up by")
            + S + QStringLiteral(" to ensure that all means were > 0.  The exported data will be adjusted")
            + QStringLiteral(" back to its original state by subtracting") + S
            + QStringLiteral(" from all mean values.");
    }
    const QString lead = QStringLiteral("This file contains data from ")
        + NumberToWord(blanks.NumBlanks, false)
        + QStringLiteral(" blank specimens and at least one had a negative mean value.");
    if (!sd)
        return lead + QStringLiteral("  On importing all replicate values were adjusted up by") + S
            + QStringLiteral(" to ensure that all set means were > 0.  The")
            + QStringLiteral(" exported data will be adjusted back to its original state by subtracting") + S
            + QStringLiteral(" from all observations.");
    return lead + QStringLiteral("  On importing all mean values") + QStringLiteral(" were adjusted up by")
        + S + QStringLiteral(" to ensure that all")
        + QStringLiteral(" means were > 0.  The exported data will be adjusted")
        + QStringLiteral(" back to its original state by subtracting") + S
        + QStringLiteral(" from all mean values.");
}

// Counts items per line as BuildExportLines lays them out, leaving the name out of the count.
// Exactly the limit is still accepted.
bool ExportLinesTooLong(bool setsDown, int usedSets, int usedReplicates)
{
    return setsDown ? usedSets > ExportItemsPerLineLimit : usedReplicates > ExportItemsPerLineLimit;
}

// The figure in the text is a literal apart from ExportItemsPerLineLimit, so the two must be
// changed together.
QString ExportTooLongText(bool toClipboard)
{
    return QStringLiteral(
               "The selected data orientation will produce more than 3000 data items per output line.  "
               "This ")
        + (toClipboard ? QStringLiteral("copy to clipboard operation (and any subsequent pasting operation)")
                       : QStringLiteral("export operation (and any subsequent import operation)"))
        + QStringLiteral(" might be extremely slow.  Please confirm that you want to proceed.");
}

// Without a delimiter the bare separator inside a name is the problem. With one, only the
// delimiter directly followed by the separator is, and the message shows that pair, for example
// (",).
QString ExportNameClashText(const QString& delimiter, const QString& separator)
{
    if (delimiter.isEmpty())
        return QStringLiteral(
            "The selected Separator character is present in one or more Set Names, which have not been "
            "delimited.  This will almost certainly cause inaccuracy or translation errors if you attempt to "
            "import the Text file into another application.  Either select another Separator character or "
            "specify a Delimiter character.");
    return QStringLiteral("The selected Delimiter + Separator combination (") + delimiter + separator
        + QStringLiteral(") is present in one or")
        + QStringLiteral(" more Set Names.  This will almost certainly")
        + QStringLiteral(" cause inaccuracy or translation errors if you")
        + QStringLiteral(" attempt to import the Text file into another")
        + QStringLiteral(" application.  Select another Delimiter and/or")
        + QStringLiteral(" Separator character.");
}

QString ExportFileErrorText(const QString& fileName)
{
    return QStringLiteral("Error writing data to Text file ") + fileName + QStringLiteral(".")
        + QStringLiteral("  Invalid file name or disk full?");
}

} // namespace qel
