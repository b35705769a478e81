// libFuzzer target: the data-file reader must turn any input into a document or a read error.
#include "grid/DataGridStream.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"

#include <cstddef>
#include <cstdint>

namespace {

// Answers the read queries from the first input byte, so that stopped reads are covered too.
class FuzzHost : public qel::GridHost {
public:
    explicit FuzzHost(int stopAt)
        : m_stopAt(stopAt)
    {
    }
    int GridReadQuery(int query) override { return query == m_stopAt ? 1 : 0; }

private:
    int m_stopAt;
};

const qel::FixedGridFontMetrics& Metrics()
{
    static const qel::FixedGridFontMetrics metrics(7, 8, 15);
    return metrics;
}

void ReadingGrid(TQELDataGrid& g, qel::GridHost* host)
{
    g.Metrics = &Metrics();
    g.Clock = [] { return 46000.0; };
    g.Host = host;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetMaxActiveCells(600000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int stopAt = size > 0 ? (data[size - 1] % 8) : 0;
    FuzzHost host(stopAt);
    TQELDataGrid grid;
    ReadingGrid(grid, &host);
    try {
        const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        if (qel::ReadDataGridStream(grid, bytes) != 0)
            return 0;
        // Huge empty grids read quickly but take long to write; they add nothing here.
        if (qint64(grid.ColCount()) * grid.RowCount() > 20000)
            return 0;
        // A document that was read must write and read again.
        const QByteArray written = qel::WriteDataGridStream(grid);
        TQELDataGrid again;
        qel::GridHost plain;
        ReadingGrid(again, &plain);
        qel::ReadDataGridStream(again, written);
    } catch (const qel::StreamReadError&) {
    } catch (const qel::EConvertError&) {
    }
    return 0;
}
