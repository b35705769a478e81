#pragma once

// What the harnesses share: a failed property ends the run with its reason, a scratch folder of
// the process for the readers that read files, and the round trip of a data document.

#include "common/DocumentRoundTrip.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/TextImport.h"
#include "grid/DataGridStream.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"
#include "platform/ProgramClock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// A folder of the process, ending in '/'; each input empties it first. Its path is the same in
// every run, as the readers scan and hash its characters: /dev/shm/qelfuzz-<harness>-<n>/, where n
// is the first slot whose lock no running process holds (1 unless the harness runs twice at once).
inline QString Scratch()
{
    struct Folder {
        QString path;
        ~Folder() { QDir(path).removeRecursively(); }
    };
    static const Folder folder { [] {
        // In memory where the system has a memory file system: the writers flush every file.
        const QString base
            = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString stem = base + QStringLiteral("/qelfuzz-")
            + QString::fromLocal8Bit(program_invocation_short_name) + QLatin1Char('-');
        for (int n = 1;; ++n) {
            const QString slot = stem + QString::number(n);
            // The lock is held until the process ends; its file stays, so that no two runs ever
            // hold locks on two files of one name.
            const int lock = ::open(QFile::encodeName(slot + QStringLiteral(".lock")).constData(),
                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock < 0)
                Fail("the scratch folder's lock could not be made");
            if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
                ::close(lock);
                continue;
            }
            QDir(slot).removeRecursively(); // left by a run that crashed
            if (!QDir().mkpath(slot))
                Fail("the scratch folder could not be made");
            return slot;
        }
    }() };
    return folder.path + QLatin1Char('/');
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

// The lines of an imported text as the import commands load them; false when the bytes give none.
inline bool ImportLines(const std::uint8_t* data, std::size_t size, QStringList& lines)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString text;
    return qel::DecodeImportText(bytes, text) && qel::LoadTextFromString(text, lines) == qel::TextLoad::Loaded;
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

// A stored document saves and opens again; once opened, a file saves, opens and saves the same
// bytes.
inline void CheckGridRoundTrip(const TQELDataGrid& grid)
{
    const QString fault = qeltest::DocumentRoundTripFault(grid);
    if (!fault.isEmpty())
        Fail(qPrintable(fault));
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

// Qt's hashes are seeded the same in every run and the program clock stands still, so that a
// seeded, counted run takes the same paths on every machine and at any time. A harness whose
// documents measure and draw text with the screen's fonts defines QEL_FUZZ_GUI before including
// this header: the GUI application is then started first.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QHashSeed::setDeterministicGlobalSeed();
    qel::SetProgramClock([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 30)); });
#ifdef QEL_FUZZ_GUI
    fuzz::StartGuiApplication();
#endif
    return 0;
}
