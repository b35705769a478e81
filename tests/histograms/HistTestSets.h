#pragma once

#include "../shell/WhenModal.h"
#include "datafiles/gui/DataWindowHost.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/QELListBox.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

// Pixels of exactly this colour in the picture.
inline int PixelsOf(const QImage& picture, TColor colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = qel::ToQColor(colour).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += line[x] == wanted ? 1 : 0;
    }
    return n;
}

// Colours of their own for the data, biological and error shading of the window's template (the
// texts keep theirs).
inline void UseOwnShadingColours()
{
    WorkingTemplate.HistDataColor = 0x008000;
    WorkingTemplate.BVColor = 0xFF00FF;
    WorkingTemplate.Error1Color = 0x000080;
    WorkingTemplate.Error2Color = 0x808000;
    WorkingTemplate.Mono = false;
}

// What the picture of the design code must show: bars in the data colour, the biological curve and
// an error curve per source digit, each in its colour and in no other type's; in black and white
// the shading in the graph colour and no colour left.
inline void ExpectShadingOfType(TQELHistPlot& w, int code)
{
    const QImage picture = w.HistImage->Picture;
    const bool bars = code == 100 || code == 500, bio = code >= 900;
    const int first = bars ? 0 : (code / 10) % 10, second = bars ? 0 : code % 10;
    // A colour that is not drawn finds no pixel at all; a drawn one a few dozen at least.
    const int enough = 20;
    const struct {
        const char* what;
        TColor colour;
        bool shown;
    } shadings[]
        = { { "bars", WorkingTemplate.HistDataColor, bars }, { "biological", WorkingTemplate.BVColor, bio },
              { "error 1", WorkingTemplate.Error1Color, first != 0 },
              { "error 2", WorkingTemplate.Error2Color, second != 0 } };
    for (const auto& s : shadings) {
        const int n = PixelsOf(picture, s.colour);
        EXPECT_EQ(n > enough, s.shown) << "code " << code << ", " << s.what << ": " << n << " pixels";
    }
    const int graphPixels = PixelsOf(picture, WorkingTemplate.GraphColor);
    WorkingTemplate.Mono = true;
    w.DisplayHist();
    const QImage mono = w.HistImage->Picture;
    for (TColor colour : { WorkingTemplate.HistDataColor, WorkingTemplate.BVColor,
             WorkingTemplate.Error1Color, WorkingTemplate.Error2Color })
        EXPECT_EQ(PixelsOf(mono, colour), 0);
    EXPECT_GT(PixelsOf(mono, WorkingTemplate.GraphColor), graphPixels + enough);
    WorkingTemplate.Mono = false;
    w.DisplayHist();
}

// A click on Button shows a modal D: Step runs on it once it shows as the active window, and it is
// cancelled afterwards unless Step closed it. False when no D showed.
template <typename D> bool InModal(QAbstractButton* Button, const std::function<void(D*)>& Step)
{
    return qeltest::RunModal<D>([Button] { QTest::mouseClick(Button, Qt::LeftButton); },
        [Step](D* d) {
            QApplication::setActiveWindow(d);
            Step(d);
            if (d->isVisible())
                d->reject();
        });
}

// The edit emptied, Typed keyed in and the edit left with Tab, as the user does it.
inline void TypeAndLeave(QLineEdit* Edit, const QString& Typed)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, Typed);
    QTest::keyClick(Edit, Qt::Key_Tab);
}

// The beep options of the messages, in place of the main window's while the object lives.
struct BeepSettings : qel::DataWindowHost {
    BeepSettings() { qel::SetDataWindowHost(this); }
    ~BeepSettings() override { qel::SetDataWindowHost(nullptr); }
    BeepSettings(const BeepSettings&) = delete;
    BeepSettings& operator=(const BeepSettings&) = delete;
    bool OnError = false, OnInformation = false;
    bool BeepOnError() override { return OnError; }
    bool BeepOnInformation() override { return OnInformation; }
};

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

// Adds the first set of the configure dialog's available list to the chosen sets, as a click on
// it and on Add does.
inline void AddFirstAvailableSet(TQELHistConfig* d)
{
    d->AvailListBox->setFocus();
    d->AvailListBox->clearSelection();
    d->AvailListBox->SetRowSelected(1, true);
    QTest::mouseClick(d->AddButton, Qt::LeftButton);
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
    void TearDown() override { window.reset(); }
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace histtest
