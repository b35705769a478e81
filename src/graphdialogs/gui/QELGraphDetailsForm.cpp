/*
 * Shows a list of text lines in a read-only window sized to fit them, with the blocks of invalid
 * files in bold. The constructor loads the text scheme, builds the controls, fills the text area,
 * marks the blocks that InvalidFileBlocks finds and leaves the measuring to CheckFormSize. That
 * method also stores the line height and column step that the key and wheel handlers scroll by, so
 * it has to run before them. The scheme is static and shared by the windows of this class.
 */
#include "graphdialogs/gui/QELGraphDetailsForm.h"

#include "platform/ProgramState.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

QPointer<TQELGraphDetails> QELGraphDetails;
QString TQELGraphDetails::TextFamily = QStringLiteral("Courier New");
int TQELGraphDetails::TextSize = 10;
bool TQELGraphDetails::TextBold = false;
bool TQELGraphDetails::TextItalic = false;
TColor TQELGraphDetails::TextColor = qel::clBlack;
TColor TQELGraphDetails::BGColor = qel::clWhite;

// Empty until someone assigns it; the constructor tests it first because calling an empty
// std::function throws.
std::function<void()> TQELGraphDetails::LoadScheme;

QEL_STATE_RESET(ResetGraphDetailsScheme, TQELGraphDetails::TextFamily, TQELGraphDetails::TextSize,
    TQELGraphDetails::TextBold, TQELGraphDetails::TextItalic, TQELGraphDetails::TextColor,
    TQELGraphDetails::BGColor, TQELGraphDetails::LoadScheme, QELGraphDetails)

QFont TQELGraphDetails::TextFont()
{
    QFont f(TextFamily, TextSize);
    f.setBold(TextBold);
    f.setItalic(TextItalic);
    return f;
}

namespace {

const QString InvalidMark = QStringLiteral("    *** INVALID *** (");
constexpr int DesignWidth = 552;
constexpr int DesignHeight = 353;
constexpr int PanelHeight = 46;

} // namespace

namespace qel {

// Each pass takes one mark, finds the ")" that ends its reason, walks up to the file's header line
// and searches on from the ")". A mark without a closing ")" ends the search.
QList<QPair<int, int>> InvalidFileBlocks(const QString& text)
{
    QList<QPair<int, int>> blocks;
    int p = text.indexOf(InvalidMark);
    int start = 0;
    while (p > 0) {
        // The mark is 21 characters long, so p + 20 is its own "(".
        const int e = text.indexOf(QLatin1Char(')'), p + 20);
        if (e < 0)
            break;
        // The block starts at the nearest line above whose characters 3 to 10 are ". File: ".
        int lineStart = text.lastIndexOf(QLatin1Char('\n'), p) + 1;
        // A line such as " 1. File: a.dat" matches, its ". File: " starting at offset 2. If the
        // top is reached without a match, start is still 0, since a header found for an earlier
        // mark lies above this one too.
        while (true) {
            if (text.mid(lineStart + 2, 8) == QLatin1String(". File: ")) {
                start = lineStart;
                break;
            }
            if (lineStart == 0)
                break;
            lineStart = text.lastIndexOf(QLatin1Char('\n'), lineStart - 2) + 1;
        }
        blocks.append({ start, e - start + 1 });
        p = text.indexOf(InvalidMark, e);
    }
    return blocks;
}

// With frame 4, longest 700, column step 10 and scroll bar 16 the width is 8 + 700 + 8 + 20 + 16 =
// 752. A shorter text gets the design width. The screen limit is applied last, so it wins: 1024
// pixels allow 976. The height has one spare line and stops at 8/10 of the screen.
QSize GraphDetailsSize(int longest, int columnStep, int lineHeight, int lines, int frame, int scrollBar,
    int panelHeight, int designWidth, const QSize& screen)
{
    int width = 2 * frame + longest + 8 + 2 * columnStep + scrollBar;
    width = std::min(std::max(width, designWidth), screen.width() * 1220 / 1280);
    const int height = std::min((lines + 1) * lineHeight + panelHeight + 2 * frame, screen.height() * 8 / 10);
    return { width, height };
}

} // namespace qel

TQELGraphDetails::TQELGraphDetails(QWidget* owner, const QStringList& lines)
    : QDialog(owner)
    , FLines(lines)
{
    // Must come first, since the background, font and text colour below are read from the statics.
    if (LoadScheme)
        LoadScheme();
    setObjectName(QStringLiteral("QELGraphDetails"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DetailsRichEdit = new QTextEdit(this);
    DetailsRichEdit->setObjectName(QStringLiteral("DetailsRichEdit"));
    DetailsRichEdit->setFrameShape(QFrame::NoFrame);
    // Without focus the text area leaves the keys to the buttons and the dialog, whose
    // keyPressEvent does the scrolling.
    DetailsRichEdit->setFocusPolicy(Qt::NoFocus);
    DetailsRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    DetailsRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    FKeptRGB = qel::ColorToRGB(BGColor);
    SetTextAreaColour(BGColor);
    layout->addWidget(DetailsRichEdit, 1);

    DetailsPanel = new QWidget(this);
    DetailsPanel->setFixedHeight(PanelHeight);
    layout->addWidget(DetailsPanel);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setBold(true);
    buttonFont.setPixelSize(13);
    CloseButton = new QPushButton(QStringLiteral("&Close"), DetailsPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), DetailsPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    for (QPushButton* b : { CloseButton, HelpButton }) {
        b->setFont(buttonFont);
        b->setGeometry(0, 12, 75, 25);
        b->setAutoDefault(false);
    }
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1550, this); });
    // The text area's own menu gives way to "What's this?".
    DetailsRichEdit->setContextMenuPolicy(Qt::NoContextMenu);
    qel::SetHelpContext(DetailsRichEdit, 1554);
    qel::SetHelpContext(CloseButton, 3006);
    qel::SetHelpContext(HelpButton, 1556);
    qel::InstallContextHelp(this, 1550);

    // The text in the scheme's font, then the invalid files' blocks in bold.
    const QString text = FLines.join(QLatin1Char('\n'));
    DetailsRichEdit->setCurrentFont(TextFont());
    DetailsRichEdit->setTextColor(qel::ToQColor(TextColor));
    DetailsRichEdit->setPlainText(text);
    QTextCursor all(DetailsRichEdit->document());
    all.select(QTextCursor::Document);
    QTextCharFormat regular;
    regular.setFont(TextFont());
    regular.setForeground(qel::ToQColor(TextColor));
    all.setCharFormat(regular);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Offsets in the joined string serve as document positions because each "\n" becomes one block
    // separator. Merging only the weight keeps the family, size and colour set above.
    for (const auto& [start, length] : qel::InvalidFileBlocks(text)) {
        QTextCursor c(DetailsRichEdit->document());
        c.setPosition(start);
        c.setPosition(std::min(start + length, int(text.size())), QTextCursor::KeepAnchor);
        c.mergeCharFormat(bold);
    }
    DetailsRichEdit->moveCursor(QTextCursor::Start);
    DetailsRichEdit->setReadOnly(true);
    CloseButton->setFocus();
    resize(DesignWidth, DesignHeight);
    CheckFormSize();
}

void TQELGraphDetails::CheckFormSize()
{
    // Measured in bold because the invalid blocks are drawn that way; regular metrics could make
    // the window too narrow for them.
    QFont bold = TextFont();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    FLineHeight = fm.height();
    FColumnStep = fm.horizontalAdvance(QLatin1Char('W'));
    FLongest = 0;
    for (const QString& line : std::as_const(FLines))
        FLongest = std::max(FLongest, fm.horizontalAdvance(line));
    const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    const QSize screenSize = s ? s->availableGeometry().size() : QSize(1024, 768);
    const QSize size = qel::GraphDetailsSize(FLongest, FColumnStep, FLineHeight, int(FLines.size()),
        style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2,
        style()->pixelMetric(QStyle::PM_ScrollBarExtent), PanelHeight, DesignWidth, screenSize);
    // An unchanged size leaves the window where the user has moved it.
    if (size != FLastSize) {
        setFixedSize(size);
        move((screenSize.width() - size.width()) / 2, (screenSize.height() - size.height()) / 2);
        FLastSize = size;
    }
    const int w = size.width();
    // At width 552 and button width 75, Close starts at 276 - 84 = 192 and Help at 276 + 9 = 285,
    // which leaves a gap of 18.
    CloseButton->move(w / 2 - 9 * CloseButton->width() / 8, 12);
    HelpButton->move(w / 2 + CloseButton->width() / 8, 12);
    // Each call returns the text to its top, so this method must not run from paintEvent, which
    // also comes with scrolling.
    DetailsRichEdit->verticalScrollBar()->setValue(0);
}

void TQELGraphDetails::CloseButtonExit(QWidget* next)
{
    // Keeps the focus on a button when it is about to pass to a text area; a null next fails the
    // cast and changes nothing.
    if (qobject_cast<QTextEdit*>(next) && qobject_cast<QPushButton*>(focusWidget()))
        focusWidget()->setFocus();
}

void TQELGraphDetails::keyPressEvent(QKeyEvent* event)
{
    // Alt with a navigation key scrolls; other keys keep the QDialog behaviour, such as Escape
    // closing the window. The scroll bars clamp what setValue gets, so no limits are checked here.
    if (!(event->modifiers() & Qt::AltModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    QScrollBar* v = DetailsRichEdit->verticalScrollBar();
    QScrollBar* h = DetailsRichEdit->horizontalScrollBar();
    const int page = DetailsRichEdit->viewport()->height();
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->setValue(v->value() - page);
        break;
    case Qt::Key_PageDown:
        v->setValue(v->value() + page);
        break;
    case Qt::Key_Home:
        v->setValue(0);
        break;
    case Qt::Key_End:
        v->setValue(v->maximum());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - FLineHeight);
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + FLineHeight);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - FColumnStep);
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + FColumnStep);
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TQELGraphDetails::wheelEvent(QWheelEvent* event)
{
    QScrollBar* v = DetailsRichEdit->verticalScrollBar();
    // One event moves three lines whatever the size of its delta.
    if (event->angleDelta().y() < 0)
        v->setValue(std::min(v->maximum(), v->value() + 3 * FLineHeight));
    else if (event->angleDelta().y() > 0)
        v->setValue(std::max(0, v->value() - 3 * FLineHeight));
    event->accept();
}

void TQELGraphDetails::SetTextAreaColour(TColor colour)
{
    QPalette p = DetailsRichEdit->palette();
    p.setColor(QPalette::Base, qel::ToQColor(colour));
    p.setColor(QPalette::Text, qel::ToQColor(TextColor));
    DetailsRichEdit->setPalette(p);
    DetailsRichEdit->viewport()->update();
}

void TQELGraphDetails::RefreshColour()
{
    // A local copy is passed, so the shared BGColor stays as the scheme set it.
    TColor colour = BGColor;
    if (RefreshSystemColor(FKeptRGB, colour)) {
        SetTextAreaColour(qel::clWhite);
        SetTextAreaColour(BGColor);
    }
}

void TQELGraphDetails::FormPaint()
{
    RefreshColour();
    CheckFormSize();
}

void TQELGraphDetails::paintEvent(QPaintEvent* event)
{
    // Only the colour: the form's own paint also comes with every scroll of the text area.
    RefreshColour();
    QDialog::paintEvent(event);
}
