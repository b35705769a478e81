// libFuzzer target: the version-1.0 pair (".REP" counts and ".OBS" values) and list files through
// the importer and the real store step. Only valid data are stored, and the stored document saves
// and reads back the same.

// The document measures its columns with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "datafiles/QEL10Import.h"

#include <cstddef>
#include <cstdint>

// Byte 0: bit 0 a list file, else a pair whose count file takes the next byte's number of bytes
// times 4; the rest are the files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::ClearScratch();
    const bool list = data[0] & 1;
    const char* rest = reinterpret_cast<const char*>(data + 2);
    const qsizetype restSize = static_cast<qsizetype>(size - 2);
    fuzz::KeepingImportHost host;
    bool stored = false;
    qel::QEL10Data read;
    if (list) {
        const QByteArray bytes(rest, restSize);
        const QString file = fuzz::WriteScratchFile(QStringLiteral("VALUES.TXT"), bytes);
        stored = qel::ImportQEL10List(host, file, QStringLiteral("New"));
        qel::ReadQEL10List(QString::fromLatin1(bytes), read);
    } else {
        const qsizetype repSize = qMin<qsizetype>(restSize, qsizetype(data[1]) * 4);
        const QByteArray rep(rest, repSize);
        const QByteArray obs(rest + repSize, restSize - repSize);
        fuzz::WriteScratchFile(QStringLiteral("RUN.REP"), rep);
        const QString file = fuzz::WriteScratchFile(QStringLiteral("RUN.OBS"), obs);
        stored = qel::ImportQEL10(host, file, QStringLiteral("New"));
        qel::ReadQEL10Pair(rep, obs, read);
    }
    if (!stored)
        return 0;
    fuzz::Check(!host.stored.empty(), "a successful store hands over a document");
    const TQELDataGrid& grid = *host.stored.back();
    fuzz::Check(read.IStatus != 1 && read.NSet > 0, "only valid data are stored");
    if (qint64(grid.ColCount()) * grid.RowCount() > 20000)
        return 0;
    fuzz::CheckGridRoundTrip(grid);
    return 0;
}
