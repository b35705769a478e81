/*
 * Checks which template settings matter to a histogram plot, and how the override dialog edits,
 * applies and takes back the global WorkingTemplate. The HistTemplateRules tests need no window:
 * they feed tables of plot codes and options to the rule functions. The HistTemplateOverride tests
 * open a plot window on a small grid, tick its override box and press Adjust, which blocks while
 * the dialog is open, so the steps are queued or passed in beforehand. Edits wait in the dialog
 * until Apply, or until a colour, font or monochrome change commits them; Cancel restores the
 * template.
 */
#include "common/DialogKeys.h"
#include "common/Screenshot.h"
#include "datafiles/gui/DataWindowHost.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramTemplate.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistTestSets.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"
#include "platform/gui/FontChooserDialog.h"
#include "common/FontDialogPlacement.h"
#include "platform/gui/MessageService.h"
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
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

TEST(HistTemplateRules, OnlyDrawnElementsCount)
{
    qel::HistTypeOptionArrays o;
    QStringList titles;
    // The option arrays are indexed by plot type from 1 to 16, so each type gets its defaults
    // before a rule reads them.
    for (int t = 1; t <= 16; ++t)
        SetHistErrorDesignDefaults(t, titles, o);
    TGraphTemplate base;
    SetDefaultGraphTemplate(base);
    // A fixed separator setting to start from, so that the "decimal comma" row is a real change.
    base.DecSep = QStringLiteral("P");
    struct Row {
        const char* what;
        int code;
        std::function<void(TGraphTemplate&)> edit;
        bool colours;
        bool differs;
    };
    // The hundreds of a code give the plot type: 100 is type 1, and 210 and 213 are both type 2,
    // without and with a second error source. Flipping bits with ^= 0xFF changes a colour whatever
    // its default is, so a row expecting no difference shows that the colour was ignored, not that
    // it stayed the same.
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
        // Each row edits its own copy of base, so changes do not add up from row to row.
        TGraphTemplate changed = base;
        r.edit(changed);
        qel::HistTemplateView v;
        v.DesignCode = r.code;
        // The view holds a pointer, not a copy; the options must outlive it.
        v.Options = &o;
        // The monochrome row differs by the flag itself.
        EXPECT_EQ(qel::HistTemplateDiffers(
                      changed, base, changed, QLatin1Char('.'), QLatin1Char(','), v, r.colours),
            r.differs)
            << r.what;
    }
    // Monochrome plots ignore every colour but background and graph.
    TGraphTemplate mono = base, monoChanged = base;
    // With the flag equal on both sides only the histogram colour differs, which separates this
    // case from the monochrome row of the table.
    mono.Mono = monoChanged.Mono = true;
    monoChanged.HistDataColor ^= 0xFF;
    // Filled by position, so a change in the field order of HistTemplateView changes what this
    // line sets.
    qel::HistTemplateView v { 100, &o, false, 0, false };
    EXPECT_FALSE(
        qel::HistTemplateDiffers(monoChanged, mono, mono, QLatin1Char('.'), QLatin1Char(','), v, true));
    // "S" names no character of its own: the result is the one passed as the second argument.
    EXPECT_EQ(qel::HistDecSepOf(QStringLiteral("S"), QLatin1Char(',')), QLatin1Char(','));
}

namespace {

void OneSet(TQELDataGrid& g)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(2);
    // Row 0 holds the set name and rows 1 to 40 the values.
    g.SetRowCount(41);
    g.SetCells(1, 0, QStringLiteral("S1"));
    // 7 and 40 share no factor, so the 40 rows get 40 different values, from 3.6 to 6.33; row 1
    // gives 5 + 0.07 * (7 - 20) = 4.09.
    for (int r = 1; r <= 40; ++r)
        g.SetCells(1, r, QString::number(5 + 0.07 * ((r * 7) % 40 - 20)));
}

class HistTemplateOverride : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options, titles and WorkingTemplate are shared by the whole program, so they are set
        // afresh here; otherwise a test would start from what the one before it left.
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        OneSet(grid);
        ASSERT_TRUE(dir.isValid());
        // The state has to be prepared before the window is built and draws. If this fails, gtest
        // skips the test body, so window is not used while null.
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    // A test may install a picker that refers to its own local variables, so it must not stay
    // installed for the next test.
    void TearDown() override { ResetTemplateColorPicker(); }
    // Members are destroyed in reverse order: window goes before the grid it points to.
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace

TEST_F(HistTemplateOverride, ApplyThenCancelPutsTheTemplateBack)
{
    // Ticking the override box opens the way to Adjust and locks the choice of a template.
    window->OverrideCheckBox->click();
    ASSERT_TRUE(window->AdjustButton->isEnabled());
    ASSERT_FALSE(window->TempBox->isEnabled());
    const TGraphTemplate before = WorkingTemplate;
    // The steps run inside the dialog's event loop and note what they saw here; the flags are
    // checked once the dialog has closed.
    bool applyOn = false, applied = false, nEmptied = false, idEmpty = false;
    // Stands in for the colour dialog. Flipping the middle byte gives a different colour each
    // time, and true means that a colour was chosen.
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c ^= 0x00FF00;
        return true;
    });
    // Queued before the click below, because the click does not return until the dialog closes;
    // the timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        TQELOverrideHTemp* d = QELOverrideHTemp;
        ASSERT_NE(d, nullptr);
        // Picks a width that differs from the current one, as Apply is enabled only by a real
        // change.
        d->AxesWidthSpinEdit->setValue(before.LineWid == 1 ? 2 : 1);
        applyOn = d->ApplyButton->isEnabled();
        // The two texts behave differently on Apply: number 2 may stay empty, while number 3,
        // holding only blanks, falls back to "N =".
        d->TextEdits[2]->setText(QString());
        d->TextEdits[3]->setText(QStringLiteral("   "));
        d->ApplyButton->click();
        nEmptied = d->TextEdits[3]->text() == QStringLiteral("N =");
        idEmpty = d->TextEdits[2]->text().isEmpty();
        applied = WorkingTemplate.LineWid != before.LineWid;
        // Changes the background after Apply, so that the cancel has both an applied width and a
        // later colour to undo.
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
    // The global pointer is valid only while the dialog is open.
    EXPECT_EQ(QELOverrideHTemp, nullptr);
}

TEST_F(HistTemplateOverride, MinorLongerThanMajorIsCorrectedAndProgramDefaultRefills)
{
    // A minor length of 7 over a major length of 4 breaks the rule that minor may not exceed
    // major; it is cut to 4.
    WorkingTemplate.MajorLen = 4;
    WorkingTemplate.MinorLen = 7;
    window->OverrideCheckBox->click();
    bool applyOff = false;
    QTimer::singleShot(0, [&] {
        // The correction does not count as an edit by the user, so there is nothing to apply.
        applyOff = !QELOverrideHTemp->GraphChanged();
        QELOverrideHTemp->reject();
    });
    window->AdjustButton->click();
    EXPECT_TRUE(applyOff);
    // The corrected length outlives the cancel: the 7 does not come back.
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
        // The bar is forced on and the dialog made low so that the contents overflow. Layout runs
        // in the event loop, so the new range can be read only after processEvents.
        d->TempScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        d->resize(d->width(), 300);
        QApplication::processEvents();
        const int max = bar->maximum();
        ASSERT_GT(max, 0);
        // The events go to a widget inside the scrolled area, not to the scroll box, since that is
        // where the focus or the mouse would be.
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

TEST(HistTemplateRules, AColourButtonRedrawsOnlyWhatThePlotDraws)
{
    qel::HistTypeOptionArrays o;
    QStringList titles;
    for (int t = 1; t <= 16; ++t)
        SetHistErrorDesignDefaults(t, titles, o);
    // These values are passed on as button numbers, so their order must stay that of
    // HistColourButtonShown; Background is 0, like ColorButtons[0].
    enum { Background, Graph, Title, Labels, ID, Histogram, Biological, Error1, Error2, Arrows, Pointers };
    struct Row {
        const char* what;
        int code;
        int button;
        std::function<void(qel::HistTypeOptionArrays&, qel::HistTemplateView&)> set;
        bool mono;
        bool shown;
    };
    const auto none = [](qel::HistTypeOptionArrays&, qel::HistTemplateView&) {};
    // The labels of plot type t in the style of their own (4), with the data table of the type.
    const auto table = [](int t, bool cv, bool desc, bool bv) {
        // Captured by value, because the returned function runs long after the arguments of table
        // are gone.
        return [=](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) {
            // With the labels off, only the data table can give the labels colour a use.
            a.HistShowLabels[std::size_t(t)] = false;
            a.HistShowTable[std::size_t(t)] = true;
            a.HistTableCV[std::size_t(t)] = cv;
            a.HistTableDesc[std::size_t(t)] = desc;
            a.HistTableBV[std::size_t(t)] = bv;
        };
    };
    // Rows with table try when a data table uses the labels colour. Type 6 needs the first flag
    // and type 11 is shown with the last one alone, while types 2 and 10 stay hidden with all
    // three set, so the flags do not decide without the type.
    const Row rows[] = {
        { "background, monochrome", 100, Background, none, true, true },
        { "graph, monochrome", 100, Graph, none, true, true },
        { "histogram colour on a histogram", 100, Histogram, none, false, true },
        { "histogram colour, monochrome", 100, Histogram, none, true, false },
        { "histogram colour on an error plot", 213, Histogram, none, false, false },
        { "biological colour on a biological plot", 913, Biological, none, false, true },
        { "error 1 on type 2", 210, Error1, none, false, true },
        { "error 1 on type 5", 510, Error1, none, false, false },
        { "error 2 without a second source", 210, Error2, none, false, false },
        { "error 2 with a second source", 213, Error2, none, false, true },
        { "title shown", 100, Title,
            [](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) { a.HistShowTitle[1] = true; }, false,
            true },
        { "title hidden", 100, Title,
            [](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) { a.HistShowTitle[1] = false; }, false,
            false },
        { "labels colour, table of type 6 with values", 630, Labels, table(6, true, false, false), false,
            true },
        { "labels colour, table of type 6 without values", 630, Labels, table(6, false, false, false), false,
            false },
        { "labels colour, table of type 2", 230, Labels, table(2, true, true, true), false, false },
        { "labels colour, table of type 11 with the biological row", 1130, Labels,
            table(11, false, false, true), false, true },
        { "labels colour, table of type 10", 1030, Labels, table(10, true, true, true), false, false },
        { "labels colour, labels in their own style", 100, Labels,
            [](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) {
                a.HistShowLabels[1] = true;
                a.HistIDStyle[1] = 4;
            },
            false, true },
        { "ID colour, labels as ID characters", 100, ID,
            [](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) {
                a.HistShowLabels[1] = true;
                a.HistIDStyle[1] = 2;
            },
            false, true },
        { "ID colour, labels in their own style", 100, ID,
            [](qel::HistTypeOptionArrays& a, qel::HistTemplateView&) {
                a.HistShowLabels[1] = true;
                a.HistIDStyle[1] = 4;
            },
            false, false },
        { "mean arrows drawn", 100, Arrows,
            [](qel::HistTypeOptionArrays&, qel::HistTemplateView& v) { v.ArrowShown = true; }, false, true },
        { "no mean arrows", 100, Arrows, none, false, false },
        { "graph pointers", 100, Pointers,
            [](qel::HistTypeOptionArrays&, qel::HistTemplateView& v) { v.NumPointers = 2; }, false, true },
        { "no graph pointers", 100, Pointers, none, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh copy for each row, with the view pointing at that copy; set may change either of
        // them before the rule is asked.
        qel::HistTypeOptionArrays a = o;
        qel::HistTemplateView v;
        v.DesignCode = r.code;
        v.Options = &a;
        r.set(a, v);
        EXPECT_EQ(qel::HistColourButtonShown(r.button, v, r.mono), r.shown);
    }
}

namespace {

// The override dialog opened from the window's Adjust button as the user does it; Step runs on it.
bool InOverride(TQELHistPlot& window, const std::function<void(TQELOverrideHTemp*)>& Step)
{
    window.show();
    // Mouse and key events are simulated below, and keyboard focus needs an active window.
    QApplication::setActiveWindow(&window);
    // The box may still be ticked from an earlier call in the same test, and another click would
    // untick it and disable Adjust.
    if (!window.OverrideCheckBox->isChecked())
        QTest::mouseClick(window.OverrideCheckBox, Qt::LeftButton);
    // Returns whether Step ran, so callers wrap the call in EXPECT_TRUE to catch a dialog that
    // never opened.
    return histtest::InModal<TQELOverrideHTemp>(window.AdjustButton, Step);
}

} // namespace

// A colour, a font or the monochrome flag takes the settings still waiting for Apply with it: the
// plot is drawn with them and Apply goes off; Cancel gives the template back as it was.
TEST_F(HistTemplateOverride, AColourFontOrMonochromeCommitsWhatWaitsForApply)
{
    enum class Way { Colour, Mono, FontOK, FontApply };
    const struct {
        const char* name;
        Way way;
    } rows[] = {
        { "background colour", Way::Colour },
        { "monochrome", Way::Mono },
        { "tick font by OK", Way::FontOK },
        { "tick font by the font dialog's Apply", Way::FontApply },
    };
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c ^= 0x00FF00;
        return true;
    });
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Taken anew for each row; the checks at the end of the loop show that the row before left
        // nothing behind.
        const TGraphTemplate before = WorkingTemplate;
        // At 10 the step goes down to 9, otherwise up by one, so the one key press always changes
        // the value and leaves a setting waiting.
        const int wider = before.LineWid == 10 ? 9 : before.LineWid + 1;
        EXPECT_TRUE(InOverride(*window, [&](TQELOverrideHTemp* d) {
            d->AxesWidthSpinEdit->setFocus();
            QTest::keyClick(d->AxesWidthSpinEdit, before.LineWid == 10 ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(d->AxesWidthSpinEdit->value(), wider);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            // The new width is only in the dialog so far. Without this check a template that
            // changed too early would pass the commit checks below.
            ASSERT_EQ(WorkingTemplate.LineWid, before.LineWid);
            switch (r.way) {
            case Way::Colour:
                QTest::mouseClick(d->ColorButtons[0], Qt::LeftButton);
                EXPECT_NE(WorkingTemplate.BGColor, before.BGColor);
                break;
            case Way::Mono:
                QTest::mouseClick(d->MonoCheckBox, Qt::LeftButton);
                EXPECT_NE(WorkingTemplate.Mono, before.Mono);
                break;
            case Way::FontOK:
            case Way::FontApply: {
                // Both sizes lie within the accepted 10 to 20, and the one that differs from the
                // current size is taken.
                const int size = before.TickSize == 16 ? 18 : 16;
                // A second modal dialog on top of the first: the click opens it and blocks, and
                // the other function works it until OK closes it.
                EXPECT_TRUE(qeltest::RunModal<qel::FontChooserDialog>(
                    [&] { QTest::mouseClick(d->FontButtons[0], Qt::LeftButton); },
                    [&](qel::FontChooserDialog* f) {
                        // Starts from the current font so that only its size changes.
                        QFont font = f->CurrentFont();
                        font.setPointSize(size);
                        f->SetCurrentFont(font);
                        if (r.way == Way::FontApply) {
                            QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
                            // Drawn at once with the waiting width, the override dialog still open.
                            EXPECT_EQ(WorkingTemplate.TickSize, size);
                            EXPECT_EQ(WorkingTemplate.LineWid, wider);
                            EXPECT_FALSE(d->ApplyButton->isEnabled());
                        }
                        // OK closes the font dialog in both ways; after the font dialog's Apply
                        // the size is already in the template.
                        QTest::mouseClick(f->OKButton(), Qt::LeftButton);
                    }));
                EXPECT_EQ(WorkingTemplate.TickSize, size);
                break;
            }
            }
            // Whichever way was taken, the waiting width went into the template with it and
            // nothing is left to apply.
            EXPECT_EQ(WorkingTemplate.LineWid, wider);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        }));
        // Cancel also takes back the width that was committed along with the colour, font or flag.
        EXPECT_EQ(WorkingTemplate.LineWid, before.LineWid);
        EXPECT_EQ(WorkingTemplate.BGColor, before.BGColor);
        EXPECT_EQ(WorkingTemplate.Mono, before.Mono);
        EXPECT_EQ(WorkingTemplate.TickSize, before.TickSize);
    }
}

TEST_F(HistTemplateOverride, EnterOnAFocusedButtonIsItsClickAndNoOtherControlClosesTheDialog)
{
    int picked = 0;
    // Counts the calls and returns false, as if the user had cancelled the colour dialog, so no
    // colour changes.
    qel::SetTemplateColorPicker([&picked](QWidget*, TColor&) {
        ++picked;
        return false;
    });
    EXPECT_TRUE(InOverride(*window, [&](TQELOverrideHTemp* d) {
        d->ColorButtons[0]->setFocus();
        QTest::keyClick(d->ColorButtons[0], Qt::Key_Return);
        // Exactly one call: Return pressed the focused button once and did not also reach a
        // default button that would close the dialog.
        EXPECT_EQ(picked, 1);
        ASSERT_TRUE(d->isVisible());
        // The expected ten belongs to the five controls listed here, so the list and the number
        // have to change together.
        EXPECT_EQ(qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox,
                      { { "monochrome", d->MonoCheckBox }, { "period", d->PeriodRadioButton },
                          { "aspect", d->AspectSpinEdit }, { "line widths", d->AxesWidthSpinEdit },
                          { "Y-axis label", d->TextEdits[0] } }),
            10);
    }));
}

TEST_F(HistTemplateOverride, TheYXRatioOutsideItsLimitsIsClampedOnLeavingAndOnApply)
{
    const int aspect = WorkingTemplate.Aspect;
    EXPECT_TRUE(InOverride(*window, [&](TQELOverrideHTemp* d) {
        QLineEdit* e = d->AspectSpinEdit;
        const struct {
            const char* typed;
            // The limits are 50 and 100. 3 and an empty field go up to 50, 150 comes down to 100,
            // and 75 stays as typed.
            const char* left;
        } rows[] = { { "3", "50" }, { "", "50" }, { "150", "100" }, { "75", "75" } };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.typed);
            histtest::TypeAndLeave(e, QString::fromLatin1(r.typed));
            EXPECT_EQ(e->text(), QLatin1String(r.left));
        }
        // Apply takes the value within the limits.
        e->setFocus();
        // Selected first so that the 7 replaces the 75 left by the last row instead of being added
        // to it.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("7"));
        // An unfinished 7 already counts as a change; the limit is put on when Apply takes it,
        // which makes it 50 in both the field and the template.
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
        EXPECT_EQ(e->text(), QStringLiteral("50"));
        EXPECT_EQ(WorkingTemplate.Aspect, 50);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }));
    // The cancel undoes the applied 50 as well.
    EXPECT_EQ(WorkingTemplate.Aspect, aspect);
}

TEST_F(HistTemplateOverride, AFontSizeRefusedByTheFontDialogsApplyBeepsAsTheSettingsSay)
{
    histtest::BeepSettings host;
    host.OnInformation = true;
    qel::RecordingMessageService messages;
    // Declared after messages and so destroyed before it; the recorder is in place for as long as
    // messages can arrive.
    const qel::ScopedMessageService scoped(messages);
    const int size = WorkingTemplate.TickSize;
    EXPECT_TRUE(InOverride(*window, [&](TQELOverrideHTemp* d) {
        EXPECT_TRUE(qeltest::RunModal<qel::FontChooserDialog>(
            [&] { QTest::mouseClick(d->FontButtons[0], Qt::LeftButton); },
            [&](qel::FontChooserDialog* f) {
                QFont font = f->CurrentFont();
                // 22 is above the upper limit of 20, so Apply refuses it and the font dialog stays
                // open to be cancelled.
                font.setPointSize(22);
                f->SetCurrentFont(font);
                QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
                QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
            }));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }));
    // One request in all: the refusal is reported once, and cancelling afterwards adds no second
    // message.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.last().text, qel::FontSizeRangeText(10, 20));
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(WorkingTemplate.TickSize, size);
}

// The override's font dialog stands at the screen's right edge, the override dialog's caption and
// frame below the top, or above the bottom for the title font.
TEST_F(HistTemplateOverride, FontDialogStandsACaptionOffTheScreenEdge)
{
    EXPECT_TRUE(InOverride(*window, [&](TQELOverrideHTemp* d) {
        // The helper gets the dialog and its font buttons in index order, and that order matters
        // because the title font's dialog stands at the bottom edge, not the top.
        qeltest::ExpectFontDialogsOffTheEdge(
            d, d->FontButtons[0], d->FontButtons[1], d->FontButtons[2], d->FontButtons[3]);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }));
}
