// libFuzzer target: the import of a database table. The bytes build a table (column names, SQL
// types and typed cells: numbers, texts, dates, Nulls, NaN and infinities, long texts) that a
// small SQL driver registered under the ODBC driver's name serves through the record interface
// of the real driver, so that the import runs unchanged from the connection to the store step.
// An accepted import holds only values the grid's entry rules accept, and every value of the
// table it did not keep as read is named in a message; a refused one leaves the open document
// as it was and says why.

// The document measures its columns with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "ByteReader.h"

#include "datafiles/DataFiles.h"
#include "datafiles/DatabaseImport.h"
#include "datafiles/FileState.h"
#include "datafiles/ImportParsing.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QTimeZone>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// ---- the table a run serves

struct Column {
    QString Name;
    int SqlType = SQL_DOUBLE;
    QMetaType Type;
};

struct Table {
    QString Name = QStringLiteral("Lab \"runs\"");
    std::vector<Column> Columns;
    std::vector<std::vector<QVariant>> Rows;
    int RowsServed = 0; // the records the data query gives (fewer: the source fails while reading)
    bool OpenFails = false;
    bool LoginAsked = false; // the first open is refused for its login
};

Table Served;

QString Quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

class TableResult : public QSqlResult {
public:
    explicit TableResult(const QSqlDriver* driver)
        : QSqlResult(driver)
    {
    }

protected:
    QVariant data(int field) override
    {
        const auto& row = Row();
        return field >= 0 && field < static_cast<int>(row.size()) ? row[static_cast<size_t>(field)]
                                                                  : QVariant();
    }
    bool isNull(int field) override
    {
        const auto& row = Row();
        return field < 0 || field >= static_cast<int>(row.size()) || row[static_cast<size_t>(field)].isNull();
    }
    bool reset(const QString& query) override
    {
        const QString from = QStringLiteral("SELECT * FROM ") + Quoted(Served.Name);
        if (query == QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(Served.Name)) {
            m_count = true;
            m_rows = 1;
        } else if (query == from + QStringLiteral(" WHERE 1=0")) {
            m_rows = 0;
        } else if (query == from) {
            m_rows = Served.RowsServed;
        } else {
            setLastError(QSqlError(QStringLiteral("no such statement"), {}, QSqlError::StatementError));
            return false;
        }
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        return true;
    }
    bool fetch(int index) override
    {
        if (index < 0 || index >= m_rows)
            return false;
        setAt(index);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }
    QSqlRecord record() const override
    {
        QSqlRecord r;
        if (m_count) {
            QSqlField f(QStringLiteral("COUNT(*)"), QMetaType(QMetaType::LongLong));
            f.setSqlType(SQL_INTEGER);
            r.append(f);
            return r;
        }
        for (const Column& c : Served.Columns) {
            QSqlField f(c.Name, c.Type, Served.Name);
            f.setSqlType(c.SqlType);
            r.append(f);
        }
        return r;
    }

private:
    const std::vector<QVariant>& Row()
    {
        if (m_count) {
            m_countRow = { QVariant(qlonglong(Served.Rows.size())) };
            return m_countRow;
        }
        static const std::vector<QVariant> none;
        const int at = this->at();
        return at >= 0 && at < static_cast<int>(Served.Rows.size()) ? Served.Rows[static_cast<size_t>(at)]
                                                                    : none;
    }

    bool m_count = false;
    int m_rows = 0;
    std::vector<QVariant> m_countRow;
};

class TableDriver : public QSqlDriver {
public:
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(
        const QString&, const QString& user, const QString&, const QString&, int, const QString&) override
    {
        const bool refused = Served.OpenFails || (Served.LoginAsked && user.isEmpty());
        if (refused) {
            setLastError(QSqlError(QStringLiteral("refused"), QStringLiteral("login failed"),
                QSqlError::ConnectionError, QStringLiteral("28000")));
            setOpenError(true);
            return false;
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult* createResult() const override { return new TableResult(this); }
    QStringList tables(QSql::TableType type) const override
    {
        return type == QSql::Tables ? QStringList { Served.Name } : QStringList();
    }
    QString escapeIdentifier(const QString& identifier, IdentifierType) const override
    {
        return Quoted(identifier);
    }
};

// ---- the bytes

// A text of up to limit bytes, its length first.
QString Text(fuzz::ByteReader& in, int limit)
{
    return in.Utf8(std::min(in.Byte(), limit));
}

// The SQL types of ODBC columns, numeric and not, and what the driver gives for each.
struct TypeRow {
    int SqlType;
    QMetaType::Type Type;
};
const TypeRow Types[] = {
    { SQL_DOUBLE, QMetaType::Double },
    { SQL_FLOAT, QMetaType::Double },
    { SQL_REAL, QMetaType::Double },
    { SQL_INTEGER, QMetaType::Int },
    { SQL_SMALLINT, QMetaType::Int },
    { SQL_TINYINT, QMetaType::Int },
    { SQL_BIGINT, QMetaType::LongLong },
    { SQL_DECIMAL, QMetaType::Double },
    { SQL_NUMERIC, QMetaType::QString },
    { SQL_VARCHAR, QMetaType::QString },
    { SQL_WVARCHAR, QMetaType::QString },
    { SQL_LONGVARCHAR, QMetaType::QString },
    { SQL_CHAR, QMetaType::QString },
    { SQL_TYPE_DATE, QMetaType::QDate },
    { SQL_TYPE_TIME, QMetaType::QTime },
    { SQL_TYPE_TIMESTAMP, QMetaType::QDateTime },
    { SQL_BIT, QMetaType::Bool },
    { SQL_BINARY, QMetaType::QByteArray },
    { SQL_GUID, QMetaType::QString },
    { 0, QMetaType::UnknownType },
};

Column MakeColumn(fuzz::ByteReader& in)
{
    const int kind = in.Byte();
    Column c;
    if (kind & 0x80) {
        c.SqlType = static_cast<std::int16_t>(in.Word(2));
        c.Type = QMetaType(QMetaType::QString);
    } else {
        const TypeRow& t = Types[kind % std::size(Types)];
        c.SqlType = t.SqlType;
        c.Type = QMetaType(t.Type);
    }
    c.Name = Text(in, 40);
    return c;
}

double Special(int k)
{
    const double values[] = { std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, -0.0, 1e-16,
        1e-15, 2e-15, qel::ImportLargest, 1e7, 9999999.999999991, -1e300, -1e305, -1e31, 1e199, 1e200,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), -0.025, 0.5, 2.5 };
    return values[static_cast<size_t>(k) % std::size(values)];
}

QVariant LongText(fuzz::ByteReader& in)
{
    const int n = int(in.Word(2)) % 20000;
    const QChar c = QChar(u'0' + in.Byte() % 10);
    return QString(n, c);
}

QVariant Cell(fuzz::ByteReader& in, const Column& column)
{
    const int kind = in.Byte();
    switch (kind % 18) {
    case 0:
        return QVariant(column.Type); // a typed Null, as the driver gives it
    case 1:
        return QVariant(int(in.Word(4)));
    case 2:
        return QVariant(qlonglong(in.Word(8)));
    case 3:
        return in.Real();
    case 4:
    case 5:
    case 6:
        return double(static_cast<std::int16_t>(in.Word(2))) / double(1 << (kind % 8));
    case 7:
        return Special(in.Byte());
    case 8:
        return Text(in, 60);
    case 9:
        return LongText(in);
    case 10:
        return QDate::fromJulianDay(qint64(in.Word(3)));
    case 11:
        return QDateTime(QDate::fromJulianDay(2400000 + qint64(in.Word(2))), QTime(int(in.Byte()) % 24, 30),
            QTimeZone::utc());
    case 12:
        return QTime::fromMSecsSinceStartOfDay(int(in.Word(4) % 86400000));
    case 13:
        return bool(in.Byte() & 1);
    case 14:
        return QByteArray::number(double(static_cast<std::int16_t>(in.Word(2))) / 8.0);
    case 15: {
        const std::uint32_t bits = std::uint32_t(in.Word(4));
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case 16:
        return QVariant(); // an untyped Null
    default:
        return QString::number(static_cast<std::int16_t>(in.Word(2))) + QStringLiteral("e")
            + QString::number(in.Byte() % 40 - 20);
    }
}

// Byte 0: kind, layout, names, SD order; byte 1: store, open document and source failures;
// then the field count and the record count (one byte, or two with the first's high bit); then the fields
// (type, name) and the cells. Records past the end of the bytes repeat the cells from the first one on.
void BuildTable(fuzz::ByteReader& in, qel::ImportOptions& o, int& openKind)
{
    static const char* const orders[] = { "123", "132", "213", "231", "312", "321" };
    const int mode = in.Byte();
    static const char* const kinds[] = { "D", "S", "R" };
    const int kind = (mode & 3) % 3;
    o.DFType = QString::fromLatin1(kinds[kind]);
    o.SetsDown = mode & 4;
    o.ReadNames = mode & 8;
    o.SDOrder = QString::fromLatin1((mode & 0x80) ? "000" : orders[(mode >> 4) % 6]);
    const int store = in.Byte();
    static const char* const stores[] = { "New", "Add", "Replace" };
    o.DataStore = QString::fromLatin1(stores[(store & 3) % 3]);
    openKind = (store >> 2) & 3; // 0 none, 1 data, 2 SD, 3 pairs
    // The import dialog offers appending and overwriting only for data of the open document's
    // kind; a choice it does not offer counts as a new document.
    if (openKind != kind + 1)
        o.DataStore = QStringLiteral("New");
    Served = Table();
    Served.OpenFails = (store & 0x70) == 0x70;
    Served.LoginAsked = (store & 0x70) == 0x60;
    const bool shrink = store & 0x80;
    const int fieldByte = in.Byte();
    const int fields = (fieldByte & 0x80) ? ((fieldByte & 0x7F) << 8 | in.Byte()) % 400 : fieldByte % 12;
    const int recordByte = in.Byte();
    const int records = (recordByte & 0x80) ? ((recordByte & 0x7F) << 8 | in.Byte()) % 2500 : recordByte % 24;
    for (int f = 0; f < fields; ++f)
        Served.Columns.push_back(MakeColumn(in));
    const std::size_t firstCell = in.Position();
    const std::size_t cellLimit = 6000;
    for (int r = 0; r < records && Served.Rows.size() * std::max(fields, 1) < cellLimit; ++r) {
        if (in.AtEnd())
            in.Seek(firstCell);
        std::vector<QVariant> row;
        for (const Column& c : Served.Columns)
            row.push_back(Cell(in, c));
        Served.Rows.push_back(std::move(row));
    }
    Served.RowsServed = static_cast<int>(Served.Rows.size());
    if (shrink && Served.RowsServed > 0)
        Served.RowsServed = int(in.Byte()) % Served.RowsServed;
    o.OpenFileName = Served.Name;
    o.ODBCLink = QStringLiteral("Lab");
    o.Source = QStringLiteral("Database");
}

// ---- the documents

std::unique_ptr<TQELDataGrid> OpenDocument(int kind)
{
    if (kind == 0)
        return nullptr;
    auto g = std::make_unique<TQELDataGrid>();
    fuzz::PrepareGrid(*g);
    static const char* const actions[] = { "", "NewData", "NewSD", "NewReg" };
    qel::SetupNewDocument(*g, QString::fromLatin1(actions[kind]));
    g->SetNewGrid(0);
    if (kind == 1) {
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 2; ++r)
                g->SetCells(c, r, QString::number(10 + c + r));
    } else if (kind == 2) {
        for (int c = 1; c <= 3; ++c) {
            g->SetCells(c, 1, QStringLiteral("5"));
            g->SetCells(c, 2, QString::number(10 + c));
            g->SetCells(c, 3, QStringLiteral("1.5"));
        }
    } else {
        for (int r = 1; r <= 3; ++r) {
            g->SetCells(1, r, QString::number(r));
            g->SetCells(2, r, QString::number(r + 0.5));
        }
    }
    return g;
}

QStringList CellTexts(const TQELDataGrid& g)
{
    QStringList texts { QString::number(g.ColCount()), QString::number(g.RowCount()) };
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            texts << g.Cells(c, r);
    return texts;
}

class Host : public fuzz::KeepingImportHost {
public:
    void ShowImportBox(qel::ImportBoxKind kind, const QString& text, bool beep) override
    {
        fuzz::KeepingImportHost::ShowImportBox(kind, text, beep);
        boxes.push_back({ kind, text });
    }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) override
    {
        if (grid)
            incoming = true;
        fuzz::KeepingImportHost::SetIncomingGrid(std::move(grid));
    }
    bool Says(qel::ImportBoxKind kind) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.first == kind; });
    }
    bool SaysAny(std::initializer_list<const char*> words) const
    {
        for (const auto& b : boxes)
            for (const char* w : words)
                if (b.second.contains(QLatin1String(w)))
                    return true;
        return false;
    }

    std::vector<std::pair<qel::ImportBoxKind, QString>> boxes;
    bool incoming = false;
};

// ---- the properties

bool ZeroOrBelow(const QString& text)
{
    double v = 0;
    return qel::TryStrToFloat(text, v) && v <= 0;
}

// The rules that hold a manual entry of N, Mean or SD to the other two of its set; an import
// checks its sets by its own acceptance rules instead.
bool SetConsistency(const TQELDataGrid& g, int code)
{
    return g.GridType == gtSD && (code == 5 || code == 8 || code == 9 || code == 12 || code == 13);
}

// Every value cell of the stored grid is an entry the grid takes as it stands; zero and negative
// values come only from an import that allows them.
void CheckEntries(TQELDataGrid& g, bool lowAllowed)
{
    const TGridCoord current = g.Current;
    for (int c = 1; c < g.ColCount(); ++c)
        for (int r = 1; r < g.RowCount(); ++r) {
            const QString text = g.Cells(c, r);
            if (text.isEmpty())
                continue;
            g.Current = { c, r };
            QString entry = text;
            int code = 0;
            const bool valid = g.IsValidEntry(code, entry);
            if (lowAllowed && ZeroOrBelow(text))
                continue;
            if ((valid && entry == text) || SetConsistency(g, code))
                continue;
            std::fprintf(stderr, "grid type %d, cell %d,%d \"%s\": entry code %d gives \"%s\"\n",
                int(g.GridType), c, r, qPrintable(text), code, qPrintable(entry));
            fuzz::Fail("an accepted import holds only values the grid's entry rules accept");
        }
    g.Current = current;
}

// A table value as the import reads it: present and finite or +infinity; NaN and minus infinity
// are Nulls.
bool TableValue(const QVariant& v, double& x)
{
    if (v.isNull())
        return false;
    bool ok = false;
    x = v.toDouble(&ok);
    if (!ok || std::isnan(x) || x == -HUGE_VAL)
        return false;
    if (std::fabs(x) <= qel::ImportTiny)
        x = 0;
    return true;
}

// The numeric value fields of the table in order, from the first value field.
std::vector<int> NumericFields(bool namesFirst)
{
    std::vector<int> fields;
    for (int f = namesFirst ? 1 : 0; f < static_cast<int>(Served.Columns.size()); ++f)
        if (qel::SqlTypeIsNumeric(Served.Columns[static_cast<size_t>(f)].SqlType))
            fields.push_back(f);
    return fields;
}

// The values of the table the import reads, for a new document of the kind.
std::vector<double> SourceValues(const qel::ImportOptions& o)
{
    const bool namesFirst = o.ReadNames && !o.SetsDown && o.DFType != QLatin1String("R");
    const std::vector<int> fields = NumericFields(namesFirst);
    const bool sd = o.DFType == QLatin1String("S");
    std::vector<double> values;
    const auto add = [&](const QVariant& v, int quantity) {
        double x = 0;
        if (!TableValue(v, x))
            return;
        values.push_back(sd && quantity == 1 ? std::nearbyint(x) : x);
    };
    for (size_t r = 0; r < Served.Rows.size(); ++r)
        for (size_t j = 0; j < fields.size(); ++j) {
            const int record = o.SetsDown ? static_cast<int>(r) : static_cast<int>(j);
            const int quantity
                = sd && record < 3 && o.SDOrder.size() == 3 ? o.SDOrder.at(record).digitValue() : 0;
            add(Served.Rows[r][static_cast<size_t>(fields[j])], o.SetsDown ? quantity : 0);
        }
    if (sd && !o.SetsDown) {
        // Across rows the quantity goes with the field: redo with the field's digit.
        values.clear();
        for (const auto& row : Served.Rows)
            for (size_t j = 0; j < fields.size() && j < 3; ++j)
                add(row[static_cast<size_t>(fields[j])],
                    o.SDOrder.size() == 3 ? o.SDOrder.at(j).digitValue() : 0);
    }
    return values;
}

std::vector<double> GridValues(const TQELDataGrid& g)
{
    std::vector<double> values;
    for (int c = 1; c < g.ColCount(); ++c)
        for (int r = 1; r < g.RowCount(); ++r) {
            double v = 0;
            if (qel::TryStrToFloat(g.Cells(c, r), v))
                values.push_back(v);
        }
    return values;
}

// Equal to the digits a cell of 16 characters shows (a negative fraction keeps 13 decimals).
bool Close(double a, double b)
{
    return std::fabs(a - b) <= 1e-13 + 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// Whether every value read is in the grid as read and the grid holds nothing else.
bool EveryValueKept(std::vector<double> read, std::vector<double> held)
{
    std::sort(read.begin(), read.end());
    std::sort(held.begin(), held.end());
    size_t i = 0, j = 0;
    while (i < read.size() && j < held.size()) {
        if (Close(read[i], held[j])) {
            ++i;
            ++j;
        } else if (read[i] < held[j]) {
            return false;
        } else {
            return false;
        }
    }
    return i == read.size() && j == held.size();
}

void PrintValues(std::vector<double> read, std::vector<double> held, const Host& host)
{
    std::sort(read.begin(), read.end());
    std::sort(held.begin(), held.end());
    for (const auto* list : { &read, &held }) {
        std::fprintf(stderr, list == &read ? "read:" : "held:");
        for (double v : *list)
            std::fprintf(stderr, " %.17g", v);
        std::fprintf(stderr, "\n");
    }
    for (const auto& b : host.boxes)
        std::fprintf(stderr, "box %d: %s\n", int(b.first), qPrintable(b.second));
}

void CheckAccepted(Host& host, const qel::ImportOptions& o, bool appended)
{
    fuzz::Check(host.stored.size() == 1, "an accepted import hands over one grid");
    TQELDataGrid& g = *host.stored.back();
    CheckEntries(g, host.incoming || LowMeanAllowed || g.BUnused2);
    if (appended)
        return;
    const std::vector<double> read = SourceValues(o), held = GridValues(g);
    if (!EveryValueKept(read, held) && !host.SaysAny({ "editing was required", "before completion" }))
        PrintValues(read, held, host);
    if (!EveryValueKept(read, held))
        fuzz::Check(host.SaysAny({ "editing was required", "before completion" }),
            "a message names every value not taken");
}

void CheckRefused(const Host& host, const TQELDataGrid* open, const QStringList& before)
{
    fuzz::Check(host.stored.empty() && !host.incoming, "a refused import hands over no grid");
    fuzz::Check(host.open.get() == open && (!open || CellTexts(*open) == before),
        "a refused import leaves the open document unchanged");
    fuzz::Check(host.Says(qel::ImportBoxKind::Error), "a refused import says why");
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Qt owns the creator; the pointer keeps it reachable to the end of the process.
    static QSqlDriverCreatorBase* const creator = [] {
        qInstallMessageHandler(Quiet);
        auto* c = new QSqlDriverCreator<TableDriver>;
        QSqlDatabase::registerSqlDriver(QStringLiteral("QODBC"), c);
        return c;
    }();
    (void)creator;
    if (size < 4)
        return 0;
    InitLoBLoD(BlankSpecimens);
    InitLoBLoD(BlankSpecimensWork);
    qel::ScopedDecimalSeparator point(u'.');
    fuzz::ByteReader in(data, size);
    qel::ImportOptions o;
    int openKind = 0;
    BuildTable(in, o, openKind);
    Host host;
    host.open = OpenDocument(openKind);
    const QStringList before = host.open ? CellTexts(*host.open) : QStringList();
    const TQELDataGrid* open = host.open.get();
    const auto prompt = [](QString& user, QString& password) {
        user = QStringLiteral("analyst");
        password = QStringLiteral("pass");
        return true;
    };
    const bool stored = qel::ImportDB(host, o, prompt);
    if (!stored) {
        CheckRefused(host, open, before);
        return 0;
    }
    CheckAccepted(host, o, open && o.DataStore != QLatin1String("New") && !host.incoming);
    return 0;
}
