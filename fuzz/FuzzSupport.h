#pragma once

// What the harnesses share: a failed property ends the run with its reason, a scratch folder of
// the process for the readers that read files, and the round trip of a data document.

#include "datafiles/DataFiles.h"
#include "datafiles/ImportHost.h"
#include "grid/DataGridStream.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// Font caches that fontconfig and Qt keep to the end of the process are not leaks of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\n";
}

namespace fuzz {

[[noreturn]] inline void Fail(const char* property)
{
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

inline void Check(bool holds, const char* property)
{
    if (!holds)
        Fail(property);
}

// A folder of the process, ending in '/'; each input empties it first.
inline QString Scratch()
{
    // In memory where the system has a memory file system: the writers flush every file.
    static const QString base
        = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/qelfuzz-XXXXXX"));
    return dir.path() + QLatin1Char('/');
}

inline void ClearScratch()
{
    QDir dir(Scratch());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}

inline QString WriteScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Scratch() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("the scratch file could not be written");
    return path;
}

inline QByteArray ReadScratchFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A GUI application on the offscreen platform, for the harnesses that measure and draw text.
inline void StartGuiApplication()
{
    static int argc = 1;
    static char name[] = "qelfuzz";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

inline const qel::FixedGridFontMetrics& Metrics()
{
    static const qel::FixedGridFontMetrics metrics(7, 8, 15);
    return metrics;
}

inline void PrepareGrid(TQELDataGrid& g)
{
    g.Metrics = &Metrics();
    g.Clock = [] { return 46000.0; };
}

// The bytes of a document as the program saves it: the copy made for saving, written.
inline QByteArray SavedBytes(const TQELDataGrid& grid)
{
    TQELDataGrid copy;
    copy.Metrics = grid.Metrics;
    copy.Clock = grid.Clock;
    qel::CopyGridForSave(grid, copy, QStringLiteral("/data/SAVED.KXD"));
    return qel::WriteDataGridStream(copy);
}

// A saved document opened as the program opens it (the reading and the open layout).
inline void OpenSaved(const QByteArray& bytes, TQELDataGrid& grid)
{
    qel::GridHost plain;
    grid.Host = &plain;
    // The reading grid of the file commands: no minimum size, room for any file.
    grid.SetMinActiveCols(1);
    grid.SetMinActiveRows(1);
    grid.SetMaxActiveCells(600000);
    try {
        Check(qel::ReadDataGridStream(grid, bytes) == 0, "a saved document reads back");
    } catch (const qel::StreamReadError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message));
        Fail("a saved document reads back");
    }
    grid.Host = nullptr;
    qel::ApplyOpenLayout(grid);
}

// A stored document saves and opens again; once opened, a file saves, opens and saves the same
// bytes (opening sets an SD file's row names, so the first save may differ there).
inline void CheckGridRoundTrip(const TQELDataGrid& grid)
{
    TQELDataGrid opened;
    opened.Metrics = grid.Metrics;
    opened.Clock = grid.Clock;
    OpenSaved(SavedBytes(grid), opened);
    const QByteArray written = SavedBytes(opened);
    TQELDataGrid again;
    again.Metrics = grid.Metrics;
    again.Clock = grid.Clock;
    OpenSaved(written, again);
    Check(SavedBytes(again) == written, "a saved document reads back the same");
}

// Keeps the grids the store step hands over; every box says something.
class KeepingImportHost : public qel::ImportHost {
public:
    void ShowImportBox(qel::ImportBoxKind kind, const QString& text, bool) override
    {
        if (kind != qel::ImportBoxKind::None && text.isEmpty())
            Fail("a box says something");
    }
    TQELDataGrid* OpenGrid() override { return open.get(); }
    void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) override { stored.push_back(std::move(grid)); }
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) override { stored.push_back(std::move(grid)); }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) override { stored.push_back(std::move(grid)); }
    int SnapshotGrid(const TQELDataGrid&) override { return 1; }

    std::unique_ptr<TQELDataGrid> open;
    std::vector<std::unique_ptr<TQELDataGrid>> stored;
};

} // namespace fuzz
