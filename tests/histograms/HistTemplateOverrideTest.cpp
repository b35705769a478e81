#include "common/Screenshot.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramTemplate.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "templates/gui/TemplateEditButtons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

TEST(HistTemplateRules, OnlyDrawnElementsCount)
{
    qel::HistTypeOptionArrays o;
    QStringList titles;
    for (int t = 1; t <= 16; ++t)
        SetHistErrorDesignDefaults(t, titles, o);
    TGraphTemplate base;
    SetDefaultGraphTemplate(base);
    base.DecSep = QStringLiteral("P");
    struct Row {
        const char* what;
        int code;
        std::function<void(TGraphTemplate&)> edit;
        bool colours;
        bool differs;
    };
    const Row rows[] = {
        { "nothing", 100, [](TGraphTemplate&) {}, true, false },
        { "background", 100, [](TGraphTemplate& t) { t.BGColor ^= 0xFF; }, true, true },
        { "histogram colour on a histogram", 100, [](TGraphTemplate& t) { t.HistDataColor ^= 0xFF; }, true,
            true },
        { "histogram colour, monochrome", 100,
            [](TGraphTemplate& t) {
                t.Mono = true;
                t.HistDataColor ^= 0xFF;
            },
            true, true },
        { "error 2 colour without a second source", 210, [](TGraphTemplate& t) { t.Error2Color ^= 0xFF; },
            true, false },
        { "error 2 colour with a second source", 213, [](TGraphTemplate& t) { t.Error2Color ^= 0xFF; }, true,
            true },
        { "error Y label on a histogram", 100, [](TGraphTemplate& t) { t.ErrorYLabel += "x"; }, true, false },
        { "histogram Y label on a histogram", 100, [](TGraphTemplate& t) { t.HistYLabel += "x"; }, true,
            true },
        { "colour ignored without colours", 100, [](TGraphTemplate& t) { t.BGColor ^= 0xFF; }, false, false },
        { "line width", 100, [](TGraphTemplate& t) { t.LineWid += 1; }, false, true },
        { "decimal comma", 100, [](TGraphTemplate& t) { t.DecSep = QStringLiteral("C"); }, false, true },
    };
    for (const Row& r : rows) {
        TGraphTemplate changed = base;
        r.edit(changed);
        qel::HistTemplateView v;
        v.DesignCode = r.code;
        v.Options = &o;
        // The monochrome row differs by the flag itself.
        EXPECT_EQ(qel::HistTemplateDiffers(
                      changed, base, changed, QLatin1Char('.'), QLatin1Char(','), v, r.colours),
            r.differs)
            << r.what;
    }
    // Monochrome plots ignore every colour but background and graph.
    TGraphTemplate mono = base, monoChanged = base;
    mono.Mono = monoChanged.Mono = true;
    monoChanged.HistDataColor ^= 0xFF;
    qel::HistTemplateView v { 100, &o, false, 0, false };
    EXPECT_FALSE(
        qel::HistTemplateDiffers(monoChanged, mono, mono, QLatin1Char('.'), QLatin1Char(','), v, true));
    EXPECT_EQ(qel::HistDecSepOf(QStringLiteral("S"), QLatin1Char(',')), QLatin1Char(','));
}

namespace {

void OneSet(TQELDataGrid& g)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(2);
    g.SetRowCount(41);
    g.SetCells(1, 0, QStringLiteral("S1"));
    for (int r = 1; r <= 40; ++r)
        g.SetCells(1, r, QString::number(5 + 0.07 * ((r * 7) % 40 - 20)));
}

class HistTemplateOverride : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        OneSet(grid);
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    void TearDown() override { ResetTemplateColorPicker(); }
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace

TEST_F(HistTemplateOverride, ApplyThenCancelPutsTheTemplateBack)
{
    window->OverrideCheckBox->click();
    ASSERT_TRUE(window->AdjustButton->isEnabled());
    ASSERT_FALSE(window->TempBox->isEnabled());
    const TGraphTemplate before = WorkingTemplate;
    bool applyOn = false, applied = false, nEmptied = false, idEmpty = false;
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c ^= 0x00FF00;
        return true;
    });
    QTimer::singleShot(0, [&] {
        TQELOverrideHTemp* d = QELOverrideHTemp;
        ASSERT_NE(d, nullptr);
        d->AxesWidthSpinEdit->setValue(before.LineWid == 1 ? 2 : 1);
        applyOn = d->ApplyButton->isEnabled();
        d->TextEdits[2]->setText(QString());
        d->TextEdits[3]->setText(QStringLiteral("   "));
        d->ApplyButton->click();
        nEmptied = d->TextEdits[3]->text() == QStringLiteral("N =");
        idEmpty = d->TextEdits[2]->text().isEmpty();
        applied = WorkingTemplate.LineWid != before.LineWid;
        d->ColorButtons[0]->click();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("hist-override-template"));
        d->reject();
    });
    window->AdjustButton->click();
    EXPECT_TRUE(applyOn);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(nEmptied);
    EXPECT_TRUE(idEmpty);
    EXPECT_EQ(WorkingTemplate.LineWid, before.LineWid);
    EXPECT_EQ(WorkingTemplate.BGColor, before.BGColor);
    EXPECT_EQ(QELOverrideHTemp, nullptr);
}

TEST_F(HistTemplateOverride, MinorLongerThanMajorIsCorrectedAndProgramDefaultRefills)
{
    WorkingTemplate.MajorLen = 4;
    WorkingTemplate.MinorLen = 7;
    window->OverrideCheckBox->click();
    bool applyOff = false;
    QTimer::singleShot(0, [&] {
        applyOff = !QELOverrideHTemp->GraphChanged();
        QELOverrideHTemp->reject();
    });
    window->AdjustButton->click();
    EXPECT_TRUE(applyOff);
    EXPECT_EQ(WorkingTemplate.MinorLen, 4);
    // Unticking re-reads the chosen template (the program default here).
    window->OverrideCheckBox->click();
    TGraphTemplate standard;
    SetDefaultGraphTemplate(standard);
    EXPECT_EQ(WorkingTemplate.MinorLen, standard.MinorLen);
    EXPECT_EQ(WorkingTemplate.MajorLen, standard.MajorLen);
    EXPECT_TRUE(window->TempBox->isEnabled());
}

TEST_F(HistTemplateOverride, AltKeysAndTheWheelScrollTheDialog)
{
    window->OverrideCheckBox->click();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TQELOverrideHTemp* d = QELOverrideHTemp;
        ASSERT_NE(d, nullptr);
        ran = true;
        QScrollBar* bar = d->TempScrollBox->verticalScrollBar();
        d->TempScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        d->resize(d->width(), 300);
        QApplication::processEvents();
        const int max = bar->maximum();
        ASSERT_GT(max, 0);
        QWidget* inside = d->TempScrollBox->widget()->findChild<QWidget*>();
        ASSERT_NE(inside, nullptr);
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::AltModifier);
        QApplication::sendEvent(inside, &end);
        EXPECT_EQ(bar->value(), max);
        const QPointF at(2, 2);
        QWheelEvent down(at, inside->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(inside, &down);
        EXPECT_EQ(bar->value(), max); // never past the range
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::AltModifier);
        QApplication::sendEvent(inside, &home);
        EXPECT_EQ(bar->value(), 0);
        d->reject();
    });
    window->AdjustButton->click();
    EXPECT_TRUE(ran);
}
