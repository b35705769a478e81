#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "shell/RegressionWeightsHooks.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

struct ProgramServicesTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
    }
};

} // namespace

// The histogram's comparison browser in a run that stays in data mode: the estimated files of the
// open file's data type under the user's files, and the folder named.
TEST_F(ProgramServicesTest, TheComparisonBrowserFindsFilesWithoutGraphMode)
{
    OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS")));
    const QString userFiles = qel::UserFilesFolder();
    ASSERT_TRUE(QDir().mkpath(userFiles));
    ASSERT_TRUE(QELData->DataSave(userFiles + QStringLiteral("FerritinCopy.KXS")));
    ASSERT_TRUE(QELData->DataSave(userFiles + QStringLiteral("FerritinOpen.KXS")));
    ASSERT_EQ(ProgramMode, QLatin1Char('D'));
    ASSERT_EQ(QELGraph, nullptr);

    int found = -1;
    QString folderText;
    bool shown = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* d) {
            qeltest::WhenModal<TQELDataBrowse>([&](TQELDataBrowse* b) {
                shown = true;
                found = b->FileCount();
                folderText = b->FolderPanel()->text();
                b->CloseButton()->click();
            });
            d->ErrorRadioButton->click();
            d->BrowseButton->click();
            d->CancelButton->click();
        });
        w->ConfigButton->click();
        w->CancelButton->click();
    });
    main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
    ASSERT_TRUE(shown);
    // Both copies: the document itself was opened from the examples, outside the user's files.
    EXPECT_EQ(found, 2) << DataFileDetails.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(folderText.contains(QDir::toNativeSeparators(qel::WithoutTrailingSlash(userFiles))))
        << folderText.toStdString();
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.value(0).text.toStdString();
}

// The regression weights' browser, the first browser of the run: the estimated files of the
// regression file's data type under the user's files.
TEST_F(ProgramServicesTest, TheWeightsBrowserFindsFilesBeforeAnyOtherBrowser)
{
    const QString userFiles = qel::UserFilesFolder();
    ASSERT_TRUE(QDir().mkpath(userFiles));
    for (const char* name : { "CEA_CurrentAssay_Precision.KXS", "CEA_NewAssay_Precision.KXS" }) {
        const QString copy = userFiles + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
        OpenAndEstimate(copy);
        ASSERT_TRUE(QELData->DataSave(copy)) << name;
    }
    main->OpenSelectedFile(qeltest::ExampleFilePath(QStringLiteral("CEA_MethodComparison.KXR")));
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    // What start-up gives the weights dialog: the open file's data type among them.
    qel::InstallRegressionWeightsHooks(main.get());

    int found = -1;
    bool shown = false;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
            qeltest::WhenModal<TQELDataBrowse>([&](TQELDataBrowse* b) {
                shown = true;
                found = b->FileCount();
                b->CloseButton()->click();
            });
            d->G(1).BrowseButton->click();
            d->reject();
        });
        w->WgtsButton->click();
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSRegressionSB"))->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(found, 2) << DataFileDetails.join(QLatin1Char('\n')).toStdString();
    // The scan left the open regression file as it was.
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    EXPECT_EQ(QELData->QELDataGrid()->GridType, gtReg);
    EXPECT_EQ(QELData->QELDataGrid()->DataType, QStringLiteral("CEA ug/L"));
}

// Without a host the commands that need one say so instead of doing nothing.
TEST(GraphDocumentsHost, WithoutAHostACommandReportsAnInternalFailure)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    qel::SetGraphDocumentsHost(nullptr);
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const std::function<void()> commands[] = {
        [&] { EXPECT_TRUE(host.BrowseDataFiles(nullptr).isEmpty()); },
        [&] { EXPECT_TRUE(host.BrowseGraphFiles(nullptr, QStringLiteral("&Open"), 1).isEmpty()); },
        [&] { EXPECT_TRUE(host.OpenFileDialog(nullptr, QString(), QLatin1Char('D'), QString()).isEmpty()); },
        [&] { host.CollectGraphFiles(QString()); },
        [&] { host.CollectDataFiles(QString(), 4, QString()); },
    };
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i);
        messages.requests.clear();
        commands[i]();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_TRUE(messages.requests[0].text.endsWith(
            QStringLiteral("  Contact the program author if the problem persists.")));
    }
}

// The main window puts its host in place when it is created, and takes it away with it.
TEST_F(ProgramServicesTest, TheMainWindowsHostIsThereFromTheStart)
{
    qel::GraphDocumentsHost* installed = &qel::CurrentGraphDocumentsHost();
    messages.requests.clear();
    installed->CollectDataFiles(QStringLiteral("Updating files"), 4, QStringLiteral("Ferritin"));
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(static_cast<bool>(TQELDataBrowse::RefreshDetails));
    main.reset();
    EXPECT_NE(&qel::CurrentGraphDocumentsHost(), installed);
    EXPECT_FALSE(static_cast<bool>(TQELDataBrowse::RefreshDetails));
}
