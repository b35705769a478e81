#pragma once

#include "platform/AtomicFile.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qeltest {

// A real ODBC source for a test: the SQLite ODBC driver with user and system data sources in the
// files of one scratch folder (ODBCINI, ODBCSYSINI). The driver manager keeps the first paths it
// saw for the whole process, so the folder and the variables stay for the test program's run;
// each fixture starts with no sources and no databases.
class OdbcSources {
public:
    OdbcSources()
    {
        static const bool configured = [] {
            // The driver loads and unloads the installer library for each connection and so drops
            // its settings cache every time; kept loaded, the cache stays reachable.
            dlopen(DriverLibrary, RTLD_NOW | RTLD_NODELETE);
            dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
            qputenv("ODBCSYSINI", QFile::encodeName(Folder().path()));
            qputenv("ODBCINI", QFile::encodeName(Folder().file(QStringLiteral("user.ini"))));
            return true;
        }();
        (void)configured;
        Write(QStringLiteral("odbcinst.ini"),
            "[QelSQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDontDLClose=1\n");
        for (const QString& db : QDir(Folder().path()).entryList({ QStringLiteral("*.db") }, QDir::Files))
            QFile::remove(Folder().file(db));
        SetSources({}, {});
    }
    ~OdbcSources() { QSqlDatabase::removeDatabase(QStringLiteral("QelTestWriter")); }
    OdbcSources(const OdbcSources&) = delete;
    OdbcSources& operator=(const OdbcSources&) = delete;

    static constexpr const char* DriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

    static bool DriverInstalled()
    {
        return QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"))
            && QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"));
    }
    // The install script installs both: a missing one is a broken install and fails the test.
    static void RequireDriver()
    {
        ASSERT_TRUE(DriverInstalled()) << "the SQLite ODBC driver or Qt's ODBC plug-in is not installed "
                                          "(scripts/install-deps.sh installs them)";
    }

    // User and system data sources, each a SQLite database file of the scratch folder by name.
    void SetSources(const QStringList& user, const QStringList& system)
    {
        Write(QStringLiteral("user.ini"), Sources(user));
        Write(QStringLiteral("odbc.ini"), Sources(system));
    }
    // Runs the statements on the source's database file (created when missing).
    void Run(const QString& source, const QStringList& statements)
    {
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("QelTestWriter"));
            db.setDatabaseName(QStringLiteral("DRIVER=QelSQLite3;Database=") + DatabaseFile(source));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString& s : statements) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("QelTestWriter"));
    }
    QString DatabaseFile(const QString& source) const
    {
        return Folder().file(source + QStringLiteral(".db"));
    }

private:
    QByteArray Sources(const QStringList& names) const
    {
        QByteArray text;
        for (const QString& n : names)
            text += "[" + n.toUtf8() + "]\nDriver=QelSQLite3\nDatabase=" + QFile::encodeName(DatabaseFile(n))
                + "\n\n";
        return text;
    }
    static ScratchFolder& Folder()
    {
        static ScratchFolder folder;
        return folder;
    }
    static void Write(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(qel::WriteFileAtomically(Folder().file(name), bytes));
    }
};

} // namespace qeltest
