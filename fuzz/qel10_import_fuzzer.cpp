// libFuzzer target: the version-1.0 pair (".REP" counts and ".OBS" values) and list files through
// the importer and the real store step. What is stored is the data read: as many sets with as
// many values, and the document writes and reads back the same.
#include "FuzzSupport.h"

#include "datafiles/QEL10Import.h"

#include <cstddef>
#include <cstdint>

namespace {

// The values of the stored document's sets, column by column.
int StoredValues(const TQELDataGrid& grid)
{
    int count = 0;
    for (int c = 1; c < grid.ColCount(); ++c)
        for (int r = 1; r < grid.RowCount(); ++r)
            if (!grid.Cells(c, r).trimmed().isEmpty())
                ++count;
    return count;
}

} // namespace

// Byte 0: bit 0 a list file, else a pair whose count file takes the next byte's number of bytes
// times 4; the rest are the files.
// The stored document measures its columns with the screen's fonts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartGuiApplication();
    return 0;
}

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
    fuzz::Check(StoredValues(grid) >= read.NObs, "every value read is stored");
    fuzz::CheckGridRoundTrip(grid);
    return 0;
}
