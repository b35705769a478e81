/*
 * Drives the data grid view through real Qt events on a shown window and reads the outcome back
 * from the document, the view and the recorders. The fixture builds a document with fixed text
 * metrics and a view on top of it, so pixel positions and column widths can be written as plain
 * numbers. Typed characters go to the widget that has the focus, first the grid and then its cell
 * editor, and a commit passes the text through the entry check into the document. Notices and
 * entry messages collect in the host, other messages in the message recorder, and undo records in
 * the document. The tests share no state beyond a fresh fixture, but within one test the order of
 * the steps matters, since each builds on the current cell and editor left by the one before.
 */
#include "grid/gui/QELDataGridView.h"

#include "EntryBeepCounter.h"
#include "GridTestSupport.h"
#include "grid/EntryRules.h"
#include "grid/UndoRecords.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gridtest::BeepCounter;

// Counts nesting of the paint notices: a notice inside a notice would be a paint from a handler.
class PaintHost : public qel::RecordingGridHost {
public:
    int Depth = 0;
    int MaxDepth = 0;
    std::function<void()> OnStart;
    void GridPaintStart() override
    {
        qel::RecordingGridHost::GridPaintStart();
        // Depth rises before OnStart runs, so a paint started from inside OnStart would bring it
        // to 2 and MaxDepth would keep that. A MaxDepth of 1 therefore proves that paints did not
        // nest.
        MaxDepth = std::max(MaxDepth, ++Depth);
        if (OnStart)
            OnStart();
    }
    void GridPaintDone() override
    {
        qel::RecordingGridHost::GridPaintDone();
        --Depth;
    }
};

// An index past the last field gives an empty string, not a failure, so a record that is too short
// shows up as a mismatch in the comparison.
QString Field(const QString& record, int index)
{
    return record.split(qel::UndoFieldEnd).value(index);
}

// A data grid document measured with fixed metrics (digits 7 pixels, bold 8, height 15) and its
// view, shown and focused.
class DataGridViewTest : public ::testing::Test {
protected:
    void SetUp() override { Make(gtData, 6, 6); }

    // A test may call this again for another grid type or size. Pointers to the editor and cell
    // rectangles taken before the call then no longer apply.
    void Make(TGridTypes type, int cols, int rows)
    {
        // The view works on the raw document pointer, so it has to go before the document is
        // replaced.
        view.reset();
        doc = std::make_unique<TQELDataGrid>();
        gridtest::UseFixedMetrics(*doc);
        doc->Host = &host;
        doc->GridType = type;
        doc->SetColCount(cols);
        doc->SetRowCount(rows);
        doc->SetNewGrid(0);
        view = std::make_unique<TQELDataGridView>(doc.get());
        view->resize(640, 400);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        // Focus, key delivery and painting depend on a window that is really on screen, so the
        // setup stops here if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::processEvents();
        // Showing the window paints it and so sends notices; they are dropped so that a test
        // counts only its own.
        host.Clear();
    }

    void Type(const QString& text)
    {
        for (QChar c : text) {
            // The focus is looked up again for each character: the first one may open the editor,
            // and the rest must then go to the editor instead of the grid.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
            if (c.unicode() < 128) {
                QTest::keyClicks(target, QString(c));
            } else {
                // keyClicks works with ASCII characters, so others are sent as a key press that
                // carries only the text and no key code.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
            }
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
        QTest::keyClick(target, key, mods);
    }
    // The editor object can exist while it is hidden, so existence alone is not enough: it must
    // also be visible and be tied to a cell, which a negative EditorCell.X rules out.
    bool EditorOpen() const
    {
        return view->QELEditor() && view->QELEditor()->isVisible() && doc->EditorCell.X >= 0;
    }
    // The first field of an undo record is its code, such as V for a changed value or CM for a
    // moved column.
    int UndoCount(const QString& code) const
    {
        int n = 0;
        for (const QString& r : doc->UndoStrings)
            n += Field(r, 0) == code ? 1 : 0;
        return n;
    }

    // The member order matters, because destruction runs backwards: the view goes before the
    // document it shows, and the document before the host it points to. In the same way
    // scopedMessages ends before the recorder it refers to.
    PaintHost host;
    std::unique_ptr<TQELDataGrid> doc;
    std::unique_ptr<TQELDataGridView> view;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scopedMessages { messages };
    // Fixes the separator to a point, so that texts such as 12.5 do not depend on the regional
    // settings of the machine.
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
};

// ---------------------------------------------------------------------------------------------
// Geometry

// Delivers the paint that update() posted and the paints it schedules in turn, without waiting.
void DeliverPaints()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
}

TEST_F(DataGridViewTest, CellRectanglesFollowTheCharacterWidths)
{
    // Index column: "Repl 5" in bold (6 x 8) + 4 x HorizOffset; data columns 8 digits + 4.
    ASSERT_EQ(doc->ColWidths(0), 56);
    ASSERT_EQ(doc->ColWidths(1), 60);
    ASSERT_EQ(doc->RowHeights(0), 38);
    EXPECT_EQ(view->CellRect(0, 0), QRect(0, 0, 56, 38));
    EXPECT_EQ(view->CellRect(1, 1), QRect(57, 39, 60, 19));
    // Each data column takes 60 pixels plus a line of 1, so column 3 starts at 57 + 2 x 61 = 179.
    // Rows take 19 + 1, so row 2 starts at 59.
    EXPECT_EQ(view->CellRect(3, 2), QRect(57 + 2 * 61, 39 + 20, 60, 19));

    int col = -1, row = -1;
    // Column 2 starts at 57 + 61 = 118 and row 1 at 39, so this point lies 5 pixels into the one
    // and 3 into the other.
    view->MouseToCell(57 + 61 + 5, 39 + 3, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 1);
    view->MouseToCell(56, 10, col, row); // on the line after column 0 still belongs to it
    EXPECT_EQ(col, 0);
    // A point outside in one direction gives -1 for both, although y 10 alone would be within row
    // 0.
    view->MouseToCell(-3, 10, col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
}

TEST_F(DataGridViewTest, VisibleRangesAndScrollingAcrossManyColumns)
{
    Make(gtData, 200, 40);
    const qel::GridLayoutInfo info = view->CalcLayout();
    // The client width depends on the scroll bar of the platform style, so the expected counts are
    // worked out from it and not written as numbers.
    const int width = view->viewport()->width();
    // Columns that end within the client width (plus one line width) are fully visible.
    const int expectedCols = (width - 57 + 1) / 61;
    EXPECT_EQ(view->VisibleColCount(), expectedCols);
    // With one fixed column and the grid at its left end, the index of the last full column equals
    // the number of full columns.
    EXPECT_EQ(info.Horz.LastFullVisibleCell, expectedCols);
    EXPECT_EQ(view->GridWidth(), width);

    EXPECT_EQ(view->horizontalScrollBar()->minimum(), 0);
    // The bars run from 0 to 127 whatever the number of cells, here for 200 columns as for 40
    // rows; a position is a share of the scrollable cells, not a column or row number.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 127);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 127);

    view->ScrollRequest(Qt::Horizontal, qel::ScrollCode::Bottom);
    const TGridCoord largest = view->MaxTopLeft();
    EXPECT_EQ(view->LeftCol(), largest.X);
    EXPECT_EQ(view->CalcLayout().Horz.LastFullVisibleCell, 199);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 127);

    view->ScrollRequest(Qt::Horizontal, qel::ScrollCode::Position, 64);
    // Position 0 stands for column 1 and 127 for the largest left column. If that were 191,
    // position 64 would give 1 + round(64 x 190 / 127) = 1 + 96 = 97.
    const int expectedLeft = 1 + int(std::lround(64.0 * (largest.X - 1) / 127.0));
    EXPECT_EQ(view->LeftCol(), expectedLeft);

    view->ScrollRequest(Qt::Horizontal, qel::ScrollCode::Top);
    EXPECT_EQ(view->LeftCol(), 1);
    view->ScrollRequest(Qt::Vertical, qel::ScrollCode::LineDown);
    EXPECT_EQ(view->TopRow(), 2);
    EXPECT_EQ(view->CellRect(1, 1), QRect()); // scrolled out of view
}

// Without goThumbTracking a Track request leaves the grid where it is, and the Position request
// for the same value then scrolls it.
TEST_F(DataGridViewTest, ThumbTrackingFollowsOnlyWithTheOption)
{
    Make(gtData, 200, 40);
    doc->Options.remove(goThumbTracking);
    view->ScrollRequest(Qt::Horizontal, qel::ScrollCode::Track, 100);
    EXPECT_EQ(view->LeftCol(), 1);
    view->ScrollRequest(Qt::Horizontal, qel::ScrollCode::Position, 100);
    EXPECT_GT(view->LeftCol(), 1);
}

// A data column stores a whole number of 7 pixel characters plus 4. So 30 and 29 both become 4
// characters or 32 pixels, 3 is raised to one character or 11, and 500 is held at 24 characters or
// 172.
TEST_F(DataGridViewTest, ColumnWidthsSnapToWholeCharacters)
{
    struct Row {
        int written;
        int stored;
    } rows[] = { { 30, 4 * 7 + 4 }, { 29, 4 * 7 + 4 }, { 3, 1 * 7 + 4 }, { 500, 24 * 7 + 4 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.written);
        doc->SetColWidths(2, r.written);
        EXPECT_EQ(doc->ColWidths(2), r.stored);
        EXPECT_EQ(view->CellRect(2, 1).width(), r.stored);
    }
    // The index column does not snap: 71 stays 71, while whole characters would give 67 or 74.
    doc->SetColWidths(0, 71);
    EXPECT_EQ(view->CellRect(0, 1).width(), 71);
}

// A count out of range is adjusted without an error, so code that sets one must read ColCount back
// instead of relying on the number it passed.
TEST_F(DataGridViewTest, ColAndRowCountsKeepTheDocumentLimits)
{
    view->SetColCount(2);
    EXPECT_EQ(doc->ColCount(), 5); // 1 fixed + MinActiveCols 4
    Make(gtData, 5, 3);
    view->SetColCount(1000000);
    EXPECT_EQ(doc->ColCount(), 1 + 150000); // MaxActiveCells 300000 over 2 data rows
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 127);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(DataGridViewTest, EveryPaintSendsOneStartAndOneDoneNotice)
{
    // DrawFixed holds for a single paint. It is back at 0 after each round, and the number and
    // order of the notices do not depend on it.
    for (int drawFixed : { 0, 1 }) {
        SCOPED_TRACE(drawFixed);
        host.Clear();
        doc->DrawFixed = drawFixed;
        view->viewport()->grab();
        const auto sent = host.WithoutProgress();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].Number, WM_GRIDPAINTSTART);
        EXPECT_EQ(sent[1].Number, WM_GRIDPAINTDONE);
        EXPECT_EQ(doc->DrawFixed, 0);
    }
}

TEST_F(DataGridViewTest, SkipFixedPaintLeavesIndexCellsAndLinesUntouched)
{
    doc->SetCells(1, 1, QStringLiteral("12.5"));
    QImage full = view->viewport()->grab().toImage();
    // Paint over the previous picture: a paint with DrawFixed only redraws the data area.
    QImage image(full.size(), QImage::Format_ARGB32);
    // Magenta serves as a marker: a pixel that still has this colour afterwards was not painted.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    doc->DrawFixed = 1;
    view->PaintInto(painter, image.rect());
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::magenta)); // index corner
    EXPECT_EQ(image.pixelColor(56, 100), QColor(Qt::magenta)); // line after column 0
    // Cell (1, 1) covers x 57 to 116 and y 39 to 57, so this point lies inside it.
    EXPECT_NE(image.pixelColor(80, 45), QColor(Qt::magenta)); // data cell
    EXPECT_EQ(doc->DrawFixed, 0);
}

TEST_F(DataGridViewTest, CellRewrittenByAPaintNoticeShowsAtTheNextPaint)
{
    bool written = false;
    host.OnStart = [&] {
        // The write happens in the first paint only. Without the flag every paint would change the
        // cell again and so ask for another paint.
        if (!written) {
            written = true;
            doc->SetCells(1, 1, QStringLiteral("5"));
        }
    };
    const int before = view->PaintCount();
    view->viewport()->update();
    DeliverPaints();
    EXPECT_TRUE(written);
    // One paint comes from update() and at least one more from the cell written during it, since
    // the change must not be drawn from within the notice.
    EXPECT_GE(view->PaintCount(), before + 2); // the scheduled paint followed
    EXPECT_EQ(host.MaxDepth, 1); // never a paint inside a notice
    EXPECT_EQ(host.Only(WM_GRIDPAINTSTART).size(), host.Only(WM_GRIDPAINTDONE).size());
}

TEST_F(DataGridViewTest, CleanUpEditFromAPaintNoticeOnlySchedules)
{
    Type(QStringLiteral("7"));
    ASSERT_TRUE(EditorOpen());
    // The notice asks for the clean-up in the middle of a paint. The commit and the closing of the
    // editor must wait until that paint is over, and both have happened once the posted events are
    // delivered.
    host.OnStart = [&] { view->CleanUpEdit(); };
    view->viewport()->update();
    DeliverPaints();
    EXPECT_EQ(host.MaxDepth, 1);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("7"));
    EXPECT_FALSE(EditorOpen());
}

// Checks the text, font and alignment chosen for a cell without painting anything. Data values
// show two decimals, so 12.5 becomes 12.50 and 0.125 becomes 0.13. A value too long for the column
// is cut, not rounded: 123456.79 has nine characters, the column holds eight, and 123456.7 remains
// in the Clipped font. In the gtSD grid the N value shows no decimals, so 4.5 becomes 5. Set names
// are cut too, here from 30 to 22 characters, but keep the Data font.
TEST_F(DataGridViewTest, CellTextsByGridType)
{
    using K = qel::DataGridCellText;
    struct Case {
        TGridTypes type;
        bool transposed;
        int col, row;
        QString stored; // written into the cell first unless null
        QString text;
        K::Font font;
        int align;
    } cases[] = {
        { gtData, false, 0, 0, QString(), QString(), K::Data, Qt::AlignLeft },
        { gtData, false, 2, 0, QString(), QStringLiteral("2\rSet 2"), K::Index, Qt::AlignHCenter },
        { gtData, false, 0, 3, QString(), QStringLiteral("Repl 3"), K::Index, Qt::AlignLeft },
        { gtData, false, 1, 1, QStringLiteral("12.5"), QStringLiteral("12.50"), K::Data, Qt::AlignRight },
        { gtData, false, 1, 2, QStringLiteral("0.125"), QStringLiteral("0.13"), K::Data, Qt::AlignRight },
        { gtData, false, 1, 2, QStringLiteral("123456.789"), QStringLiteral("123456.7"), K::Clipped,
            Qt::AlignRight },
        { gtData, true, 2, 0, QString(), QStringLiteral("Repl 2"), K::Index, Qt::AlignHCenter },
        { gtData, true, 0, 3, QStringLiteral("Lot 7"), QStringLiteral("3:  Lot 7"), K::Index, Qt::AlignLeft },
        { gtSD, false, 2, 0, QString(), QStringLiteral("2\rSet 2"), K::Index, Qt::AlignHCenter },
        { gtSD, false, 0, 2, QString(), QStringLiteral("Mean"), K::Index, Qt::AlignHCenter },
        { gtSD, false, 1, 1, QStringLiteral("4.5"), QStringLiteral("5"), K::Data, Qt::AlignRight },
        { gtSD, false, 1, 2, QStringLiteral("21.3"), QStringLiteral("21.30"), K::Data, Qt::AlignRight },
        { gtSD, true, 1, 3, QStringLiteral("12"), QStringLiteral("12"), K::Data, Qt::AlignRight },
        { gtSD, true, 2, 0, QStringLiteral("Mean"), QStringLiteral("Mean"), K::Index, Qt::AlignHCenter },
        { gtReg, false, 1, 0, QString(), QStringLiteral("X"), K::Index, Qt::AlignHCenter },
        { gtReg, false, 0, 4, QString(), QStringLiteral("4"), K::Index, Qt::AlignLeft },
        { gtReg, true, 3, 0, QString(), QStringLiteral("3"), K::Index, Qt::AlignHCenter },
        { gtReg, true, 0, 1, QStringLiteral("Y"), QStringLiteral("Y"), K::Index, Qt::AlignHCenter },
        { gtSetNames, false, 0, 0, QString(), QStringLiteral("No."), K::Index, Qt::AlignHCenter },
        { gtSetNames, false, 1, 2, QStringLiteral("A name of thirty characters !!"),
            QStringLiteral("A name of thirty chara"), K::Data, Qt::AlignLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.type) + QLatin1Char(' ') + QString::number(c.col) + QLatin1Char(',')
            + QString::number(c.row))
                         .toStdString());
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridType = c.type;
        g.SetColCount(5);
        g.SetRowCount(5);
        g.SetNewGrid(0);
        // Transposing comes before the cell is written, so col and row in the table are positions
        // in the transposed grid.
        g.SetTransposed(c.transposed);
        // A null text means that the cell keeps what the new grid put there, which is how the
        // default headers are checked.
        if (!c.stored.isNull())
            g.SetCells(c.col, c.row, c.stored);
        const QRect cell(100, 50, g.ColWidths(c.col), g.RowHeights(c.row));
        const qel::DataGridCellText t = qel::DataGridCellTextFor(g, c.col, c.row, cell);
        EXPECT_EQ(t.Text, c.text);
        // Font and alignment have no visible effect on an empty text, so they are not compared for
        // it.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(t.FontKind, c.font);
            EXPECT_EQ(t.Align, c.align);
        }
    }
}

TEST_F(DataGridViewTest, TextPlacementWithinTheCell)
{
    doc->SetCells(1, 1, QStringLiteral("3"));
    const QRect r(57, 39, 60, 19);
    // The text starts 2 pixels in and 2 down. The width loses 2 on both sides, 60 to 56, but the
    // height only the 2 at the top, 19 to 17.
    EXPECT_EQ(qel::DataGridCellTextFor(*doc, 1, 1, r).Rect, QRect(59, 41, 56, 17)); // offsets 2 and 2
    EXPECT_EQ(qel::DataGridCellTextFor(*doc, 1, 0, QRect(57, 0, 60, 38)).Rect.top(), 4); // 2 x VertOffset
    EXPECT_EQ(qel::DataGridCellTextFor(*doc, 0, 1, QRect(0, 39, 56, 19)).Rect.left(), 4);
}

TEST_F(DataGridViewTest, CurrentCellKeepsItsFrameWithoutTheFocus)
{
    QLineEdit other;
    other.show();
    other.activateWindow();
    other.setFocus();
    QApplication::processEvents();
    // The current cell is set first and the focus taken away after it, so the frame checked below
    // cannot come from a focused grid.
    view->FocusCell(2, 2, true);
    view->clearFocus();
    ASSERT_FALSE(view->hasFocus());
    const QImage image = view->viewport()->grab().toImage();
    const QRect cell = view->CellRect(2, 2);
    EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.center().y()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + 1), QColor(Qt::black));
    // Neither the current cell nor its neighbours are filled with a highlight colour.
    const QColor window = qel::GridQColor(doc->Color);
    // The cell is empty, so a point 6 pixels in lies past the frame and on plain background, with
    // no text to disturb the comparison.
    EXPECT_EQ(image.pixelColor(cell.left() + 6, cell.top() + 6), window);
    const QRect next = view->CellRect(3, 2);
    EXPECT_EQ(image.pixelColor(next.left() + 6, next.top() + 6), window);
}

// ---------------------------------------------------------------------------------------------
// Typing into the grid

TEST_F(DataGridViewTest, ADigitOpensTheEditorAndLeavingCommitsThroughTheEntryCheck)
{
    doc->SetCells(1, 1, QStringLiteral("12.50"));
    // The first 0 goes to the grid and opens the editor; the other two characters reach the editor
    // itself. The leading zeros stay until the commit, which turns 007 into 7.
    Type(QStringLiteral("007"));
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("007"));
    // The value held for the edit is the old cell text without its trailing zero, and the undo
    // record below holds the same form.
    EXPECT_EQ(doc->CurrentValue, QStringLiteral("12.5"));
    ASSERT_EQ(doc->UndoStrings.size(), 1);
    const QString v = doc->UndoStrings[0];
    EXPECT_EQ(Field(v, 0), QStringLiteral("V"));
    // Fields 3 and 4 hold the cell's position and field 5 the value before the edit.
    EXPECT_EQ(Field(v, 3), QStringLiteral("1"));
    EXPECT_EQ(Field(v, 4), QStringLiteral("1"));
    EXPECT_EQ(Field(v, 5), QStringLiteral("12.5"));
    EXPECT_TRUE(doc->DataModified());

    Key(Qt::Key_Return);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("7"));
    EXPECT_EQ(view->Row(), 2); // EnterMoveDown
    EXPECT_EQ(view->Col(), 1);
    // The record is taken when the edit begins; the commit adds none.
    EXPECT_EQ(doc->UndoStrings.size(), 1);
    EXPECT_TRUE(host.EntryBoxes.empty());
}

// The steps run 12, then 1 after Backspace, 15, and 1 again after Left and Delete. All of it is
// one edit and so one record; the second record comes only with the edit of the next cell.
TEST_F(DataGridViewTest, OneValueRecordPerOpening)
{
    Type(QStringLiteral("12"));
    Key(Qt::Key_Backspace);
    Type(QStringLiteral("5"));
    Key(Qt::Key_Left);
    Key(Qt::Key_Delete);
    EXPECT_EQ(UndoCount(QStringLiteral("V")), 1);
    Key(Qt::Key_Down);
    Type(QStringLiteral("3"));
    EXPECT_EQ(UndoCount(QStringLiteral("V")), 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("1"));
    EXPECT_EQ(doc->Cells(1, 2), QStringLiteral("3"));
}

TEST_F(DataGridViewTest, RefusedCharactersBeepAndChangeNothing)
{
    Type(QStringLiteral("1"));
    ASSERT_TRUE(EditorOpen());
    BeepCounter beeps;
    // None of these can be part of a plain number with a point as separator. The last one is
    // outside ASCII and so also covers key presses without a key code.
    const QString refused[] = { QStringLiteral("e"), QStringLiteral("+"), QStringLiteral(" "),
        QStringLiteral("/"), QStringLiteral(","), QString(QChar(0x263A)) };
    for (const QString& c : refused) {
        SCOPED_TRACE(c.toStdString());
        const int before = beeps.Count();
        Type(c);
        EXPECT_EQ(beeps.Count(), before + 1);
        EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("1"));
    }
    // The first point is accepted and the second refused, as a number holds one separator at most.
    Type(QStringLiteral(".5."));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("1.5"));
    // Typing over a selection that holds the separator may type a new one.
    view->QELEditor()->selectAll();
    Type(QStringLiteral("."));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("."));
}

TEST_F(DataGridViewTest, CommaSeparatorAndTheKeypadDecimalKey)
{
    // This setting overrides the point of the fixture until the test ends.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    BeepCounter beeps;
    // With a comma as separator the point on the main keyboard is refused, which leaves 15 and one
    // beep.
    Type(QStringLiteral("1.5"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("15"));
    EXPECT_EQ(beeps.Count(), 1);
    view->QELEditor()->clear();
    Type(QStringLiteral("2"));
    // The decimal key of the keypad enters the current separator, not the character printed on it,
    // so here it gives 2,5.
    QTest::keyClick(view->QELEditor(), Qt::Key_Period, Qt::KeypadModifier);
    Type(QStringLiteral("5"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("2,5"));
    Key(Qt::Key_Return);
    // On the grid the keypad key opens the editor with the separator.
    QTest::keyClick(view.get(), Qt::Key_Period, Qt::KeypadModifier);
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral(","));
}

// The keypad's Del key (Num Lock off) is Delete, not the decimal key: it deletes in the editor and
// opens nothing on the grid.
TEST_F(DataGridViewTest, KeypadDeleteDeletes)
{
    doc->SetCells(1, 1, QStringLiteral("12"));
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorOpen());
    // The caret goes to the front so that Delete has a character to its right: 12 becomes 2.
    view->QELEditor()->setCursorPosition(0);
    QTest::keyClick(view->QELEditor(), Qt::Key_Delete, Qt::KeypadModifier);
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("2"));
    EXPECT_EQ(UndoCount(QStringLiteral("V")), 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("2"));
    // Return has moved on to the next row, so this press reaches the grid with no editor open. The
    // digit sent after it shows that the grid still takes input.
    QTest::keyClick(view.get(), Qt::Key_Delete, Qt::KeypadModifier);
    EXPECT_FALSE(EditorOpen());
    QTest::keyClick(view.get(), Qt::Key_5);
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("5"));
}

// The message depends on the grid type and, in the gtSD grid, on the row: row 2 has its own text,
// while rows 1 and 3 refuse the sign without one.
TEST_F(DataGridViewTest, MinusSignIsRefusedWithTheGridTypesMessage)
{
    struct Case {
        TGridTypes type;
        int col, row;
        QString message; // empty: refused silently
    } cases[] = {
        { gtData, 1, 1, qel::SNegativeDataEntry },
        { gtReg, 1, 1, qel::SNegativeRegEntry },
        { gtSD, 1, 2, qel::SNegativeMeanEntry },
        { gtSD, 1, 1, QString() },
        { gtSD, 1, 3, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + c.row);
        Make(c.type, 5, 5);
        view->FocusCell(c.col, c.row, true);
        Type(QStringLiteral("1")); // open the editor first
        // Whatever was recorded while the grid was made and the editor opened is dropped, so only
        // the minus sign counts.
        messages.requests.clear();
        Type(QStringLiteral("-"));
        EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("1"));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.requests.isEmpty());
        } else {
            ASSERT_EQ(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests[0].text, c.message);
            EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
        }
    }
}

// A point cannot start an N entry and opens no editor. Typed inside 1.2 it is refused as well,
// which gives 12 and the second beep.
TEST_F(DataGridViewTest, SDNEntryTakesDigitsOnly)
{
    Make(gtSD, 5, 4);
    BeepCounter beeps;
    view->FocusCell(1, 1, true);
    Type(QStringLiteral("."));
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(beeps.Count(), 1);
    Type(QStringLiteral("1.2"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps.Count(), 2);
}

// Escape does not bring back the old value: 4.25 is replaced by 9. It closes the editor as Return
// does, but the current cell stays.
TEST_F(DataGridViewTest, EscapeCommitsTheTypedValue)
{
    doc->SetCells(2, 3, QStringLiteral("4.25"));
    view->FocusCell(2, 3, true);
    Type(QStringLiteral("9"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(doc->Cells(2, 3), QStringLiteral("9"));
    EXPECT_EQ(view->Col(), 2);
    EXPECT_EQ(view->Row(), 3);
}

TEST_F(DataGridViewTest, RefusedEntryStaysOnEnterAndMovesOnTab)
{
    // The expected text is built by the same function the grid uses, with the code for a zero
    // entry, so the test does not repeat the wording.
    const QString zeroMessage = qel::EntryMessageText(14, QString(), doc->MaxCharacter);
    Type(QStringLiteral("0"));
    Key(Qt::Key_Return);
    EXPECT_EQ(view->Col(), 1);
    EXPECT_EQ(view->Row(), 1);
    EXPECT_FALSE(EditorOpen());
    EXPECT_FALSE(view->EditorMode());
    EXPECT_EQ(doc->Cells(1, 1), QString());
    ASSERT_EQ(host.EntryBoxes.size(), 1u);
    EXPECT_EQ(host.EntryBoxes[0], zeroMessage);
    // The error code is back at 0 once the message has been given, so a refused entry does not
    // affect the next one.
    EXPECT_EQ(EntryErrorCode, 0);
    EXPECT_EQ(host.Only(WM_GRIDNOTICE).size(), 1u);

    host.Clear();
    Type(QStringLiteral("0"));
    // Tab reports the same refusal as Return, but still moves on to the next cell.
    Key(Qt::Key_Tab);
    EXPECT_EQ(host.EntryBoxes.size(), 1u);
    EXPECT_EQ(view->Col(), 2);
    EXPECT_EQ(view->Row(), 1);
}

// With six columns and rows the data cells run from 1 to 5. Return stops at the last cell, while
// Tab wraps from there to the first one and Shift+Tab goes back again.
TEST_F(DataGridViewTest, EnterAndTabMoveAndWrap)
{
    struct Case {
        bool right;
        TGridCoord from, to;
    } cases[] = {
        { false, { 1, 5 }, { 2, 1 } }, // last row: first data row of the next column
        { false, { 5, 5 }, { 5, 5 } }, // last cell: nothing
        { true, { 5, 2 }, { 1, 3 } }, // last column: first data column of the next row
        { true, { 2, 2 }, { 3, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.X * 10 + c.from.Y);
        if (c.right)
            doc->SetEnterMoveRight(true);
        else
            doc->SetEnterMoveDown(true);
        view->FocusCell(c.from.X, c.from.Y, true);
        Key(Qt::Key_Return);
        EXPECT_EQ(view->Col(), c.to.X);
        EXPECT_EQ(view->Row(), c.to.Y);
    }
    view->FocusCell(5, 5, true);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->Col(), 1);
    EXPECT_EQ(view->Row(), 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->Col(), 5);
    EXPECT_EQ(view->Row(), 5);
}

// The caret stands behind the text and nothing is selected, so a typed 5 is added to give 35 and
// does not replace the value.
TEST_F(DataGridViewTest, F2OpensTheEditorWithTheCaretAtTheEnd)
{
    doc->SetCells(1, 1, QStringLiteral("3.000"));
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("3"));
    EXPECT_FALSE(view->QELEditor()->hasSelectedText());
    Type(QStringLiteral("5"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("35"));
}

TEST_F(DataGridViewTest, EveryPastePathIsRefused)
{
    QApplication::clipboard()->setText(QStringLiteral("999"));
    // On platforms with a separate mouse selection the middle button pastes from there, so it gets
    // a text of its own.
    QApplication::clipboard()->setText(QStringLiteral("888"), QClipboard::Selection);
    Type(QStringLiteral("12"));
    TQELEdit* edit = view->QELEditor();
    ASSERT_TRUE(edit);
    // With everything selected, a paste or a cut that went through would visibly change the text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));

    // A drop onto the editor.
    QMimeData data;
    data.setText(QStringLiteral("777"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_FALSE(edit->acceptDrops());
    // No key that commits was pressed, so this shows that typed text reaches the document while
    // the edit is still going on.
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("12"));
}

// The editor's own menu offers no cut, paste or delete: a Delete there would empty the cell
// without the record the first change takes, so the document would not count as modified.
TEST_F(DataGridViewTest, EditorMenuDeletesNothing)
{
    doc->SetCells(1, 1, QStringLiteral("12.5"));
    Key(Qt::Key_F2);
    TQELEdit* edit = view->QELEditor();
    ASSERT_TRUE(edit && EditorOpen());
    // Without a selection a Delete entry would have nothing to remove, and the test would pass for
    // the wrong reason.
    edit->selectAll();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* remove = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-delete"))
            remove = action;
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    // The popup is looked up again because choosing an entry closes the menu; it is closed here
    // only if the click left it open.
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("12.5"));
    EXPECT_EQ(UndoCount(QStringLiteral("V")), 0);
}

// The clean-up commits just as leaving the cell does, including the added zero that turns .5 into
// 0.5, but it does not move the current cell.
TEST_F(DataGridViewTest, CleanUpEditCommitsAndKeepsTheCell)
{
    Type(QStringLiteral(".5"));
    view->CleanUpEdit();
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("0.5"));
    EXPECT_EQ(view->Col(), 1);
    EXPECT_EQ(view->Row(), 1);
}

// The first click commits the open edit and only moves to the cell. The second one finds the cell
// already current and opens the editor.
TEST_F(DataGridViewTest, ClickingAnotherCellCommitsAndAClickOnTheCurrentCellOpens)
{
    Type(QStringLiteral("8"));
    const QRect target = view->CellRect(2, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("8"));
    EXPECT_EQ(view->Col(), 2);
    EXPECT_EQ(view->Row(), 2);
    EXPECT_FALSE(EditorOpen());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
    EXPECT_TRUE(EditorOpen());
}

// A wheel event that is not accepted would be passed on to the parent widget, so it has to count
// as handled even at the first and last row, where the current cell cannot move.
TEST_F(DataGridViewTest, WheelMovesTheCurrentRowAndIsAlwaysHandled)
{
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(view->Row(), 2);
    EXPECT_TRUE(wheel(120));
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(view->Row(), 1);
    view->FocusCell(1, 5, true);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(view->Row(), 5);
}

TEST_F(DataGridViewTest, ACommitAfterTheCurrentCellMovedChecksTheEditedCell)
{
    // The wheel moves the current cell before the open edit of the N cell is committed.
    Make(gtSD, 5, 4);
    view->FocusCell(2, 1, true);
    Type(QStringLiteral("1"));
    QWheelEvent event(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(view->Row(), 2);
    // The entry is judged by the rules of the cell it was typed into, row 1, not by those of row
    // 2, which is current by now.
    EXPECT_EQ(doc->Cells(2, 1), QStringLiteral("2")); // N below 2 is raised to 2
    ASSERT_EQ(host.EntryBoxes.size(), 1u);
    EXPECT_EQ(host.EntryBoxes[0], qel::EntryMessageText(4, QStringLiteral("2"), doc->MaxCharacter));
}

// A write from outside wins over the typed text: the editor takes the new value, without its
// trailing zero, so a later commit cannot put the old 5 back.
TEST_F(DataGridViewTest, AWriteBehindTheEditorRefreshesIt)
{
    Type(QStringLiteral("5"));
    doc->SetCells(1, 1, QStringLiteral("6.50"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("6.5"));
    doc->SetCells(2, 1, QStringLiteral("1")); // another cell leaves the editor alone
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("6.5"));
}

TEST_F(DataGridViewTest, SetNamesGridTakesAnyTextButTheDeleteCharacter)
{
    Make(gtSetNames, 2, 6);
    // This entry mode lets through the letters, spaces and signs that the data grid refuses; the
    // character with code 127 is still turned down with a beep.
    doc->AllowedEntry = aeAnyText;
    BeepCounter beeps;
    Type(QStringLiteral("Lab A e+1"));
    EXPECT_EQ(view->QELEditor()->text(), QStringLiteral("Lab A e+1"));
    QKeyEvent del(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(view->QELEditor(), &del);
    EXPECT_EQ(beeps.Count(), 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("Lab A e+1"));
    // A new set name is not a change of data, so the commit sends no such notice.
    EXPECT_TRUE(host.Only(WM_GRIDDATACHANGED).empty());
}

// The last data cell is (59, 79). Home and End stay in the row, with Ctrl they go to the first and
// last data cell, and the arrow keys stop at the edge of the fixed cells.
TEST_F(DataGridViewTest, NavigationKeysOnTheGrid)
{
    Make(gtData, 60, 80);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TGridCoord from, to;
    } cases[] = {
        { Qt::Key_End, Qt::NoModifier, { 3, 4 }, { 59, 4 } },
        { Qt::Key_Home, Qt::NoModifier, { 7, 4 }, { 1, 4 } },
        { Qt::Key_End, Qt::ControlModifier, { 3, 4 }, { 59, 79 } },
        { Qt::Key_Home, Qt::ControlModifier, { 9, 9 }, { 1, 1 } },
        { Qt::Key_Up, Qt::NoModifier, { 2, 1 }, { 2, 1 } },
        { Qt::Key_Left, Qt::NoModifier, { 1, 3 }, { 1, 3 } },
        { Qt::Key_Right, Qt::NoModifier, { 1, 3 }, { 2, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        view->FocusCell(c.from.X, c.from.Y, true);
        QTest::keyClick(view.get(), c.key, c.mods);
        EXPECT_EQ(view->Col(), c.to.X);
        EXPECT_EQ(view->Row(), c.to.Y);
        // The current cell is always fully in view.
        const QRect cell = view->CellRect(view->Col(), view->Row());
        EXPECT_FALSE(cell.isEmpty());
        EXPECT_LE(cell.right(), view->viewport()->width());
    }
    view->FocusCell(1, 1, true);
    // The step is one less than the number of full rows. If rows 1 to 18 are fully visible it is
    // 17, so Page Down goes to row 18, and the old last row becomes the top one.
    const int page = view->CalcLayout().Vert.LastFullVisibleCell - view->TopRow();
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(view->Row(), 1 + page);
    EXPECT_EQ(view->TopRow(), 1 + page);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ControlModifier); // scrolls, cell stays
    EXPECT_EQ(view->TopRow(), 2 + page);
    EXPECT_EQ(view->Row(), 1 + page);
}

// A line is scrolled for each full cell height of 19 pixels, with the grid line not counted. The
// first move of 41 pixels gives two lines and leaves 3; the next 16 make these 19, which is the
// third line.
TEST_F(DataGridViewTest, PanningScrollsOneLinePerWholeCell)
{
    Make(gtData, 60, 80);
    const int rowHeight = doc->RowHeights(1);
    view->DoPanGesture(QPoint(200, 200), Qt::GestureStarted);
    view->DoPanGesture(QPoint(200, 200 - 2 * rowHeight - 3), Qt::GestureUpdated);
    EXPECT_EQ(view->TopRow(), 3);
    view->DoPanGesture(QPoint(200, 200 - 3 * rowHeight), Qt::GestureUpdated); // the rest counts
    EXPECT_EQ(view->TopRow(), 4);
    const int colWidth = doc->ColWidths(1);
    // Only x changes here, by one column width to the left, so the grid moves one column to the
    // right.
    view->DoPanGesture(QPoint(200 - colWidth, 200 - 3 * rowHeight), Qt::GestureUpdated);
    EXPECT_EQ(view->LeftCol(), 2);
}

// ---------------------------------------------------------------------------------------------
// Sizing and moving with the mouse

TEST_F(DataGridViewTest, DraggingAColumnEdgeSnapsToCharacters)
{
    const QRect col2 = view->CellRect(2, 0);
    // The grip for sizing is the line just behind the column, one pixel past its right edge.
    const QPoint edge(col2.right() + 1, 10);
    auto drag = [&](int newWidth) {
        const int left = view->CellRect(2, 0).left();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
        ASSERT_EQ(view->GridState(), gsColSizing);
        QTest::mouseMove(view->viewport(), QPoint(left + newWidth, 10));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + newWidth, 10));
        EXPECT_EQ(view->GridState(), gsNormal);
    };
    drag(29);
    EXPECT_EQ(doc->ColWidths(2), 4 * 7 + 4);
    const int before = doc->ColWidths(2);
    // The column is narrower now, 32 instead of 60 pixels, so its edge has to be found again.
    const QPoint edge2(view->CellRect(2, 0).right() + 1, 10);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, edge2);
    // The release comes one pixel from the column's left edge with no mouse move before it, and
    // the width stays as it was.
    QTest::mouseRelease(
        view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(view->CellRect(2, 0).left() + 1, 10));
    EXPECT_EQ(doc->ColWidths(2), before);
}

TEST_F(DataGridViewTest, DraggingAColumnHeaderMovesTheSetWithOneUndoRecord)
{
    for (int c = 1; c <= 5; ++c)
        doc->SetCells(c, 1, QString::number(c * 10));
    auto drag = [&](int from, int to) {
        const QPoint start = view->CellRect(from, 0).center();
        const QPoint end = view->CellRect(to, 0).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(view->viewport(), end);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    };
    // A header dropped on itself moves nothing and leaves no record.
    drag(3, 3);
    EXPECT_EQ(UndoCount(QStringLiteral("CM")), 0);
    drag(3, 5);
    ASSERT_EQ(UndoCount(QStringLiteral("CM")), 1);
    const QString cm = doc->UndoStrings[0];
    EXPECT_EQ(Field(cm, 5), QStringLiteral("3"));
    EXPECT_EQ(Field(cm, 6), QStringLiteral("5"));
    // Moving column 3 to 5 shifts the ones between to the left: 10 20 30 40 50 becomes 10 20 40 50
    // 30. The name in the header travels with its values.
    EXPECT_EQ(doc->Cells(5, 1), QStringLiteral("30"));
    EXPECT_EQ(doc->Cells(3, 1), QStringLiteral("40"));
    EXPECT_EQ(doc->Cells(5, 0), QStringLiteral("Set 3"));

    // Replays move without a record.
    view->MoveColumn(-5, -3);
    EXPECT_EQ(UndoCount(QStringLiteral("CM")), 1);
    EXPECT_EQ(doc->Cells(3, 1), QStringLiteral("30"));
}

// Unlike a header dropped on itself, a direct call with equal positions does add a record, while
// the cells stay unchanged.
TEST_F(DataGridViewTest, ARowMovedOntoItselfRecordsOnlyTheEntry)
{
    doc->SetCells(1, 2, QStringLiteral("2"));
    view->MoveRow(2, 2);
    EXPECT_EQ(UndoCount(QStringLiteral("RM")), 1);
    EXPECT_EQ(doc->Cells(1, 2), QStringLiteral("2"));
}

// The press that ends an edit is used up by the commit: it starts no move and leaves the current
// cell alone. Only the next press on the header starts moving the column.
TEST_F(DataGridViewTest, AClickOnAHeaderWhileEditingOnlyCommits)
{
    Type(QStringLiteral("4"));
    const QPoint header = view->CellRect(3, 0).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(view->GridState(), gsNormal);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("4"));
    EXPECT_EQ(view->Col(), 1);
    EXPECT_EQ(view->Row(), 1);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(view->GridState(), gsColMoving);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, header);
}

// With a single column there is nothing to scroll by cells, so the bar counts pixels: its range is
// the part of the 2000 that does not fit the client width.
TEST_F(DataGridViewTest, OneColumnGridScrollsInPixels)
{
    TQELDataGrid one;
    gridtest::UseFixedMetrics(one);
    // The lower limits have to come down first, or the count of one column would be raised again.
    one.SetMinActiveCols(1);
    one.SetMinActiveRows(1);
    one.SetFixedCols(0);
    one.SetFixedRows(0);
    one.SetColCount(1);
    ASSERT_EQ(one.ColCount(), 1);
    // The exact width avoids the snapping to characters and the limit of 24 characters that
    // SetColWidths applies.
    one.SetColWidthExact(0, 2000);
    TQELDataGridView grid(&one);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int client = grid.viewport()->width();
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 2000 - client);
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::Bottom);
    EXPECT_EQ(grid.ColOffset(), 2000 - client);
    // At the far end the right edge of the column meets the edge of the client area, with no empty
    // strip behind it.
    EXPECT_EQ(grid.CellRect(0, 0).right() + 1, client);
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::Top);
    EXPECT_EQ(grid.ColOffset(), 0);
    EXPECT_EQ(grid.CellRect(0, 0).left(), 0);
}

} // namespace
