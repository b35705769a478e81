/*
 * Checks the notes window, which takes its content from globals: a test sets NotesViewKind,
 * NotesViewFile and, where needed, NotesViewLines and LoadedGraphLocked, then constructs the view
 * and looks at its lines, geometry or scrolling. The globals have to be set first, as the
 * constructor gets nothing but a parent and the font scheme. The fixture pins the screen size, so
 * the expected geometry does not depend on the display in use. One test outside the fixture checks
 * the helpers that word the file line and cut it to a width.
 */
#include "graphdialogs/gui/QELNotesViewForm.h"

#include "graph/GraphState.h"
#include "graphdialogs/BrowserHandOver.h"
#include "numeric/gui/NotesFileID.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

qel::NotesFontScheme Scheme(int textSize = 10)
{
    qel::NotesFontScheme s;
    qel::SetSchemeDefaults(s);
    // Set after the defaults, which would otherwise overwrite the requested size.
    s.NotesTextSize = textSize;
    return s;
}

class NotesView : public ::testing::Test {
protected:
    void SetUp() override { TQELNotesView::ScreenSizeOverride = QSize(1024, 768); }
    // A default QSize is invalid (-1 by -1), so the 1024 x 768 does not reach tests outside this
    // fixture.
    void TearDown() override { TQELNotesView::ScreenSizeOverride = QSize(); }
};

} // namespace

TEST_F(NotesView, FileWithoutNotesShowsHeadingBlockAndOneBlankLine)
{
    NotesViewKind = "SD";
    NotesViewFile = "/lab/ferritin.KXS";
    TQELNotesView view(nullptr, Scheme());
    // The first five entries are the heading block, the sixth is the one blank line that stands
    // for the missing notes. Blank lines are a single space, not an empty string.
    EXPECT_EQ(view.ShownLines(),
        QStringList({ " ", "Variance Function File Notes", " ", "SD File:  /lab/ferritin.KXS", " ", " " }));
    EXPECT_EQ(QELNotesView, &view);
}

TEST_F(NotesView, NotesFollowTheHeadingAndAnEmptyFirstLineBecomesABlank)
{
    NotesViewKind = "Graph";
    NotesViewFile = "/lab/g.KXG";
    NotesViewLines = QStringList { "", "Second line" };
    // The lock flag selects "Locked Graph:" in the file line instead of "Unlocked Graph:".
    LoadedGraphLocked = true;
    TQELNotesView view(nullptr, Scheme());
    EXPECT_EQ(view.ShownLines(),
        QStringList({ " ", "Variance Function Graph Notes", " ", "Locked Graph:  /lab/g.KXG", " ", " ",
            "Second line" }));
}

TEST_F(NotesView, WindowSizeOnA1024x768Screen)
{
    NotesViewKind = "Data";
    NotesViewFile = "/lab/a.KXD";
    // Height and y must come out the same for both text sizes; 768 - 656 leaves 112, so y is 56.
    // The width may vary with the text, up to 1024 - 112 = 912.
    for (int size : { 16, 8 }) {
        SCOPED_TRACE(size);
        TQELNotesView view(nullptr, Scheme(size));
        EXPECT_EQ(view.height(), 656);
        EXPECT_LE(view.width(), 912);
        EXPECT_EQ(view.x(), (1024 - view.width()) / 2);
        EXPECT_EQ(view.y(), (768 - 656) / 2);
        // the buttons stay centred as a pair
        const int mid = (view.CloseButton()->geometry().right() + view.HelpButton()->geometry().left()) / 2;
        EXPECT_NEAR(mid, view.width() / 2, 12);
    }
}

TEST(NotesFileID, LimitsAndKinds)
{
    const QFont font("Liberation Sans", 10);
    const QFontMetrics fm(font);
    const QString path
        = "/a/very/long/path/to/a/data/file/under/the/laboratory/folder/Ferritin_Precision.KXS";
    EXPECT_EQ(qel::LimitFileID(font, "Data File:  x.KXD", 1000), "Data File:  x.KXD");
    // Half the width of the whole path, so the text has to be cut.
    const int room = fm.horizontalAdvance(path) / 2;
    const QString cut = qel::LimitFileID(font, path, room);
    ASSERT_TRUE(cut.endsWith("..."));
    const QString prefix = cut.chopped(3);
    EXPECT_TRUE(path.startsWith(prefix));
    // The cut text with its dots may fill 98 % of the room, and one more character of the path
    // would exceed that, so the prefix is the longest that fits. A room of 300 pixels gives a
    // limit of 294.
    EXPECT_LE(fm.horizontalAdvance(cut), room * 98 / 100);
    EXPECT_GT(fm.horizontalAdvance(path.left(prefix.size() + 1) + "..."), room * 98 / 100);
    // Even when the room is too narrow for the dots, the first character is kept in front of them.
    EXPECT_EQ(qel::LimitFileID(font, path, 4), "/...");
    EXPECT_EQ(qel::NotesFileIDText("Regression", "r.KXR", false), "Regression File:  r.KXR");
    EXPECT_EQ(qel::NotesFileIDText("Graph", "g.KXG", false), "Unlocked Graph:  g.KXG");
    EXPECT_EQ(qel::NotesFileIDText("Other", "g.KXG", false), "");
}

TEST_F(NotesView, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    NotesViewKind = "Data";
    NotesViewFile = "/home/lab/qelmarin/TSH_Precision.KXD";
    NotesViewLines = QStringList { "Controls run on analyser 2.", "", "Calibrator lot 4471." };
    TQELNotesView view(nullptr, Scheme());
    view.setWindowTitle(" Notes for Data file TSH_Precision.KXD");
    view.show();
    ASSERT_TRUE(qeltest::SaveScreenshot(&view, "notes-view"));
}

// Alt with an arrow scrolls the notes by one text line also while Close or Help has the focus,
// which keeps it.
TEST_F(NotesView, AltArrowsScrollFromTheButtons)
{
    NotesViewKind = "Data";
    NotesViewFile = "/lab/a.KXD";
    NotesViewLines.clear();
    // Enough lines to overflow the window, so the bar has room for the two steps down and two up
    // below.
    for (int i = 0; i < 120; ++i)
        NotesViewLines << QStringLiteral("Line %1 of the notes").arg(i + 1);
    TQELNotesView view(nullptr, Scheme());
    view.show();
    QApplication::setActiveWindow(&view);
    QScrollArea* box = view.findChild<QScrollArea*>();
    ASSERT_NE(box, nullptr);
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    const int line = QFontMetrics(QFont(Scheme().NotesTextFont, Scheme().NotesTextSize)).height();
    for (QPushButton* b : { view.CloseButton(), view.HelpButton() }) {
        SCOPED_TRACE(b->text().toStdString());
        b->setFocus(Qt::TabFocusReason);
        // The previous button's round ended with the bar at its maximum.
        bar->setValue(0);
        for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Right }) {
            const int before = bar->value();
            QTest::keyClick(b, key, Qt::AltModifier);
            EXPECT_EQ(bar->value(), before + line);
        }
        for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Left }) {
            const int before = bar->value();
            QTest::keyClick(b, key, Qt::AltModifier);
            EXPECT_EQ(bar->value(), before - line);
        }
        QTest::keyClick(b, Qt::Key_End, Qt::AltModifier);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(view.focusWidget(), b);
    }
}
