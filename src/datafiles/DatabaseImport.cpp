#include "datafiles/DatabaseImport.h"

#include "numeric/NumberFormat.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr double Missing = -1e301;
constexpr double MissingXY = 1e200;
constexpr double Largest = 9999999.99999999;
constexpr double BlankOverLimit = -1e31;
constexpr int MaxSets = 100000;
constexpr int MaxReplicates = 50000;

// A typed field value; NaN and minus infinity count as NULL.
bool FieldValue(const QSqlQuery& q, int field, double& value)
{
    if (q.isNull(field))
        return false;
    bool ok = false;
    value = q.value(field).toDouble(&ok);
    return ok && !std::isnan(value) && value != -HUGE_VAL;
}

double Zeroed(double x)
{
    return std::fabs(x) <= 1e-15 ? 0.0 : x;
}

// The quantity of an SD set by its order digit ('1' N, '2' Mean, '3' SD); false when invalid.
bool SDQuantity(QChar digit, bool present, double x, double& n, double& mean, double& sd)
{
    if (!present)
        return false;
    switch (digit.unicode()) {
    case '1':
        if (x < 2 || x > 9999999)
            return false;
        n = static_cast<double>(Round(x));
        return true;
    case '2':
        x = Zeroed(x);
        if (x < -9999999 || x > Largest)
            return false;
        mean = x;
        return true;
    default:
        if (x < 1e-12 || x > Largest)
            return false;
        sd = x;
        return true;
    }
}

QString TrimmedName(const QString& text)
{
    return text.trimmed().left(10);
}

QString ConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("QELImportConnection%1").arg(counter.fetchAndAddRelaxed(1));
}

void AddSourceNames(SQLHENV env, SQLUSMALLINT first, QStringList& names)
{
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = first;
    while (true) {
        const SQLRETURN r = SQLDataSources(env, direction, name, sizeof(name), &nameLength, description,
            sizeof(description), &descriptionLength);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
}

} // namespace

bool SqlTypeIsNumeric(int sqlType)
{
    switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return true;
    default:
        return false;
    }
}

bool SqlTypeHoldsNames(int sqlType)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return true;
    default:
        return SqlTypeIsNumeric(sqlType);
    }
}

QStringList ODBCDataSourceNames()
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    AddSourceNames(env, SQL_FETCH_FIRST_SYSTEM, names);
    AddSourceNames(env, SQL_FETCH_FIRST_USER, names);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    std::stable_sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    const auto same
        = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; };
    names.erase(std::unique(names.begin(), names.end(), same), names.end());
    return names;
}

// ---- connection

ImportConnection::ImportConnection()
    : FName(ConnectionName())
{
}

ImportConnection::~ImportConnection()
{
    Close();
}

bool ImportConnection::Open(const QString& dataSource, const LoginPrompt& prompt)
{
    Close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FName);
        db.setDatabaseName(dataSource);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
        if (db.open())
            return true;
        const bool loginRefused = db.lastError().nativeErrorCode().contains(QLatin1String("28000"));
        QString user, password;
        if (loginRefused && prompt && prompt(user, password)) {
            db.setUserName(user);
            db.setPassword(password);
            const bool opened = db.open();
            db.setPassword(QString());
            if (opened)
                return true;
        }
    }
    Close();
    return false;
}

void ImportConnection::Close()
{
    if (!QSqlDatabase::contains(FName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

bool ImportConnection::IsOpen() const
{
    return QSqlDatabase::contains(FName) && QSqlDatabase::database(FName, false).isOpen();
}

QSqlDatabase ImportConnection::Database() const
{
    return QSqlDatabase::database(FName, false);
}

QStringList ImportConnection::TableNames() const
{
    return IsOpen() ? Database().tables(QSql::Tables) : QStringList();
}

QString ImportConnection::QuotedTableName(const QString& table) const
{
    if (table.isEmpty() || !TableNames().contains(table))
        return QString();
    return Database().driver()->escapeIdentifier(table, QSqlDriver::TableName);
}

bool TableShape(const ImportConnection& connection, const QString& table, int& fieldCount, int& recordCount)
{
    const QString quoted = connection.QuotedTableName(table);
    if (quoted.isEmpty())
        return false;
    QSqlQuery count(connection.Database());
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + quoted) || !count.next())
        return false;
    bool ok = false;
    const qlonglong records = count.value(0).toLongLong(&ok);
    if (!ok)
        return false;
    recordCount = static_cast<int>(std::min<qlonglong>(records, 1000000000));
    QSqlQuery columns(connection.Database());
    columns.setForwardOnly(true);
    if (!columns.exec(QStringLiteral("SELECT * FROM ") + quoted + QStringLiteral(" WHERE 1=0")))
        return false;
    fieldCount = columns.record().count();
    return true;
}

// ---- the table

DatabaseTableImport::DatabaseTableImport(const ImportConnection& connection, const DBImportRequest& request)
    : FConnection(connection)
    , FRequest(request)
{
}

void DatabaseTableImport::Inspect(DBImportWork& w, const ReadProgress& progress)
{
    w = DBImportWork();
    const QString& T = FRequest.Table;
    const QChar type = FRequest.DFType;
    w.ReadNames = FRequest.ReadNames && type != QLatin1Char('R');
    QSqlQuery q(FConnection.Database());
    q.setForwardOnly(true);
    const QString quoted = FConnection.QuotedTableName(T);
    if (quoted.isEmpty() || !TableShape(FConnection, T, w.FieldCount, w.RecordCount)
        || !q.exec(QStringLiteral("SELECT * FROM ") + quoted + QStringLiteral(" WHERE 1=0"))) {
        w.Result = DBImportWork::Outcome::CannotOpen;
        return;
    }
    const QSqlRecord record = q.record();
    int F = w.FieldCount;
    const int R = w.RecordCount;
    const bool down = FRequest.SetsDown;
    QString shape;
    if (type == QLatin1Char('S') && down && R != 3)
        shape = QStringLiteral(" three rows containing values of N, Mean and SD.");
    else if (type == QLatin1Char('S') && !down && w.ReadNames && F != 4)
        shape = QStringLiteral(" four columns containing Set Names followed by values of N, Mean")
            + QStringLiteral(" and SD.");
    else if (type == QLatin1Char('S') && !down && !w.ReadNames && F != 3)
        shape = QStringLiteral(" three columns containing values of N, Mean and SD.");
    else if (type == QLatin1Char('R') && down && R != 2)
        shape = QStringLiteral(" two rows containing paired X, Y values.");
    else if (type == QLatin1Char('R') && !down && F != 2)
        shape = QStringLiteral(" two columns containing paired X, Y values.");
    if (!shape.isEmpty()) {
        w.Result = DBImportWork::Outcome::Structure;
        w.Message = DatabaseTableText(T)
            + QStringLiteral(" does not have the required structure.  Expecting precisely") + shape;
        return;
    }
    const bool namesFirst = w.ReadNames && !down;
    if (namesFirst && (F < 1 || !SqlTypeHoldsNames(record.field(0).typeID()))) {
        w.NameWarning = true;
        w.ReadNames = false;
    }

    const int firstValue = namesFirst ? 1 : 0;
    if (down && F > MaxSets) {
        F = MaxSets;
        w.IStatus = 3;
    }
    int scanned = 0;
    for (int f = firstValue; f < F; ++f) {
        if (progress)
            progress(F / 4 + 1);
        ++scanned;
        if (!SqlTypeIsNumeric(record.field(f).typeID()))
            continue;
        if (!down && w.NumericColumns.size() == MaxReplicates) {
            w.IStatus = 1;
            break;
        }
        w.NumericColumns << f;
    }
    if (R == 0 || w.NumericColumns.isEmpty() || (down && R > MaxReplicates))
        w.IStatus = 1;

    if (down) {
        if (type != QLatin1Char('D') && w.NumericColumns.size() != scanned) {
            w.Result = DBImportWork::Outcome::NonNumeric;
            w.Message = DBNonNumericText(T);
            return;
        }
        w.NSet = static_cast<int>(w.NumericColumns.size());
        w.NRep = R;
    } else {
        w.NSet = R;
        if (w.NSet > MaxSets) {
            w.NSet = MaxSets;
            if (w.IStatus != 1)
                w.IStatus = 3;
        }
        w.NRep = static_cast<int>(w.NumericColumns.size());
        if ((type == QLatin1Char('S') && w.NRep != 3) || (type == QLatin1Char('R') && w.NRep != 2))
            w.IStatus = 1;
    }
    if (w.IStatus == 1)
        w.Result = DBImportWork::Outcome::NoData;
}

void DatabaseTableImport::Read(DBImportWork& w, const ReadProgress& progress)
{
    w.NValid = 0;
    w.NOver = 0;
    w.AcceptedBlanks = 0;
    w.Values.clear();
    w.Counts.clear();
    w.Means.clear();
    w.SDs.clear();
    w.Names.clear();
    w.GotNames = true;
    if (FRequest.SetsDown)
        ReadDown(w, progress);
    else
        ReadAcross(w, progress);
    if (!w.ReadNames)
        w.Names.clear();
}

namespace {

// The sets of a table import as they are read: replicate values with their markers, SD sets with
// their validity and compaction, pairs with their missing markers.
struct SetStore {
    DBImportWork& w;
    QChar type;
    QString order;
    int numBlanks;

    double Replicate(bool present, double x, int set)
    {
        if (!present)
            return Missing;
        x = Zeroed(x);
        if (x > Largest) {
            if (set <= numBlanks)
                return BlankOverLimit;
            ++w.NOver;
            return Largest;
        }
        return x;
    }
    double Coordinate(bool present, double x)
    {
        if (!present)
            return MissingXY;
        x = Zeroed(x);
        if (x > Largest) {
            ++w.NOver;
            return Largest;
        }
        return x;
    }
    // Keeps an SD set that passed, drops one that did not; Name moves with it.
    void SDSet(const bool present[3], const double x[3], int set, const QString& name)
    {
        double n = 0, mean = 0, sd = 0;
        bool valid = true;
        for (int j = 0; j < 3 && valid; ++j)
            valid = SDQuantity(order.at(j), present[j], x[j], n, mean, sd);
        if (!valid) {
            if (set > numBlanks)
                ++w.NOver;
            return;
        }
        ++w.NValid;
        if (set <= numBlanks)
            ++w.AcceptedBlanks;
        w.Counts.push_back(static_cast<int>(n));
        w.Means.push_back(mean);
        w.SDs.push_back(sd);
        if (w.ReadNames)
            w.Names << name;
    }
    void Pair(bool px, double x, bool py, double y)
    {
        w.Means.push_back(Coordinate(px, x));
        w.SDs.push_back(Coordinate(py, y));
        ++w.NValid;
    }
};

int ValueIncrement(const DBImportWork& w)
{
    const long long cells = static_cast<long long>(w.NSet) * w.NRep;
    return static_cast<int>(w.ReadNames ? cells / 6 + 1 : cells / 10 + 1);
}

} // namespace

void DatabaseTableImport::ReadDown(DBImportWork& w, const ReadProgress& progress)
{
    const QChar type = FRequest.DFType;
    SetStore store { w, type, FRequest.SDOrder, FRequest.NumBlanks };
    const int sets = std::min<int>(w.NSet, static_cast<int>(w.NumericColumns.size()));
    const QSqlRecord names = [&] {
        QSqlQuery q(FConnection.Database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ") + FConnection.QuotedTableName(FRequest.Table)
            + QStringLiteral(" WHERE 1=0"));
        return q.record();
    }();
    QStringList setNames;
    for (int c = 0; c < sets; ++c) {
        setNames << TrimmedName(names.fieldName(w.NumericColumns[c]));
        if (w.ReadNames && progress)
            progress(w.NSet / 4 + 1);
    }
    const int records = type == QLatin1Char('D') ? w.NRep : type == QLatin1Char('S') ? 3 : 2;
    std::vector<double> values(static_cast<size_t>(sets) * records, 0.0);
    std::vector<char> present(values.size(), 0);
    QSqlQuery q(FConnection.Database());
    q.setForwardOnly(true);
    int read = 0;
    if (q.exec(QStringLiteral("SELECT * FROM ") + FConnection.QuotedTableName(FRequest.Table))) {
        const int incr = ValueIncrement(w);
        while (read < records && q.next()) {
            for (int c = 0; c < sets; ++c) {
                double x = 0;
                const size_t at = static_cast<size_t>(c) * records + read;
                present[at] = FieldValue(q, w.NumericColumns[c], x);
                values[at] = x;
                if (progress)
                    progress(incr);
            }
            ++read;
        }
    }
    if (read < records) {
        // The source failed (or shrank) before every record was read: no set is complete.
        w.IStatus = 2;
        return;
    }
    if (type == QLatin1Char('D')) {
        w.Values.resize(static_cast<size_t>(sets) * records);
        for (int c = 0; c < sets; ++c) {
            for (int r = 0; r < records; ++r) {
                const size_t at = static_cast<size_t>(c) * records + r;
                w.Values[at] = store.Replicate(present[at], values[at], c + 1);
            }
            w.Counts.push_back(records);
            ++w.NValid;
        }
        w.Names = setNames;
        return;
    }
    for (int c = 0; c < sets; ++c) {
        const size_t at = static_cast<size_t>(c) * records;
        if (type == QLatin1Char('S')) {
            const bool p[3] = { bool(present[at]), bool(present[at + 1]), bool(present[at + 2]) };
            const double x[3] = { values[at], values[at + 1], values[at + 2] };
            store.SDSet(p, x, c + 1, setNames.value(c));
        } else {
            store.Pair(present[at], values[at], present[at + 1], values[at + 1]);
        }
    }
    if (type == QLatin1Char('R'))
        w.Names.clear();
}

void DatabaseTableImport::ReadAcross(DBImportWork& w, const ReadProgress& progress)
{
    const QChar type = FRequest.DFType;
    SetStore store { w, type, FRequest.SDOrder, FRequest.NumBlanks };
    QSqlQuery q(FConnection.Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + FConnection.QuotedTableName(FRequest.Table))) {
        w.IStatus = 2;
        return;
    }
    const int incr = ValueIncrement(w);
    const int nRep = w.NRep;
    int s = 0;
    while (s < w.NSet) {
        if (!q.next()) {
            w.IStatus = 2;
            break;
        }
        ++s;
        QString name;
        if (w.ReadNames) {
            name = q.isNull(0) ? QString() : TrimmedName(q.value(0).toString());
            if (progress)
                progress(w.NSet / 4 + 1);
        }
        double x[3] = { 0, 0, 0 };
        bool p[3] = { false, false, false };
        if (type == QLatin1Char('D')) {
            for (int r = 0; r < nRep; ++r) {
                double v = 0;
                const bool here = FieldValue(q, w.NumericColumns[r], v);
                w.Values.push_back(store.Replicate(here, v, s));
                if (progress)
                    progress(incr);
            }
            w.Counts.push_back(nRep);
            ++w.NValid;
            if (w.ReadNames)
                w.Names << name;
            continue;
        }
        const int fields = type == QLatin1Char('S') ? 3 : 2;
        for (int j = 0; j < fields; ++j) {
            p[j] = FieldValue(q, w.NumericColumns[j], x[j]);
            if (progress)
                progress(incr);
        }
        if (type == QLatin1Char('S'))
            store.SDSet(p, x, s, name);
        else
            store.Pair(p[0], x[0], p[1], x[1]);
    }
}

// ---- messages

QString DatabaseTableText(const QString& table)
{
    return QStringLiteral("Database table \"") + table + QLatin1Char('"');
}

QString DBCannotOpenText(const QString& table)
{
    return QStringLiteral("Unable to connect to database table \"") + table + QStringLiteral("\".");
}

QString DBNameColumnWarningText(const QString& table)
{
    return QStringLiteral("The first column (field) in database table \"") + table + QStringLiteral("\"")
        + QStringLiteral(" does not have a data type")
        + QStringLiteral(" that can be converted to Set Names.  Set Names will")
        + QStringLiteral(" not be imported.");
}

QString DBNonNumericText(const QString& table)
{
    return DatabaseTableText(table)
        + QStringLiteral(" contains one or more non-numeric columns (fields).  This")
        + QStringLiteral(" is not allowed when importing Sets of N, Mean and SD")
        + QStringLiteral(" or paired X, Y values.  Reorganise the data and try again.");
}

QString DBSourceText(const QString& table)
{
    return QStringLiteral("database table \"") + table + QLatin1Char('"');
}

QString DBViewerCaption(const QString& table, int fieldCount, int recordCount)
{
    QString caption = QStringLiteral(" Viewing database table \"") + table + QLatin1Char('"');
    if (fieldCount > 0 && recordCount > 0)
        caption += QStringLiteral(" (") + QString::number(fieldCount) + QLatin1Char(' ')
            + (fieldCount == 1 ? QStringLiteral("field") : QStringLiteral("fields")) + QStringLiteral(" x ")
            + QString::number(recordCount) + QLatin1Char(' ')
            + (recordCount == 1 ? QStringLiteral("record") : QStringLiteral("records")) + QLatin1Char(')');
    return caption;
}

} // namespace qel
