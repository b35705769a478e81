// The session's end in graph mode: a changed graph is asked about as at any other exit, and
// without interaction it keeps the session from ending; a save that fails keeps the program
// running with the graph still unsaved.
#include "FailureReports.h"
#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "TwoFileGraph.h"

#include "datafiles/FileState.h"
#include "graph/GraphState.h"
#include "platform/FailurePoints.h"
#include "shell/ShellState.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct SessionEndRow {
    const char* name;
    QMessageBox::StandardButton answer;
    bool saveFails;
    bool mayEnd;
    bool saved;
};

// The two-file graph in graph mode, changed since it was saved.
struct SessionEnd : qeltest::MainWindowTest<>, ::testing::WithParamInterface<SessionEndRow> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
        ASSERT_TRUE(GraphDocOpen);
        graph = GraphFileName;
        qel::SetDataSaveDialog([this](QWidget*, const qel::DataFileDialogRequest&) { return graph; });
        GraphModifiedFlag = true;
        before = FileBytes(graph);
        messages.requests.clear();
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        messages.answer = QMessageBox::No;
        if (main && main->isVisible() && ProgramMode == QLatin1Char('G'))
            main->SwitchToDataSBClick();
        graphtest::ResetGraphState();
        MainWindowTest::TearDown();
    }
    QString graph;
    QByteArray before;
};

const SessionEndRow Rows[] = {
    { "Cancel", QMessageBox::Cancel, false, false, false },
    { "No", QMessageBox::No, false, true, false },
    { "Yes", QMessageBox::Yes, false, true, true },
    { "YesWithAFailedSave", QMessageBox::Yes, true, false, false },
};

TEST_P(SessionEnd, AChangedGraphIsAskedAboutAsAtAnyExit)
{
    const SessionEndRow& row = GetParam();
    messages.answer = row.answer;
    if (row.saveFails)
        qel::FailNextAt(QStringLiteral("graph save"));
    EXPECT_EQ(main->SessionEndQuery(true), row.mayEnd);
    ASSERT_GE(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests.front().text.startsWith(QStringLiteral("Graph \"TSH.KXG\" has been modified.")))
        << messages.requests.front().text.toStdString();
    EXPECT_EQ(FileBytes(graph) != before, row.saved);
    const QList<qel::MessageRequest> errors = qeltest::RecordedErrors(messages);
    if (row.saveFails) {
        ASSERT_EQ(errors.size(), 1);
        qeltest::ExpectInternalFailure(errors.front(), QStringLiteral("Exit"), QStringLiteral("injected failure"));
    } else {
        EXPECT_TRUE(errors.isEmpty());
    }
    if (!row.mayEnd) {
        // The program goes on with the graph open and its change still marked unsaved.
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(GraphDocOpen);
        EXPECT_TRUE(GraphModifiedFlag);
        EXPECT_TRUE(NoModalDialog);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEnd, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<SessionEndRow>& info) { return std::string(info.param.name); });

// Without interaction nobody can be asked: a changed graph keeps the session from ending, as a
// changed document does, and nothing is shown.
TEST_F(SessionEnd, WithoutInteractionAChangedGraphRefusesTheEnd)
{
    EXPECT_FALSE(main->SessionEndQuery(false));
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(GraphDocOpen);
    GraphModifiedFlag = false;
    EXPECT_TRUE(main->SessionEndQuery(false));
    EXPECT_EQ(FileBytes(graph), before);
}

} // namespace
