// libFuzzer target: the blank-specimen import from a text file or the clipboard. Any text gives
// the read work area, an abort or a message; a read work area holds what its counts say.
#include "BlankWorkChecks.h"

#include "datafiles/ImportParsing.h"
#include "platform/FormatSettings.h"

#include <cstddef>
#include <cstdint>

// The first byte chooses the options; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qel::lob;
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    qel::ScopedDecimalSeparator separator((mode & 0x80) ? u',' : u'.');
    BlankTextOptions o;
    o.DFType = (mode & 1) ? QStringLiteral("S") : QStringLiteral("D");
    o.SetsDown = mode & 2;
    o.ReadNames = mode & 4;
    o.ExcelFormat = (mode & 0x18) == 0x18;
    o.SDOrder = (mode & 0x40) ? QStringLiteral("312") : QStringLiteral("123");
    o.Clipboard = (mode & 0x20) && !(mode & 0x10);
    o.Separator = (o.Clipboard || (mode & 0x10)) ? QStringLiteral("\t") : QStringLiteral(",");
    o.Delimiter = (!o.Clipboard && (mode & 0x08)) ? QStringLiteral("\"") : QString();
    o.FileName = QStringLiteral("blanks.txt");
    QStringList lines;
    if (!fuzz::ImportLines(data + 1, size - 1, lines))
        return 0;
    const BlankLimits limits { -0.025, -0.025, 0.5 };
    BlankWork w;
    const ParseOutcome outcome = ParseBlankText(lines, o, limits, w);
    fuzz::Check(lines.isEmpty(), "the lines are cleared on every way out");
    if (outcome.End == ParseEnd::Message)
        fuzz::Check(!outcome.Text.isEmpty(), "a message says something");
    if (outcome.End == ParseEnd::Read)
        fuzz::CheckBlankWork(w, limits);
    return 0;
}
