#include "numeric/NumberFormat.h"
#include "FailureReports.h"
#include "OpenButtonPick.h"
#include "RecordedErrors.h"
#include "SeparatorChangeFixture.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportParamsForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "estimation/EstimationData.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "grid/gui/QELAutoGrids.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "platform/AtomicFile.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "summaries/gui/QELEstSum.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <new>

namespace {

const QString OrganisingErrorText
    = QStringLiteral("Error organising data.  Contact the program author if the problem persists.");
const QString CorruptSummaryText = QStringLiteral(
    "The estimation summary is missing or corrupted.  Restore it by re-estimating the variance function.");

// The program started on the other separator; every activation checks the system settings, as
// the program's start-up arranges.
struct CallerRefusalsTest : qeltest::SeparatorChangeFixture {
    void SetUp() override
    {
        SeparatorChangeFixture::SetUp();
        ShowESum = false;
        PrintESum = false;
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        qel::SetActivationHandler({});
        SeparatorChangeFixture::TearDown();
    }
    // The window is activated after the system's separator changed: from now on every activation
    // checks, as the program's start-up arranges (earlier ones, while the file was opened and
    // estimated, would have taken the change before the window was there).
    void Activate(QWidget* w)
    {
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
    static QStringList Rows(const TQELViewParams* v)
    {
        QStringList rows;
        const TQELAutoGrid* t = v->QELParamDetails();
        for (int i = 0; i < t->RowCount(); ++i)
            rows << t->Cells(0, i);
        return rows;
    }
};

// The parameter table is open when the separator changes, and its lines cannot be made again: the
// user is told and the table keeps every line it showed, none half rewritten.
TEST_F(CallerRefusalsTest, AParameterTableThatCannotBeMadeAgainKeepsItsLines)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    QStringList before, after;
    bool viewed = false;
    qeltest::WhenModal<TQELExportParams>([&](TQELExportParams* d) {
        qeltest::WhenModal<TQELViewParams>([&](TQELViewParams* v) {
            viewed = true;
            before = Rows(v);
            qel::FailNextAt(QStringLiteral("parameter summary"));
            Activate(v);
            after = Rows(v);
            EXPECT_TRUE(v->isVisible());
            v->reject();
        });
        qeltest::Click(d->ViewRadioButton());
        qeltest::Click(d->ExportButton());
        qeltest::Click(d->CloseButton());
    });
    qeltest::Click(main->SpeedButton(QStringLiteral("SSExportSB")));
    ASSERT_TRUE(viewed);
    EXPECT_TRUE(HasNumbersWith(before.join(QLatin1Char('\n')), old));
    EXPECT_EQ(after, before);
    const QList<qel::MessageRequest> errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().text, OrganisingErrorText);
    EXPECT_EQ(LocaleChars[1], now);
}

// The estimation summary is shown when the separator changes, and its stored lines cannot be
// brought to the new separator: the user is told, and the lines stay as they were.
TEST_F(CallerRefusalsTest, ASummaryThatCannotFollowTheSeparatorIsReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const QStringList stored = QELData->QELDataGrid()->VFEstDetails;
    bool shown = false;
    qeltest::WhenModal<TQELEstSum>([&](TQELEstSum* w) {
        shown = true;
        const QStringList opened = QELData->QELDataGrid()->VFEstDetails;
        // Stored lines that do not read: the refusal the window reports.
        qel::FailNextAt(QStringLiteral("summary refresh"),
            std::make_exception_ptr(qel::EConvertError("'1,2.3' is not a valid floating point value")));
        Activate(w);
        EXPECT_EQ(QELData->QELDataGrid()->VFEstDetails, opened);
        EXPECT_TRUE(w->isVisible());
        w->reject();
        const QList<qel::MessageRequest> errors = Errors();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().text, CorruptSummaryText);
    });
    qeltest::Click(main->SpeedButton(QStringLiteral("SSEstSumSB")));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QELData->QELDataGrid()->VFEstimated());
    EXPECT_EQ(LocaleChars[1], now);
}

// The main window on the separator the system uses.
struct LeastMeanTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
};

// The least mean of the file cannot be found for the estimation options: the options are not
// offered on a stale one; the user is told.
TEST_F(LeastMeanTest, OptionsAreNotOfferedWithoutTheLeastMean)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    int shown = 0;
    qeltest::RejectNextModal<TQELEstOptions>(shown);
    qel::FailNextAt(QStringLiteral("data extraction"), std::make_exception_ptr(std::bad_alloc()));
    qeltest::Click(main->SpeedButton(QStringLiteral("SSEstOptionsSB")));
    EXPECT_EQ(shown, 0);
    const QList<qel::MessageRequest> errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().text, qel::DataOrganisationMemoryText);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSEstOptionsSB"))->isDown());
    // The next time the options are offered.
    messages.requests.clear();
    qeltest::Click(main->SpeedButton(QStringLiteral("SSEstOptionsSB")));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Errors().isEmpty());
}

// A file opened or imported while its least mean cannot be found: the file is there, the user is
// told, and MeansReachZero is not taken from the minimum of some earlier extraction.
TEST_F(LeastMeanTest, AFileWhoseLeastMeanCannotBeFoundIsReported)
{
    const QString text = folder.file(QStringLiteral("values.txt"));
    // Values down to zero: the new document allows means that reach it.
    ASSERT_TRUE(qel::WriteFileAtomically(text, "0,2\n3,4\n5,6\n"));
    // The example as a file whose means may reach zero (the property it is saved with).
    const QString example = QDir(folder.path()).filePath(QStringLiteral("TSH_Precision.KXD"));
    {
        QFile source(qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        TQELDataGrid g;
        ASSERT_EQ(qel::ReadDataGridStream(g, source.readAll()), 0);
        g.BUnused2 = true;
        ASSERT_TRUE(qel::WriteFileAtomically(example, qel::WriteDataGridStream(g)));
    }
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "open", [&] { qeltest::OpenThroughTheOpenButton(*main, example); } },
        { "import",
            [&] {
                ImportOptionsDialog::SetRunner([text](QDialog& d) {
                    dynamic_cast<TQELImportText&>(d).FileEdit->setText(text);
                    d.done(QDialog::Accepted);
                    return d.result();
                });
                main->MenuItem(QStringLiteral("DataFile_Import_Ascii"))->trigger();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete QELData;
        QELData = nullptr;
        messages.requests.clear();
        // The last extraction found means down to zero; the file's own do not reach it.
        EstimationSets.UMin = 0;
        MeansReachZero = false;
        LowMeanAllowed = true;
        qel::FailNextAt(QStringLiteral("data extraction"), std::make_exception_ptr(std::bad_alloc()));
        c.run();
        ASSERT_NE(QELData, nullptr);
        const QList<qel::MessageRequest> errors = Errors();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().text, qel::DataOrganisationMemoryText);
        EXPECT_FALSE(MeansReachZero);
        EXPECT_TRUE(main->isEnabled());
    }
}

// The export command's failure names the command as its button does.
TEST_F(CallerRefusalsTest, TheExportFailureNamesTheButton)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    qel::FailNextAt(QStringLiteral("export dialog"));
    qeltest::Click(main->SpeedButton(QStringLiteral("SSExportSB")));
    const QList<qel::MessageRequest> errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    qeltest::ExpectInternalFailure(errors.first(), QStringLiteral("Export variance function parameters"),
        QStringLiteral("injected failure"));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
