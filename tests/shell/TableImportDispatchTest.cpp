/*
 * Runs the main window's commands that import a database table or version 1.0 files, and checks
 * the document they make. Each test first hands ImportOptionsDialog a runner, a lambda that gets
 * the dialog, fills in its controls as a user would and returns its result; only then is the
 * command called. The outcome is read from the global QELData and the recorded messages. The
 * database tests need MakeSources before the command, while the file test writes its input to the
 * fixture's folder.
 */
#include "MainWindowTest.h"

#include "common/OdbcSources.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImport10Form.h"
#include "datafiles/gui/QELImportDatabaseForm.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "settings/ProcGlobals.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

namespace {

// With no document, or an empty cell, the result is -1e301, which no test expects: the comparison
// fails and StrToFloat never gets an empty text.
double Value(int c, int r)
{
    const QString t = QELData && QELData->QELDataGrid() ? QELData->QELDataGrid()->Cells(c, r) : QString();
    return t.isEmpty() ? -1e301 : StrToFloat(t);
}

class TableImportDispatch : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
        OpenMainWindow();
    }
    void TearDown() override
    {
        // The runner is set by a static call and its lambda refers to locals of the test, so it
        // must not outlive the test.
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
    // The data sources Lab (a table t) and Empty.
    void MakeSources()
    {
        // A fatal failure leaves only the function it occurs in, so the tests wrap their call of
        // MakeSources in the same macro.
        ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
        sources = std::make_unique<qeltest::OdbcSources>();
        sources->SetSources({ QStringLiteral("Lab") }, { QStringLiteral("Empty") });
        sources->Run(QStringLiteral("Lab"),
            { "CREATE TABLE t (Low DOUBLE, High DOUBLE)", "INSERT INTO t VALUES (1.5, 20)",
                "INSERT INTO t VALUES (2.5, 21)" });
        sources->Run(QStringLiteral("Empty"), {});
    }
    std::unique_ptr<qeltest::OdbcSources> sources;
};

TEST_F(TableImportDispatch, DatabaseTableBecomesANewDocument)
{
    ASSERT_NO_FATAL_FAILURE(MakeSources());
    QStringList listed;
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        auto& db = dynamic_cast<TQELImportDatabase&>(d);
        for (int i = 0; i < db.ODBCComboBox->count(); ++i)
            listed << db.ODBCComboBox->itemText(i);
        EXPECT_FALSE(db.OKButton->isEnabled());
        db.ODBCComboBox->setEditText(QStringLiteral("Lab"));
        db.ConnectButton->click();
        EXPECT_TRUE(db.TablesComboBox->isEnabled());
        EXPECT_EQ(db.TablesComboBox->currentText(), QStringLiteral("t"));
        EXPECT_FALSE(db.ConnectButton->isEnabled());
        // With the names taken, row 0 holds the column names and the records start at row 1: 2.5,
        // from the second record, is at column 1, row 2.
        db.NamesCheckBox->setChecked(true);
        db.done(QDialog::Accepted);
        return db.result();
    });
    main->DataFile_Import_DatabaseClick();
    EXPECT_EQ(listed, (QStringList { "Empty", "Lab" }));
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->Cells(1, 0), QStringLiteral("Low"));
    EXPECT_DOUBLE_EQ(Value(1, 2), 2.5);
    EXPECT_DOUBLE_EQ(Value(2, 1), 20);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(TableImportDispatch, ConnectMessagesAndOkWithoutATable)
{
    ASSERT_NO_FATAL_FAILURE(MakeSources());
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        auto& db = dynamic_cast<TQELImportDatabase&>(d);
        db.ODBCComboBox->setEditText(QStringLiteral("NoSuchSource"));
        db.ConnectButton->click();
        db.ODBCComboBox->setEditText(QStringLiteral("Empty"));
        db.ConnectButton->click();
        EXPECT_FALSE(db.TablesComboBox->isEnabled());
        EXPECT_TRUE(db.ConnectButton->isEnabled());
        db.ODBCComboBox->setEditText(QStringLiteral("Lab"));
        db.ConnectButton->click();
        EXPECT_TRUE(db.OKButton->isEnabled());
        // Editing the source name after a connection drops the tables listed for the former
        // source.
        db.ODBCComboBox->setEditText(QStringLiteral("Lab2"));
        EXPECT_FALSE(db.TablesComboBox->isEnabled());
        EXPECT_EQ(db.TablesComboBox->count(), 0);
        // Accepting by done does not go through the OK button; with no table chosen, no document
        // is made and no third message comes.
        db.done(QDialog::Accepted);
        return db.result();
    });
    main->DataFile_Import_DatabaseClick();
    ASSERT_EQ(messages.requests.size(), 2);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to connect to a database."));
    EXPECT_EQ(messages.requests[1].text,
        QStringLiteral("Successfully connected to a database, but it did not contain any tables."));
    EXPECT_EQ(QELData, nullptr);
}

TEST_F(TableImportDispatch, VersionOneFilesBecomeNewDocuments)
{
    QByteArray counts, values;
    // The counts divide the values among the sets in order: 2 gives 4.5 and 5.5 to set 1, 1 gives
    // 6.5 to set 2, and 0 takes none.
    for (qint32 c : { 2, 1, 0 }) {
        char raw[4];
        qToLittleEndian(c, raw);
        counts.append(raw, 4);
    }
    for (float v : { 4.5f, 5.5f, 6.5f }) {
        char raw[4];
        qToLittleEndian(v, raw);
        values.append(raw, 4);
    }
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("old.obs"), values));
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("old.rep"), counts));
    // The line that is not a number ends a set: 1 and 2 go to column 1, and 3 starts column 2.
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("list.asc"), "1\n2\nx\n3\n"));
    // A write-protected pair is imported as well as viewed.
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("ro.OBS"), values));
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("ro.REP"), counts));
    for (const char* name : { "ro.OBS", "ro.REP" })
        ASSERT_TRUE(QFile::setPermissions(folder.file(name), QFileDevice::ReadOwner));
    struct Row {
        const char* name;
        void (TQELMain::*command)();
        QString file, caption;
        double first, second;
    };
    // Either file of a pair may be named: the first row gives the .rep file, the last the .OBS
    // file.
    const Row rows[] = {
        { "pair", &TQELMain::DataFile_Import_QEL10Click, folder.file("old.rep"),
            " Import QEL version 1.0 file", 4.5, 6.5 },
        { "list", &TQELMain::DataFile_Import_QEL10ListClick, folder.file("list.asc"),
            " Import QEL version 1.0 list file", 1, 3 },
        { "write-protected pair", &TQELMain::DataFile_Import_QEL10Click, folder.file("ro.OBS"),
            " Import QEL version 1.0 file", 4.5, 6.5 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString caption;
        ImportOptionsDialog::SetRunner([&](QDialog& d) {
            auto& q = dynamic_cast<TQELImport10&>(d);
            caption = q.windowTitle();
            q.FileEdit->setText(r.file);
            q.done(QDialog::Accepted);
            return q.result();
        });
        (main.get()->*r.command)();
        EXPECT_EQ(caption, r.caption);
        ASSERT_NE(QELData, nullptr);
        EXPECT_DOUBLE_EQ(Value(1, 1), r.first);
        EXPECT_DOUBLE_EQ(Value(2, 1), r.second);
        // The folder is remembered without the slash that folder.path() ends in.
        EXPECT_EQ(CurImpExpFolder + QLatin1Char('/'), folder.path());
        EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.value(0).text.toStdString();
        // Without this, the document of one row would satisfy the null check of the next even if
        // that import made nothing.
        delete QELData;
        QELData = nullptr;
    }
}

} // namespace
