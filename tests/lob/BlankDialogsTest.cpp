/*
 * Drives the blank import and export dialogs from code and checks what they ask for, read, write
 * and report. Import dialogs are handed to a function set with ImportOptionsDialog::SetRunner,
 * which fills in the fields and ends the dialog; export dialogs are handled by a WhenModal
 * callback registered before the call that shows them. Runner, message service and write fault are
 * installed from outside the dialogs, so the tests take them away again. Refusals inside the
 * export dialog arrive through the message service, failed writes through the callback passed to
 * RunBlankExportDialog.
 */
#include "lob/BlankImport.h"
#include "lob/gui/QELBlankDialogs.h"

#include "common/OdbcSources.h"
#include "common/TestSupport.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "grid/QELDataGrids.h"
#include "platform/AtomicFile.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "shell/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using qel::lob::BlankLimits;
using qel::lob::BlankWork;

// The help window's topic, as ShowHelpTopic set it (0 when there is none); the window itself
// need not have become visible.
int ShownHelpTopic()
{
    // Takes the first widget with this name, hidden ones included, so a help window left over from
    // an earlier dialog could answer with its old topic.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("HelpWindow"))
            return w->property("HelpTopic").toInt();
    return 0;
}

TEST(BlankImportDialogs, EachOfTheSixAsksForItsOwnHelpTopic)
{
    // The database dialogs list the data sources: the driver manager keeps the paths it sees first.
    ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
    const qeltest::OdbcSources sources;
    struct Row {
        const char* source;
        const char* name;
        int topic;
    };
    const Row rows[] = { { "PText", "QELImportPBlankText", 4796 }, { "NPText", "QELImportNPBlankText", 4797 },
        { "PClipboard", "QELPastePBlankCB", 4794 }, { "NPClipboard", "QELPasteNPBlankCB", 4795 },
        { "PDB", "QELImportPBlankDatabase", 4798 }, { "NPDB", "QELImportNPBlankDatabase", 4799 } };
    QWidget owner;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        QString name;
        // Neither -1 nor 0 is an expected topic, so a runner that was not called, or a button that
        // opened no help, fails the comparison.
        int f1Topic = -1, buttonTopic = -1;
        ImportOptionsDialog::SetRunner([&](QDialog& d) {
            name = d.objectName();
            // F1 and the Help button both ask for the dialog's topic.
            f1Topic = d.property("HelpTopic").toInt();
            // A dialog of another type is not clicked, which leaves no help window and so makes
            // buttonTopic 0.
            if (auto* options = dynamic_cast<ImportOptionsDialog*>(&d))
                options->HelpButton->click();
            buttonTopic = ShownHelpTopic();
            qel::CloseHelpWindow();
            // Closing may leave a deletion waiting in the event queue. It is carried out here, so
            // that the next dialog's lookup cannot find this window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            d.done(QDialog::Rejected);
            return d.result();
        });
        BlankWork W;
        QString ftype;
        EXPECT_FALSE(qel::lob::RunBlankImportDialog(
            &owner, QString::fromLatin1(r.source), BlankLimits {}, W, ftype, [](int, const QString&) {}));
        EXPECT_EQ(name, QString::fromLatin1(r.name));
        EXPECT_EQ(f1Topic, r.topic);
        EXPECT_EQ(buttonTopic, r.topic);
    }
    // The runner captured locals of the loop body by reference, and these are gone by now, so it
    // must not stay installed.
    ImportOptionsDialog::SetRunner({});
    QApplication::processEvents();
}

// The source is only read: a file without write permission imports and stays as it was.
TEST(BlankImportDialogs, ATextFileIsReadWithoutBeingOpenedForWriting)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(QStringLiteral("blanks.txt"));
    QStringList values;
    // Gives 60 values from -0.60 to 2.35, written one to a line, which the import should see as
    // one set of 60 replicates.
    for (int i = 0; i < 60; ++i)
        values << QString::number(-0.6 + 0.05 * i, 'f', 2);
    const QByteArray bytes = values.join(QStringLiteral("\r\n")).toUtf8();
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    // Takes write permission away before the time stamp is read. An import that asked for write
    // access would then normally fail to open the file.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QDateTime modified = QFileInfo(file).lastModified();
    // Stands in for the user: it enters the file name and accepts, so the import itself runs after
    // the dialog ends.
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        if (auto* t = dynamic_cast<TQELImportText*>(&d))
            t->FileEdit->setText(file);
        d.done(QDialog::Accepted);
        return d.result();
    });
    QWidget owner;
    BlankWork W;
    QString ftype;
    QStringList shown;
    BlankLimits limits;
    // The floor of -10 lies well below the lowest value, -0.60, so no value is turned away for
    // being too low.
    limits.ValueFloor = -10;
    limits.UMin = 5;
    const bool read = qel::lob::RunBlankImportDialog(
        &owner, QStringLiteral("NPText"), limits, W, ftype, [&](int, const QString& t) { shown << t; });
    ImportOptionsDialog::SetRunner({});
    EXPECT_TRUE(read) << shown.join(u'|').toStdString();
    EXPECT_EQ(W.NumSets, 1);
    EXPECT_EQ(W.NumRep, 60);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Content and time stamp are both compared, since rewriting the same bytes would show in the
    // time stamp alone.
    EXPECT_EQ(in.readAll(), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    // Makes the file writable again, because some platforms refuse to delete a read-only file when
    // the folder is cleaned up.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A raw blank grid of two sets, the first named with a comma.
void FillBlankGrid(TQELDataGrid& g, qel::lob::BlankSetData& data)
{
    g.GridType = gtData;
    // Column 0 and row 0 are headers, so two sets of three values need 3 columns and 4 rows. The
    // grid counts sets and values from 1 and the vectors from 0, hence the - 1 in the loops.
    g.SetColCount(3);
    g.SetRowCount(4);
    data.Names = { QStringLiteral("a,b"), QStringLiteral("c") };
    data.Cells = { { QStringLiteral("0.1"), QStringLiteral("-0.2"), QStringLiteral("0.3") },
        { QStringLiteral("0.4"), QStringLiteral("0.5"), QStringLiteral("-0.6") } };
    for (int s = 1; s <= 2; ++s) {
        g.SetCells(s, 0, data.Names[s - 1]);
        for (int r = 1; r <= 3; ++r)
            g.SetCells(s, r, data.Cells[std::size_t(s - 1)][r - 1]);
    }
}

TEST(BlankExportDialog, ASeparatorInsideASetNameIsRefusedUntilTheNamesAreDelimited)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    qeltest::ScratchFolder folder;
    TQELDataGrid grid;
    qel::lob::BlankSetData data;
    FillBlankGrid(grid, data);
    const QString file = folder.file(QStringLiteral("blanks.txt"));
    QStringList refusals;
    bool stayedOpen = false;
    // Registered before the dialog is shown, because RunBlankExportDialog does not return until
    // the dialog has ended.
    qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
        d->FileEdit->setText(file);
        d->DownRadioButton->setChecked(true);
        d->CommaRadioButton->setChecked(true);
        d->NamesCheckBox->click();
        d->NoneRadioButton->setChecked(true);
        const auto accept = [&] {
            messages.requests.clear();
            // -1 is neither Accepted nor Rejected, so if it is still there after done, the dialog
            // has refused to close. Clearing the requests first ties the recorded text to this
            // attempt.
            d->setResult(-1);
            d->done(QDialog::Accepted);
            refusals << (messages.requests.isEmpty() ? QString() : messages.requests.last().text);
        };
        accept();
        // Quotation marks around the names: no name holds the quotation mark and the comma.
        d->QuotRadioButton->setChecked(true);
        // Has to be read before the second accept, which is expected to close the dialog.
        stayedOpen = d->result() == -1 && d->isVisible();
        accept();
    });
    QString folderShown = folder.path();
    QStringList failures;
    qel::lob::RunBlankExportDialog(
        nullptr, false, grid, data, QString(), folderShown, [&](int, const QString& t) { failures << t; });
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_TRUE(refusals[0].startsWith(QStringLiteral("The selected Separator character is present in one or "
                                                      "more Set Names, which have not been delimited.")))
        << refusals[0].toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals[1], QString());
    EXPECT_TRUE(failures.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\"a,b\",\"c\"\r\n")) << file.toStdString();

    // A name holding the quotation mark and the comma refuses the quoted form too.
    grid.SetCells(1, 0, QStringLiteral("a\",b"));
    refusals.clear();
    qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
        d->FileEdit->setText(file);
        d->CommaRadioButton->setChecked(true);
        d->NamesCheckBox->click();
        d->QuotRadioButton->setChecked(true);
        messages.requests.clear();
        d->setResult(-1);
        d->done(QDialog::Accepted);
        refusals << (messages.requests.isEmpty() ? QString() : messages.requests.last().text);
        // The refused dialog is still open; without this Reject the call below would not return.
        d->done(QDialog::Rejected);
    });
    qel::lob::RunBlankExportDialog(
        nullptr, false, grid, data, QString(), folderShown, [&](int, const QString& t) { failures << t; });
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(
        refusals[0].startsWith(QStringLiteral("The selected Delimiter + Separator combination (\",) is")))
        << refusals[0].toStdString();
}

TEST(BlankExportDialog, AFailedWriteIsReportedByItsCause)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    // The replace question is answered Yes.
    messages.answer = QMessageBox::Yes;
    qeltest::ScratchFolder folder;
    TQELDataGrid grid;
    qel::lob::BlankSetData data;
    FillBlankGrid(grid, data);
    const QString file = folder.file(QStringLiteral("blanks.txt"));
    const QByteArray before("kept\r\n");
    // Both rows must leave the old content in place, but they fail at different points and so
    // expect different texts.
    const struct {
        const char* name;
        bool full; // the disk fills while writing
        bool readOnly;
        QString text;
    } rows[] = {
        { "full disk", true, false,
            QStringLiteral("Error writing data to Text file ") + file
                + QStringLiteral(".  Invalid file name or disk full?") },
        { "read-only file", false, true,
            QStringLiteral("Cannot overwrite existing file ") + file
                + QStringLiteral(".  It might be open in another application.") },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The file may still be read-only from an earlier row, which would stop the rewrite below.
        // On the first pass it does not exist yet and the call has no effect.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            // The inner block closes the file, so its content is on disk and no handle is open
            // when the export starts.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        if (r.readOnly)
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        // Returning false makes the write fail as a full disk would, without having to fill one.
        if (r.full)
            qel::SetAtomicWriteFault([](const QString&) { return false; });
        qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
            d->FileEdit->setText(file);
            d->done(QDialog::Accepted);
        });
        QString folderShown = folder.path();
        QStringList failures;
        qel::lob::RunBlankExportDialog(nullptr, false, grid, data, QString(), folderShown,
            [&](int, const QString& t) { failures << t; });
        // Cleared before the assertions, since a failed ASSERT leaves the test at once and would
        // carry the fault into later tests.
        qel::SetAtomicWriteFault({});
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0], r.text);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A failed export must leave the earlier file byte for byte as it was, with no truncated
        // or partly written replacement.
        EXPECT_EQ(f.readAll(), before);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
