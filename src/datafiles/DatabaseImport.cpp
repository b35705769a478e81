/*
 * Imports one table of an ODBC data source as replicate data (D), sets of N, Mean and SD (S) or X,
 * Y pairs (R). ImportDB drives the work: it opens an ImportConnection, has Inspect judge the
 * table's shape and pick its numeric columns, and has Read fill a DBImportWork, which is copied
 * into an ImportSession for the checks and the storing. Inspect must run before Read, which relies
 * on the columns, sizes and ReadNames it leaves in the work record. The work record's vectors
 * count from 0, the session's from 1. Sets run down the table's columns or across its records, as
 * the request says.
 */
#include "datafiles/DatabaseImport.h"

#include "datafiles/FileState.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportChecks.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/ImportReports.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"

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

constexpr int MaxSets = ImportMaxSets;
constexpr int MaxReplicates = ImportMaxReplicates;

// A typed field value; NaN and minus infinity count as NULL. A value below the lowest one the
// work area holds stays present at that lowest value, so that the checks discard it and say so
// instead of taking it for a missing one.
bool RecordValue(const QSqlQuery& q, int field, double& value)
{
    // A NULL can convert to 0, so it has to be sorted out before the conversion.
    if (q.isNull(field))
        return false;
    bool ok = false;
    value = q.value(field).toDouble(&ok);
    // Text that is no number counts as absent too. Plus infinity passes, so it is left to the
    // range checks as a value that is present.
    if (!ok || std::isnan(value) || value == -HUGE_VAL)
        return false;
    value = std::max(value, ImportPresentFloor);
    return true;
}

QString TrimmedName(const QString& text)
{
    // Trimmed before the cut, so leading blanks do not use up the ten characters.
    return text.trimmed().left(10);
}

QString ConnectionName()
{
    // Qt keeps connections in one registry by name, and adding a name already in use replaces the
    // earlier connection. The counter gives each object its own name; relaxed order is enough
    // because only uniqueness matters.
    static QAtomicInt counter;
    return QStringLiteral("QELImportConnection%1").arg(counter.fetchAndAddRelaxed(1));
}

// The first call uses the given direction, which limits the list to system or user sources, and
// later calls ask for the next one. The loop ends on the first result that is no success, be it
// the end of the list or an error, and keeps the names found so far.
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

// Takes the ODBC type codes that the driver reports through typeID(). SQL_BIT is not listed, so a
// yes/no column does not count as numeric.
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

// Dates and times are listed by both their ODBC 2 and ODBC 3 codes, since a driver may report
// either. Numbers serve as names too; binary columns do not.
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
    // ODBC requires the version to be declared on the environment before other calls use it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    AddSourceNames(env, SQL_FETCH_FIRST_SYSTEM, names);
    AddSourceNames(env, SQL_FETCH_FIRST_USER, names);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    // The system sources were added first and the sort is stable, so of names that differ only in
    // case the system one stays in front and survives the removal of duplicates: "Sales" from the
    // system list wins over "sales" from the user's. Sort and removal must ignore case alike, as
    // unique only compares neighbours.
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

// Tries without a login first and asks for one only when the source refuses for that reason. It
// starts by closing an earlier connection, so the object can be reopened. After false no
// connection stays registered.
bool ImportConnection::Open(const QString& dataSource, const LoginPrompt& prompt)
{
    Close();
    {
        // The inner block ends the life of db before the Close below; Qt warns about removing a
        // connection while a QSqlDatabase object still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FName);
        db.setDatabaseName(dataSource);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
        if (db.open())
            return true;
        // 28000 is the standard SQLSTATE for a refused login. Other errors, such as an unknown
        // source, would not be cured by a user name and so bring up no prompt.
        const bool loginRefused = db.lastError().nativeErrorCode().contains(QLatin1String("28000"));
        QString user, password;
        if (loginRefused && prompt && prompt(user, password)) {
            db.setUserName(user);
            db.setPassword(password);
            const bool opened = db.open();
            // The password is taken out of the connection object once the attempt is over, whether
            // it worked or not.
            db.setPassword(QString());
            if (opened)
                return true;
        }
    }
    Close();
    return false;
}

// May be called at any time, also twice or before Open: without a registered connection it does
// nothing.
void ImportConnection::Close()
{
    if (!QSqlDatabase::contains(FName))
        return;
    {
        // The false keeps database() from opening a closed connection just to close it again. The
        // block drops the object before the connection is removed from the registry.
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

bool ImportConnection::IsOpen() const
{
    return QSqlDatabase::contains(FName) && QSqlDatabase::database(FName, false).isOpen();
}

// The returned object shares the registered connection instead of being a new one, so callers must
// let go of it, and of queries made on it, before Close.
QSqlDatabase ImportConnection::Database() const
{
    return QSqlDatabase::database(FName, false);
}

QStringList ImportConnection::TableNames() const
{
    // QSql::Tables leaves out views and system tables, so these cannot be imported:
    // QuotedTableName accepts only names from this list.
    return IsOpen() ? Database().tables(QSql::Tables) : QStringList();
}

// A table name cannot be bound as a query parameter and has to be joined into the SQL text. It
// must therefore match a listed table exactly and is then quoted by the driver's own rules. An
// empty result means that there is no such table or no open connection, and callers must test for
// it before building a query.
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
    // The records are counted by a query of their own because the ODBC driver does not report the
    // size of a result beforehand.
    QSqlQuery count(connection.Database());
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + quoted) || !count.next())
        return false;
    bool ok = false;
    const qlonglong records = count.value(0).toLongLong(&ok);
    if (!ok)
        return false;
    // Capped at 1000000000 before the cast, so that a count beyond the range of int cannot wrap
    // round.
    recordCount = static_cast<int>(std::min<qlonglong>(records, 1000000000));
    QSqlQuery columns(connection.Database());
    columns.setForwardOnly(true);
    // The condition is never true, so the query delivers the column descriptions without a single
    // record.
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

// Reads no values, only the columns and the record count. A failure is left in Result, with
// Message for the structure and non-numeric cases; the caller must look at it before calling Read.
void DatabaseTableImport::Inspect(DBImportWork& w, const ReadProgress& progress)
{
    w = DBImportWork();
    const QString& T = FRequest.Table;
    const QChar type = FRequest.DFType;
    // Pairs carry no set names, so the request for them is dropped here whatever the caller asked.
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
    // With sets down the columns, the quantities are the records, so R is tested; with sets
    // across, they are the fields, so F is. SD sets across with names need 4 fields: the name, N,
    // Mean and SD. Replicate data may have any shape at this point.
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
    // Only sets across the records take their names from the first column. With sets down the
    // field names serve, which need no check of a type.
    const bool namesFirst = w.ReadNames && !down;
    if (namesFirst && (F < 1 || !SqlTypeHoldsNames(record.field(0).typeID()))) {
        w.NameWarning = true;
        // namesFirst keeps its value, so the first column is still left out of the values although
        // its names are no longer read.
        w.ReadNames = false;
    }

    const int firstValue = namesFirst ? 1 : 0;
    // Each column is a set here, so the surplus columns are cut off and status 3 records that the
    // table was shortened.
    if (down && F > MaxSets) {
        F = MaxSets;
        w.IStatus = 3;
    }
    int scanned = 0;
    for (int f = firstValue; f < F; ++f) {
        if (progress)
            progress(F / 4 + 1);
        ++scanned;
        // Non-numeric columns are passed over but still counted in scanned; for SD sets and pairs
        // the difference is refused below.
        if (!SqlTypeIsNumeric(record.field(f).typeID()))
            continue;
        // Across the records each numeric column is one replicate. The test comes before the
        // column is added, so exactly MaxReplicates columns are accepted and one more ends the
        // import as having no usable data.
        if (!down && w.NumericColumns.size() == MaxReplicates) {
            w.IStatus = 1;
            break;
        }
        w.NumericColumns << f;
    }
    if (R == 0 || w.NumericColumns.isEmpty() || (down && R > MaxReplicates))
        w.IStatus = 1;

    if (down) {
        // For SD sets and pairs each column must be a complete set, so a single skipped column
        // refuses the whole table. This returns before the status is turned into NoData, so a
        // table without numeric columns gets this more exact message.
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
            // Status 1, nothing usable, must not be replaced by 3, or the last test of this method
            // would let the table through.
            if (w.IStatus != 1)
                w.IStatus = 3;
        }
        w.NRep = static_cast<int>(w.NumericColumns.size());
        // The field count was right, but a text column among the fields leaves fewer numeric ones
        // than the quantities needed.
        if ((type == QLatin1Char('S') && w.NRep != 3) || (type == QLatin1Char('R') && w.NRep != 2))
            w.IStatus = 1;
    }
    if (w.IStatus == 1)
        w.Result = DBImportWork::Outcome::NoData;
}

// Clears what an earlier read left before filling the work record again. Read uses NSet as it
// finds it, so a caller may lower it after Inspect to read fewer sets.
void DatabaseTableImport::Read(DBImportWork& w, const ReadProgress& progress)
{
    w.NValid = 0;
    w.NOver = 0;
    w.AcceptedBlanks = 0;
    w.SetsRead = 0;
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
    // ReadDown stores the field names of replicate data without asking whether they are wanted, so
    // they are dropped here when they are not.
    if (!w.ReadNames)
        w.Names.clear();
}

namespace {

// The sets of a table import as they are read: replicate values with their markers, SD sets with
// their validity and compaction, pairs with their missing markers.
struct SetStore {
    DBImportWork& w;
    QChar type;
    // Says which quantity each position holds, by the digits 1 N, 2 Mean, 3 SD. With "231" the
    // first value is the Mean, the second the SD and the third N.
    QString order;
    // Sets numbered 1 to numBlanks are blanks; 0 means that there are none.
    int numBlanks;

    double Replicate(bool present, double x, int set)
    {
        // A missing value gets a marker instead of being left out, so every set keeps the same
        // number of places and later positions do not shift.
        return present ? CensorReplicate(ZeroTiny(x), set <= numBlanks, w.NOver) : ImportMissing;
    }
    double Coordinate(bool present, double x)
    {
        return present ? CensorPairValue(ZeroTiny(x), w.NOver) : ImportPairMissing;
    }
    // Keeps an SD set that passed, drops one that did not; Name moves with it.
    void SDSet(const bool present[3], const double x[3], int set, const QString& name)
    {
        double q[4] = { 0, 0, 0, 0 }; // by quantity digit: 1 N, 2 Mean, 3 SD
        bool valid = order.size() >= 3;
        // Stops at the first quantity that is absent, has a digit outside 1 to 3 or fails its
        // check; one bad quantity drops the whole set.
        for (int j = 0; j < 3 && valid; ++j) {
            const int digit = order.at(j).digitValue();
            valid = present[j] && digit >= 1 && digit <= 3 && AcrossSDValue(order.at(j), x[j], q[digit]);
        }
        if (!valid) {
            // A dropped blank is not counted with the discarded sets; it shows in AcceptedBlanks
            // falling short instead.
            if (set > numBlanks)
                ++w.NOver;
            return;
        }
        ++w.NValid;
        if (set <= numBlanks)
            ++w.AcceptedBlanks;
        w.Counts.push_back(static_cast<int>(q[1]));
        w.Means.push_back(q[2]);
        w.SDs.push_back(q[3]);
        if (w.ReadNames)
            w.Names << name;
    }
    // X goes to Means and Y to SDs. Nothing is dropped: a pair with a missing or discarded half
    // keeps its place with a marker, so NValid here counts the pairs read.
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
    // Names take a share of the progress bar, so the values then advance it in larger increments:
    // 20 sets of 5 give 100 cells, hence 11 without names and 17 with them.
    return static_cast<int>(w.ReadNames ? cells / 6 + 1 : cells / 10 + 1);
}

} // namespace

// Each record holds one value of every set, so no set is complete before the last record is in.
// The values are therefore gathered in a buffer ordered by set, and the sets are built from it
// afterwards.
void DatabaseTableImport::ReadDown(DBImportWork& w, const ReadProgress& progress)
{
    const QChar type = FRequest.DFType;
    SetStore store { w, type, FRequest.SDOrder, FRequest.NumBlanks };
    // NSet may have been lowered since Inspect chose the columns; the surplus columns stay unread.
    const int sets = std::min<int>(w.NSet, static_cast<int>(w.NumericColumns.size()));
    // The query for the field names lives only inside the lambda and is gone before the main one
    // starts, as some ODBC drivers allow one active statement at a time.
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
    // Kept beside the values because a 0 in the buffer may be a real value or a missing one.
    std::vector<char> present(values.size(), 0);
    QSqlQuery q(FConnection.Database());
    q.setForwardOnly(true);
    int read = 0;
    if (q.exec(QStringLiteral("SELECT * FROM ") + FConnection.QuotedTableName(FRequest.Table))) {
        const int incr = ValueIncrement(w);
        while (read < records && q.next()) {
            for (int c = 0; c < sets; ++c) {
                double x = 0;
                // Places of one set lie together: with 5 records, the third record of the second
                // set goes to 1 * 5 + 2 = 7.
                const size_t at = static_cast<size_t>(c) * records + read;
                present[at] = RecordValue(q, w.NumericColumns[c], x);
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
    w.SetsRead = sets;
    if (type == QLatin1Char('D')) {
        w.Values.resize(static_cast<size_t>(sets) * records);
        for (int c = 0; c < sets; ++c) {
            for (int r = 0; r < records; ++r) {
                const size_t at = static_cast<size_t>(c) * records + r;
                // The set number is passed counting from 1, to match the numbering of the blanks.
                // Every set is kept, even one made up of missing markers.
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

// Each record is one complete set, so it can be stored as soon as it is read. When the source ends
// early, the sets already read stay and status 2 marks the loss; ReadDown keeps none in that case.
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
        // Counts the sets fetched, including SD sets that SetStore then drops; the blank check in
        // ImportDB needs this number beside the kept ones.
        w.SetsRead = s;
        QString name;
        if (w.ReadNames) {
            // The name is always field 0, which Inspect kept out of NumericColumns. A NULL gives
            // an empty name, so the list stays in step with the sets.
            name = q.isNull(0) ? QString() : TrimmedName(q.value(0).toString());
            if (progress)
                progress(w.NSet / 4 + 1);
        }
        double x[3] = { 0, 0, 0 };
        bool p[3] = { false, false, false };
        if (type == QLatin1Char('D')) {
            for (int r = 0; r < nRep; ++r) {
                double v = 0;
                const bool here = RecordValue(q, w.NumericColumns[r], v);
                // Values are appended set after set with nRep places each, so set s starts at (s -
                // 1) * nRep.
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
            p[j] = RecordValue(q, w.NumericColumns[j], x[j]);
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
    // Worded to begin a sentence; DBSourceText gives the same name in lower case for use inside
    // one.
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
    // The size is added only when both counts are above zero, with each word in the singular for
    // 1, as in "(4 fields x 1 record)".
    if (fieldCount > 0 && recordCount > 0)
        caption += QStringLiteral(" (") + QString::number(fieldCount) + QLatin1Char(' ')
            + (fieldCount == 1 ? QStringLiteral("field") : QStringLiteral("fields")) + QStringLiteral(" x ")
            + QString::number(recordCount) + QLatin1Char(' ')
            + (recordCount == 1 ? QStringLiteral("record") : QStringLiteral("records")) + QLatin1Char(')');
    return caption;
}

} // namespace qel

// ---- the import

namespace qel {

namespace {

// Moves each entry up by one place, as index 0 of the session's vectors is not filled. The loops
// stop at the shorter of the two vectors, so the session's must be sized beforehand or values are
// left out.
void CopyIntoSession(const DBImportWork& w, ImportSession& s)
{
    const QChar type = s.Options.DFType.isEmpty() ? QLatin1Char('D') : s.Options.DFType.at(0);
    if (type == QLatin1Char('D')) {
        for (size_t i = 0; i < w.Values.size() && i + 1 < s.ImportValues.size(); ++i)
            s.ImportValues[i + 1] = w.Values[i];
        for (size_t i = 0; i < w.Counts.size() && i + 1 < s.ImportCounts.size(); ++i)
            s.ImportCounts[i + 1] = w.Counts[i];
    } else {
        for (size_t i = 0; i < w.Means.size() && i + 1 < s.SetMeans.size(); ++i) {
            s.SetMeans[i + 1] = w.Means[i];
            s.SetVars[i + 1] = w.SDs[i];
            // Pairs have no entries in Counts, so reading it for them would run past its end.
            if (type == QLatin1Char('S'))
                s.ImportCounts[i + 1] = w.Counts[i];
        }
    }
    s.NValid = w.NValid;
    s.NValidBlanks = w.AcceptedBlanks;
    s.NOver = w.NOver;
    if (s.Options.ReadNames)
        for (int i = 0; i < w.Names.size() && static_cast<size_t>(i) + 1 < s.SetNames.size(); ++i)
            s.SetNames[static_cast<size_t>(i) + 1] = w.Names[i];
}

} // namespace

bool ImportDB(ImportHost& h, const ImportOptions& options, const ImportConnection::LoginPrompt& prompt)
{
    // This flag is shared outside the function and is cleared so that an earlier import's answer
    // does not carry over to this one.
    LowMeanAllowed = false;
    const QString table = options.OpenFileName;
    const QString FType = DBSourceText(table);
    // Every unsuccessful return passes through here, so BlankSpecimens does not keep the blanks of
    // an import that did not take place.
    const auto failed = [] {
        InitLoBLoD(BlankSpecimens);
        return false;
    };
    const auto refuse = [&](const QString& text) {
        RefuseImport(h, text);
        return failed();
    };
    const auto abort = [&](int status) {
        AbortImport(h, status, FType);
        return failed();
    };
    const auto cannotOpen = [&] {
        h.ShowImportBox(ImportBoxKind::Error, DBCannotOpenText(table), h.BeepOnError());
        // This path calls neither RefuseImport nor AbortImport and resets the working blanks
        // itself.
        InitLoBLoD(BlankSpecimensWork);
        return failed();
    };

    ImportSession s;
    s.Options = options;
    const QString kind = s.Options.DFType;
    if (kind == QLatin1String("R"))
        s.Options.ReadNames = false;
    // The blanks count only under metric 1; otherwise 0 makes every set an ordinary one in the
    // reader and in the checks below.
    s.NumBlanks = BlankSpecimensWork.LoBMetric == 1 ? BlankSpecimensWork.NumBlanks : 0;
    if (TQELDataGrid* open = h.OpenGrid()) {
        s.Open = OpenGridExtent(*open);
        s.OpenMinimumSets = OpenGridMinimumSets(*open);
    }

    // A local object, so its destructor closes the connection on each of the returns that follow.
    ImportConnection connection;
    if (!connection.Open(options.ODBCLink, prompt))
        return cannotOpen();
    DBImportRequest request;
    request.Table = table;
    request.DFType = kind.isEmpty() ? QLatin1Char('D') : kind.at(0);
    request.SDOrder = s.Options.SDOrder;
    request.SetsDown = s.Options.SetsDown;
    request.ReadNames = s.Options.ReadNames;
    request.NumBlanks = s.NumBlanks;
    DatabaseTableImport reader(connection, request);
    DBImportWork w;
    reader.Inspect(w);
    if (w.Result == DBImportWork::Outcome::CannotOpen)
        return cannotOpen();
    if (w.Result == DBImportWork::Outcome::Structure)
        return refuse(w.Message);
    if (w.NameWarning) {
        h.ShowImportBox(ImportBoxKind::Warning, DBNameColumnWarningText(table), h.BeepOnError());
        // Inspect has cleared ReadNames in its own record; the session's option must agree, or
        // names would be expected that were never read.
        s.Options.ReadNames = false;
    }
    const bool isNew = s.Options.DataStore == QLatin1String("New");
    h.SetupProgressBar(
        QStringLiteral("Importing database table"), !isNew ? 300 : (s.Options.ReadNames ? 140 : 100), 4);
    h.UpdateProgressBar();
    h.UpdateProgressBar();
    if (w.Result == DBImportWork::Outcome::NonNumeric)
        return refuse(w.Message);
    if (w.Result == DBImportWork::Outcome::NoData)
        return abort(1);

    s.NSet = w.NSet;
    s.NRep = w.NRep;
    s.IStatus = w.IStatus;
    if (kind == QLatin1String("D")) {
        // May lower NSet to keep the number of values within the limit. The new number goes back
        // to the work record so that Read stops at the same set.
        if (!s.LimitSets(ImportMaxValues))
            return abort(ImportStatusNoRoom);
        w.NSet = s.NSet;
    }
    if (s.Options.ReadNames) {
        // When the import replaces a document that reaches further, the list of names covers the
        // larger extent. With 12 sets open and 8 imported it gets 13 entries, index 0 included.
        const int columns = s.Options.DataStore == QLatin1String("Replace") && s.OpenMinimumSets > s.NSet
            ? s.OpenMinimumSets
            : s.NSet;
        s.SetNames.assign(static_cast<size_t>(columns) + 1, QString());
    }
    reader.Read(w, [&](int incr) { h.CheckProgressBar(incr); });
    // A read that broke off does not end the import by itself: sets already stored go on to the
    // checks with the status beside them. A broken read of sets down leaves NValid at 0 and ends
    // just below.
    if (w.IStatus == ImportStatusReadError)
        s.IStatus = ImportStatusReadError;
    if (w.NValid == 0) {
        s.SetNames.clear();
        return abort(1);
    }
    CopyIntoSession(w, s);
    // From here NSet means the sets kept, which for SD data can be fewer than those read.
    s.NSet = w.NValid;
    s.ZeroValuesShownAsZero(s.NSet);

    int blankStatus = 0, checkResult = 0;
    const bool blanks = s.NumBlanks > 0;
    if (kind == QLatin1String("D")) {
        if (blanks) {
            blankStatus = CheckRawBlanks(s);
        } else {
            checkResult = AcceptRaw(s, LowMeanAllowed);
        }
    } else if (kind == QLatin1String("S")) {
        if (blanks) {
            // The blank check compares the kept sets with the sets read.
            s.NSet = w.SetsRead;
            blankStatus = CheckSDBlanks(s);
            s.NSet = s.NValid;
        } else {
            // A result above zero is a refusal; otherwise it is the number of accepted sets
            // negated, so -7 sets both counts to 7.
            const int r = AcceptSD(s, LowMeanAllowed);
            if (r > 0)
                checkResult = r;
            else
                s.NSet = s.NValid = -r;
        }
    }
    if (blankStatus > 0 || checkResult > 0)
        return refuse(s.FBMessage);
    QString refusal;
    // Negative means refused with the text in refusal, positive is a status to abort with, and
    // only 0 lets the import go on to be stored.
    if (const int r = FinishImportChecks(s, kind, true, LowMeanAllowed, refusal); r != 0)
        return r < 0 ? refuse(refusal) : abort(r);
    // Nothing is handed over for storing before this point, so the earlier failures leave the open
    // document's values alone. The product is formed in 64 bits before the cast.
    if (!StoreImport(h, s, static_cast<int>(qint64(s.NSet) * s.NRep)))
        return failed();
    FinishImport(h, s, !isNew ? 74 : (options.ReadNames && kind != QLatin1String("R") ? 34 : 24), FType);
    return true;
}

} // namespace qel
