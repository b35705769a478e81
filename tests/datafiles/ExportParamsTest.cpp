/*
 * Checks the parameter export dialog: which file names it accepts, the exact lines it sends to a
 * file, the clipboard or a viewer window, and how that viewer scrolls and sizes itself. Small
 * hand-made estimates feed the dialog, so the expected lines can be traced to single fields. The
 * viewer is modal, so a callback is registered with WhenModal before the export is started; it
 * inspects the open window and closes it, after which the export returns. Export settings, decimal
 * separator and screen size override are shared between tests and have to be reset.
 */
#include "datafiles/gui/QELExportParamsForm.h"

#include "datafiles/gui/DataWindowHost.h"

#include "grid/gui/QELAutoGrids.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include "common/ProgressCalls.h"
#include "common/Screenshot.h"
#include "shell/WhenModal.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

// Gives the parameters distinct values so that each can be recognised in the output: 6 is the
// selected model, 2.5 and 1.5 come from the first parameter row, 3.5 and 7 from the second, and
// 0.25 from Covar.
TVarFunParams SimpleEstimate()
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 6;
    vf.VFPara[1] = { { 2.5, 0, 0, 0, 1.5 } };
    vf.VFPara[2] = { { 3.5, 7, 0, 0, 0 } };
    vf.Covar[1] = 0.25;
    return vf;
}

// Holds a single set, with arrays counted from 1. The totals are not computed but filled in to
// agree with it: SumR equals the only SetDF, and UMin and UMax both equal the only mean.
TEstimationSets Sets()
{
    TEstimationSets s;
    s.Resize(1);
    s.SetMeans[1] = 4.5;
    s.SetVars[1] = 2.25;
    s.SetDF[1] = 5;
    s.SumR = 5;
    s.UMin = s.UMax = 4.5;
    return s;
}

qel::SummaryDesignScheme Design()
{
    qel::SummaryDesignScheme d;
    d.HeadFont = d.TextFont = "Liberation Mono";
    d.HeadSize = d.TextSize = 10;
    d.BGColor = qel::clWhite;
    d.TextColor = qel::clBlack;
    return d;
}

// Gives an empty array both for an empty file and for one that cannot be opened, so comparisons
// here use non-empty contents.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test switches the separator to a comma and leaves it so; setting the point again
        // here keeps that from reaching the others.
        qel::SetDecimalSeparator(QLatin1Char('.'));
        // The dialog stores its choices in this global, so without a fresh start one test's
        // settings would become the next one's defaults.
        InitVFExpParams(VFExportParams);
    }
    void TearDown() override { qel::SetAtomicWriteFault({}); }
    // The dialog as the export command prepares it, for a text file.
    void ToFile(TQELExportParams& d, const QString& name)
    {
        d.FileRadioButton()->setChecked(true);
        d.DescCheckBox()->setChecked(true);
        d.DataCheckBox()->setChecked(true);
        d.FileEdit()->setText(name);
        // setChecked() does not emit clicked(), so the handler that follows a change of
        // destination is called by hand.
        d.CBRadioButtonClick();
        // Comes after the handler, because the handler can tick this box itself, as the clipboard
        // test shows.
        d.FormatCheckBox()->setChecked(false);
    }
    TEstimationSets sets = Sets();
    qeltest::ScratchFolder folder;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
};

} // namespace

TEST(ExportFileNames, ChecksInOrder)
{
    qeltest::ScratchFolder folder;
    QDir(folder.path()).mkdir("sub");
    // The scratch path ends with a slash, so names are appended directly; dir + "sub" names the
    // folder just made.
    const QString dir = folder.path();
    // An empty problem means that the name is accepted. A bare name without a folder counts as a
    // path that does not exist. Reserved extensions match in any case, and the message quotes them
    // as typed: p.KxD is reported as ".KxD".
    struct Row {
        QString name;
        QString problem;
    } rows[] = {
        { "", "Please specify a path and filename." },
        { dir + "sub/", "Please specify a filename." },
        { dir + ".hidden", "The specified file name is invalid." },
        { dir + "sub", "\"" + dir + "sub\" is a directory.  Please add a filename." },
        { "params.txt", "The specified path does not exist." },
        { dir + "none/params.txt", "The specified path does not exist." },
        { dir + "p.KxD",
            "The specified file extension \".KxD\" is a reserved extension and cannot be used.  Specify an "
            "alternative extension." },
        { dir + "p.usr",
            "The specified file extension \".usr\" is a reserved extension and cannot be used.  Specify an "
            "alternative extension." },
        { dir + "a:b.txt", "" }, // ':' is an ordinary character
        { dir + "params.TXT", "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(qel::ExportFileNameProblem(r.name), r.problem);
    }
}

TEST_F(ExportParams, ReservedExtensionDisablesExportYetEnterReportsIt)
{
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    ToFile(d, folder.file("out.kxg"));
    // The button follows the text of the edit, off for a reserved extension and on again for .txt.
    // Enter in the edit does not go through the button, so it still leads to the check and its
    // message.
    EXPECT_FALSE(d.ExportButton()->isEnabled());
    d.FileEdit()->setText(folder.file("out.txt"));
    EXPECT_TRUE(d.ExportButton()->isEnabled());
    d.FileEdit()->setText(folder.file("out.kxg"));
    QTest::keyClick(d.FileEdit(), Qt::Key_Return);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        "The specified file extension \".kxg\" is a reserved extension and cannot be used.  Specify an "
        "alternative "
        "extension.");
    // The message must also end the attempt, with no file created.
    EXPECT_FALSE(QFile::exists(folder.file("out.kxg")));
}

TEST_F(ExportParams, ExistingFileIsAskedAboutAndNoLeavesIt)
{
    const QString path = folder.file("params.txt");
    ASSERT_TRUE(qel::WriteFileAtomically(path, "old contents"));
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    ToFile(d, path);
    messages.answer = QMessageBox::No;
    // Calls the handler directly, so the dialog need not be shown and no event loop is needed to
    // deliver a click.
    d.ExportButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, "Do you want to overwrite the existing " + path + "?");
    EXPECT_EQ(Contents(path), "old contents");

    messages.answer = QMessageBox::Yes;
    d.ExportButtonClick();
    // Rebuilds the expected file from the dialog's own lines, each closed by CR LF, the last
    // included. The fixed first and last lines checked next keep this from passing on two equally
    // wrong texts.
    QByteArray want;
    for (const QString& line : d.TextLines())
        want += line.toUtf8() + "\r\n";
    EXPECT_EQ(Contents(path), want);
    EXPECT_TRUE(want.startsWith("TSH\tData Type  (character data)\r\n1\tValid sets"));
    EXPECT_TRUE(want.endsWith("\r\n4.5\t2.25\r\n"));
    // Descriptions and data are both on here; with both off the same estimate gives the 11 lines
    // of the clipboard test.
    EXPECT_EQ(d.TextLines().size(), 21);
    EXPECT_TRUE(VFExportParams.Labels);
}

TEST_F(ExportParams, FailedWriteKeepsTheOldFile)
{
    const QString path = folder.file("params.txt");
    ASSERT_TRUE(qel::WriteFileAtomically(path, "old contents"));
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    ToFile(d, path);
    // With overwriting allowed in advance the question is skipped, so the one message counted
    // below is the write error.
    d.OverwriteCheckBox()->setChecked(true);
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    d.ExportButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        "Error writing data to Text file " + path + ".  Invalid file name or disk full?");
    EXPECT_EQ(Contents(path), "old contents");
    // The dialog has to be usable after a failed write, so that another name can be tried.
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(ExportParams, ClipboardGetsTabSeparatedLines)
{
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    d.CBRadioButton()->setChecked(true);
    d.DescCheckBox()->setChecked(false);
    d.DataCheckBox()->setChecked(false);
    d.CBRadioButtonClick();
    // Choosing the clipboard ticks the format box, so it is unticked afterwards to get plain
    // lines.
    EXPECT_TRUE(d.FormatCheckBox()->isChecked());
    d.FormatCheckBox()->setChecked(false);
    d.ExportButtonClick();
    // In order: the name, 1 set, 5, the minimum and maximum mean (both 4.5), the second parameter
    // row 3.5 and 7.0, the model 6, then 1.5, 2.5 and the covariance 0.25. Without descriptions no
    // line has a tab. The text ends with CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(),
        "TSH\r\n1\r\n5\r\n4.5\r\n4.5\r\n3.5\r\n7.0\r\n6\r\n1.5\r\n2.5\r\n0.25\r\n");
}

// The bar is stepped as the command starts and as the lines are begun, then checked after every
// line.
TEST_F(ExportParams, ClipboardExportStepsTheBarOncePerLine)
{
    // Created before the dialog so that it is already recording when the export makes its first
    // progress call.
    qeltest::ProgressCalls progress;
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    d.CBRadioButton()->setChecked(true);
    d.DescCheckBox()->setChecked(false);
    d.DataCheckBox()->setChecked(false);
    d.CBRadioButtonClick();
    d.show();
    // The click is delivered as a real mouse event, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
    QStringList expected { "setup Exporting Parameters 100 4", "update", "update" };
    // The format box stays ticked here, unlike in the clipboard test, yet the number of lines is
    // the same.
    for (int line = 0; line < 11; ++line) // the 11 lines of the clipboard test above
        expected << "check 2";
    expected << "finalise 24 100";
    EXPECT_EQ(progress.calls, expected);
}

TEST_F(ExportParams, ViewerShowsLinesWithSixSpacesAndFollowsTheSeparator)
{
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    d.DescCheckBox()->setChecked(true);
    d.DataCheckBox()->setChecked(true);
    // No destination is chosen by the test: after the settings are initialised the viewer is the
    // default, which shows in the button's text and the disabled file edit.
    d.CBRadioButtonClick();
    EXPECT_EQ(d.ExportButton()->text(), "Vie&w");
    EXPECT_FALSE(d.FormatCheckBox()->isChecked());
    EXPECT_FALSE(d.FileEdit()->isEnabled());
    QStringList rows;
    int rowCount = 0;
    // Has to be set up before the export, which does not return until the viewer closes. The cells
    // are copied out inside the callback because QELViewParams is null again afterwards.
    qeltest::WhenModal<TQELViewParams>([&](TQELViewParams*) {
        TQELAutoGrid* t = QELViewParams->QELParamDetails();
        rowCount = t->RowCount();
        // Changed while the viewer is open: UpdateDecimal() must rewrite the rows already shown,
        // so 4.5 becomes 4,5.
        qel::SetDecimalSeparator(QLatin1Char(','));
        QELViewParams->UpdateDecimal();
        for (int i = 0; i < t->RowCount(); ++i)
            rows << t->Cells(0, i);
        QELViewParams->reject();
    });
    d.ExportButtonClick();
    EXPECT_EQ(QELViewParams, nullptr);
    // The 21 lines of the file export and one blank row at the end.
    EXPECT_EQ(rowCount, 22);
    ASSERT_EQ(rows.size(), 22);
    // Six spaces take the place of the tab that divides a line's columns in the file.
    EXPECT_EQ(rows[3], "4,5      Minimum mean value = Umin  (real)");
    EXPECT_EQ(rows[20], "4,5      2,25");
    EXPECT_EQ(rows[21], "");
}

namespace {

TEstimationSets ManySets(int n)
{
    TEstimationSets s;
    s.Resize(n);
    for (int k = 1; k <= n; ++k) {
        s.SetMeans[k] = k;
        s.SetVars[k] = 0.01 * k * k;
        s.SetDF[k] = 2;
    }
    s.SumR = 2 * n;
    s.UMin = 1;
    s.UMax = n;
    return s;
}

QWidget* Focused()
{
    return QApplication::focusWidget();
}

// One wheel message of the given notches (negative: towards the user, scrolling down).
void Wheel(QWidget* target, int notches)
{
    // A notch is 120 units of angle delta. The sign is turned: notches = 1 sends -120 and moves
    // the table down, -1 sends +120 and moves it up.
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120 * notches),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

// The table scrolls with Alt and the wheel only; the buttons keep the focus and the plain
// navigation keys do nothing.
TEST_F(ExportParams, ViewerKeysWheelAndFocus)
{
    // With 40 data lines the table is much longer than the small screen set below can show, so
    // scrolling steps do not run into the end too early.
    const TEstimationSets many = ManySets(40);
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", many, Design());
    d.DescCheckBox()->setChecked(true);
    d.DataCheckBox()->setChecked(true);
    d.CBRadioButtonClick();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    TQELViewParams::ScreenSizeOverride = QSize(640, 300);
    // Collects what the callback sees so that it is judged after the viewer has closed. A failed
    // ASSERT inside the callback would return from it before the Escape that ends the modal
    // window.
    struct Seen {
        int rows = 0, visible = 0;
        QWidget* start = nullptr;
        bool startOnButton = false;
        QList<int> tops;
        QList<bool> focusKept;
        int endRow = -1;
    } seen;
    qeltest::WhenModal<TQELViewParams>([&](TQELViewParams* v) {
        TQELAutoGrid* t = v->QELParamDetails();
        seen.rows = t->RowCount();
        seen.visible = t->VisibleRowCount();
        // Without an active window the application has no focus widget, and the keys below would
        // have no receiver.
        QApplication::setActiveWindow(v); // as the window manager does
        seen.start = Focused();
        seen.startOnButton = qobject_cast<QPushButton*>(seen.start) != nullptr;
        // Runs one action, then notes the top row and whether the focus is still on the widget
        // that had it at the start. The eleven steps match the eleven entries of the expected
        // list, in order.
        const auto step = [&](auto&& act) {
            act();
            seen.tops << t->TopRow();
            seen.focusKept << (Focused() == seen.start);
        };
        step([&] { QTest::keyClick(Focused(), Qt::Key_Down); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_Right); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_Left); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_PageDown); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_Down, Qt::AltModifier); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_PageDown, Qt::AltModifier); });
        step([&] { QTest::keyClick(Focused(), Qt::Key_Home, Qt::AltModifier); });
        // A click into the table must neither scroll it nor take the focus from the button.
        step([&] { QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(20, 5)); });
        step([&] { Wheel(t->viewport(), 1); });
        // As many notches as there are rows, at three rows each, go well past the end, so the top
        // row has to stop at the last possible one.
        step([&] {
            for (int k = 0; k < seen.rows; ++k)
                Wheel(t->viewport(), 1);
        });
        // Sent to the window and not to the table, which must scroll all the same.
        step([&] { Wheel(v, -1); });
        QTest::keyClick(Focused(), Qt::Key_End, Qt::AltModifier);
        seen.endRow = t->Row();
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
    // The override is static; an empty size takes it away before later tests open a viewer.
    TQELViewParams::ScreenSizeOverride = QSize();
    EXPECT_EQ(QELViewParams, nullptr);
    ASSERT_GT(seen.rows, seen.visible + 10) << "the table must scroll";
    ASSERT_GT(seen.visible, 2);
    EXPECT_TRUE(seen.startOnButton);
    // The largest top row that still fills the view: with 60 rows and 10 visible it is 50. In that
    // case Alt+Down gives 1, Alt+PageDown 1 + 10 - 1 = 10, and one notch up from the end 47.
    const int last = seen.rows - seen.visible;
    // A page down moves the top row to the last row that was wholly shown.
    const QList<int> tops { 0, 0, 0, 0, 1, 1 + seen.visible - 1, 0, 0, 3, last, last - 3 };
    EXPECT_EQ(seen.tops, tops);
    EXPECT_EQ(seen.focusKept, QList<bool>(tops.size(), true));
    EXPECT_EQ(seen.endRow, seen.rows - 1);
}

TEST_F(ExportParams, ViewerFitsItselfAgainToAChangedScreen)
{
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    d.CBRadioButtonClick();
    TQELViewParams::ScreenSizeOverride = QSize(640, 480);
    QRect before, after;
    qeltest::WhenModal<TQELViewParams>([&](TQELViewParams* v) {
        before = v->geometry();
        TQELViewParams::ScreenSizeOverride = QSize(320, 240);
        // The viewer is only asked to repaint; handling that event is where it has to notice the
        // new screen size and fit itself again.
        v->update();
        QApplication::processEvents();
        after = v->geometry();
        v->reject();
    });
    QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
    TQELViewParams::ScreenSizeOverride = QSize();
    // "A" is wider than three pixels in every font, so the screen limits the width.
    EXPECT_EQ(before.width(), 640 * 580 / 640);
    EXPECT_EQ(after.width(), 320 * 580 / 640);
    EXPECT_LE(after.height(), 240 * 410 / 480);
    EXPECT_EQ(after.left(), (320 - after.width()) / 2);
}

// The viewer's table moves only by the window's keys and wheel, also while it holds the focus:
// Alt+navigation keys scroll it (Alt+End to the last row, each time), the plain keys do nothing,
// and a wheel notch moves its top row by three.
TEST_F(ExportParams, ViewerScrollsByAltKeysAndTheWheel)
{
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    d.DescCheckBox()->setChecked(true);
    d.DataCheckBox()->setChecked(true);
    d.ViewRadioButton()->setChecked(true);
    d.CBRadioButtonClick();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // A small screen: the 22 lines and the column of 100 characters do not fit.
    TQELViewParams::ScreenSizeOverride = QSize(640, 300);
    bool shown = false;
    qeltest::WhenModal<TQELViewParams>([&](TQELViewParams* v) {
        shown = true;
        TQELAutoGrid* t = v->QELParamDetails();
        QApplication::setActiveWindow(v);
        // Sends the key to whatever has the focus, as a real keyboard would, so the same call
        // tests the button before the click and the table after it. The viewer itself serves when
        // nothing has the focus.
        auto key = [v](int k, Qt::KeyboardModifiers mods) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : v;
            QTest::keyClick(target, Qt::Key(k), mods);
        };
        const int last = t->RowCount() - 1;
        ASSERT_LT(t->VisibleRowCount(), t->RowCount());
        // The row counts as shown only if its cell lies wholly inside the viewport; a row cut off
        // at the lower edge does not pass.
        auto lastRowShown = [t, last] {
            const QRect r = t->CellRect(0, last);
            return !r.isEmpty() && t->viewport()->rect().contains(r);
        };
        key(Qt::Key_End, Qt::AltModifier);
        EXPECT_EQ(t->Row(), last);
        EXPECT_TRUE(lastRowShown());
        key(Qt::Key_Home, Qt::AltModifier);
        EXPECT_EQ(t->TopRow(), 0);
        // Repeated after going home, because the current row may already be the last one from the
        // first Alt+End and the table must scroll there again.
        key(Qt::Key_End, Qt::AltModifier);
        EXPECT_TRUE(lastRowShown());
        key(Qt::Key_Home, Qt::AltModifier);

        // The long column does not fit the narrow screen, so there is room to move sideways;
        // Alt+Left must bring the offset back to exactly 0.
        key(Qt::Key_Right, Qt::AltModifier);
        EXPECT_GT(t->ColOffset(), 0);
        key(Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(t->ColOffset(), 0);

        // A click gives the table the focus; the window's rules still hold.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        key(Qt::Key_PageDown, Qt::NoModifier);
        EXPECT_EQ(t->TopRow(), 0);
        key(Qt::Key_End, Qt::AltModifier);
        EXPECT_TRUE(lastRowShown());
        key(Qt::Key_Home, Qt::AltModifier);
        EXPECT_EQ(t->TopRow(), 0);

        QWheelEvent down(QPointF(10, 10), QPointF(t->viewport()->mapToGlobal(QPoint(10, 10))), QPoint(),
            QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
            false);
        QApplication::sendEvent(t->viewport(), &down);
        EXPECT_EQ(t->TopRow(), 3);
        // Closes the modal viewer; until then the mouse click that opened it does not return.
        QTest::keyClick(v, Qt::Key_Escape);
    });
    QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
    TQELViewParams::ScreenSizeOverride = QSize();
    // The checks above sit in the callback, so a viewer that never opened would leave them unrun;
    // this flag makes that case fail.
    EXPECT_TRUE(shown);
    EXPECT_EQ(QELViewParams, nullptr);
}

TEST_F(ExportParams, RetainedSettingsOnClose)
{
    QDir(folder.path()).mkdir("out");
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    ToFile(d, folder.file("out/p.txt"));
    d.RetainCheckBox()->setChecked(true);
    d.OverwriteCheckBox()->setChecked(true);
    // Closing without an export is enough to store the settings. The target folder is the path
    // from the edit without the file name and its slash; p.txt itself is never created.
    d.reject();
    EXPECT_TRUE(VFExportParams.Retain);
    EXPECT_TRUE(VFExportParams.TextFile);
    EXPECT_FALSE(VFExportParams.Viewer);
    EXPECT_TRUE(VFExportParams.Overwrite);
    EXPECT_EQ(VFExportParams.TargetDir, folder.file("out"));
}

TEST_F(ExportParams, Screenshots)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELExportParams d(nullptr, SimpleEstimate(), "TSH", sets, Design());
    ToFile(d, folder.file("TSH_Precision.TXT"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(qeltest::SaveScreenshot(&d, "export-params"));
    d.ViewRadioButton()->setChecked(true);
    d.CBRadioButtonClick();
    TQELViewParams::ScreenSizeOverride = QSize(1024, 768);
    // The callback must close the viewer after the picture is saved, or the export call below
    // would not return.
    qeltest::WhenModal<TQELViewParams>([&](TQELViewParams*) {
        qeltest::SaveScreenshot(QELViewParams, "view-params");
        QELViewParams->reject();
    });
    d.ExportButtonClick();
    TQELViewParams::ScreenSizeOverride = QSize();
}
