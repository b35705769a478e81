// libFuzzer target: the text importer must turn any bytes into stored data or one of its messages.
#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/TextImport.h"
#include "platform/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzHost : public qel::ImportHost {
public:
    void ShowImportBox(qel::ImportBoxKind kind, const QString& text, bool) override
    {
        // Every failure and every warning says something.
        if (kind != qel::ImportBoxKind::None && text.isEmpty())
            std::abort();
    }
    void InstallNewGrid(std::unique_ptr<TQELDataGrid>) override { }
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid>) override { }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid>) override { }
    int SnapshotGrid(const TQELDataGrid&) override { return 1; }
};

bool Accept(qel::ImportHost&, const qel::ImportSession& s, int NObs)
{
    // What the store routines read must lie inside the work area.
    if (s.NSet < 0 || s.NSet > qel::ImportMaxSets || NObs < 0 || NObs > qel::ImportMaxSDCells)
        std::abort();
    return true;
}

} // namespace

// The first byte chooses the layout and the options; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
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
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString text;
    if (!qel::DecodeImportText(bytes, text))
        return 0;
    QStringList lines;
    if (qel::LoadTextFromString(text, lines) != qel::TextLoad::Loaded)
        return 0;
    FuzzHost host;
    qel::ImportTextLinesWith(host, qel::TextImportSource::File, o, lines, &Accept);
    if (!lines.isEmpty())
        std::abort();
    return 0;
}
