/*
 * Opens, lays out, counts and copies documents held in a TQELDataGrid, and builds the messages
 * that go with them. A read goes from a check of the file's kind through its bytes to the stream
 * reader, which fills the caller's grid. The layout, extension, caption and counting code then
 * works from the grid's GridType and Transposed, so both must be set before it runs. Those two
 * decide whether a set is a row or a column. Row 0 and column 0 hold names and headings, so values
 * start at index 1 and sizes are counts less one.
 */
#include "datafiles/DataFiles.h"

#include "datafiles/ImportMessages.h"
#include "grid/DataGridStream.h"
#include "platform/FileChecks.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <QFile>
#include <QFileInfo>

namespace qel {

// Types without a file format of their own give an empty string, which CorrectOpenedExtension
// takes as the sign to leave the name alone.
QString DataFileExtension(TGridTypes type)
{
    switch (type) {
    case gtData:
        return QStringLiteral(".KXD");
    case gtSD:
        return QStringLiteral(".KXS");
    case gtReg:
        return QStringLiteral(".KXR");
    default:
        return QString();
    }
}

// The folder is cut off first so that a dot in a folder name is not taken for the start of an
// extension: "/a.b/file" gives an empty string, "/a.b/x.kxd" gives ".KXD".
QString UpperFileExtension(const QString& path)
{
    const QString name = FileNameOnly(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// A dot counts only when it stands after the last slash. With ".KXD", "/d/x.txt" becomes
// "/d/x.KXD", while "/a.b/file" keeps its folder and becomes "/a.b/file.KXD". Without a slash or a
// dot both positions are -1 and the extension is added.
QString WithExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + extension;
}

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text comes back.
QString FileNameOnly(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Failures other than the two named ones are reported as a full disk, so a new AtomicWriteFailure
// value takes that text until it gets a case here.
QString SaveFailureText(const QString& fileName, AtomicWriteFailure failure)
{
    switch (failure) {
    case AtomicWriteFailure::FolderNotWritable:
        return QStringLiteral("Unable to save file to disk.  ")
            + FolderNotWritableText(FolderOfFile(fileName));
    case AtomicWriteFailure::FileNotReplaceable:
        return CannotOverwriteText + fileName + QStringLiteral(".") + OpenElsewhereText;
    default:
        return DiskFullText;
    }
}

// The file is checked again when the message is built, so the text follows its present state. The
// reader's reason is used only for a regular file.
QString OpenFailureText(const QString& fileName, const QString& reason)
{
    const QString head = UnableToOpenText + QStringLiteral("\n") + fileName + QStringLiteral("\n\n");
    const FileKind kind = CheckFileForReading(fileName);
    if (kind != FileKind::Regular)
        return head + FileRefusalText(kind);
    return head + FileCorruptedText + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
}

// The kind is checked before the open because opening something like a FIFO can block.
bool ReadFileBytes(const QString& fileName, QByteArray& bytes)
{
    if (CheckFileForReading(fileName) != FileKind::Regular)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // readAll returns whatever arrived before an error, so only the error state tells a short read
    // from a whole one. After false the bytes may be partial and must not be used.
    return file.error() == QFileDevice::NoError;
}

QString DroppedValuesText(const QString& fileName, int maxCharacter, const QStringList& dropped)
{
    if (dropped.isEmpty())
        return QString();
    // The list of values is joined on after both arg calls, so a percent sign in a value is not
    // taken for a placeholder.
    return QStringLiteral("Some values stored in file %1 cannot be shown in %2 characters without "
                          "changing them.  Their cells have been left empty:\n")
               .arg(fileName)
               .arg(maxCharacter)
        + ListedValueLines(dropped, QStringLiteral("\n"));
}

// Reason is written only on failure and StopQuery only on success. The stream is read straight
// into the caller's grid and nothing here restores it after an exception, so the grid should not
// be used after false.
bool ReadDataFile(
    const QString& fileName, TQELDataGrid& grid, QString* reason, int* stopQuery, QStringList* dropped)
{
    QByteArray bytes;
    // ReadFileBytes repeats this check but only answers false; checking here as well gives the
    // caller the exact refusal text.
    const FileKind kind = CheckFileForReading(fileName);
    if (kind != FileKind::Regular) {
        if (reason)
            *reason = FileRefusalText(kind);
        return false;
    }
    if (!ReadFileBytes(fileName, bytes)) {
        if (reason)
            *reason = QStringLiteral("The file cannot be read.");
        return false;
    }
    try {
        const int stop = ReadDataGridStream(grid, bytes, dropped);
        if (stopQuery)
            *stopQuery = stop;
    } catch (const StreamReadError& e) {
        if (reason)
            *reason = e.Message;
        return false;
    } catch (const std::exception& e) {
        // Other standard exceptions, such as a failed allocation, also end as a reason instead of
        // leaving the function.
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool ExistingFileReplaceable(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return true;
    // A file without its owner's write permission counts as read-only for every user.
    return info.isFile() && info.isWritable() && info.permission(QFileDevice::WriteOwner);
}

bool SetupNewDocument(TQELDataGrid& grid, const QString& startAction)
{
    // The counts include the heading row and column: 11 x 11 is 10 sets of 10 replicates, 4 SD
    // rows are the heading plus N, Mean and SD, and 3 x 101 for regression is X and Y with 100
    // pairs.
    int cols = 11, rows = 11, maxCells = 200000, minCols = 4, minRows = 2;
    TGridTypes type = gtData;
    if (startAction == QLatin1String("NewData")) {
    } else if (startAction == QLatin1String("NewSD")) {
        type = gtSD;
        rows = 4;
        maxCells = 300000;
        minRows = 3;
    } else if (startAction == QLatin1String("NewReg")) {
        type = gtReg;
        cols = 3;
        rows = 101;
        minCols = 2;
        minRows = 3;
    } else {
        // Returns before the first write to the grid, so an unknown word leaves the document as it
        // was.
        return false;
    }
    grid.GridType = type;
    grid.SetMinActiveCols(minCols);
    grid.SetMinActiveRows(minRows);
    grid.SetMaxActiveCells(maxCells);
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    grid.SetMaxActiveCells(maxCells);
    grid.TabOrder = 1;
    grid.FileName = QStringLiteral("Untitled") + DataFileExtension(type);
    grid.OldFileName.clear();
    // The rows of a new SD document are N, Mean and SD by position, and the columns of a
    // regression document are X and Y. Moving them would put values under the wrong heading.
    if (type == gtSD)
        grid.Options.remove(goRowMoving);
    else if (type == gtReg)
        grid.Options.remove(goColMoving);
    return true;
}

void ApplyOpenLayout(TQELDataGrid& grid)
{
    // Transposing swaps the two minimums: an SD document needs 4 columns and 3 rows, or 3 columns
    // and 4 rows when transposed.
    const bool t = grid.Transposed();
    switch (grid.GridType) {
    case gtData:
        grid.SetMaxActiveCells(200000);
        grid.SetMinActiveCols(t ? 2 : 4);
        grid.SetMinActiveRows(t ? 4 : 2);
        break;
    case gtSD: {
        grid.SetMaxActiveCells(300000);
        grid.SetMinActiveCols(t ? 3 : 4);
        grid.SetMinActiveRows(t ? 4 : 3);
        // The headings are written anew on every call, whatever the file held in those cells.
        // SetCells takes the column first, so i + 1 runs along row 0 when transposed and down
        // column 0 otherwise.
        const QString names[3] = { QStringLiteral("N"), QStringLiteral("Mean"), QStringLiteral("SD") };
        for (int i = 0; i < 3; ++i) {
            if (t)
                grid.SetCells(i + 1, 0, names[i]);
            else
                grid.SetCells(0, i + 1, names[i]);
        }
        break;
    }
    case gtReg:
        grid.SetMaxActiveCells(200000);
        grid.SetMinActiveCols(t ? 3 : 2);
        grid.SetMinActiveRows(t ? 2 : 3);
        if (t) {
            grid.SetCells(0, 1, QStringLiteral("X"));
            grid.SetCells(0, 2, QStringLiteral("Y"));
        } else {
            grid.SetCells(1, 0, QStringLiteral("X"));
            grid.SetCells(2, 0, QStringLiteral("Y"));
        }
        break;
    default:
        break;
    }
}

QString CorrectOpenedExtension(TQELDataGrid& grid, const std::function<bool(const QString&)>& fileExists)
{
    const QString wanted = DataFileExtension(grid.GridType);
    // The comparison is with the upper-cased extension, so "x.kxd" already fits a data document
    // and keeps its spelling.
    if (wanted.isEmpty() || UpperFileExtension(grid.FileName) == wanted)
        return QString();
    // Only the names in the grid change; the file on disk is not renamed here. The existence check
    // below therefore asks about the new name.
    grid.FileName = WithExtension(grid.FileName, wanted);
    grid.OldFileName = grid.FileName;
    const QString kind = grid.GridType == gtData ? QStringLiteral("a Data file")
        : grid.GridType == gtSD                  ? QStringLiteral("an SD file")
                                                 : QStringLiteral("a Regression file");
    QString text = QStringLiteral("This file is ") + kind
        + QStringLiteral(" and has therefore been renamed to have a ") + wanted
        + QStringLiteral(" extension.");
    if (fileExists && fileExists(grid.FileName)) {
        text += QStringLiteral(
                    "  However, a file of the same name already exists in the same directory. You should "
                    "either use the \"Save As\" dialog immediately to save this file with a new name or to "
                    "a new location, or else use Windows Explorer to rename or move the existing file.  If "
                    "you do not exercise one of these two options the existing file")
            + QStringLiteral("\n\n") + grid.FileName + QStringLiteral("\n\n")
            + QStringLiteral("will be automatically overwritten if")
            + QStringLiteral(" you save the current file.");
    }
    return text;
}

QString DataCaption(const TQELDataGrid& grid)
{
    if (grid.FileName.isEmpty())
        return QString();
    // Less the heading column and row: an 11 x 11 data grid is captioned with 10 Sets x 10
    // Replicates.
    const int c = grid.ColCount() - 1;
    const int r = grid.RowCount() - 1;
    const bool t = grid.Transposed();
    const QString name = FileNameOnly(grid.FileName);
    switch (grid.GridType) {
    case gtData:
        return name + QStringLiteral("  (%1 Sets x %2 Replicates)").arg(t ? r : c).arg(t ? c : r);
    case gtSD:
        return name + QStringLiteral("  (%1 Sets)").arg(t ? r : c);
    case gtReg:
        // Pairs run down the rows when not transposed, so the choice of c and r is the reverse of
        // the one for sets.
        return name + QStringLiteral("  (%1 X, Y Pairs)").arg(t ? c : r);
    default:
        return name;
    }
}

void CopyGridForSave(const TQELDataGrid& s, TQELDataGrid& copy, const QString& saveFileName,
    const std::function<void(int)>& step)
{
    copy.QELVersion = 200;
    copy.Options = s.Options;
    copy.GridType = s.GridType;
    copy.FileName = saveFileName;
    copy.CreationDate = s.CreationDate;
    copy.LastModDate = s.LastModDate;
    copy.LastDataModDate = s.LastDataModDate;
    copy.EstDate = s.EstDate;
    copy.DataType = s.DataType;
    copy.AllowedEntry = s.AllowedEntry;
    copy.DataHeader = s.DataHeader;
    copy.Notes = s.Notes;
    copy.VFEstDetails = s.VFEstDetails;
    copy.SetMaxActiveCells(s.MaxActiveCells());
    copy.MaxCharacter = s.MaxCharacter;
    copy.MaxNumeric = s.MaxNumeric;
    copy.SetDecimalPlaces(s.DecimalPlaces());
    copy.MaxSetName = s.MaxSetName;
    copy.SetDefaultGridColWidth(s.DefaultGridColWidth());
    copy.FileIO = s.FileIO;
    copy.SetVFEstimated(s.VFEstimated());
    copy.SetTransposed(s.Transposed());
    // Assigned a second time so that the copy ends with the source's options whatever the setters
    // in between did to them.
    copy.Options = s.Options;
    copy.NValidSets = s.NValidSets;
    copy.NValidObs = s.NValidObs;
    copy.NInvalidSets = s.NInvalidSets;
    copy.NInvalidObs = s.NInvalidObs;
    copy.SetDataModified(false);
    copy.SetPropsModified(false);

    copy.SetMinActiveCols(s.MinActiveCols());
    copy.SetMinActiveRows(s.MinActiveRows());
    // The rows are set while the copy has only its fixed and minimum columns. The full width comes
    // last, so the full number of cells is reached in the final step.
    copy.SetColCount(copy.FixedCols() + s.MinActiveCols());
    copy.SetRowCount(s.RowCount());
    copy.SetColCount(s.ColCount());

    // The product is formed in 64 bits to keep a large grid from overflowing, and the 1 keeps the
    // increment above zero: 11 x 11 cells give 121 / 20 + 1 = 7.
    const int incr = int(qint64(s.ColCount()) * s.RowCount() / 20 + 1);
    copy.BeginUpdate();
    // Starts at 0 on both axes to take the names and headings along. Empty cells are skipped,
    // which relies on the copy being a fresh grid.
    for (int c = 0; c < s.ColCount(); ++c) {
        for (int r = 0; r < s.RowCount(); ++r) {
            const QString text = s.Cells(c, r);
            if (!text.isEmpty())
                copy.SetCells(c, r, text);
            if (step)
                step(incr);
        }
    }
    copy.EndUpdate();
}

namespace {

// For regression a set is one X, Y pair, which lies along a row when not transposed, so its test
// is the reverse of that for data and SD.
bool SetsAlongRows(const TQELDataGrid& g)
{
    const bool ds = g.GridType == gtData || g.GridType == gtSD;
    return (ds && g.Transposed()) || (g.GridType == gtReg && !g.Transposed());
}

} // namespace

// Scans inwards from the far end and stops at the first filled cell, so gaps before it do not
// matter. Names in index 0 are not looked at. In an untransposed data grid with values only at
// column 2, row 5 and column 4, row 1, the result is 4 sets and 5 replicates.
void MinimumGridSize(const TQELDataGrid& g, int& minGridSets, int& minGridRepls)
{
    minGridSets = 0;
    // SD and regression have a fixed number of positions, reported even for an empty grid; only
    // replicate data is measured further down.
    minGridRepls = g.GridType == gtSD ? 3 : g.GridType == gtReg ? 2 : 0;
    const int C = g.ColCount();
    const int R = g.RowCount();
    if (SetsAlongRows(g)) {
        for (int r = R - 1; r >= 1 && minGridSets == 0; --r)
            for (int c = 1; c < C; ++c)
                if (!g.Cells(c, r).isEmpty()) {
                    minGridSets = r;
                    break;
                }
    } else {
        for (int c = C - 1; c >= 1 && minGridSets == 0; --c)
            for (int r = 1; r < R; ++r)
                if (!g.Cells(c, r).isEmpty()) {
                    minGridSets = c;
                    break;
                }
    }
    if (g.GridType != gtData || minGridSets == 0)
        return;
    // Sets beyond minGridSets are already known to be empty, so the search for the last replicate
    // stays within it.
    if (g.Transposed()) {
        for (int c = C - 1; c >= 1; --c)
            for (int r = 1; r <= minGridSets; ++r)
                if (!g.Cells(c, r).isEmpty()) {
                    minGridRepls = c;
                    return;
                }
    } else {
        for (int r = R - 1; r >= 1; --r)
            for (int c = 1; c <= minGridSets; ++c)
                if (!g.Cells(c, r).isEmpty()) {
                    minGridRepls = r;
                    return;
                }
    }
}

void CountFileContents(TQELDataGrid& g, const std::function<void(int)>& step)
{
    const int C = g.ColCount();
    const int R = g.RowCount();
    const int incr = int(qint64(C - 1) * (R - 1) / 24 + 1);
    const bool t = g.Transposed();
    const int sets = t ? R - 1 : C - 1;
    const int positions = t ? C - 1 : R - 1;
    // Turns set and position into column and row, so the counting below needs no regard to the
    // orientation.
    const auto cell = [&](int s, int p) { return t ? g.Cells(p, s) : g.Cells(s, p); };
    int validSets = 0, invalidSets = 0;
    double validObs = 0, invalidObs = 0;
    if (g.GridType == gtData || g.GridType == gtSD) {
        for (int s = 1; s <= sets; ++s) {
            int n = 0;
            for (int p = 1; p <= positions; ++p) {
                if (!cell(s, p).isEmpty())
                    ++n;
                if (step)
                    step(incr);
            }
            // A data set needs two values: one alone counts as an invalid set with one invalid
            // observation, four count as a valid set with four. A set without values enters
            // neither count.
            if (g.GridType == gtData) {
                if (n == 1) {
                    ++invalidSets;
                    ++invalidObs;
                } else if (n >= 2) {
                    ++validSets;
                    validObs += n;
                }
            } else if (n == 3) {
                // An SD set is valid when all three cells are filled, and its N, at position 1, is
                // added to the observations. An N that does not parse leaves the set valid but
                // adds nothing.
                ++validSets;
                double v = 0;
                if (TryStrToFloat(LocalizeDecimalSeparator(cell(s, 1)), v))
                    validObs += v;
            } else if (n == 1 || n == 2) {
                ++invalidSets;
            }
        }
    } else if (g.GridType == gtReg) {
        // Pairs lie along the rows unless transposed.
        const int pairs = t ? C - 1 : R - 1;
        for (int i = 1; i <= pairs; ++i) {
            const bool x = !(t ? g.Cells(i, 1) : g.Cells(1, i)).isEmpty();
            const bool y = !(t ? g.Cells(i, 2) : g.Cells(2, i)).isEmpty();
            // Half a pair is invalid; an empty one is not counted at all.
            if (x && y)
                ++validSets;
            else if (x || y)
                ++invalidSets;
            if (step)
                step(incr);
        }
    }
    // Stored only after the whole scan, so a Step callback still sees the previous counts.
    g.NValidSets = validSets;
    g.NValidObs = validObs;
    g.NInvalidSets = invalidSets;
    g.NInvalidObs = invalidObs;
}

QString DataFileHeaderRecord(const QString& path, const TQELDataGrid& g)
{
    const QString kind = g.GridType == gtData ? QStringLiteral("Data")
        : g.GridType == gtSD                  ? QStringLiteral("SD")
                                              : QStringLiteral("Regression");
    // The field after the observations is their number less the number of sets, for example 30
    // values in 10 sets give 20. The order of the fields is the record's format.
    const QStringList fields = { path, g.DataType, g.DataHeader, kind, QString::number(g.NValidSets),
        FormatFloat(QStringLiteral("0"), g.NValidObs),
        FormatFloat(QStringLiteral("0"), g.NValidObs - g.NValidSets),
        FormatFloat(QStringLiteral("0.000000000000"), g.CreationDate),
        FormatFloat(QStringLiteral("0.000000000000"), g.LastModDate) };
    return JoinFields(fields);
}

} // namespace qel
