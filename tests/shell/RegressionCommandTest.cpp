#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "regression/RegressionCommand.h"
#include "regression/RegressionState.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "MainWindowTest.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct RegressionCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->NewRegFileClick();
        ASSERT_NE(QELData, nullptr);
    }
    // The open regression file holds these pairs (and the data type Glucose).
    void Pairs(const std::vector<std::pair<double, double>>& xy)
    {
        TQELDataGrid& g = *QELData->QELDataGrid();
        for (int i = 0; i < static_cast<int>(xy.size()); ++i) {
            g.SetCells(1, i + 1, QString::number(xy[static_cast<std::size_t>(i)].first));
            g.SetCells(2, i + 1, QString::number(xy[static_cast<std::size_t>(i)].second));
        }
        g.DataType = QStringLiteral("Glucose");
        g.NValidSets = -1;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const qel::MessageRequest& r : messages.requests)
            t << r.text;
        return t;
    }
};

} // namespace

TEST_F(RegressionCommandTest, TooFewPairsAndIdenticalXStopWithTheirMessages)
{
    Pairs({ { 1, 2 }, { 2, 4 } });
    main->SSRegressionSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::RegPairCountMessage(2));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);

    messages.requests.clear();
    Pairs({ { 3, 2 }, { 3, 4 }, { 3, 5 } });
    main->SSRegressionSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "Invalid data for regression analysis; X values are identical so the relationship is a "
            "vertical line."));
}

TEST_F(RegressionCommandTest, FitsRunAndAnUnsuitableFunctionIsReported)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    RegParams.WXModel = 1;
    RegParams.WXB1 = -3;
    RegParams.WXB2 = 1;
    RegParams.WXJ = 1;
    RegParams.WXRepAdj = 1;
    // The regression window opens once the fits are done; its caption names the file.
    QString caption;
    bool drawn = false;
    std::function<void()> closeWindow;
    closeWindow = [&] {
        if (!QELRegression || !QELRegression->isVisible()) {
            QTimer::singleShot(10, closeWindow);
            return;
        }
        caption = QELRegression->windowTitle();
        drawn = !QELRegression->RegImage->Picture.isNull();
        QELRegression->reject();
    };
    QTimer::singleShot(0, closeWindow);
    main->MenuItem(QStringLiteral("Calculations_Regression"))->trigger();
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" Regression plots for file "))) << caption.toStdString();
    EXPECT_TRUE(drawn);
    EXPECT_EQ(QELRegression, nullptr);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(texts[0], qel::RegWeightingCheckMessage(true, 1));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("not available")));
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.Slopeyx));
    EXPECT_NEAR(RegParams.Slopeyx, 0.98, 0.05);
    EXPECT_GT(QELData->QELDataGrid()->EstDate, 0);
    EXPECT_EQ(RegParams.WXJ, 0);
    EXPECT_TRUE(main->isEnabled());
}
