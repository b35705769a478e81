// libFuzzer target: the text importer must turn any bytes into stored data or one of its messages;
// the real store step stores what was accepted, and the document writes and reads back the same.

// The document measures its columns with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/TextImport.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Store(qel::ImportHost& host, qel::ImportSession& s, int NObs)
{
    // What the store routines read must lie inside the work area.
    if (s.NSet < 0 || s.NSet > qel::ImportMaxSets || NObs < 0 || NObs > qel::ImportMaxSDCells)
        fuzz::Fail("the accepted session lies inside the work area");
    return qel::StoreImport(host, s, NObs);
}

} // namespace

// The first byte chooses the layout and the options; the rest is the text. A last byte of 0xF8 or
// more (no byte of UTF-8 text) asks for blank-specimen sets first, as the limit-of-blank input does
// for replicate and SD data: that many sets, 1 to 8.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    InitLoBLoD(BlankSpecimens);
    InitLoBLoD(BlankSpecimensWork);
    const bool regression = (data[0] & 3) == 2;
    if (size >= 2 && data[size - 1] >= 0xF8 && !regression) {
        BlankSpecimensWork.LoBMetric = 1;
        BlankSpecimensWork.NumBlanks = data[size - 1] - 0xF7;
        BlankSpecimensWork.BlankAdjustment = 0.5;
        --size;
    }
    const std::uint8_t mode = data[0];
    qel::ScopedDecimalSeparator separator((mode & 0x80) ? u',' : u'.');
    qel::ImportOptions o;
    static const char* const kinds[] = { "D", "S", "R" };
    o.DFType = QString::fromLatin1(kinds[(mode & 3) % 3]);
    o.SetsDown = mode & 4;
    o.ReadNames = mode & 8;
    o.ExcelFormat = (mode & 0x30) == 0x30;
    o.SDOrder = (mode & 0x40) ? QStringLiteral("312") : QStringLiteral("123");
    o.Separator = (mode & 0x10) ? QStringLiteral("\t") : QStringLiteral(",");
    o.Delimiter = (mode & 0x20) ? QStringLiteral("\"") : QString();
    static const char* const stores[] = { "New", "Add", "Replace" };
    o.DataStore = QString::fromLatin1(stores[(mode >> 1) % 3]);
    QStringList lines;
    if (!fuzz::ImportLines(data + 1, size - 1, lines))
        return 0;
    fuzz::KeepingImportHost host;
    const bool stored = qel::ImportTextLinesWith(host, qel::TextImportSource::File, o, lines, &Store);
    fuzz::Check(lines.isEmpty(), "the lines are cleared on every way out");
    if (!stored)
        return 0;
    fuzz::Check(!host.stored.empty(), "a successful store hands over a document");
    const TQELDataGrid& grid = *host.stored.back();
    if (qint64(grid.ColCount()) * grid.RowCount() > 20000)
        return 0;
    fuzz::CheckGridRoundTrip(grid);
    return 0;
}
