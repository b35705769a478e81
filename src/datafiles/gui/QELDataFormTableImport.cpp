// The data window's database-table and version-1.0 import.
#include "datafiles/DatabaseImport.h"
#include "datafiles/QEL10Import.h"
#include "datafiles/gui/DataFormImportHost.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/DatabaseLoginDialog.h"
#include "datafiles/gui/QELDataForm.h"

// Starts the imports from database tables and from version-1.0 files. Each method builds a
// DataFormImportHost for this window on the stack and returns the result of the matching qel
// function.
bool TQELData::ImportDB(const QString& ODBCLink, const QString& OpenFileName, const QString& Source,
    const QString& DFType, const QString& DataStore, const QString& SDOrder, bool SetsDown, bool ReadNames)
{
    qel::ImportOptions o;
    o.ODBCLink = ODBCLink;
    o.OpenFileName = OpenFileName;
    o.Source = Source;
    o.DFType = DFType;
    o.DataStore = DataStore;
    o.SDOrder = SDOrder;
    o.SetsDown = SetsDown;
    o.ReadNames = ReadNames;
    qel::DataFormImportHost host(*this);
    // The login question needs a parent window, so it is fetched here and captured by the
    // callback.
    QWidget* parent = Host().MainWidget();
    // The callback holds its own copy of ODBCLink and hands the user name and password back
    // through its reference parameters.
    return qel::ImportDB(host, o, [parent, ODBCLink](QString& user, QString& password) {
        return qel::AskDatabaseLogin(parent, ODBCLink, user, password);
    });
}

bool TQELData::ImportQEL10(const QString& OpenFileName, const QString& DataStore)
{
    qel::DataFormImportHost host(*this);
    return qel::ImportQEL10(host, OpenFileName, DataStore);
}

bool TQELData::ImportQEL10List(const QString& OpenFileName, const QString& DataStore)
{
    qel::DataFormImportHost host(*this);
    return qel::ImportQEL10List(host, OpenFileName, DataStore);
}
