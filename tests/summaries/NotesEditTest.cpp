/*
 * Drives the notes editor for data files and graphs with simulated keys and clicks, then checks
 * what it shows, returns, prints and previews. A test sets the notes, the font scheme or the graph
 * globals first, builds the editor next, and then reads back text, scroll position, result or PDF.
 * The editor's text is one document, a protected header followed by the notes, and HeaderLength()
 * is the position where the notes begin. Printing goes through the hooks that the base fixture
 * installs, so a click on Print leaves out.pdf in a scratch folder without any user input.
 */
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELNotesEditForm.h"
#include "summaries/gui/QELPrinting.h"

#include "PrintFixture.h"
#include "WhenModal.h"
#include "common/Screenshot.h"
#include "graph/GraphState.h"
#include "grid/QELDataGrids.h"
#include "summaries/SummaryPagePlans.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The header as the rules build it: blank, title, blank, identification, blank.
QString Header(const QString& title, const QString& id)
{
    // A blank line here holds one space, so it counts in the length: 2 + title + 3 +
    // identification + 3 characters.
    return QStringLiteral(" \n") + title + QStringLiteral("\n \n") + id + QStringLiteral("\n \n");
}

// Has to agree with the file name the fixture gives the grid. The length is 2 + 28 + 3 + 17 + 3 =
// 53, and as a line break takes one position in a text document, 53 is also the position of the
// first notes character.
const QString DataHeader
    = Header(QStringLiteral("Variance Function File Notes"), QStringLiteral("Data File:  A.KXD"));

// Keeps the scheme and the grid as members, so that a test can change them before Open() and they
// outlive the editor, which gets a pointer to the grid and is local to the test.
class NotesEditTest : public PrintFixture {
protected:
    NotesEditTest()
    {
        qel::SetSchemeDefaults(scheme);
        grid.FileName = QStringLiteral("A.KXD");
        grid.Notes = QStringList { QStringLiteral("first"), QStringLiteral("second") };
        // The clipboard is shared by the whole process, so text left by an earlier test could
        // otherwise be pasted here.
        QGuiApplication::clipboard()->clear();
    }
    // Builds and shows an editor on the fixture's grid and scheme; the caller owns it. Changes to
    // either belong before this call, as the tests below make them.
    std::unique_ptr<TQELNotesEdit> Open(QChar mode = QLatin1Char('D'))
    {
        auto e = std::make_unique<TQELNotesEdit>(nullptr, mode, &grid, scheme);
        e->show();
        // Lets the pending show and layout events run, so that sizes and scroll ranges are settled
        // before a test reads them.
        QApplication::processEvents();
        return e;
    }
    // Puts the anchor at from and the caret at to, both counted from the start of the header.
    // Equal values give a plain caret without a selection.
    static void Select(TQELNotesEdit& e, int from, int to)
    {
        // textCursor() returns a copy, so the moves take effect only through setTextCursor() at
        // the end.
        QTextCursor c = e.NotesRichEdit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e.NotesRichEdit()->setTextCursor(c);
    }
    qel::NotesFontScheme scheme;
    TQELDataGrid grid;
};

// Runs each edit on a fresh editor, so one case can't hide damage done by another. Only the header
// is compared afterwards, because several of the actions rightly change the notes.
TEST_F(NotesEditTest, TheHeaderSurvivesEveryEdit)
{
    struct Case {
        const char* name;
        std::function<void(TQELNotesEdit&)> action;
    };
    const int h = int(DataHeader.size());
    const Case cases[] = {
        { "typing at the top",
            [](TQELNotesEdit& e) {
                Select(e, 0, 0);
                QTest::keyClicks(e.NotesRichEdit(), QStringLiteral("xy"));
            } },
        { "backspace at the first notes character",
            [h](TQELNotesEdit& e) {
                // The caret stands right behind the header, so an unguarded Backspace would remove
                // the header's last line break and a second one the space before it.
                Select(e, h, h);
                QTest::keyClick(e.NotesRichEdit(), Qt::Key_Backspace);
                QTest::keyClick(e.NotesRichEdit(), Qt::Key_Backspace);
            } },
        { "delete of a selection reaching into the header",
            [h](TQELNotesEdit& e) {
                // Covers positions 3 to 55: the last 50 characters of the header and the "fi" of
                // "first".
                Select(e, 3, h + 2);
                QTest::keyClick(e.NotesRichEdit(), Qt::Key_Delete);
            } },
        { "cut of a selection reaching into the header",
            [h](TQELNotesEdit& e) {
                Select(e, 0, h + 3);
                e.CutButtonClick();
            } },
        { "paste with the caret in the header",
            [](TQELNotesEdit& e) {
                QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
                Select(e, 1, 1);
                e.PasteButtonClick();
            } },
        { "undo and redo",
            [h](TQELNotesEdit& e) {
                // Qt can merge typed letters into one undo step. The second undo may then find no
                // typing left to take back and would reach whatever was recorded before it, such
                // as the insertion of the header.
                Select(e, h, h);
                QTest::keyClicks(e.NotesRichEdit(), QStringLiteral("abc"));
                e.NotesRichEdit()->undo();
                e.NotesRichEdit()->undo();
                e.NotesRichEdit()->redo();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = Open();
        // An assertion, since the positions used by the actions are computed from h and mean
        // nothing if the editor disagrees.
        ASSERT_EQ(e->HeaderLength(), h);
        EXPECT_TRUE(e->EditorText().startsWith(DataHeader + QStringLiteral("first")));
        c.action(*e);
        // On failure, shows the 53 header characters and up to 27 of what follows.
        EXPECT_TRUE(e->EditorText().startsWith(DataHeader)) << e->EditorText().left(80).toStdString();
        EXPECT_EQ(e->HeaderLength(), h);
    }
}

// Starts at the end of 120 notes and moves the caret with one key. Reaching the first notes line
// has to scroll to the very top, although the caret itself stops below the header; a page up from
// the end must not.
TEST_F(NotesEditTest, CaretOnTheFirstLinesScrollsTheHeaderIntoView)
{
    grid.Notes.clear();
    for (int i = 1; i <= 120; ++i)
        grid.Notes << QStringLiteral("note %1").arg(i);
    struct Row {
        const char* name;
        Qt::Key key; // moves the caret from the end of the notes
        Qt::KeyboardModifiers modifiers;
        bool headerShown;
    };
    const Row rows[] = {
        { "Ctrl+Home to the first notes line", Qt::Key_Home, Qt::ControlModifier, true },
        { "PgUp stays far below the header", Qt::Key_PageUp, Qt::NoModifier, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto e = Open();
        QTextEdit* edit = e->NotesRichEdit();
        QTextCursor c = edit->textCursor();
        c.movePosition(QTextCursor::End);
        edit->setTextCursor(c);
        QScrollBar* v = edit->verticalScrollBar();
        // Without this the view might never have left the top, and a value of 0 after Ctrl+Home
        // would prove nothing.
        ASSERT_GT(v->value(), 0);
        QTest::keyClick(edit, r.key, r.modifiers);
        if (r.headerShown) {
            // Ctrl+Home lands on the first notes character, not on position 0 of the document.
            EXPECT_EQ(edit->textCursor().position(), e->HeaderLength());
            // The title line (line 1) lies inside the view.
            const QRect title = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(1)));
            EXPECT_GE(title.top(), 0);
            EXPECT_EQ(v->value(), 0);
        } else {
            EXPECT_GT(v->value(), 0);
        }
    }
}

// The list passed in differs from the grid's "first" and "second", so writing back the editor's
// unchanged text would show up as well as clearing the list.
TEST_F(NotesEditTest, OKWithoutAChangeStoresNothing)
{
    QStringList notes { QStringLiteral("kept") };
    // Set up before the editor runs, because the call below is modal and OK has to be clicked
    // while it is open.
    WhenModal<TQELNotesEdit>([](TQELNotesEdit* e) { e->OKButton()->click(); });
    EXPECT_FALSE(RunNotesEditor(nullptr, QLatin1Char('D'), &grid, scheme, notes));
    EXPECT_EQ(notes, QStringList { QStringLiteral("kept") });
}

// Traces the notes as they are typed. " " becomes " a"; two Returns and a space give " a", "", "
// "; three more Returns add three empty lines. Those three are dropped, while the empty line in
// the middle stays and so does the last " ", which holds a space and is not empty.
TEST_F(NotesEditTest, TrailingEmptyLinesAreDroppedBlankLinesKept)
{
    grid.Notes.clear();
    auto e = Open();
    // Empty notes show one blank notes line.
    EXPECT_EQ(e->EditorText(), DataHeader + QStringLiteral(" "));
    QTextCursor c = e->NotesRichEdit()->textCursor();
    c.movePosition(QTextCursor::End);
    e->NotesRichEdit()->setTextCursor(c);
    QTest::keyClicks(e->NotesRichEdit(), QStringLiteral("a"));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(e->NotesRichEdit(), Qt::Key_Return);
    QTest::keyClicks(e->NotesRichEdit(), QStringLiteral(" "));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(e->NotesRichEdit(), Qt::Key_Return);
    EXPECT_TRUE(e->NotesModified());
    e->OKButton()->click();
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_EQ(e->ResultNotes(), (QStringList { QStringLiteral(" a"), QString(), QStringLiteral(" ") }));
}

// Offers the same word as 30 point bold HTML and as plain text. The paste has to take over the
// word in the notes font, and must not get there by replacing the clipboard's content with plain
// text.
TEST_F(NotesEditTest, PasteInsertsPlainTextAndLeavesTheClipboardAlone)
{
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<span style=\"font-size:30pt; font-weight:bold\">Bold</span>"));
    mime->setText(QStringLiteral("Bold"));
    // The clipboard takes ownership of the object, so it isn't deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    auto e = Open();
    ASSERT_TRUE(e->PasteButton()->isEnabled());
    e->PasteButtonClick();
    // No caret is set beforehand: a new editor has it at the first notes character, so the word
    // lands directly before "first".
    EXPECT_TRUE(e->NotesText().startsWith(QStringLiteral("Boldfirst")));
    // A separate cursor on the document, which leaves the editor's own caret alone.
    QTextCursor c(e->NotesRichEdit()->document());
    // charFormat() describes the character before the position, here the "o" of the pasted "Bold".
    c.setPosition(e->HeaderLength() + 2);
    EXPECT_EQ(c.charFormat().font().pointSize(), scheme.NotesTextSize);
    EXPECT_EQ(c.charFormat().font().bold(), scheme.NotesTextStyle.testFlag(fsBold));
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->hasHtml());
    EXPECT_TRUE(after->html().contains(QStringLiteral("30pt")));
}

// In mode G the text comes from the graph globals, even though Open() still passes the grid with
// its own notes. The header shows the whole path, the caption just the file name.
TEST_F(NotesEditTest, GraphModeHeaderAndCaption)
{
    GraphLocked = true;
    GraphFileName = QStringLiteral("/graphs/Profile.KXG");
    GraphNotes = QStringList { QStringLiteral("graph note") };
    auto e = Open(QLatin1Char('G'));
    EXPECT_EQ(e->EditorText(),
        Header(QStringLiteral("Variance Function Graph Notes"),
            QStringLiteral("Locked Graph:  /graphs/Profile.KXG"))
            + QStringLiteral("graph note"));
    EXPECT_EQ(
        NotesEditCaption(QLatin1Char('G'), nullptr), QStringLiteral(" Notes for Locked graph Profile.KXG"));
    // The caption is worked out anew on each call, so changing the flag is enough and no new
    // editor is needed.
    GraphLocked = false;
    EXPECT_EQ(
        NotesEditCaption(QLatin1Char('G'), nullptr), QStringLiteral(" Notes for Unlocked graph Profile.KXG"));
    // For a data file the grid type enters the caption too, and the grid must be passed; the graph
    // calls above get by with a null pointer.
    grid.GridType = gtSD;
    EXPECT_EQ(NotesEditCaption(QLatin1Char('D'), &grid), QStringLiteral(" Notes for SD file A.KXD"));
}

// On a 1024 x 768 screen the editor keeps its narrower width and every panel button stays inside it.
TEST_F(NotesEditTest, EveryButtonFitsTheWindowOnSmallAndLargeScreens)
{
    // Width is an upper bound and height is exact, both in integer arithmetic: 1024 x 768 gives at
    // most 912 by 656, and 1280 x 1024 at most 1140 by 874, from 874.67 cut down.
    for (const QSize screen : { QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080) }) {
        SCOPED_TRACE(screen.width());
        // A static value, so it has to be in place before the editor is built.
        TQELNotesEdit::ScreenSizeOverride = screen;
        auto e = Open();
        EXPECT_LE(e->width(), screen.width() * 570 / 640);
        EXPECT_EQ(e->height(), screen.height() * 410 / 480);
        for (const char* text : { "C&ut", "&Copy", "P&aste", "&View Clipboard Text", "Printer &Setup",
                 "Print Previe&w", "&Print", "&Designer", "&OK", "Cancel", "&Help" }) {
            SCOPED_TRACE(text);
            QPushButton* b = nullptr;
            // Finds the button by its text, ampersand included, so a changed shortcut letter also
            // fails the test.
            for (QPushButton* c : e->findChildren<QPushButton*>())
                if (c->text() == QLatin1String(text))
                    b = c;
            ASSERT_NE(b, nullptr);
            // A button's own position is relative to its parent panel. mapTo() adds up the offsets
            // to the editor, whose rect() starts at 0, 0.
            const QRect r(b->mapTo(e.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(e->rect().contains(r))
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
    }
    TQELNotesEdit::ScreenSizeOverride = QSize();
}

// Stored notes of 8000 characters load whole. At that length further typing is refused, but
// deleting still works, so Backspace leaves 7999.
TEST_F(NotesEditTest, TheLimitNeverCutsStoredNotes)
{
    grid.Notes = QStringList { QString(8000, QLatin1Char('n')) };
    auto e = Open();
    EXPECT_EQ(e->NotesText(), QString(8000, QLatin1Char('n')));
    QTextCursor c = e->NotesRichEdit()->textCursor();
    c.movePosition(QTextCursor::End);
    e->NotesRichEdit()->setTextCursor(c);
    QTest::keyClicks(e->NotesRichEdit(), QStringLiteral("more"));
    EXPECT_EQ(e->NotesText(), QString(8000, QLatin1Char('n')));
    QTest::keyClick(e->NotesRichEdit(), Qt::Key_Backspace);
    EXPECT_EQ(e->NotesText().size(), 7999);
}

// The name is 100 pixels wide. It stays whole only if that is less than the space, so 101 keeps it
// and 100 does not; the dotted form may fill the space exactly, as seven letters and three dots do
// at 100. At 64, four letters and dots would need 70, so three remain. One letter is kept even
// where it can't fit, as with 5.
TEST_F(NotesEditTest, LongFileNamesAreFittedWithDots)
{
    // Every character 10 pixels wide.
    const auto width = [](const QString& t) { return int(t.size()) * 10; };
    struct Case {
        int available;
        QString expected;
    };
    const Case cases[] = {
        { 101, QStringLiteral("abcdefghij") },
        { 100, QStringLiteral("abcdefg...") },
        { 64, QStringLiteral("abc...") },
        { 5, QStringLiteral("a...") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(qel::FitFileIDToWidth(QStringLiteral("abcdefghij"), c.available, width), c.expected);
    }
}

// Prints 150 notes with page breaks and compares the PDF with a preview made from the same layout,
// so a difference between paper and screen shows up page by page.
TEST_F(NotesEditTest, PrintedPagesAndPreview)
{
    scheme.NotesPageBreaks = true;
    QStringList many;
    for (int i = 1; i <= 150; ++i)
        many << QStringLiteral("Note line %1").arg(i);
    grid.Notes = many;
    auto e = Open();
    e->PrintButtonClick();
    const QString pdf = folder.file("out.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Read after the print and used for the preview too, so the editor has to stay alive until the
    // end of the test.
    const NotesPrintLayout& L = e->PrintLayout();
    const int pages = L.Plan.TotalPages();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(PdfPages(pdf), pages);
    TQELNotesPP pp(nullptr, L, scheme);
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Notes print preview  (Page 1/%1)").arg(pages));
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString all = PdfPageLines(pdf, p).join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Page %1/%2").arg(p).arg(pages)));
        EXPECT_TRUE(all.contains(QStringLiteral("File: A.KXD; Notes printed at")));
        // The title belongs to the first page, while the page number and the footer above are
        // expected on each page.
        EXPECT_EQ(all.contains(QStringLiteral("Variance Function File Notes")), p == 1);
        // Blank texts are skipped, since a search for an empty string would always succeed.
        // simplified() reduces runs of spaces to one before the search in the PDF text.
        for (const QString& t : pp.PageTexts(p))
            if (!t.trimmed().isEmpty()) {
                EXPECT_TRUE(all.contains(t.simplified())) << t.toStdString();
            }
    }
    // The last note on the last page shows that the plan didn't drop the tail of the notes.
    EXPECT_TRUE(PdfPageLines(pdf, pages).join(QLatin1Char('\n')).contains(QStringLiteral("Note line 150")));
    // Pictures are saved only if a screenshot folder is set; otherwise the test ends here.
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        e->resize(900, 600);
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(e.get(), QStringLiteral("notes_editor")));
        pp.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&pp, QStringLiteral("notes_preview")));
    }
}

// Without page breaks there is no preview to open and no page numbering, so the page count is
// taken from the PDF itself instead of from the layout.
TEST_F(NotesEditTest, ContinuousNotesCarryTheFooterOnPageOneOnly)
{
    scheme.NotesPageBreaks = false;
    QStringList many;
    for (int i = 1; i <= 150; ++i)
        many << QStringLiteral("Note line %1").arg(i);
    grid.Notes = many;
    auto e = Open();
    EXPECT_FALSE(e->PPButton()->isEnabled());
    e->PrintButtonClick();
    const QString pdf = folder.file("out.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString all = PdfPageLines(pdf, p).join(QLatin1Char('\n'));
        EXPECT_EQ(all.contains(QStringLiteral("Notes printed at")), p == 1);
        EXPECT_FALSE(all.contains(QStringLiteral("Page 1/")));
    }
}

// Alt with an arrow scrolls the notes by one line of the notes text font, also while a button of
// the panel has the focus (which keeps it), and leaves the caret where it was.
TEST_F(NotesEditTest, AltArrowsScrollTheNotesByALineFromEveryControl)
{
    // Set before Open(), and used again below to measure the line, so the step expected and the
    // step scrolled rest on the same font.
    scheme.NotesTextSize = 19;
    grid.Notes.clear();
    for (int i = 1; i <= 150; ++i)
        grid.Notes << QStringLiteral("note %1").arg(i);
    auto e = Open();
    QTextEdit* edit = e->NotesRichEdit();
    QScrollBar* v = edit->verticalScrollBar();
    const int line = QFontMetrics(
        qel::DeviceFont({ scheme.NotesTextFont, scheme.NotesTextSize, scheme.NotesTextStyle }, nullptr))
                         .height();
    // The steps below reach 7 lines from the top. A shorter range would clamp the values and spoil
    // the comparisons.
    ASSERT_GT(v->maximum(), 10 * line);
    for (QWidget* focus : std::initializer_list<QWidget*> {
             edit, e->CopyButton(), e->DesignButton(), e->OKButton(), e->CancelButton() }) {
        SCOPED_TRACE(focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString());
        focus->setFocus(Qt::TabFocusReason);
        // Moves the view without moving the caret. Down and Right each add a line (5 to 7), Up and
        // Left take them back to 5, and End and Home go to the limits of the range.
        v->setValue(5 * line);
        const int caret = edit->textCursor().position();
        QTest::keyClick(focus, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(v->value(), 6 * line);
        QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(v->value(), 7 * line);
        QTest::keyClick(focus, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(v->value(), 5 * line);
        QTest::keyClick(focus, Qt::Key_End, Qt::AltModifier);
        EXPECT_EQ(v->value(), v->maximum());
        QTest::keyClick(focus, Qt::Key_Home, Qt::AltModifier);
        EXPECT_EQ(v->value(), 0);
        // Arrow keys can move the focus between buttons, so this shows that the keys were used for
        // scrolling instead.
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(edit->textCursor().position(), caret);
    }
}

} // namespace
