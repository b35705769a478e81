// libFuzzer target: the data-file reader must turn any input into a document or a read error, a
// document it read keeps in its first save every value the file stores (or names it) and every
// other stored property, and it saves, opens and saves again the same.
#include "FuzzSupport.h"

#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"

#include <cstddef>
#include <cstdint>

namespace {

// Answers the read queries from the last input byte, so that stopped reads are covered too.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int stopAt = size > 0 ? (data[size - 1] % 8) : 0;
    FuzzHost host(stopAt);
    TQELDataGrid grid;
    fuzz::PrepareGrid(grid);
    grid.Host = &host;
    grid.SetMinActiveCols(1);
    grid.SetMinActiveRows(1);
    grid.SetMaxActiveCells(600000);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList dropped;
    try {
        if (qel::ReadDataGridStream(grid, bytes, &dropped) != 0)
            return 0;
    } catch (const qel::StreamReadError&) {
        return 0;
    }
    grid.Host = nullptr;
    // Huge empty grids read quickly but take long to write; they add nothing here.
    if (qint64(grid.ColCount()) * grid.RowCount() > 20000)
        return 0;
    // The first save keeps every value the file stores or names it, and everything else.
    const QString fault = qeltest::ReadDocumentRoundTripFault(bytes, grid, dropped);
    if (!fault.isEmpty())
        fuzz::Fail(qPrintable(fault));
    return 0;
}
