/*
 * Checks the QEL 1.0 import dialog, the database table viewer and the database import dialog by
 * setting their widgets from code and reading back texts, enabled states and results. A fixture
 * writes small observation and replicate files to a scratch folder and records message boxes
 * instead of showing them, so tests can compare exact wording. Viewer windows and the file-open
 * dialog are replaced by callbacks that note what they were given. The viewer runner and the data
 * window host are shared settings that hold references to a test's locals, so they are reset
 * before those locals go. Pictures are written when QEL_SCREENSHOTS names a folder.
 */
#include "common/OdbcSources.h"

#include "datafiles/QEL10Import.h"
#include "datafiles/gui/QELDBViewerForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImport10Form.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "datafiles/gui/DataWindowHost.h"
#include "numeric/gui/FontsGui.h"
#include "settings/DisplaySchemes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Packs the counts as consecutive 4-byte little-endian integers without any header, whatever the
// byte order of the machine. Counts({ 2, 1, 0 }) gives 12 bytes, starting 02 00 00 00 01 00 00 00.
QByteArray Counts(std::initializer_list<qint32> counts)
{
    QByteArray b;
    for (qint32 c : counts) {
        char raw[4];
        qToLittleEndian(c, raw);
        b.append(raw, 4);
    }
    return b;
}

// Does the same for single-precision values: four little-endian bytes per value, so three floats
// make a 12-byte observation file.
QByteArray Floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (float v : values) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    }
    return b;
}

// Builds a fresh scratch folder and an empty message record for each test, as GoogleTest makes a
// new fixture object per test. The files cover one good pair and the ways a pair can fail:
// companion missing, companion empty, and counts that yield no data.
class Import10DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The extension is written in upper case on purpose. EditEnablesAndOkChecks expects
        // pair.obs not to be found, which also presumes a file system that tells upper from lower
        // case.
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("pair.OBS"), Floats({ 1.5f, 2, 3 })));
        // The counts split the three observations into sets: 2 takes 1.5 and 2, 1 takes 3, and 0
        // takes nothing. Their sum must match the number of values in pair.OBS.
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("pair.REP"), Counts({ 2, 1, 0 })));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("lonely.obs"), Floats({ 1 })));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("hollow.obs"), Floats({ 1 })));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("hollow.rep"), QByteArray()));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("empty.asc"), QByteArray()));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("list.asc"), "1\n2\n"));
        // One observation but a replicate count of 0: both files exist and have bytes, so the
        // failure shows up when the data are read, not in the file checks.
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("zero.obs"), Floats({ 1 })));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file("zero.rep"), Counts({ 0 })));
    }
    // The least a dialog needs: the mode and the start folder. Tests that care about the open
    // document fill in the grid and its flags themselves.
    qel::Import10Context Context(bool list = false) const
    {
        qel::Import10Context c;
        c.ListMode = list;
        c.StartFolder = folder.path();
        return c;
    }
    // Pins the decimal separator to a point, so that expected texts such as 1.5 don't depend on
    // the locale of the machine.
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    // Must be declared before scoped, which is built on it. Members are destroyed in reverse
    // order, so the service is uninstalled while its recorder still exists.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    qeltest::ScratchFolder folder;
};

TEST_F(Import10DialogTest, FileChecksInOrder)
{
    // The texts are compared character by character, so the double spaces in them matter.
    const QString notFound = QStringLiteral(
        "The specified file cannot be found.  Make sure  that the correct path and filename are given.");
    const QString wrongType = QStringLiteral("Invalid file type selected.  A QEL version 1.0 file must have "
                                             "either a .OBS or .REP extension.  Refer to "
                                             "on-line help for more information.");
    // The list and view flags are passed to the check as they stand. An empty text means the file
    // passed. The disable flag is compared apart from the text, since several failures give a
    // message without it.
    struct Row {
        const char* name;
        QString file;
        bool list, view;
        QString text;
        bool disable;
    };
    // The order of the checks shows with none.txt, which is both missing and of the wrong type: a
    // plain check reports the type, a view check reports that it is missing. A missing companion
    // is named with an upper-case extension made up from the other file, while an existing one
    // appears under its name on disk, as in hollow.rep.
    const Row rows[] = {
        { "empty", " ", false, false, "Please specify a path and filename.", true },
        { "wrong type before missing", folder.file("none.txt"), false, false, wrongType, true },
        { "missing", folder.file("none.obs"), false, false, notFound, true },
        { "empty list", folder.file("empty.asc"), true, false, "The specified file is empty.", false },
        { "companion missing", folder.file("lonely.obs"), false, false,
            "QEL version 1.0 data are stored in a pair of files with .OBS and .REP extensions.  File "
            "lonely.obs was "
            "located, but could not find file lonely.REP.",
            false },
        { "companion empty", folder.file("hollow.obs"), false, false,
            "The companion file, hollow.rep, is empty.", false },
        { "pair", folder.file("pair.REP"), false, false, "", false },
        { "list of any name", folder.file("pair.REP"), true, false, "", false },
        { "view: missing before type", folder.file("none.txt"), false, true, notFound, true },
        { "view: wrong type", folder.file("list.asc"), false, true, wrongType, true },
        { "view: companion missing", folder.file("lonely.obs"), false, true,
            "Could not find the companion file lonely.REP.", false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qel::QEL10FileCheck c = qel::CheckQEL10File(r.file, r.list, r.view);
        EXPECT_EQ(c.Text, r.text);
        EXPECT_EQ(c.Disable, r.disable);
    }
}

TEST_F(Import10DialogTest, StorageIsOfferedForAnOpenDataDocumentOnly)
{
    // Two documents that differ in the kind of data they hold. The SD one must be refused as a
    // target although all other conditions are met.
    TQELData data(QStringLiteral("NewData"));
    TQELData sd(QStringLiteral("NewSD"));
    struct Row {
        const char* name;
        const TQELDataGrid* grid;
        bool editing, empty, fits;
        bool add, replace;
    };
    // Add needs more than Replace does: a full document has no room for new sets but can still be
    // overwritten. The other refusals switch off both.
    const Row rows[] = {
        { "data document", data.QELDataGrid(), true, false, true, true, true },
        { "full data document", data.QELDataGrid(), true, false, false, false, true },
        { "SD document", sd.QELDataGrid(), true, false, true, false, false },
        { "not editing", data.QELDataGrid(), false, false, true, false, false },
        { "empty document", data.QELDataGrid(), true, true, true, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::Import10Context c = Context();
        c.Grid = r.grid;
        c.EditingMode = r.editing;
        c.OpenDataEmpty = r.empty;
        c.AppendFits = r.fits;
        // A new dialog is made for each row because the context is handed over in the constructor.
        TQELImport10 d(c);
        EXPECT_EQ(d.AddRadioButton->isEnabled(), r.add);
        EXPECT_EQ(d.ReplaceRadioButton->isEnabled(), r.replace);
        // Qt lets code check a disabled radio button, so this tries to force Add even where it
        // isn't offered. DataStore must then still answer New.
        d.AddRadioButton->setChecked(true);
        EXPECT_EQ(d.DataStore(), r.add ? QStringLiteral("Add") : QStringLiteral("New"));
    }
}

TEST_F(Import10DialogTest, EditEnablesAndOkChecks)
{
    TQELImport10 d(Context());
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Import QEL version 1.0 file"));
    EXPECT_FALSE(d.OKButton->isEnabled());
    // The file exists, but outside list mode its extension is wrong, so OK stays off.
    d.FileEdit->setText(folder.file("list.asc"));
    EXPECT_FALSE(d.OKButton->isEnabled());
    // A missing companion doesn't disable OK. It is reported when the dialog is accepted, which is
    // why the next steps expect a message box.
    d.FileEdit->setText(folder.file("lonely.obs"));
    EXPECT_TRUE(d.OKButton->isEnabled());
    // A marker that is neither Accepted (1) nor Rejected (0). If done refuses to close, the result
    // is still -1 afterwards.
    d.setResult(-1);
    d.done(QDialog::Accepted);
    EXPECT_EQ(d.result(), -1);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.contains("could not find file lonely.REP"));
    // Blanks around a name are allowed, but here the lower-case extension names no existing file,
    // so OK must go off again.
    d.FileEdit->setText("  " + folder.file("pair.obs") + " ");
    EXPECT_FALSE(d.OKButton->isEnabled()) << "the pair's observation file is pair.OBS";
    d.FileEdit->setText(folder.file("pair.OBS"));
    d.done(QDialog::Accepted);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // ChosenFolder has no trailing slash while the scratch folder's path ends with one, hence the
    // added character.
    EXPECT_EQ(d.ChosenFolder() + QLatin1Char('/'), folder.path());
    EXPECT_EQ(d.FileName(), folder.file("pair.OBS"));
}

TEST_F(Import10DialogTest, ViewShowsThePairAsText)
{
    for (bool list : { false, true }) {
        SCOPED_TRACE(list ? "list" : "pair");
        TQELImport10 d(Context(list));
        QString caption, text;
        // Takes the place of the real viewer window and keeps the caption and text. It captures
        // locals by reference, so it must not be called after this pass of the loop.
        d.SetViewer([&](QWidget*, const QString& c, const QString& t) {
            caption = c;
            text = t;
            return true;
        });
        // The replicate file is named on purpose: the caption must still show pair.OBS, so either
        // half of the pair leads to the same view.
        d.FileEdit->setText(folder.file(list ? "list.asc" : "pair.REP"));
        d.ViewButton->click();
        if (list) {
            EXPECT_EQ(caption, QStringLiteral(" Viewing List file list.asc"));
            EXPECT_EQ(text, QStringLiteral("1\n2\n"));
        } else {
            EXPECT_EQ(caption, QStringLiteral(" Viewing QEL version 1.0 file pair.OBS"));
            // The counts 2, 1, 0 give 1.5 and 2, a divider, then 3. The final zero count adds
            // neither a value nor another divider.
            EXPECT_EQ(text, QStringLiteral("1.5\n2\n============\n3"));
        }
    }
    // With a single count of 0 there is nothing to show, so the viewer is replaced by a harmless
    // stub and the failure has to come as a message.
    TQELImport10 d(Context());
    d.SetViewer([](QWidget*, const QString&, const QString&) { return true; });
    d.FileEdit->setText(folder.file("zero.obs"));
    d.ViewButton->click();
    ASSERT_FALSE(messages.requests.isEmpty());
    EXPECT_EQ(messages.requests.back().text,
        QStringLiteral("Could not read valid data from the specified QEL version 1.0 file."));
}

TEST_F(Import10DialogTest, BrowseStartsInTheEditsFolder)
{
    TQELImport10 d(Context(true));
    QStringList asked;
    // Answers in place of the system's file dialog and records what it was asked. The second click
    // runs it again, overwriting the first record.
    d.SetOpenDialog(
        [&](QWidget*, const QString& title, const QString& f, const QString& name, const QString& filter) {
            asked = { title, f, name, filter };
            return folder.file("list.asc");
        });
    d.BrowseButton->click();
    // Stops here if the callback wasn't called, as the indexing below would otherwise read past an
    // empty list.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0], QStringLiteral(" Select QEL version 1.0 list file"));
    EXPECT_EQ(asked[1], folder.path());
    EXPECT_EQ(d.FileEdit->text(), folder.file("list.asc"));
    EXPECT_TRUE(d.OKButton->isEnabled());
    // The edit now holds a full path, so the second browse starts in that file's folder and
    // proposes its name, instead of using the context's start folder.
    d.BrowseButton->click();
    EXPECT_EQ(asked[1] + QLatin1Char('/'), folder.path());
    EXPECT_EQ(asked[2], QStringLiteral("list.asc"));
}

TEST_F(Import10DialogTest, TableViewer)
{
    // A fatal failure inside a helper ends just that helper. The wrapper ends the test as well, so
    // that no SQL is run without a driver.
    ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
    qeltest::OdbcSources sources;
    sources.SetSources({ QStringLiteral("Lab") }, {});
    sources.Run(QStringLiteral("Lab"),
        { "CREATE TABLE one (v DOUBLE)", "INSERT INTO one VALUES (1.5)",
            "CREATE TABLE t (a DOUBLE, b VARCHAR(9))", "INSERT INTO t VALUES (1, 'x')",
            "INSERT INTO t VALUES (2, 'y')", "CREATE TABLE empty (v DOUBLE)" });
    QWidget owner;
    // The -1 defaults can't be mistaken for a real count, so a viewer that was not run shows up as
    // a failed comparison.
    struct Seen {
        QString caption;
        int rows = -1, columns = -1;
    } seen;
    // Runs instead of the viewer's own display and copies out plain values, so nothing of the
    // viewer is needed after the call returns.
    qel::SetDBViewerRunner([&](TQELDBViewer& v) {
        seen.caption = v.windowTitle();
        seen.rows = v.DBViewerGrid->model()->rowCount();
        seen.columns = v.DBViewerGrid->model()->columnCount();
        // Refreshing an existing table must raise no message. The check that the message list is
        // empty, further down, covers this click too.
        v.RefreshButton->click();
        if (!qEnvironmentVariableIsEmpty("QEL_SCREENSHOTS") && seen.columns == 2) {
            v.show();
            QApplication::processEvents();
            v.grab().save(qEnvironmentVariable("QEL_SCREENSHOTS") + QStringLiteral("/db-viewer.png"));
        }
    });
    qel::ViewDatabaseTable(&owner, QStringLiteral("Lab"), QStringLiteral("one"), false);
    // The caption uses the singular for one field and one record and the plural for two, and drops
    // the size altogether for a table without records.
    EXPECT_EQ(seen.caption, QStringLiteral(" Viewing database table \"one\" (1 field x 1 record)"));
    EXPECT_EQ(seen.rows, 1);
    qel::ViewDatabaseTable(&owner, QStringLiteral("Lab"), QStringLiteral("t"), false);
    EXPECT_EQ(seen.caption, QStringLiteral(" Viewing database table \"t\" (2 fields x 2 records)"));
    EXPECT_EQ(seen.rows, 2);
    EXPECT_EQ(seen.columns, 2);
    qel::ViewDatabaseTable(&owner, QStringLiteral("Lab"), QStringLiteral("empty"), false);
    EXPECT_EQ(seen.caption, QStringLiteral(" Viewing database table \"empty\""));
    EXPECT_TRUE(messages.requests.isEmpty());
    // A table that doesn't exist gives one message and one beep, and the owner window must be left
    // enabled.
    qel::ViewDatabaseTable(&owner, QStringLiteral("Lab"), QStringLiteral("gone"), true);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to access database table \"gone\"."));
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_TRUE(owner.isEnabled());
    // The runner refers to the local seen, so it is removed before that goes out of scope.
    qel::SetDBViewerRunner({});
}

// The table viewer's titles and row indicator are drawn in the spreadsheet design's fixed-cell
// colour, their texts in its cell index colour.
TEST_F(Import10DialogTest, TableViewerTitlesTakeTheSpreadsheetsFixedColours)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
    qeltest::OdbcSources sources;
    sources.SetSources({ QStringLiteral("Lab") }, {});
    sources.Run(QStringLiteral("Lab"), { "CREATE TABLE t (a DOUBLE)", "INSERT INTO t VALUES (1)" });
    // Hands out a pointer to its own member, so the host must stay alive for as long as it is
    // installed.
    struct DesignHost : qel::DataWindowHost {
        qel::GridDesignScheme design;
        const qel::GridDesignScheme* GridDesign() override { return &design; }
    } host;
    // Green and red are far apart, so background and ink can't be confused when the picture's
    // pixels are tested.
    const QColor fixed(40, 160, 60), index(200, 20, 20);
    host.design.GridFontName = QStringLiteral("Arial");
    host.design.GridFontSize = 10;
    host.design.GridColor = qel::FromQColor(Qt::white);
    host.design.GridFixedColor = qel::FromQColor(fixed);
    host.design.GridCellIndexColor = qel::FromQColor(index);
    qel::SetDataWindowHost(&host);
    QWidget owner;
    QImage title;
    qel::SetDBViewerRunner([&](TQELDBViewer& v) {
        v.show();
        // Waits until the window is really on screen, so that the header has its final layout
        // before it is grabbed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        QHeaderView* h = v.DBViewerGrid->horizontalHeader();
        // Cuts out the first column's title alone, using the section's position and size within
        // the header.
        title = h->grab(QRect(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height())).toImage();
    });
    qel::ViewDatabaseTable(&owner, QStringLiteral("Lab"), QStringLiteral("t"), false);
    qel::SetDBViewerRunner({});
    // Uninstalls the host before the assertion below, which may leave the test early while the
    // local host is being destroyed.
    qel::SetDataWindowHost(nullptr);
    ASSERT_FALSE(title.isNull());
    // The section's background near its corner and its title's ink.
    const QColor back = title.pixelColor(3, title.height() / 2);
    // Allows for shading by the style. A background of red 50 and green 180 differs by 10 + 20 =
    // 30 and passes; white differs by 215 + 95 = 310 and fails.
    EXPECT_LT(std::abs(back.green() - fixed.green()) + std::abs(back.red() - fixed.red()), 60)
        << back.name().toStdString();
    bool ink = false;
    // Stops at the first pixel that is clearly red. The index colour 200, 20, 20 qualifies and the
    // background 40, 160, 60 doesn't; smoothed glyph edges may fall between, so one full pixel is
    // enough.
    for (int y = 0; y < title.height() && !ink; ++y)
        for (int x = 0; x < title.width() && !ink; ++x) {
            const QColor c = title.pixelColor(x, y);
            ink = c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(ink);
}

TEST_F(Import10DialogTest, Screenshot)
{
    if (qEnvironmentVariableIsEmpty("QEL_SCREENSHOTS"))
        GTEST_SKIP() << "set QEL_SCREENSHOTS to a folder to write the dialog's picture";
    TQELData data(QStringLiteral("NewData"));
    qel::Import10Context c = Context();
    // With these settings both Add and Replace are available, as in the data document row of the
    // storage test, so the picture shows them enabled.
    c.Grid = data.QELDataGrid();
    c.EditingMode = true;
    c.OpenDataEmpty = false;
    c.AppendFits = true;
    TQELImport10 d(c);
    d.FileEdit->setText(folder.file("pair.OBS"));
    d.show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    d.grab().save(qEnvironmentVariable("QEL_SCREENSHOTS") + QStringLiteral("/import10.png"));
}

} // namespace

#include "datafiles/gui/QELImportDatabaseForm.h"

#include <QComboBox>

namespace {

TEST(ImportDatabaseDialog, ListsSourcesAndConnects)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
    qeltest::OdbcSources sources;
    // The name both is in the two lists with different capitals. It must appear once in the combo
    // box, which is why two entries are expected and not three.
    sources.SetSources({ QStringLiteral("lab"), QStringLiteral("Both") }, { QStringLiteral("both") });
    sources.Run(QStringLiteral("lab"), { "CREATE TABLE results (v DOUBLE)", "CREATE TABLE more (w DOUBLE)" });
    // This test has no fixture, so it installs its own message recorder, again declared before the
    // object that uses it.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    TQELImportDatabase d(ImportOptionsDialog::OpenDocument {});
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Import data from database table"));
    ASSERT_EQ(d.ODBCComboBox->count(), 2);
    // Compared in lower case because either spelling may be the one kept. It comes first although
    // lab was given first, so the list is sorted.
    EXPECT_EQ(d.ODBCComboBox->itemText(0).toLower(), QStringLiteral("both"));
    EXPECT_EQ(d.ODBCComboBox->itemText(1), QStringLiteral("lab"));
    EXPECT_TRUE(d.ConnectButton->isEnabled());
    EXPECT_FALSE(d.TablesComboBox->isEnabled());
    EXPECT_FALSE(d.ViewButton->isEnabled());
    // Index 1 is lab, the source that holds the two tables. The tables and View File become usable
    // once the connection is made.
    d.ODBCComboBox->setCurrentIndex(1);
    d.ConnectButton->click();
    EXPECT_EQ(d.TablesComboBox->count(), 2);
    EXPECT_TRUE(d.ViewButton->isEnabled());
    // For a database import the ODBC link carries the source name, and OpenFileName carries the
    // chosen table instead of a file.
    const qel::ImportOptions o = d.DatabaseOptions();
    EXPECT_EQ(o.ODBCLink, QStringLiteral("lab"));
    EXPECT_EQ(o.OpenFileName, d.TablesComboBox->currentText());
    EXPECT_EQ(o.Source, QStringLiteral("Database"));
    EXPECT_FALSE(o.ExcelFormat);
    EXPECT_TRUE(messages.requests.isEmpty());
    if (!qEnvironmentVariableIsEmpty("QEL_SCREENSHOTS")) {
        d.show();
        QApplication::processEvents();
        d.grab().save(qEnvironmentVariable("QEL_SCREENSHOTS") + QStringLiteral("/import-database.png"));
    }
}

} // namespace
