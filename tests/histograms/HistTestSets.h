#pragma once

#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/ProgramFolder.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QTimer>

#include <functional>
#include <memory>

namespace histtest {

// Four sets of 30 values around 4, 7, 11 and 16.
inline void FourSets(TQELDataGrid& g)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(5);
    g.SetRowCount(31);
    const double centre[4] = { 4, 7, 11, 16 };
    for (int s = 1; s <= 4; ++s) {
        g.SetCells(s, 0, QStringLiteral("Set%1").arg(s));
        for (int r = 1; r <= 30; ++r)
            g.SetCells(s, r, QString::number(centre[s - 1] * (1 + 0.004 * ((r * 11) % 30 - 15))));
    }
}

// Runs Step on the configure dialog once it shows.
inline void WhenConfigShown(std::function<void(TQELHistConfig*)> Step)
{
    QTimer::singleShot(0, [Step] {
        if (!QELHistConfig || !QELHistConfig->isVisible()) {
            WhenConfigShown(Step);
            return;
        }
        Step(QELHistConfig);
    });
}

// The window on the four sets' first set, with the program folder in a folder of its own.
class FourSetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        FourSets(grid);
        ASSERT_TRUE(dir.isValid());
        qel::SetProgramFolder(dir.path());
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    void TearDown() override
    {
        window.reset();
    }
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace histtest
