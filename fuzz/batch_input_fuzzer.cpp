// libFuzzer target: a batch input file of the auto-processing run through its loading, the
// segment lines, the protocol they give, the input checks and the reading of the data. A file
// that passes the checks has a protocol that can be stored, and the document read from it writes
// and reads back the same.

// The document measures its columns with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "automation/AutoLogRecords.h"
#include "automation/InputFileOpening.h"
#include "automation/InputOrganising.h"
#include "automation/InputSegments.h"
#include "platform/FormatSettings.h"
#include "settings/ProtocolText.h"
#include "settings/StoredTextCheck.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

class QuietLog : public TRunLog {
public:
    void OutputLine(bool, const QString&) override { }
    QDateTime Now() const override { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); }
    int ClockHours() const override { return 24; }
};

// One stored protocol, as the protocol page stores it.
void StoredProtocol(QStringList& names, QStringList& texts)
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults(fuzz::Scratch(), p);
    p.DataType = QStringLiteral("Glucose");
    names = { QStringLiteral("Glucose") };
    texts = { DataProtocolToStr(p) };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::ClearScratch();
    qel::ScopedDecimalSeparator separator((data[0] & 1) ? u',' : u'.');
    // The file's name names the stored protocol unless the input's first byte says otherwise.
    const QString name = (data[0] & 2) ? QStringLiteral("unknown^Lab 2^Run title.txt")
                                       : QStringLiteral("Glucose^Lab 2^Run title.txt");
    const QString file = fuzz::WriteScratchFile(
        name, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    QStringList lines;
    if (LoadInputFile(file, lines, [] { return false; }) != 0)
        return 0;
    TInputSegments segments;
    TakeSegmentLines(lines, segments);
    QStringList names, texts;
    StoredProtocol(names, texts);
    TFileNameParts parts;
    TAutoDataProtocol protocol;
    DecodeFileName(file, segments.IDStr, names, texts, fuzz::Scratch(), parts, protocol);
    if (parts.FProtocol.isEmpty() && segments.InputStr.isEmpty())
        return 0;
    if (!DecodeInputSegments(segments, protocol).isEmpty())
        return 0;
    if (!CheckInputSpecs(protocol).isEmpty())
        return 0;
    fuzz::Check(qel::CheckDataProtocolTexts(protocol).isEmpty(), "an accepted protocol can be stored");
    QuietLog log;
    std::unique_ptr<TQELDataGrid> grid = ReadInputData(lines, protocol, log);
    if (!grid)
        return 0;
    if (qint64(grid->ColCount()) * grid->RowCount() > 20000)
        return 0;
    fuzz::CheckGridRoundTrip(*grid);
    return 0;
}
