// The data window's text-file and clipboard import and the importers' view of the window.
#include "datafiles/TextImport.h"
#include "datafiles/gui/DataFormImportHost.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"

#include <QApplication>
#include <QLabel>

namespace qel {

namespace {

// Carries text from a file or the clipboard into the data window, and gives the importers their
// access to that window. ImportAscii and PasteCB pack their arguments with TextOptions, put a
// DataFormImportHost on the stack and call ImportTextLines, passing the window's TextLines. During
// the import the host sends progress, messages, beep settings and undo snapshots to the main
// window, which Main() looks up afresh on each call, and sends grids to the data window. A
// finished new grid arrives at InstallImportedGrid, which puts it on show.
DataWindowHost& Main()
{
    return CurrentDataWindowHost();
}

} // namespace

void DataFormImportHost::SetupProgressBar(const QString& label, int upperLimit, int stepSize)
{
    Main().SetupProgressBar(label, upperLimit, stepSize);
}

void DataFormImportHost::UpdateProgressBar()
{
    Main().UpdateProgressBar();
}

void DataFormImportHost::CheckProgressBar(int incr)
{
    Main().CheckProgressBar(incr);
}

void DataFormImportHost::FinaliseProgressBar(int maxCount, unsigned short delay)
{
    Main().FinaliseProgressBar(maxCount, delay);
}

void DataFormImportHost::ShowImportBox(ImportBoxKind kind, const QString& text, bool beep)
{
    // Returning before anything else matters here, because the end of the method leaves the main
    // window disabled.
    if (kind == ImportBoxKind::None)
        return;
    const MessageIcon icon = kind == ImportBoxKind::Error ? MessageIcon::Error
        : kind == ImportBoxKind::Warning                  ? MessageIcon::Warning
                                                          : MessageIcon::Information;
    QApplication::processEvents();
    // The main window is enabled while it parents the box and disabled again afterwards, without a
    // look at its earlier state. The method therefore suits a running import, and whoever ends the
    // import has to enable the window.
    Main().SetMainEnabled(true);
    QString shown = text;
    // Carriage returns serve as line breaks in the importers' texts, so "a\rb" is shown as two
    // lines.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ShowMessage(icon, shown, QMessageBox::Ok, Main().MainWidget(), beep);
    Main().SetMainEnabled(false);
}

bool DataFormImportHost::BeepOnError() const
{
    return Main().BeepOnError();
}

bool DataFormImportHost::BeepOnWarning() const
{
    return Main().BeepOnWarning();
}

bool DataFormImportHost::BeepOnInformation() const
{
    return Main().BeepOnInformation();
}

TQELDataGrid* DataFormImportHost::OpenGrid()
{
    return w.QELDataGrid();
}

void DataFormImportHost::InstallNewGrid(std::unique_ptr<TQELDataGrid> grid)
{
    w.InstallImportedGrid(std::move(grid));
}

void DataFormImportHost::ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid)
{
    // The argument is empty after the move, so the undo state is read from the grid that the
    // window now holds.
    w.ReplaceQELDataGrid(std::move(grid));
    if (TQELDataGrid* g = w.QELDataGrid())
        Main().SetUndoEnabled(!g->UndoStrings.isEmpty());
}

void DataFormImportHost::SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid)
{
    // IncomingGrid is an owning raw pointer: the previous grid is deleted before the new one is
    // released into it. An empty argument just drops the old grid.
    delete IncomingGrid;
    IncomingGrid = grid.release();
}

int DataFormImportHost::SnapshotGrid(const TQELDataGrid& grid)
{
    return Main().SnapshotForUndo(grid);
}

void DataFormImportHost::FreeSnapshot(int slot)
{
    Main().FreeUndoSlot(slot);
}

void DataFormImportHost::ApplyGridDesign(TQELDataGrid& g)
{
    const GridDesignScheme* d = Main().GridDesign();
    if (!d)
        return;
    g.Color = static_cast<GridColor>(d->GridColor);
    g.FixedColor = static_cast<GridColor>(d->GridFixedColor);
    g.SetCellIndexColor(static_cast<GridColor>(d->GridCellIndexColor));
    g.SetTextFontColor(static_cast<GridColor>(d->GridTextFontColor));
    g.SetClippedFontColor(static_cast<GridColor>(d->GridClippedFontColor));
    g.SetGridLineColor(static_cast<GridColor>(d->GridLinesColor));
    g.SetFocusCellColor(static_cast<GridColor>(d->GridFocusCellColor));
    g.SetCellIndexStyle(d->GridCellIndexStyle);
    g.SetTextFontStyle(d->GridTextFontStyle);
    // Without a font name the grid keeps its font altogether, so the scheme's size and style are
    // ignored too. A size of 0 or less leaves the point size that QFont chose for the name.
    if (!d->GridFontName.isEmpty()) {
        QFont f(d->GridFontName);
        if (d->GridFontSize > 0)
            f.setPointSize(d->GridFontSize);
        f.setBold(d->GridFontStyle.testFlag(fsBold));
        f.setItalic(d->GridFontStyle.testFlag(fsItalic));
        g.SetFont(f);
    }
}

} // namespace qel

namespace {

// Six neighbouring strings and three neighbouring flags have the same types, so swapped arguments
// compile without complaint. Keep the order equal in both callers.
qel::ImportOptions TextOptions(const QString& OpenFileName, const QString& DFType, const QString& Separator,
    const QString& Delimiter, const QString& DataStore, const QString& SDOrder, bool SetsDown,
    bool ExcelFormat, bool ReadNames)
{
    qel::ImportOptions o;
    o.OpenFileName = OpenFileName;
    o.DFType = DFType;
    o.Separator = Separator;
    o.Delimiter = Delimiter;
    o.DataStore = DataStore;
    o.SDOrder = SDOrder;
    o.SetsDown = SetsDown;
    o.ExcelFormat = ExcelFormat;
    o.ReadNames = ReadNames;
    return o;
}

} // namespace

bool TQELData::ImportAscii(const QString& OpenFileName, const QString& DFType, const QString& Separator,
    const QString& Delimiter, const QString& DataStore, const QString& SDOrder, bool SetsDown,
    bool ExcelFormat, bool ReadNames)
{
    qel::DataFormImportHost host(*this);
    return qel::ImportTextLines(host, qel::TextImportSource::File,
        TextOptions(
            OpenFileName, DFType, Separator, Delimiter, DataStore, SDOrder, SetsDown, ExcelFormat, ReadNames),
        TextLines);
}

// Differs from ImportAscii in the source and in the empty file name, as there is no file to name.
bool TQELData::PasteCB(const QString& DFType, const QString& Separator, const QString& Delimiter,
    const QString& DataStore, const QString& SDOrder, bool SetsDown, bool ExcelFormat, bool ReadNames)
{
    qel::DataFormImportHost host(*this);
    return qel::ImportTextLines(host, qel::TextImportSource::Clipboard,
        TextOptions(
            QString(), DFType, Separator, Delimiter, DataStore, SDOrder, SetsDown, ExcelFormat, ReadNames),
        TextLines);
}

void TQELData::InstallImportedGrid(std::unique_ptr<TQELDataGrid> grid)
{
    setUpdatesEnabled(false);
    // This comparison needs the address of the arriving grid and so has to precede the move below,
    // which empties the pointer.
    if (HeaderGrid == grid.get())
        HeaderGrid = nullptr;
    grid->Visible = true;
    InstallGrid(std::move(grid));
    UpdateGridDesign();
    SetHeaderHeight();
    // The window background follows the grid colour, so it is read after UpdateGridDesign has had
    // its turn.
    QPalette p = palette();
    p.setColor(QPalette::Window, qel::GridQColor(FGrid->Color));
    setPalette(p);
    FView->setVisible(true);
    UpdateCaption();
    UpdateHeader();
    // Painting has been off since the start so that the steps appear as one change. An early
    // return in between would leave the window frozen.
    setUpdatesEnabled(true);
}
