/*
 * Edits the notes of a file or graph below a five-line header, and prints or previews them. Header
 * and notes share one document: FHeaderLength marks where the notes begin, and the handlers for
 * caret, keys, paste and drop keep edits behind it. FTag tells the guards the state: 3 while the
 * text is being built, 0 until the first show and 1 during editing. A new width or font reloads
 * the document from the bare notes. Printing first measures into FPrint, from which the pages are
 * then drawn.
 */
#include "summaries/gui/QELNotesEditForm.h"

#include "datafiles/gui/QELDataViewerForm.h"
#include "graph/GraphState.h"
#include "grid/QELDataGrids.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramClock.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "summaries/SummaryPagePlans.h"
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELNotesDesignForm.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELNotesEdit> QELNotesEdit;
QSize TQELNotesEdit::ScreenSizeOverride;

void ResetNotesEditScreen()
{
    // An empty size makes ScreenSize ask the real screen again.
    TQELNotesEdit::ScreenSizeOverride = QSize();
}

namespace {

QFont SchemeFont(const QString& family, int size, const TFontStyles& style)
{
    return qel::DeviceFont({ family, size, style }, nullptr);
}

// The printed notes' fonts on the device and their colours (black when the scheme prints black).
struct NotesPageStyle {
    QFont Text, Head;
    QColor TextColor, HeadColor;
};

// Takes the scheme's print sizes and builds the fonts for the given device, so the drawing code
// calls it with the painter's own device.
NotesPageStyle PrintedNotesStyle(const qel::NotesFontScheme& scheme, QPaintDevice* device)
{
    const auto colour
        = [&](TColor c) { return scheme.NotesBlackText ? QColor(Qt::black) : qel::ToQColor(c); };
    return { qel::DeviceFont({ scheme.NotesTextFont, scheme.NotesPTextSize, scheme.NotesTextStyle }, device),
        qel::DeviceFont({ scheme.NotesHeadFont, scheme.NotesPHeadSize, scheme.NotesHeadStyle }, device),
        colour(scheme.NotesTextColor), colour(scheme.NotesHeadColor) };
}

QString NotesJobTitle(QChar mode)
{
    return mode == QLatin1Char('G') ? QStringLiteral("QEL Graph Notes") : QStringLiteral("QEL File Notes");
}

// A null grid counts as Data, like any type other than SD and regression.
QString GridKindName(const TQELDataGrid* grid)
{
    if (grid && grid->GridType == gtSD)
        return QStringLiteral("SD");
    if (grid && grid->GridType == gtReg)
        return QStringLiteral("Regression");
    return QStringLiteral("Data");
}

} // namespace

// The editor of the notes: every edit is checked before it reaches the document, so the header
// never changes; pasted and dropped text arrives as plain text in the notes font.
class NotesTextEdit : public QTextEdit {
public:
    explicit NotesTextEdit(TQELNotesEdit* owner)
        : QTextEdit(owner)
        , m_owner(owner)
    {
        setAcceptRichText(false);
    }

    // Room left under the limit for text replacing the selection.
    int Room() const
    {
        // The character count includes the document's closing separator, hence the 1 taken off.
        // The limit covers the header too, and selected text counts as free because the new text
        // replaces it: were the limit 1000, a length of 990 with 5 selected would leave 15.
        const int length = document()->characterCount() - 1;
        return TQELNotesEdit::NotesLimit - (length - int(textCursor().selectedText().size()));
    }

    // Moves a selection or caret out of the header; true when the edit may go on.
    bool ClampToNotes()
    {
        QTextCursor c = textCursor();
        const int h = m_owner->FHeaderLength;
        if (c.selectionStart() >= h)
            return true;
        // Keeps the part of a selection that lies in the notes: with a header of 50, a selection
        // from 30 to 70 becomes 50 to 70. A bare caret at 30 moves to 50 with nothing selected.
        const int end = std::max(c.selectionEnd(), h);
        c.setPosition(end);
        c.setPosition(h, QTextCursor::KeepAnchor);
        setTextCursor(c);
        return true;
    }

    // Text that is too long is cut to the room left; with no room at all it beeps and leaves the
    // document alone.
    void InsertPlain(const QString& text)
    {
        ClampToNotes();
        const int room = Room();
        if (room <= 0) {
            qel::Beep();
            return;
        }
        QString t = text;
        // Line ends become one character before the text is cut, so a carriage return with a line
        // feed uses up one place and not two.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextCursor c = textCursor();
        c.insertText(t.left(room), m_owner->NotesCharFormat());
        setTextCursor(c);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The shortcuts come first, so that cut, copy and paste run the button handlers instead of
        // QTextEdit's own versions.
        if (m_owner->NotesKey(e))
            return;
        const int h = m_owner->FHeaderLength;
        QTextCursor c = textCursor();
        const bool editing = !e->text().isEmpty() || e->key() == Qt::Key_Backspace
            || e->key() == Qt::Key_Delete || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)
            || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
        // Keys that change nothing go straight to QTextEdit; the checks below are for edits.
        if (!editing) {
            QTextEdit::keyPressEvent(e);
            return;
        }
        // At the first notes position Backspace would remove the header's last line break, so it
        // is stopped there too. Delete at that position removes a notes character, so it is
        // stopped only further up.
        if (e->key() == Qt::Key_Backspace && !c.hasSelection() && c.position() <= h) {
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Delete && !c.hasSelection() && c.position() < h) {
            e->accept();
            return;
        }
        ClampToNotes();
        // The limit concerns keys that add text. Return and Enter carry no printable character and
        // are therefore named. A key that yields two characters needs room for two.
        const bool typing = !e->text().isEmpty() && e->text().at(0).isPrint();
        if ((typing || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && Room() < std::max<int>(1, int(e->text().size()))) {
            qel::Beep();
            e->accept();
            return;
        }
        QTextEdit::keyPressEvent(e);
    }
    bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
    // QTextEdit sends both pasted and dropped data through here, so a drop gets the same limit and
    // font as a paste.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source->hasText())
            InsertPlain(source->text());
    }
    // Offers the selection as plain text and as HTML, so other programs can take the fonts and
    // colours; a paste back into this editor uses the plain text.
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* mime = new QMimeData;
        const QTextDocumentFragment f = textCursor().selection();
        mime->setText(f.toPlainText());
        mime->setHtml(f.toHtml());
        return mime;
    }
    void dropEvent(QDropEvent* e) override
    {
        const QTextCursor at = cursorForPosition(e->position().toPoint());
        const QTextCursor sel = textCursor();
        // A move also deletes its source, so it is refused when the selection starts in the
        // header. Copying header text down into the notes stays possible.
        const bool moving = e->source() == this && e->dropAction() == Qt::MoveAction;
        if (at.position() < m_owner->FHeaderLength
            || (moving && sel.selectionStart() < m_owner->FHeaderLength)) {
            e->ignore();
            return;
        }
        QTextEdit::dropEvent(e);
    }

private:
    TQELNotesEdit* m_owner;
};

TQELNotesEdit::TQELNotesEdit(
    QWidget* owner, QChar mode, const TQELDataGrid* grid, qel::NotesFontScheme& scheme)
    : QDialog(owner)
    , FMode(mode)
    , FGrid(grid)
    , FScheme(scheme)
    , FPrint(new NotesPrintLayout)
{
    QELNotesEdit = this;
    setWindowTitle(QStringLiteral(" Notes"));
    // Kept so that FormPaint can tell when the background, if it is a system colour, has changed.
    FNotesKeptRGB = qel::ColorToRGB(FScheme.NotesBGColor);
    FWidthSample
        = QStringLiteral("Use this formula to convert any quantities of interest from the transformed scale "
                         "back to the original measurement scale.WWWWWWWWWWWWWW");
    BuildControls();
    // The starting value is the widest the window may get, 1140 on a screen 1280 wide;
    // CheckFormSize then sets the real size.
    FNotesLastWidth = ScreenSize().width() * 570 / 640;
    CheckFormSize();
    // The notes are loaded for the first time just below, so the size change made here calls for
    // no re-layout.
    FSizeChanged = false;
    LoadNotes(FMode == QLatin1Char('G') ? GraphNotes : (grid ? grid->Notes : QStringList()));
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &TQELNotesEdit::ClipboardChanged);
    // The signal reports later changes only, so Paste and View are set once for what the clipboard
    // holds now.
    ClipboardChanged();
    qel::InstallContextHelp(this, 700);
    new qel::WindowKeyPreview(this, [this](QKeyEvent* event) { return AltScrollKey(event); });
}

TQELNotesEdit::~TQELNotesEdit()
{
    if (QELNotesEdit == this)
        QELNotesEdit = nullptr;
    // FPrint belongs to this window, so a preview that refers to it must be closed before the
    // window goes.
    delete FPrint;
}

QTextEdit* TQELNotesEdit::NotesRichEdit() const
{
    return FEditor;
}

bool TQELNotesEdit::NotesModified() const
{
    return FEditor->document()->isModified();
}

void TQELNotesEdit::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FEditor = new NotesTextEdit(this);
    FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEditor->setLineWrapMode(QTextEdit::WidgetWidth);
    qel::SetHelpContext(FEditor, 702);
    layout->addWidget(FEditor, 1);
    FPanel = new QWidget(this);
    auto* panel = new QGridLayout(FPanel);
    layout->addWidget(FPanel);
    // With autoDefault off, Return does not press a button of the dialog. A null handler leaves
    // the connection to the code below, as for OK, Cancel and Help.
    const auto button
        = [this](const QString& text, QWidget* parent, int help, void (TQELNotesEdit::*handler)()) {
              auto* b = new QPushButton(text, parent);
              b->setAutoDefault(false);
              qel::SetHelpContext(b, help);
              if (handler)
                  connect(b, &QPushButton::clicked, this, handler);
              return b;
          };
    FCBGroupBox = new QGroupBox(QStringLiteral(" Clipboard "), FPanel);
    auto* cb = new QHBoxLayout(FCBGroupBox);
    FCutButton = button(QStringLiteral("C&ut"), FCBGroupBox, 704, &TQELNotesEdit::CutButtonClick);
    FCopyButton = button(QStringLiteral("&Copy"), FCBGroupBox, 705, &TQELNotesEdit::CopyButtonClick);
    FPasteButton = button(QStringLiteral("P&aste"), FCBGroupBox, 706, &TQELNotesEdit::PasteButtonClick);
    FViewButton
        = button(QStringLiteral("&View Clipboard Text"), FCBGroupBox, 707, &TQELNotesEdit::ViewButtonClick);
    for (QPushButton* b : { FCutButton, FCopyButton, FPasteButton, FViewButton })
        cb->addWidget(b);
    panel->addWidget(FCBGroupBox, 0, 0);
    FPrnGroupBox = new QGroupBox(QStringLiteral(" Printer "), FPanel);
    auto* prn = new QHBoxLayout(FPrnGroupBox);
    FPSetupButton
        = button(QStringLiteral("Printer &Setup"), FPrnGroupBox, 708, &TQELNotesEdit::PSetupButtonClick);
    FPPButton = button(QStringLiteral("Print Previe&w"), FPrnGroupBox, 709, &TQELNotesEdit::PPButtonClick);
    FPrintButton = button(QStringLiteral("&Print"), FPrnGroupBox, 710, &TQELNotesEdit::PrintButtonClick);
    for (QPushButton* b : { FPSetupButton, FPPButton, FPrintButton })
        prn->addWidget(b);
    panel->addWidget(FPrnGroupBox, 0, 1);
    FButtonsBox = new QWidget(FPanel);
    auto* buttons = new QHBoxLayout(FButtonsBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    FDesignButton = button(QStringLiteral("&Designer"), FButtonsBox, 712, &TQELNotesEdit::DesignButtonClick);
    FOKButton = button(QStringLiteral("&OK"), FButtonsBox, 3012, nullptr);
    FCancelButton = button(QStringLiteral("Cancel"), FButtonsBox, 3014, nullptr);
    FHelpButton = button(QStringLiteral("&Help"), FButtonsBox, 714, nullptr);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(700, this); });
    for (QPushButton* b : { FDesignButton, FOKButton, FCancelButton, FHelpButton })
        buttons->addWidget(b);
    panel->addWidget(FButtonsBox, 0, 2);
    panel->setColumnStretch(3, 1);
    FCutButton->setEnabled(false);
    // The preview shows separate pages, so it is offered only while the scheme prints with page
    // breaks.
    FPPButton->setEnabled(FScheme.NotesPageBreaks);
    connect(FEditor, &QTextEdit::selectionChanged, this, [this] {
        QTextCursor c = FEditor->textCursor();
        // Pulls a selection out of the header and keeps its direction: with a header of 50,
        // dragging up from 70 to 30 leaves the anchor at 70 and the caret at 50. Other FTag values
        // skip this, because LoadNotes then moves text and caret itself.
        if (FTag == 1 && c.selectionStart() < FHeaderLength && FHeaderLength > 0) {
            const int end = std::max(c.selectionEnd(), FHeaderLength);
            const bool anchorFirst = c.anchor() <= c.position();
            c.setPosition(anchorFirst ? FHeaderLength : end);
            c.setPosition(anchorFirst ? end : FHeaderLength, QTextCursor::KeepAnchor);
            // Without the block, setting the corrected cursor would run these handlers again.
            const QSignalBlocker block(FEditor);
            FEditor->setTextCursor(c);
        }
        // Asks the editor afresh, because the correction above may have left nothing selected.
        FCutButton->setEnabled(FEditor->textCursor().hasSelection());
    });
    connect(FEditor, &QTextEdit::cursorPositionChanged, this, [this] {
        QTextCursor c = FEditor->textCursor();
        // A bare caret in the header goes to the first notes character, whether a click or an
        // arrow key took it there.
        if (FTag == 1 && !c.hasSelection() && c.position() < FHeaderLength) {
            c.setPosition(FHeaderLength);
            const QSignalBlocker block(FEditor);
            FEditor->setTextCursor(c);
        }
        // A caret on the header's lines or the first notes line brings the header into view.
        if (FTag == 1 && CaretLine() <= 5) {
            FEditor->ensureCursorVisible();
            // Five lines up: the height of the header's lines, whatever their fonts.
            const QTextBlock sixth = FEditor->document()->findBlockByNumber(5);
            // The top of the sixth block is the height of the five above it. Without that block
            // five notes lines stand in: at 16 pixels each, 80.
            const int fiveLines = sixth.isValid()
                ? int(FEditor->document()->documentLayout()->blockBoundingRect(sixth).top())
                : 5 * std::max(1, FNotesLineHeight);
            QScrollBar* v = FEditor->verticalScrollBar();
            v->setValue(v->value() - fiveLines);
        }
    });
    // A last guard: any change that reached the header is taken back.
    connect(FEditor->document(), &QTextDocument::contentsChanged, this, [this] {
        // While FTag is 3 the header is being rewritten and may differ for a moment; an undo then
        // would take apart the text under construction.
        if (FTag == 3 || FHeaderText.isEmpty())
            return;
        if (!FEditor->document()->toPlainText().startsWith(FHeaderText))
            FEditor->document()->undo();
    });
}

QSize TQELNotesEdit::ScreenSize() const
{
    // The override wins, then the window's screen, then the primary one; with no screen at all
    // 1024 by 768 keeps the size rules working.
    if (!ScreenSizeOverride.isEmpty())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

QTextCharFormat TQELNotesEdit::NotesCharFormat() const
{
    QTextCharFormat f;
    f.setFont(SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle));
    f.setForeground(qel::ToQColor(FScheme.NotesTextColor));
    return f;
}

QString TQELNotesEdit::Title() const
{
    return FMode == QLatin1Char('G') ? QStringLiteral("Variance Function Graph Notes")
                                     : QStringLiteral("Variance Function File Notes");
}

// Gives the name at full length. MakeFileID shortens it for the window, and GetPrinterExtents does
// so separately for the page.
QString TQELNotesEdit::FullFileID() const
{
    if (FMode == QLatin1Char('G'))
        return (GraphLocked ? QStringLiteral("Locked Graph:  ") : QStringLiteral("Unlocked Graph:  "))
            + GraphFileName;
    return GridKindName(FGrid) + QStringLiteral(" File:  ") + (FGrid ? FGrid->FileName : QString());
}

QString TQELNotesEdit::LimitFileID(
    const QString& FName, int FSize, int REWid, const QString& Header, TFontStyles FStyle) const
{
    // Header is used as the font family here. The text may take 98 percent of REWid: 500 pixels
    // allow 490.
    const QFontMetrics m(SchemeFont(Header, FSize, FStyle));
    return qel::FitFileIDToWidth(
        FName, REWid * 98 / 100, [&m](const QString& t) { return m.horizontalAdvance(t); });
}

QString TQELNotesEdit::MakeFileID() const
{
    // The 20 pixels are the document margin of 10 on both sides. The result depends on the
    // window's width, so the header is built again after a change of size.
    const int width = FEditor->viewport()->width() - 20;
    return LimitFileID(
        FullFileID(), FScheme.NotesTextSize, width, FScheme.NotesTextFont, FScheme.NotesTextStyle);
}

QString TQELNotesEdit::EditorText() const
{
    return FEditor->document()->toPlainText();
}

QString TQELNotesEdit::NotesText() const
{
    // Right only while FHeaderLength fits the header in the document; BuildHeader sets both
    // together.
    return EditorText().mid(FHeaderLength);
}

void TQELNotesEdit::LoadNotes(const QStringList& notes)
{
    // Switches the header guards off, since clearing the editor removes the header they protect.
    FTag = 3;
    // Turning undo off also empties its history, so the user can never undo back into the building
    // of the text. Earlier edits can no longer be undone after a reload.
    FEditor->setUndoRedoEnabled(false);
    FEditor->clear();
    QPalette p = FEditor->palette();
    p.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
    FEditor->setPalette(p);
    // The text keeps 10 pixels from the edges (paragraph indents would make Return in an empty
    // line take the indent away instead of starting a line).
    FEditor->document()->setDocumentMargin(10);
    QTextCursor c(FEditor->document());
    // The notes go in first, and BuildHeader then puts its lines in front of them.
    c.insertText(notes.join(QLatin1Char('\n')), NotesCharFormat());
    // Scroll-bar arrows, the wheel and Alt with an arrow move by lines of the notes font.
    FNotesLineHeight
        = QFontMetrics(SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle))
              .height();
    FEditor->verticalScrollBar()->setSingleStep(FNotesLineHeight);
    BuildHeader();
    FEditor->setUndoRedoEnabled(true);
    // Filling the document marks it as changed, so the mark is cleared; UpdateNotes puts an
    // earlier mark back.
    FEditor->document()->setModified(false);
    // Value 0 makes the first showEvent lay the notes out again; RelayoutNotes then moves on to 1.
    FTag = 0;
}

void TQELNotesEdit::BuildHeader()
{
    const QString id = MakeFileID();
    const QString title = Title();
    QTextCursor c(FEditor->document());
    c.movePosition(QTextCursor::Start);
    const QTextCharFormat text = NotesCharFormat();
    c.insertText(
        QStringLiteral(" \n") + title + QStringLiteral("\n \n") + id + QStringLiteral("\n \n"), text);
    // The 8 are the spaces and line breaks around title and id: 2 before the title, 3 between the
    // two and 3 after the id. The file title has 28 characters, so an id of 20 gives 56.
    FHeaderLength = int(title.size() + id.size()) + 8;
    // Line 5 always exists and is never empty.
    QTextBlock fifth = FEditor->document()->findBlockByNumber(5);
    // Blocks count from 0, so this is the first notes line. A block's length includes its
    // separator, so 1 means an empty line. The space put in comes after the header and therefore
    // belongs to the notes.
    if (!fifth.isValid()) {
        QTextCursor end(FEditor->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral(" "), text);
    } else if (fifth.length() <= 1) {
        QTextCursor at(fifth);
        at.insertText(QStringLiteral(" "), text);
    }
    QTextCursor t(FEditor->document());
    // Position 2 follows the opening space and line break, so the range covers just the title,
    // which was inserted in the text font like the rest.
    t.setPosition(2);
    t.setPosition(2 + int(title.size()), QTextCursor::KeepAnchor);
    QTextCharFormat head;
    head.setFont(SchemeFont(FScheme.NotesHeadFont, FScheme.NotesHeadSize, FScheme.NotesHeadStyle));
    head.setForeground(qel::ToQColor(FScheme.NotesHeadColor));
    t.setCharFormat(head);
    // Read back from the document so that the guard on contentsChanged compares like with like.
    FHeaderText = EditorText().left(FHeaderLength);
    QTextCursor caret(FEditor->document());
    caret.setPosition(FHeaderLength);
    FEditor->setTextCursor(caret);
    FEditor->show();
}

void TQELNotesEdit::UpdateNotes()
{
    qel::FailurePoint("notes re-layout");
    // LoadNotes clears the modified mark and resets FTag, so both are saved and put back.
    // Otherwise a mere resize would make RunNotesEditor treat edited notes as unchanged.
    const bool modified = NotesModified();
    const int tag = FTag;
    // Taken before LoadNotes, which clears the document and sets a new header length.
    const QStringList notes = NotesText().split(QLatin1Char('\n'));
    LoadNotes(notes);
    FEditor->document()->setModified(modified);
    FTag = tag;
}

void TQELNotesEdit::RelayoutNotes()
{
    // Editing goes on with the header protected also when the re-layout fails.
    const auto editing = qScopeGuard([this] { FTag = 1; });
    // UpdateNotes restores the tag it finds, here 3, so the guards stay off until the scope guard
    // sets 1.
    FTag = 3;
    UpdateNotes();
}

// Sets the size from the screen and the notes font and reports a change through FSizeChanged. The
// height is 410/480 of the screen, 656 of 768. The width is that of the sample sentence, but at
// most 570/640 of the screen, 912 of 1024.
void TQELNotesEdit::CheckFormSize()
{
    FSizeChanged = false;
    const QSize screen = ScreenSize();
    const int height = screen.height() * 410 / 480;
    if (width() != FNotesLastWidth || this->height() != height) {
        FSizeChanged = true;
        const QFontMetrics m(
            SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle));
        const int w = std::min(m.horizontalAdvance(FWidthSample), screen.width() * 570 / 640);
        // Arranged before the resize, because a panel still in one row could keep the window from
        // becoming that narrow.
        ArrangePanel(w);
        resize(w, height);
        move((screen.width() - w) / 2, (screen.height() - height) / 2);
    }
    // Stores the width really reached, which the layout's minimum may have made larger than w;
    // with w itself each later check would see a change.
    FNotesLastWidth = width();
}

void TQELNotesEdit::ArrangePanel(int width)
{
    auto* panel = static_cast<QGridLayout*>(FPanel->layout());
    const QMargins margins = panel->contentsMargins();
    // The width needed with all three boxes side by side. Margins of 11, gaps of 6 and boxes of
    // 300, 260 and 240 need 834, so at a width of 800 the buttons go into a second row.
    const int oneRow = margins.left() + margins.right() + 2 * panel->horizontalSpacing()
        + FCBGroupBox->sizeHint().width() + FPrnGroupBox->sizeHint().width()
        + FButtonsBox->sizeHint().width();
    panel->removeWidget(FButtonsBox);
    if (oneRow <= width)
        panel->addWidget(FButtonsBox, 0, 2);
    else
        panel->addWidget(FButtonsBox, 1, 0, 1, 3, Qt::AlignRight);
    panel->activate();
}

void TQELNotesEdit::FormPaint()
{
    // The refresh gets a copy, so the colour stored in the scheme stays as it is.
    TColor bg = FScheme.NotesBGColor;
    if (RefreshSystemColor(FNotesKeptRGB, bg)) {
        QPalette p = FEditor->palette();
        p.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
        FEditor->setPalette(p);
    }
    CheckFormSize();
    // Before the first show this is left to showEvent, and during a build it would start a second
    // one inside the first.
    if (FSizeChanged && FTag == 1)
        RelayoutNotes();
}

void TQELNotesEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // True at the first show only. The viewport now has its real width, which MakeFileID needs to
    // cut the name, so the header is built again.
    if (FTag == 0) {
        RelayoutNotes();
        FEditor->setFocus();
    }
}

void TQELNotesEdit::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
}

void TQELNotesEdit::ClipboardChanged()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    // A clipboard holding only a picture leaves Paste and View disabled.
    const bool text = cb && cb->mimeData() && cb->mimeData()->hasText();
    FPasteButton->setEnabled(text);
    FViewButton->setEnabled(text);
}

void TQELNotesEdit::CutButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Needed here as well, because the shortcut reaches this handler before the key handler does
    // its own clamping.
    FEditor->ClampToNotes();
    FEditor->cut();
    QApplication::restoreOverrideCursor();
    ClipboardChanged();
}

// Copies the selection if there is one, and otherwise the whole document with its header.
void TQELNotesEdit::CopyButtonClick()
{
    if (FEditor->textCursor().hasSelection()) {
        FEditor->copy();
        return;
    }
    // A separate document takes the formatting, so the user's caret and selection stay where they
    // are.
    QTextDocument copy;
    QTextCursor c(&copy);
    c.insertText(EditorText(), NotesCharFormat());
    QTextCursor t(&copy);
    t.setPosition(2);
    t.setPosition(2 + int(Title().size()), QTextCursor::KeepAnchor);
    QTextCharFormat head;
    head.setFont(SchemeFont(FScheme.NotesHeadFont, FScheme.NotesHeadSize, FScheme.NotesHeadStyle));
    head.setForeground(qel::ToQColor(FScheme.NotesHeadColor));
    t.setCharFormat(head);
    auto* mime = new QMimeData;
    mime->setText(copy.toPlainText());
    mime->setHtml(copy.toHtml());
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TQELNotesEdit::PasteButtonClick()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    // Checked again at the click, because the clipboard is shared with other programs and may have
    // changed.
    if (!cb || !cb->mimeData() || !cb->mimeData()->hasText()) {
        qel::ShowMessage(qel::MessageIcon::Error, qel::ClipboardNoTextText, QMessageBox::Ok, this,
            qel::BeepFor(qel::SummaryHooks().BeepOnError));
        return;
    }
    FEditor->InsertPlain(cb->text());
}

void TQELNotesEdit::ViewButtonClick()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    const bool hooks = qel::BeepFor(qel::SummaryHooks().BeepOnError);
    if (!cb || !cb->mimeData() || !cb->mimeData()->hasText()) {
        qel::ShowMessage(qel::MessageIcon::Error, qel::ClipboardNoTextText, QMessageBox::Ok, this, hooks);
        return;
    }
    TQELDataViewer viewer(this);
    viewer.setWindowTitle(QStringLiteral(" Clipboard viewer"));
    viewer.DataRichEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    viewer.DataRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewer.DataRichEdit->setFont(
        SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle));
    QPalette p = viewer.DataRichEdit->palette();
    p.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
    p.setColor(QPalette::Text, qel::ToQColor(FScheme.NotesTextColor));
    viewer.DataRichEdit->setPalette(p);
    ViewerLineHeight = QFontMetrics(viewer.DataRichEdit->font()).height();
    ViewerColour = qel::ToQColor(FScheme.NotesBGColor);
    bool loaded = false;
    // A load that fails is repeated, up to 10000 times, before the message below is shown.
    for (int i = 0; i < 10000 && !loaded; ++i)
        loaded = viewer.LoadText(cb->text());
    viewer.DataRichEdit->setReadOnly(true);
    viewer.Tag = 2;
    if (!loaded) {
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral(
                "The program was unable to read the clipboard contents.  This is an intermittent problem "
                "that occurs mainly when the clipboard contains a large amount of data.  Continue clicking "
                "the View Clipboard Text button; the read process will succeed eventually."),
            QMessageBox::Ok, this, hooks);
        return;
    }
    viewer.CheckFormSize();
    viewer.exec();
}

// Returns true when the key has been dealt with. Cut, copy and paste go through the button
// handlers, so the keys follow the same rules as the buttons.
bool TQELNotesEdit::NotesKey(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int k = e->key();
    if ((ctrl && k == Qt::Key_X) || (shift && k == Qt::Key_Delete)) {
        // The key is accepted even when the button is disabled, so that QTextEdit does not act on
        // it instead.
        if (FCutButton->isEnabled())
            CutButtonClick();
        e->accept();
        return true;
    }
    if (ctrl && k == Qt::Key_C) {
        CopyButtonClick();
        e->accept();
        return true;
    }
    if ((ctrl && k == Qt::Key_V) || (shift && k == Qt::Key_Insert)) {
        if (FPasteButton->isEnabled())
            PasteButtonClick();
        e->accept();
        return true;
    }
    if (k == Qt::Key_Escape) {
        reject();
        e->accept();
        return true;
    }
    return false;
}

// Counts screen lines from 0, with wrapped lines counted singly: below five unwrapped header lines
// the first notes line is 5. The count may stop once it passes 5, so a larger result only means
// further down. That is enough for the caret handler and saves walking through long notes.
int TQELNotesEdit::CaretLine() const
{
    const QTextCursor c = FEditor->textCursor();
    int line = 0;
    for (QTextBlock b = FEditor->document()->firstBlock(); b.isValid() && b != c.block(); b = b.next()) {
        line += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
        if (line > 5)
            return line;
    }
    const QTextLayout* layout = c.block().layout();
    // Adds the wrapped lines of the caret's own paragraph that lie above the caret.
    if (layout && layout->lineCount() > 0)
        line += std::max(0, layout->lineForTextPosition(c.positionInBlock()).lineNumber());
    return line;
}

int TQELNotesEdit::LinesBelowView() const
{
    const QScrollBar* v = FEditor->verticalScrollBar();
    // Measured in scroll bar units, which are pixels in a QTextEdit and not text lines; 0 means
    // the end is in view.
    return v->maximum() - v->value();
}

void TQELNotesEdit::ScrollLines(int lines)
{
    QScrollBar* v = FEditor->verticalScrollBar();
    const int step = std::max(1, FNotesLineHeight > 0 ? FNotesLineHeight : v->singleStep());
    // Negative values scroll up: -1 at a line height of 16 moves 16 pixels. The scroll bar itself
    // keeps the value within its range.
    v->setValue(v->value() + lines * step);
}

// Scrolls the view without moving the caret. False leaves the key to the normal handling, as for a
// key without Alt.
bool TQELNotesEdit::AltScrollKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress || !(event->modifiers() & Qt::AltModifier))
        return false;
    QScrollBar* v = FEditor->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->setValue(v->value() - v->pageStep());
        break;
    case Qt::Key_PageDown:
        v->setValue(v->value() + v->pageStep());
        break;
    case Qt::Key_End:
        v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        v->setValue(0);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        ScrollLines(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        ScrollLines(1);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

void TQELNotesEdit::keyPressEvent(QKeyEvent* event)
{
    if (!AltScrollKey(event))
        QDialog::keyPressEvent(event);
}

void TQELNotesEdit::wheelEvent(QWheelEvent* event)
{
    QScrollBar* v = FEditor->verticalScrollBar();
    // Qt reports 120 for one notch of a usual wheel, and each notch moves three lines: 240 gives 2
    // steps and so six lines up.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps) * 3; ++i)
        v->triggerAction(
            steps > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

void TQELNotesEdit::done(int result)
{
    // The notes are taken out before the dialog closes. After Cancel, FResult is not set.
    if (result == QDialog::Accepted)
        FResult = qel::TrimTrailingEmptyLines(NotesText().split(QLatin1Char('\n')));
    QDialog::done(result);
}

// Fills FPrint with the sizes, wrapped lines, page plan and header text that printing and preview
// draw from, so it must succeed before either starts. Both callers report false as a printer
// access error.
bool TQELNotesEdit::GetPrinterExtents()
{
    QPrinter& printer = qel::PrinterRef();
    NotesPrintLayout& L = *FPrint;
    L.Geometry = qel::PrinterPageGeometry(printer);
    if (L.Geometry.PhysWidth <= 0 || L.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        return false;
    qel::FailurePoint("notes printout");
    L.Mode = FMode;
    const qel::PrintFont text { FScheme.NotesTextFont, FScheme.NotesPTextSize, FScheme.NotesTextStyle };
    const qel::PrintFont head { FScheme.NotesHeadFont, FScheme.NotesPHeadSize, FScheme.NotesHeadStyle };
    const qel::DevicePrintTextMetrics m(&printer);
    const QStringList notes = NotesText().split(QLatin1Char('\n'));
    const QFontMetrics screenText(SchemeFont(text.family, text.pointSize, text.style));
    QString widest;
    for (const QString& l : notes)
        if (screenText.horizontalAdvance(l) > screenText.horizontalAdvance(widest))
            widest = l;
    // The widest notes line serves as the reference if it has at least 30 characters; shorter
    // notes use the title instead.
    L.PrintReference = widest.size() >= 30 ? widest : Title();
    L.PTitleHeight = m.TextHeight(head, Title());
    L.PLineHeight = std::max(1, m.TextHeight(text, QStringLiteral("A")));
    L.PrintRefWidth = std::max(1, m.TextWidth(text, L.PrintReference));
    qel::MeasureHeaderBand(L.Geometry, m, text);
    // The left margin is taken off on both sides: a printable width of 2100 with a margin of 100
    // leaves 1900.
    const int body = L.Geometry.PrintableWidth() - 2 * L.Geometry.LeftMargin();
    // The notes wrap as the printer's font breaks them at the printed body width.
    const QFont printed = qel::DeviceFont(text, &printer);
    QStringList wrapped;
    for (const QString& paragraph : notes) {
        // Empty paragraphs are added directly, so blank lines between notes are also printed.
        if (paragraph.isEmpty()) {
            wrapped << QString();
            continue;
        }
        QTextLayout layout(paragraph, printed, &printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it is set before the start and
            // length are read.
            line.setLineWidth(body);
            wrapped << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // Blank lines at the end could otherwise fill further pages. One line always stays, even when
    // there are no notes.
    while (wrapped.size() > 1 && (wrapped.last().isEmpty() || wrapped.last() == QStringLiteral(" ")))
        wrapped.removeLast();
    const auto headWidth = [&](const QString& t) { return m.TextWidth(head, t); };
    const auto textWidth = [&](const QString& t) { return m.TextWidth(text, t); };
    // Entry 0 only fills the place, so printed lines count from 1: the title is 1, the file
    // identification 3, and the notes begin at 5. Title and name may take 98 percent of the body,
    // 1862 of 1900.
    L.Lines = QStringList { QString(), qel::FitFileIDToWidth(Title(), body * 98 / 100, headWidth),
        QStringLiteral(" "), qel::FitFileIDToWidth(FullFileID(), body * 98 / 100, textWidth),
        QStringLiteral(" ") };
    for (const QString& w : wrapped)
        L.Lines << (w.isEmpty() ? QStringLiteral(" ") : w);
    // The last argument leaves out entry 0: with 20 wrapped notes lines the list has 25 entries
    // and 24 are planned.
    L.Plan = qel::NotesPages(L.Geometry.BodyHeight(), L.PTitleHeight, L.PLineHeight, int(L.Lines.size()) - 1);
    const QString name
        = QFileInfo(FMode == QLatin1Char('G') ? GraphFileName : (FGrid ? FGrid->FileName : QString()))
              .fileName();
    const auto& stamp = qel::SummaryHooks().TimeStamp;
    L.PageHeader
        = qel::PrintedAtHeader(name, stamp ? stamp(qel::ProgramNow()) : qel::ProgramNow().toString(), true);
    return true;
}

void TQELNotesEdit::PrintNotesPages()
{
    const NotesPrintLayout& L = *FPrint;
    const QString title = NotesJobTitle(FMode);
    qel::RunPrintJob(title, L.Plan.TotalPages(), [&](QPainter& painter, int page) {
        const auto [text, head, textColor, headColor] = PrintedNotesStyle(FScheme, painter.device());
        qel::DrawTextPageDecorations(
            painter, L.Geometry, L.PageHeader, text, textColor, page, L.Plan.TotalPages(), true);
        int y = L.Geometry.HeaderBand;
        for (int i : qel::NotesPageLines(L.Plan, page)) {
            // Entry 1 gets the heading font and height only on the plan's header pages.
            const bool titleLine = i == 1 && page <= L.Plan.HeaderPages;
            painter.setFont(titleLine ? head : text);
            painter.setPen(titleLine ? headColor : textColor);
            qel::DrawTextTop(painter, L.Geometry.LeftMargin(), y, L.Lines.value(i));
            y += titleLine ? L.PTitleHeight : L.PLineHeight;
        }
    });
}

void TQELNotesEdit::PrintNotesContinuous()
{
    const NotesPrintLayout& L = *FPrint;
    // Entry 0 is left out, so heights and places at k belong to the line at k + 1, and k 0 is the
    // title.
    std::vector<int> heights;
    for (int i = 1; i < L.Lines.size(); ++i)
        heights.push_back(i == 1 ? L.PTitleHeight : L.PLineHeight);
    const std::vector<qel::ContinuousPlace> places
        = qel::ContinuousPlaces(heights, L.Geometry.HeaderBand, L.Geometry.FullHeight());
    // The last place gives the number of pages; with no places one page is still printed.
    const int pages = places.empty() ? 1 : places.back().Page;
    const QString title = NotesJobTitle(FMode);
    qel::RunPrintJob(title, pages, [&](QPainter& painter, int page) {
        const auto [text, head, textColor, headColor] = PrintedNotesStyle(FScheme, painter.device());
        // The text runs on across the pages, so the page header is given for the first one only.
        qel::DrawTextPageDecorations(
            painter, L.Geometry, page == 1 ? L.PageHeader : QString(), text, textColor, page, pages, false);
        for (std::size_t k = 0; k < places.size(); ++k) {
            if (places[k].Page != page)
                continue;
            painter.setFont(k == 0 ? head : text);
            painter.setPen(k == 0 ? headColor : textColor);
            qel::DrawTextTop(painter, L.Geometry.LeftMargin(), places[k].Y, L.Lines.value(int(k) + 1));
        }
    });
}

void TQELNotesEdit::PrintButtonClick()
{
    // Keeps the user from starting a second job or closing the window by a button while this one
    // runs.
    FPanel->setEnabled(false);
    // A printout that fails while it is measured or made gives OK, Cancel and the designer back.
    auto enableAgain = qScopeGuard([this] {
        setEnabled(true);
        FPanel->setEnabled(true);
    });
    if (qel::PrinterReady(this)) {
        if (!GetPrinterExtents())
            qel::ReportPrinterAccessError(this);
        else
            qel::PrintWithStartDialog(this, FPanel, 6, [this] {
                if (FScheme.NotesPageBreaks)
                    PrintNotesPages();
                else
                    PrintNotesContinuous();
            });
    }
    // The normal path enables the window itself, because a disabled button cannot take the focus
    // given below.
    enableAgain.dismiss();
    setEnabled(true);
    FPanel->setEnabled(true);
    FPrintButton->setFocus();
}

void TQELNotesEdit::PPButtonClick()
{
    FPanel->setEnabled(false);
    // A preview that fails while it is measured or built gives OK, Cancel and the designer back.
    auto enableAgain = qScopeGuard([this] { FPanel->setEnabled(true); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qel::PrinterReadiness ready = qel::CheckPrinterReadiness();
    // A printer that is ready but cannot be measured becomes an access error, so the one report at
    // the end covers this case too.
    if (ready == qel::PrinterReadiness::Ready && !GetPrinterExtents())
        ready = qel::PrinterReadiness::AccessError;
    if (ready == qel::PrinterReadiness::Ready) {
        QApplication::restoreOverrideCursor();
        {
            TQELNotesPP preview(this, *FPrint, FScheme);
            preview.exec();
        }
        // Wait cursors are stacked. The one lifted for the preview is set again, so that the
        // single restore below fits both paths.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    enableAgain.dismiss();
    FPanel->setEnabled(true);
    QApplication::restoreOverrideCursor();
    qel::ReportPrinterReadiness(this, ready);
    FPPButton->setFocus();
}

void TQELNotesEdit::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, FPSetupButton);
}

void TQELNotesEdit::DesignButtonClick()
{
    qel::NotesPreviewSource source;
    source.EditorText = EditorText();
    source.EditorClientWidth = FEditor->viewport()->width();
    source.GraphMode = FMode == QLatin1Char('G');
    source.GridType = FGrid ? FGrid->GridType : gtData;
    source.FileName = FGrid ? FGrid->FileName : QString();
    source.GraphLocked = GraphLocked;
    source.GraphFileName = GraphFileName;
    // Cuts by the same 98 percent as LimitFileID, but with the font being tried in the designer.
    source.LimitFileID = [this](const QString& text, const QFont& font, int width) {
        const QFontMetrics m(font);
        return qel::FitFileIDToWidth(
            text, width * 98 / 100, [&m](const QString& t) { return m.horizontalAdvance(t); });
    };
    setEnabled(false);
    // Also runs when the designer fails, so the window is usable again and the header guards are
    // on.
    const auto back = qScopeGuard([this] {
        setEnabled(true);
        FTag = 1;
        FDesignButton->setFocus();
    });
    const qel::SummaryDesignOutcome outcome
        = qel::RunNotesDesign(this, source, FScheme, qel::CurrentDesignerOptions());
    setEnabled(true);
    if (outcome.Accepted) {
        // The scheme has a new background, so the kept colour follows it; otherwise FormPaint
        // would compare with the old one.
        FNotesKeptRGB = qel::ColorToRGB(FScheme.NotesBGColor);
        FPPButton->setEnabled(FScheme.NotesPageBreaks);
    }
    // A rebuild lays the whole text out anew, while a change of background needs only the palette
    // and keeps the undo history.
    if (outcome.Rebuild) {
        RelayoutNotes();
    } else if (outcome.Recolour) {
        QPalette p = FEditor->palette();
        p.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
        FEditor->setPalette(p);
    }
}

// Shows the bare file name without its folder, unlike the header, which uses the name as stored.
QString NotesEditCaption(QChar mode, const TQELDataGrid* grid)
{
    if (mode == QLatin1Char('G'))
        return (GraphLocked ? QStringLiteral(" Notes for Locked graph ")
                            : QStringLiteral(" Notes for Unlocked graph "))
            + QFileInfo(GraphFileName).fileName();
    return QStringLiteral(" Notes for ") + GridKindName(grid) + QStringLiteral(" file ")
        + QFileInfo(grid ? grid->FileName : QString()).fileName();
}

bool RunNotesEditor(
    QWidget* owner, QChar mode, const TQELDataGrid* grid, qel::NotesFontScheme& scheme, QStringList& notes)
{
    TQELNotesEdit editor(owner, mode, grid, scheme);
    editor.setWindowTitle(NotesEditCaption(mode, grid));
    editor.NotesRichEdit()->setFocus();
    // Notes are handed over only after OK and a real change; otherwise the caller's list stays as
    // it was. ResultNotes is read last because closing the dialog with OK fills it.
    if (editor.exec() != QDialog::Accepted || !editor.NotesModified())
        return false;
    notes = editor.ResultNotes();
    return true;
}
