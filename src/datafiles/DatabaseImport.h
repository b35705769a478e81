#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;

// Reading one table of an ODBC data source for an import: the data-source names, a read-only
// connection, the shape checks of the table and the values of its numeric columns.

namespace qel {

// The kinds of an ODBC column by its SQL type.
bool SqlTypeIsNumeric(int sqlType);
bool SqlTypeHoldsNames(int sqlType);

// The user and system data-source names, sorted ignoring letter case, each once.
QStringList ODBCDataSourceNames();

// One read-only connection to a data source; the connection text goes to the driver only.
class ImportConnection {
public:
    // Asks for a user name and password when the source needs them; false for Cancel.
    using LoginPrompt = std::function<bool(QString& user, QString& password)>;

    ImportConnection();
    ~ImportConnection();
    ImportConnection(const ImportConnection&) = delete;
    ImportConnection& operator=(const ImportConnection&) = delete;

    // A refused login asks the prompt once and tries again with what it gave.
    bool Open(const QString& dataSource, const LoginPrompt& prompt = {});
    void Close();
    bool IsOpen() const;
    // The tables of the source, without system tables.
    QStringList TableNames() const;
    // The name in the driver's identifier quoting; empty when it is not one of TableNames.
    QString QuotedTableName(const QString& table) const;
    QSqlDatabase Database() const;

private:
    QString FName;
};

// The counts of a table: fields, records (by SELECT COUNT(*)); false when they cannot be read.
bool TableShape(const ImportConnection& connection, const QString& table, int& fieldCount, int& recordCount);

// What an import of a table asks for (the options of the import dialog).
struct DBImportRequest {
    QString Table;
    QChar DFType = QLatin1Char('D'); // 'D' replicates, 'S' N, Mean and SD, 'R' X, Y pairs
    QString SDOrder = QStringLiteral("000");
    bool SetsDown = true;
    bool ReadNames = false;
    int NumBlanks = 0; // the first sets that are blank specimens (0: none requested)
};

// The shape found by Inspect and the values read by Read.
struct DBImportWork {
    enum class Outcome { Ok, CannotOpen, Structure, NonNumeric, NoData };
    Outcome Result = Outcome::Ok;
    QString Message; // the structure or non-numeric message
    bool NameWarning = false; // names were asked for but the first column cannot give them
    bool ReadNames = false;
    int IStatus = 0;
    int FieldCount = 0, RecordCount = 0;
    QList<int> NumericColumns; // field indexes from 0
    int NSet = 0, NRep = 0;
    int NValid = 0, NOver = 0, AcceptedBlanks = 0;
    int SetsRead = 0; // sets (SD sets before their validity) read from the table
    bool GotNames = true;
    // 'D': NSet x NRep values, set s at (s - 1) x NRep; Counts NRep each. 'S': Counts N, Means,
    // SDs of the accepted sets. 'R': X in Means, Y in SDs.
    std::vector<double> Values;
    std::vector<int> Counts;
    std::vector<double> Means, SDs;
    QStringList Names;
};

// Progress of a long read: Check(incr) per item.
using ReadProgress = std::function<void(int incr)>;

// Steps of a table import that read the table: the shape checks, then (after the caller has
// applied its capacity rule to NSet) the names and values.
class DatabaseTableImport {
public:
    DatabaseTableImport(const ImportConnection& connection, const DBImportRequest& request);

    // Counts, structure, name column and numeric columns; the outcome is in the work record.
    void Inspect(DBImportWork& work, const ReadProgress& progress = {});
    // Reads names and values of the first work.NSet sets; a failure of the source while reading
    // ends it with IStatus 2 and what was read.
    void Read(DBImportWork& work, const ReadProgress& progress = {});

private:
    void ReadDown(DBImportWork& work, const ReadProgress& progress);
    void ReadAcross(DBImportWork& work, const ReadProgress& progress);

    const ImportConnection& FConnection;
    DBImportRequest FRequest;
};

// ---- messages

QString DatabaseTableText(const QString& table); // Database table "T"
QString DBCannotOpenText(const QString& table);
QString DBNameColumnWarningText(const QString& table);
QString DBNonNumericText(const QString& table);
QString DBSourceText(const QString& table); // the source in the import reports
QString DBViewerCaption(const QString& table, int fieldCount, int recordCount);

} // namespace qel

#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"

namespace qel {

// Imports the table OpenFileName of the data source ODBCLink as the options say (DFType,
// DataStore, SDOrder, SetsDown, ReadNames; the blank request is the one in BlankSpecimensWork);
// true when the store routine succeeded. Messages go through the host.
bool ImportDB(
    ImportHost& host, const ImportOptions& options, const ImportConnection::LoginPrompt& prompt = {});

} // namespace qel
