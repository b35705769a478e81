/*
 * Runs the real blank histogram window on generated data: opening and stepping through sets,
 * gestures, label dragging, exports, printing and the dialogs behind its buttons. The window, its
 * painter and its dialogs share the global window state, the working template and the histogram
 * options, so the tests set these and read them back to see what an action did. Data reach the
 * window through a callback that reads the fixture's sets, which a test may replace before
 * opening. A click that opens a modal dialog does not return until the dialog closes; such tests
 * therefore pass one function that clicks and another that works inside the dialog.
 */
#include "lob/gui/BlankHistPainter.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELOverrideBHTempForm.h"

#include "common/EmfRecords.h"
#include "common/HelpPopups.h"
#include "common/ImagePixels.h"
#include "common/Screenshot.h"
#include "datafiles/FileState.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistogram.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "settings/ProcGlobals.h"
#include "shell/WhenModal.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include "platform/gui/ScreenPlacement.h"
#include <QTest>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qel::lob;

namespace {

// Three parametric blank sets of 20 values near zero.
std::vector<QStringList> Sets()
{
    // Since 7 and 19 have no common factor, i from 0 to 18 meets each remainder once and i = 19
    // repeats the first. The first set thus runs from 0.000 to 0.180 and the third from 0.040 to
    // 0.220. For example, s = 1 and i = 0 gives 0.01 * 3 + 0.02 = "0.050". The values are fixed,
    // so the histogram is the same in each run.
    std::vector<QStringList> sets(3);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 20; ++i)
            sets[std::size_t(s)] << QString::number(0.01 * ((i * 7 + s * 3) % 19) + 0.02 * s, 'f', 3);
    return sets;
}

// Gives the tests a default template, known options and three sets to show. The window state is
// global and outlives a window, so the values the tests rely on are written again before each of
// them.
class BlankHistWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the defaults are loaded, as TearDown puts this copy back.
        saved = WorkingTemplate;
        SetDefaultGraphTemplate(WorkingTemplate);
        auto& o = qel::HistOptionsRef();
        o.HistColumnStyle[1] = 1;
        o.HistShading[1] = 3;
        o.HistIDStyle[1] = 4;
        o.HistShowTitle[1] = o.HistShowLabels[1] = true;
        o.HistLabelN[1] = o.HistLabelMin[1] = o.HistLabelMax[1] = o.HistLabelMean[1] = o.HistLabelSD[1]
            = true;
        BlankHistWindowState& H = BlankHistWindow();
        // The titles in use and the default titles start out equal, so no title counts as edited.
        H.BlankHistTitles = H.BlankHistDefaultTitles = BlankHistDefaultTitleTexts();
        H.Parametric = true;
        // First and last set match the three entries of sets. Stepping stops at these bounds.
        H.HistFirstSet = 1;
        H.HistLastSet = 3;
        // The stored X label. The test of OK and Cancel checks whether this value is replaced.
        QPDataXLabel = QStringLiteral("Ferritin");
    }
    void TearDown() override { WorkingTemplate = saved; }

    // Makes the window with its services, loads the set, shows it and draws once more. A test that
    // changes sets or the beep flags has to do so before this call.
    std::unique_ptr<TQELBlankHistPlot> Open(int set = 1)
    {
        TQELBlankHistPlot::Services s;
        // Set numbers count from 1 and the vector from 0, so set 1 reads sets[0]. The callback
        // holds the fixture's this pointer and is used again at each step to another set, so the
        // window must not outlive the fixture.
        s.ReadSet = [this](int Set, BlankHistData& D) {
            return GetBlankHistData(
                sets[std::size_t(Set - 1)], QStringLiteral("Set %1").arg(Set), 3, true, D);
        };
        s.GridDecimals = 3;
        // The flags are read here, when the window is made.
        s.BeepOnError = beepOnError;
        s.BeepOnInformation = beepOnInformation;
        auto w = std::make_unique<TQELBlankHistPlot>(nullptr, s);
        // Counts the beeps, so a test can tell a refused gesture from one that did something.
        w->OnBeep = [this] { ++beeps; };
        EXPECT_TRUE(TQELBlankHistPlot::OpenOnSet(*w, set));
        w->show();
        QApplication::processEvents();
        // Drawn again after the pending events, when the layout has its final size, so that the
        // picture and the geometry the tests measure belong to the window as shown.
        w->DisplayHist();
        return w;
    }
    // Pixels of the picture in the template's column colour (the hatch).
    static int ColumnPixels(const QImage& image)
    {
        return qeltest::CountPixels(image, qel::ToQColor(WorkingTemplate.HistDataColor));
    }

    // A copy for each test, which may overwrite a set without touching the others.
    std::vector<QStringList> sets = Sets();
    TGraphTemplate saved;
    int beeps = 0;
    bool beepOnError = false, beepOnInformation = false;
};

// Clicks near the left edge at half height. A check box reacts on its box and caption but not on
// the empty space to the right, which its middle may hit when the layout stretches it. A width of
// 200 gives x = 8, a width of 10 gives x = 5.
void HistClick(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// The dialog's button captioned "Cancel" clicked.
void HistCancel(QDialog* d)
{
    // Searches at every depth, since the button may sit inside a button box or panel. The loop
    // ends right after the click, because that click can close the dialog the list was taken from.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Cancel") && b->isVisible()) {
            HistClick(b);
            return;
        }
    ADD_FAILURE() << "no Cancel button";
}

// Records the cursor the program shows while a dialog is made with the window as its owner.
class HistDialogCreationCursor : public QObject {
public:
    // Qt tells a parent of a new child while the child is still being constructed. A filter on the
    // window therefore sees the cursor during the dialog's preparation, which is over by the time
    // the dialog shows.
    explicit HistDialogCreationCursor(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            // The child's own constructor has not run yet, so no more than its widget base may be
            // used here.
            QObject* child = static_cast<QChildEvent*>(e)->child();
            // isWindow separates a dialog from ordinary controls added to the window, and Seen
            // keeps the first one found.
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow() && !Seen) {
                Seen = true;
                const QCursor* c = QApplication::overrideCursor();
                // A null pointer means that no override cursor is set, which is recorded as the
                // plain arrow.
                Shape = c ? c->shape() : Qt::ArrowCursor;
            }
        }
        // The filter just watches: returning false lets the event go on to the window.
        return false;
    }
    bool Seen = false;
    Qt::CursorShape Shape = Qt::ArrowCursor;
};

} // namespace

TEST_F(BlankHistWindowTest, OpensOnTheSetAndStepsThroughTheSets)
{
    auto w = Open(1);
    BlankHistWindowState& H = BlankHistWindow();
    EXPECT_EQ(w->Tag, 1);
    EXPECT_FALSE(w->HistFirstSB->isEnabled());
    EXPECT_TRUE(w->HistNextSB->isEnabled());
    EXPECT_GT(H.BlankHistCounts[0], 0);
    EXPECT_GT(ColumnPixels(w->HistImage->Picture), 0);
    EXPECT_TRUE(w->HEID[1]->isVisible());
    // The stored title keeps its "@". The set's name goes in when the title is drawn, so the same
    // title serves each set: the metafile test finds "Histogram plot of Set 1".
    EXPECT_EQ(H.BlankHistTitle, QStringLiteral("Histogram plot of @"));
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(w.get(), QStringLiteral("blank_histogram"));

    // A manual axis and a placed label go back to automatic with the next set.
    H.BlankHistManualX = true;
    H.BlankHistLabels[1].BlankHistLabelY = 1;
    w->HistNextSBClick();
    EXPECT_EQ(H.HistCurrentSet, 2);
    EXPECT_FALSE(H.BlankHistManualX);
    EXPECT_EQ(H.BlankHistSetTexts[0].value(1), QStringLiteral("Set 2"));
    w->HistLastSBClick();
    EXPECT_EQ(H.HistCurrentSet, 3);
    EXPECT_FALSE(w->HistNextSB->isEnabled());
    EXPECT_TRUE(w->HistPrevSB->isEnabled());
    // Calling the handler directly gets past the disabled button, so this shows that the step
    // itself also stops at the last set.
    w->HistNextSBClick();
    EXPECT_EQ(H.HistCurrentSet, 3);
}

TEST_F(BlankHistWindowTest, ARangeTooSmallIsRefused)
{
    // Twenty equal values have a range of zero, which leaves nothing to divide into columns.
    sets[0] = QStringList(20, QStringLiteral("0.500"));
    qel::RecordingMessageService messages;
    const qel::ScopedMessageService scoped(messages);
    // Built by hand because Open expects the set to load, and here the refusal is the expected
    // result.
    TQELBlankHistPlot::Services s;
    s.ReadSet = [this](int Set, BlankHistData& D) {
        return GetBlankHistData(sets[std::size_t(Set - 1)], QString(), 3, true, D);
    };
    TQELBlankHistPlot w(nullptr, s);
    EXPECT_FALSE(TQELBlankHistPlot::OpenOnSet(w, 1));
    // Guards the access to the first entry below.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QString::fromLatin1(BlankHistRangeMessage));
}

TEST_F(BlankHistWindowTest, GesturesActOnTheScreenDrawing)
{
    auto w = Open(1);
    BlankHistWindowState& H = BlankHistWindow();
    // A reference, so it follows each new drawing, while x and top keep the values of the first
    // one.
    const BlankHistGeometry& G = H.Geo;
    const int x = G.BlankHistPlotLeft + G.BlankHistPlotWidth / 2;
    // Screen y grows downwards, so the top of the plot is the bottom minus the height.
    const int top = G.BlankHistPlotBottom - G.BlankHistPlotHeight;
    // A stroke across the X axis: Chevron Right asks for more intervals than the automatic axis
    // has, Chevron Left for fewer.
    const int intervals = H.HistXIntervals;
    // The stroke starts 20 above the axis and ends 10 below it. The mouse calls say where the
    // stroke ran and FormGesture says which gesture it was; the window needs both to pick the
    // action.
    w->HistImageMouseDown(QPointF(x - 20, G.BlankHistPlotBottom - 20));
    w->HistImageMouseMove(QPointF(x + 20, G.BlankHistPlotBottom + 10));
    w->FormGesture(qel::StandardGestureName(qel::sgiChevronLeft));
    // Either fewer intervals or a single beep will do, so the test does not depend on how many
    // intervals the automatic axis began with.
    EXPECT_TRUE(beeps == 1 || H.HistXIntervals < intervals);
    // Right inside the plot steps to the next set.
    w->HistImageMouseDown(QPointF(x - 50, top + 40));
    w->HistImageMouseMove(QPointF(x + 50, top + 42));
    w->FormGesture(qel::StandardGestureName(qel::sgiRight));
    EXPECT_EQ(H.HistCurrentSet, 2);
    // Up on the last width beeps.
    H.HistBinMode = 1;
    // The index of the last available width, from which there is no wider one to go to.
    H.HistBinIndex = int(H.BlankHistAvailWidths.size()) - 1;
    // Taken now because the chevron stroke above may already have beeped.
    const int before = beeps;
    w->HistImageMouseDown(QPointF(x, top + 100));
    w->HistImageMouseMove(QPointF(x + 1, top + 20));
    w->FormGesture(qel::StandardGestureName(qel::sgiUp));
    EXPECT_EQ(beeps, before + 1);
    // A small press without a gesture opens the menu at the last point.
    QPoint at;
    // Takes the menu's place, as a real popup would wait for a user. It keeps the point asked for.
    w->PopupAt = [&at](QPoint p) { at = p; };
    w->HistImageMouseDown(QPointF(x, top + 50));
    w->HistImageMouseMove(QPointF(x + 3, top + 52));
    // An empty name stands for a stroke that was not recognised as a gesture. The pointer moved
    // just 3 by 2 pixels, so it counts as a press.
    w->FormGesture(QString());
    EXPECT_EQ(at, QPoint(x + 3, top + 52));
}

TEST_F(BlankHistWindowTest, ExportsDrawTheHistogramAndKeepTheScreenState)
{
    auto w = Open(1);
    BlankHistWindowState& H = BlankHistWindow();
    // The exports draw at their own sizes through the same global geometry that the screen uses.
    // Each has to put the screen's values back, or later mouse positions would be measured against
    // the wrong plot.
    const BlankHistScreenState before = SaveScreenState(H);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bmp = folder.filePath(QStringLiteral("hist.bmp"));
    CustomBitmap(1200, 800, 6, 4, false, bmp);
    const QImage image(bmp);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1200);
    EXPECT_EQ(image.height(), 800);
    EXPECT_GT(ColumnPixels(image), 200);
    EXPECT_GT(qeltest::CountPixels(image, qel::ToQColor(WorkingTemplate.GraphColor)), 500);
    EXPECT_EQ(H.Geo, before.Geometry);
    EXPECT_EQ(H.BlankHistLabels[1].BlankHistDrawnX, before.DrawnX[1]);

    // Emptied first, so that an older picture cannot pass for the new one.
    QGuiApplication::clipboard()->clear();
    // An empty file name sends the picture to the clipboard.
    CustomBitmap(800, 600, 6, 4, false, QString());
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(800, 600));
    EXPECT_GT(ColumnPixels(copied), 100);
    EXPECT_EQ(H.Geo, before.Geometry);

    const QString emf = folder.filePath(QStringLiteral("hist.emf"));
    CustomEMF(1200, 800, 6, 4, true, emf);
    QFile f(emf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qeltest::EmfDrawing d = qeltest::ReadEmfDrawing(f.readAll());
    EXPECT_GE(d.records.size(), 50u);
    // Shows that the "@" of the title was replaced by the set's name, and that the title was
    // written as text and not as lines.
    EXPECT_TRUE(d.texts.contains(QStringLiteral("Histogram plot of Set 1")));
    // Fails when both kinds of line record are absent. Either one alone is enough, since straight
    // lines may be written in either form.
    EXPECT_FALSE(qeltest::EmfRecordsOfType(d.records, qeltest::EmfLineTo).empty()
        && qeltest::EmfRecordsOfType(d.records, qeltest::EmfPolyline16).empty());
    EXPECT_EQ(H.Geo, before.Geometry);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("hist.pdf"));
    printer.setOutputFileName(pdf);
    // Makes this printer the current one for PrintHist, for as long as the scope lasts.
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetPdfOutputFile(pdf);
    // Set beforehand so that the check after the call can show PrintHist leaves it unchanged.
    PrintJobKind = 10;
    PrintHist(4);
    EXPECT_EQ(PrintJobKind, 10);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = printed.readAll();
    EXPECT_TRUE(pdfBytes.startsWith("%PDF"));
    // A size well above that of a blank page shows that something was drawn.
    EXPECT_GT(pdfBytes.size(), 3000);
    EXPECT_EQ(H.Geo, before.Geometry);
    // Both flags have to be back to their screen values, as the next drawing depends on them.
    EXPECT_FALSE(H.BlankHistPrinting);
    EXPECT_TRUE(H.BlankHistOnScreen);
}

TEST_F(BlankHistWindowTest, ADroppedLabelKeepsItsPlaceInDataUnits)
{
    auto w = Open(1);
    BlankHistWindowState& H = BlankHistWindow();
    const QRect r = w->HEID[1]->geometry();
    // Mouse points are relative to the label, so the distance from the press to the release, 30
    // and 20, is the distance the label should move.
    const QPoint inside(r.width() / 2, r.height() / 2);
    w->HEID1MouseDown(1, inside, Qt::LeftButton);
    w->HEID1MouseMove(1, inside + QPoint(30, 20));
    w->HEID1MouseUp(1, inside + QPoint(30, 20), Qt::LeftButton);
    const QRect moved = w->HEID[1]->geometry();
    // One pixel of tolerance allows for rounding, since the place is kept in data units and turned
    // back into pixels.
    EXPECT_NEAR(moved.left(), r.left() + 30, 1);
    EXPECT_NEAR(moved.bottom(), r.bottom() + 20, 1);
    // A value of 0 or more marks a label that was placed by hand.
    EXPECT_GE(H.BlankHistLabels[1].BlankHistLabelY, 0);
}

TEST_F(BlankHistWindowTest, OKStoresAChangedXLabelCancelDoesNot)
{
    {
        // The inner block destroys the first window before the second opens, because both would
        // work on the same global state.
        auto w = Open(1);
        BlankHistWindow().BlankHistXLabel = QStringLiteral("ng/mL");
        w->reject();
        EXPECT_EQ(QPDataXLabel, QStringLiteral("Ferritin"));
    }
    // Cleared first, so that the true value below can come from accept alone.
    QPUserPrefs = false;
    auto w = Open(1);
    BlankHistWindow().BlankHistXLabel = QStringLiteral("ng/mL");
    w->accept();
    EXPECT_EQ(QPDataXLabel, QStringLiteral("ng/mL"));
    EXPECT_TRUE(QPUserPrefs);
}

TEST_F(BlankHistWindowTest, SetButtonsDrawTheirPicturesAtTheScreenScale)
{
    auto w = Open();
    // The side does not follow the resolution exactly: 96 gives 24 and 144 gives 36 in proportion,
    // but 130 gives 28 where proportion would give 32.5.
    const struct {
        int ppi, side;
    } rows[] = { { 96, 24 }, { 130, 28 }, { 144, 36 }, { 192, 48 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ppi);
        w->UpdateBtnGlyphs(r.ppi);
        for (QToolButton* b : { w->HistFirstSB, w->HistPrevSB, w->HistNextSB, w->HistLastSB }) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->iconSize(), QSize(r.side, r.side));
            // A pixel ratio of 1.0 yields exactly the side asked for whatever the screen. The
            // pictures compared are brought to one format, because images in different formats do
            // not compare equal.
            const QImage shown = b->icon()
                                     .pixmap(QSize(r.side, r.side), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            // The picture drawn at that size, not the design glyph stretched.
            EXPECT_EQ(shown,
                MakeGlyph(b->objectName(), GlyphScaleFor(r.ppi))
                    .copy(0, 0, r.side, r.side)
                    .convertToFormat(QImage::Format_ARGB32));
            // Left out at 24, the size of the design glyph, where drawing and stretching may give
            // the same picture.
            if (r.side != 24) {
                EXPECT_NE(shown,
                    ScaleGlyph(MakeDesignGlyph(b->objectName()), GlyphScaleFor(r.ppi))
                        .copy(0, 0, r.side, r.side)
                        .convertToFormat(QImage::Format_ARGB32));
            }
        }
    }
}

TEST(BlankHistPrintHeader, FileNameAndStamp)
{
    // The folder is dropped and the extension kept. "Ferritin.KXS" has 12 characters and stays
    // whole; the second name has 25, so it is cut to the letters A to Q and three dots, 20
    // characters in all.
    EXPECT_EQ(
        BlankHistPrintHeaderLine(QStringLiteral("/data/Ferritin.KXS"), QStringLiteral("12:00 16/12/2026")),
        QStringLiteral("File: Ferritin.KXS; Histogram printed at 12:00 16/12/2026."));
    // 21 characters or more: the first 17 and "...".
    EXPECT_EQ(BlankHistPrintHeaderLine(QStringLiteral("/d/ABCDEFGHIJKLMNOPQRSTU.KXS"), QStringLiteral("now")),
        QStringLiteral("File: ABCDEFGHIJKLMNOPQ...; Histogram printed at now."));
}

// The override dialog's colour and font buttons take the line width still waiting for Apply into
// the drawing with them and turn Apply off; Cancel gives the template back.
TEST_F(BlankHistWindowTest, OverrideColourAndFontCommitWhatWaitsForApply)
{
    const auto click = [](QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    };
    auto w = Open(1);
    QApplication::setActiveWindow(w.get());
    const BlankHistWindowState& H = BlankHistWindow();
    // The line width of the last drawing: 10 quarter points are wider than 4.
    const int thin = H.Geo.BlankHistAxisPen;
    // The numbers below start from 4: six clicks on the up button make 10.
    ASSERT_EQ(WorkingTemplate.LineWid, 4);
    // The Adjust button can be used once this box is checked.
    click(w->OverrideCheckBox);
    for (bool colour : { true, false }) {
        SCOPED_TRACE(colour ? "histogram colour" : "tick font by the font dialog's Apply");
        // Taken on each pass, to compare with what Cancel restores.
        const TGraphTemplate before = WorkingTemplate;
        const bool ran = qeltest::RunModal<TQELOverrideBHTemp>([&] { click(w->AdjustButton); },
            [&](TQELOverrideBHTemp* d) {
                QApplication::setActiveWindow(d);
                TQELTimerSpeedButton* up = d->AxesWidthSpinEdit->Button()->UpButton();
                for (int i = 0; i < 6; ++i)
                    QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
                EXPECT_TRUE(d->ApplyButton->isEnabled());
                if (colour)
                    EXPECT_TRUE(qeltest::RunModal<QColorDialog>([&] { click(d->HDataColorButton); },
                        [&](QColorDialog* c) {
                            c->setCurrentColor(Qt::darkGreen);
                            click(c->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
                        }));
                else
                    EXPECT_TRUE(qeltest::RunModal<qel::FontChooserDialog>([&] { click(d->TickFontButton); },
                        [&](qel::FontChooserDialog* f) {
                            QFont font = f->CurrentFont();
                            // Picks a size that differs from the present one, so the font dialog
                            // has a real change to apply.
                            font.setPointSize(before.TickSize == 16 ? 18 : 16);
                            f->SetCurrentFont(font);
                            click(f->ApplyButton());
                            // The wider line is already drawn while the font dialog is still open.
                            // Cancelling the font dialog afterwards does not undo it, as the
                            // checks below show.
                            EXPECT_GT(H.Geo.BlankHistAxisPen, thin);
                            click(f->CancelButton());
                        }));
                EXPECT_EQ(WorkingTemplate.LineWid, 10);
                EXPECT_GT(H.Geo.BlankHistAxisPen, thin);
                EXPECT_FALSE(d->ApplyButton->isEnabled());
                // If the click does not close the dialog, reject does, so that the modal run can
                // end.
                click(d->CancelButton);
                if (d->isVisible())
                    d->reject();
            });
        EXPECT_TRUE(ran);
        // Cancel takes back what was already committed and drawn: the width returns from 10 to 4,
        // the colour to its former value, and the histogram is drawn with the thin line again.
        EXPECT_EQ(WorkingTemplate.LineWid, 4);
        EXPECT_EQ(WorkingTemplate.HistDataColor, before.HistDataColor);
        EXPECT_EQ(H.Geo.BlankHistAxisPen, thin);
    }
}

// Each dialog of the window is prepared under the hourglass, shows without it, and leaves the
// button that opened it as the window's active control.
TEST_F(BlankHistWindowTest, OpenersPrepareUnderTheHourglassAndGiveTheFocusBack)
{
    auto w = Open(1);
    QApplication::setActiveWindow(w.get());
    HistClick(w->OverrideCheckBox);
    // Stops here if the box did not enable the button, as the last of the four openers could not
    // be clicked.
    ASSERT_TRUE(w->AdjustButton->isEnabled());
    QPushButton* const openers[] = { w->SessionButton, w->XAxisButton, w->GraphButton, w->AdjustButton };
    for (QPushButton* b : openers) {
        SCOPED_TRACE(b->text().toStdString());
        // The focus elsewhere first, so that only the opener can put it on its button.
        w->OKButton->setFocus();
        // A new watcher on each pass, so that Seen starts false and belongs to this opener's
        // dialog.
        HistDialogCreationCursor cursor(w.get());
        const bool ran = qeltest::RunModal<QDialog>([&] { HistClick(b); },
            [&](QDialog* d) {
                // Runs while the dialog shows, when the hourglass must already be gone.
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                EXPECT_TRUE(w->isEnabled());
                HistCancel(d);
            });
        EXPECT_TRUE(ran);
        EXPECT_TRUE(cursor.Seen);
        EXPECT_EQ(cursor.Shape, Qt::WaitCursor);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->focusWidget(), b);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The override dialog is as high as its controls, at most 7/8 of the screen (then with the scroll
// bar).
TEST_F(BlankHistWindowTest, OverrideFitsItsControlsWithinSevenEighthsOfTheScreen)
{
    auto w = Open(1);
    QApplication::setActiveWindow(w.get());
    HistClick(w->OverrideCheckBox);
    // Seven eighths of 600 is 525, too low for the controls, so the dialog takes the full limit
    // and scrolls. Seven eighths of 1600 is 1400, which leaves room for them without a scroll bar.
    for (int screenHeight : { 600, 1600 }) {
        SCOPED_TRACE(screenHeight);
        qel::SetScreenRectOverride(QRect(0, 0, 1280, screenHeight));
        const bool ran = qeltest::RunModal<TQELOverrideBHTemp>([&] { HistClick(w->AdjustButton); },
            [&](TQELOverrideBHTemp* d) {
                const int content = d->ScrollBox->widget()->sizeHint().height();
                const int limit = screenHeight * 7 / 8;
                EXPECT_LE(d->frameGeometry().height(), limit);
                if (screenHeight == 600) {
                    EXPECT_EQ(d->frameGeometry().height(), limit);
                    EXPECT_TRUE(d->ScrollBox->verticalScrollBar()->isVisible());
                } else {
                    EXPECT_FALSE(d->ScrollBox->verticalScrollBar()->isVisible());
                    EXPECT_GE(d->ScrollBox->viewport()->height(), content);
                    // No more than the controls need.
                    EXPECT_LT(d->ScrollBox->viewport()->height(), content + 20);
                }
                HistCancel(d);
            });
        // Taken back on each pass, before the result is checked, so that the made-up screen does
        // not carry over to other tests.
        qel::SetScreenRectOverride(QRect());
        EXPECT_TRUE(ran);
    }
}

// A text of the override that cannot be stored is refused with the error beep when the user has
// it on.
TEST_F(BlankHistWindowTest, OverrideRefusalBeepsByTheUsersErrorOption)
{
    for (bool beep : { false, true }) {
        SCOPED_TRACE(beep);
        // Has to be set before Open, which hands the flag to the window's services. The option
        // thus travels from the window to the dialog it opens.
        beepOnError = beep;
        auto w = Open(1);
        QApplication::setActiveWindow(w.get());
        HistClick(w->OverrideCheckBox);
        // Made anew on each pass, so that the count of one message below covers this pass alone.
        qel::RecordingMessageService messages;
        const qel::ScopedMessageService scoped(messages);
        const bool ran = qeltest::RunModal<TQELOverrideBHTemp>([&] { HistClick(w->AdjustButton); },
            [&](TQELOverrideBHTemp* d) {
                QApplication::setActiveWindow(d);
                // The control character 0x1f is pasted because it cannot be typed as ordinary
                // text. With the whole text selected, the paste replaces it.
                QGuiApplication::clipboard()->setText(QStringLiteral("SD") + QChar(0x1f));
                d->HistSDEdit->setFocus();
                d->HistSDEdit->selectAll();
                QTest::keyClick(d->HistSDEdit, Qt::Key_V, Qt::ControlModifier);
                // Makes sure the edit kept the control character; without it there would be
                // nothing to refuse.
                ASSERT_EQ(d->HistSDEdit->text(), QStringLiteral("SD") + QChar(0x1f));
                HistClick(d->ApplyButton);
                HistCancel(d);
            });
        EXPECT_TRUE(ran);
        // One message, from Apply. Cancel does not check the texts, so it adds none.
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(messages.requests[0].beep, beep);
    }
}

// "What's this?" on the frame of the graph options' categorization group shows the group's own
// help; its controls keep theirs.
TEST_F(BlankHistWindowTest, GraphOptionsCategorizationGroupHasItsOwnHelp)
{
    auto w = Open(1);
    QApplication::setActiveWindow(w.get());
    const bool ran = qeltest::RunModal<TQELBlankHistGraph>([&] { HistClick(w->GraphButton); },
        [&](TQELBlankHistGraph* d) {
            QApplication::setActiveWindow(d);
            // A point of the group's caption row, off its buttons.
            const QPoint frame(d->CatGroupBox->width() - 4, 2);
            // Makes sure that no control lies at this point, so that the question is put to the
            // group's frame itself.
            ASSERT_EQ(d->CatGroupBox->childAt(frame), nullptr);
            EXPECT_EQ(qeltest::WhatsThisPopup(d->CatGroupBox, frame), qel::HelpPopupText(664));
            // A control inside the group still shows its own text, so the group's help does not
            // cover that of its controls.
            EXPECT_EQ(qeltest::WhatsThisPopup(d->ValueRadioButton), qel::HelpPopupText(2342));
            HistCancel(d);
        });
    EXPECT_TRUE(ran);
}
