/*
 * Shows the notes of a file read-only under a five-line heading block, in a window sized from the
 * screen and the notes font. The constructor builds the controls, then runs CheckFormSize,
 * FillText and CheckFormSize again: the text needs the width the first pass sets, and the second
 * pass needs the line count the text gives. The text edit gets a minimum height from that count
 * and the scroll area around it does the scrolling, so keys and wheel act on one scroll bar.
 * Painting checks size and background again and refits the window when its size has changed.
 */
#include "graphdialogs/gui/QELNotesViewForm.h"

#include "graph/GraphState.h"
#include "graphdialogs/BrowserHandOver.h"
#include "grid/GridFontMetrics.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/NotesFileID.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

QPointer<TQELNotesView> QELNotesView;
QSize TQELNotesView::ScreenSizeOverride;

namespace {

// Measured but not displayed: its width in the notes text font is the preferred width of the
// window, and the W characters at its end add room beyond the sentence. Changing this text changes
// the window size.
const QString ReferenceText
    = QStringLiteral("Use this formula to convert any quantities of interest from the "
                     "transformed scale back to the original measurement scale."
                     "WWWWWWWWWWWWWW");
constexpr int DesignWidth = 520;
constexpr int PanelHeight = 46;

// A size of 0 or less is raised to 1, because QFont rejects point sizes that are not positive.
QFont SchemeFont(const QString& name, int size, TFontStyles styles)
{
    QFont f(name);
    f.setPointSize(std::max(size, 1));
    return qel::FontWithStyles(f, styles);
}

QTextCharFormat CharFormat(const QFont& font, TColor color)
{
    QTextCharFormat f;
    f.setFont(font);
    f.setForeground(qel::ToQColor(color));
    return f;
}

} // namespace

TQELNotesView::TQELNotesView(QWidget* owner, const qel::NotesFontScheme& scheme)
    : QDialog(owner)
    , FScheme(scheme)
{
    QELNotesView = this;
    setWindowTitle(QStringLiteral(" Notes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FScrollBox = new QScrollArea(this);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setWidgetResizable(true);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FRichEdit = new QTextEdit;
    FRichEdit->setObjectName(QStringLiteral("NotesRichEdit"));
    FRichEdit->setReadOnly(true);
    FRichEdit->setFrameShape(QFrame::NoFrame);
    // Without focus the text cannot take keys away from the buttons; scrolling by key goes through
    // ScrollKey.
    FRichEdit->setFocusPolicy(Qt::NoFocus);
    FRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    FScrollBox->setWidget(FRichEdit);
    layout->addWidget(FScrollBox, 1);
    FPanel = new QWidget(this);
    FPanel->setFixedHeight(PanelHeight);
    layout->addWidget(FPanel);
    FCloseButton = new QPushButton(QStringLiteral("&Close"), FPanel);
    FHelpButton = new QPushButton(QStringLiteral("&Help"), FPanel);
    // The two buttons sit either side of the middle of the design width, at 170 and 270 of 520.
    // CheckFormSize shifts both from these starting places.
    FCloseButton->setGeometry(DesignWidth / 2 - 90, 10, 80, 27);
    FHelpButton->setGeometry(DesignWidth / 2 + 10, 10, 80, 27);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelpButton, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(1450); });
    qel::SetHelpContext(FRichEdit, 1460);

    FBGColorRGB = qel::ColorToRGB(FScheme.NotesBGColor);
    FDesignWidth = DesignWidth;
    FCloseLeft = FCloseButton->x();
    FHelpLeft = FHelpButton->x();
    // On a screen 1920 pixels wide this is 1710, which differs from the 520 set next, so the first
    // CheckFormSize sees a changed width and fits the window.
    FLastWidth = ScreenSize().width() * 570 / 640;
    resize(DesignWidth, 400);
    // Has to run before FillText: MakeFileID shortens the file line to the width of the text edit,
    // which this call raises through the minimum width.
    CheckFormSize();
    FillText();
    // The document has its lines now, and VerticalRange counts them for the minimum height.
    CheckFormSize();
    qel::InstallContextHelp(this, 1450);
    // Alt with a navigation key scrolls the notes whichever button has the focus.
    new qel::WindowKeyPreview(this, [this](QKeyEvent* event) { return ScrollKey(event); });
}

TQELNotesView::~TQELNotesView()
{
    // A newer viewer may have taken over the global pointer, so a viewer clears it only while it
    // still names this one.
    if (QELNotesView == this)
        QELNotesView = nullptr;
}

QSize TQELNotesView::ScreenSize() const
{
    // A default QSize is -1 by -1 and therefore invalid, so the override stays off until a size is
    // assigned.
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

QString TQELNotesView::MakeFileID() const
{
    const QString line = qel::NotesFileIDText(NotesViewKind, NotesViewFile, LoadedGraphLocked);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Besides the scroll bar this leaves out 20 pixels, as much as the indent and the right margin
    // of 10 each that FillText sets.
    const int width = FRichEdit->width() - scrollBar - 20;
    return qel::LimitFileID(
        SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle), line, width);
}

void TQELNotesView::FillText()
{
    const QFont text = SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle);
    const QFont head = SchemeFont(FScheme.NotesHeadFont, FScheme.NotesHeadSize, FScheme.NotesHeadStyle);
    QPalette pal = FRichEdit->palette();
    pal.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
    FRichEdit->setPalette(pal);
    FRichEdit->setAutoFillBackground(true);

    // The heading takes indexes 0 to 4, with the title at 1 and the file line at 3, so the notes
    // themselves start at index 5.
    QStringList lines { QStringLiteral(" "),
        NotesViewKind == QLatin1String("Graph") ? QStringLiteral("Variance Function Graph Notes")
                                                : QStringLiteral("Variance Function File Notes"),
        QStringLiteral(" "), MakeFileID(), QStringLiteral(" ") };
    lines += NotesViewLines;
    // With no notes a blank line is added, which also makes the access to lines[5] below valid.
    if (lines.size() == 5)
        lines << QStringLiteral(" ");
    if (lines[5].isEmpty())
        lines[5] = QStringLiteral(" ");

    FRichEdit->clear();
    QTextCursor cursor(FRichEdit->document());
    QTextBlockFormat block;
    block.setTextIndent(10);
    block.setLeftMargin(0);
    block.setRightMargin(10);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A cleared document already holds one block. Inserting another for the first line would
        // leave an empty line at the top.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        cursor.insertText(lines[i],
            i == 1 ? CharFormat(head, FScheme.NotesHeadColor) : CharFormat(text, FScheme.NotesTextColor));
    }
    FRichEdit->moveCursor(QTextCursor::Start);
    FRichEdit->document()->setModified(false);
}

QStringList TQELNotesView::ShownLines() const
{
    return FRichEdit->toPlainText().split(QLatin1Char('\n'));
}

int TQELNotesView::VerticalRange() const
{
    // Allows one text line more than there are blocks, plus two heading lines: 6 blocks with
    // heights of 16 and 24 give 7 * 16 + 48 = 160.
    return (FRichEdit->document()->blockCount() + 1) * FTextLineHeight + 2 * FHeadLineHeight;
}

void TQELNotesView::FormCentre()
{
    const QSize s = ScreenSize();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
}

void TQELNotesView::CheckFormSize()
{
    const QSize screenSize = ScreenSize();
    const QFont text = SchemeFont(FScheme.NotesTextFont, FScheme.NotesTextSize, FScheme.NotesTextStyle);
    const QFontMetrics tm(text);
    // A screen 1080 pixels high gives 922. paintEvent repeats this formula, so the two must stay
    // the same or each paint would refit the window.
    const int h = screenSize.height() * 410 / 480;
    if (width() != FLastWidth || height() != h) {
        const int w = std::min(tm.horizontalAdvance(ReferenceText), screenSize.width() * 570 / 640);
        resize(w, h);
        FormCentre();
    }
    // At a width of 800 the offset is 140, which puts the buttons at 310 and 410. In a window
    // narrower than the design they keep their design places.
    const int offset = (width() - FDesignWidth) / 2;
    FCloseButton->move(offset > 0 ? FCloseLeft + offset : FCloseLeft, FCloseButton->y());
    FHelpButton->move(offset > 0 ? FHelpLeft + offset : FHelpLeft, FHelpButton->y());
    FHeadLineHeight
        = QFontMetrics(SchemeFont(FScheme.NotesHeadFont, FScheme.NotesHeadSize, FScheme.NotesHeadStyle))
              .height();
    FTextLineHeight = tm.height();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FRichEdit->setMinimumWidth(std::max(width() - scrollBar, 50));
    FRichEdit->setMinimumHeight(VerticalRange());
    FScrollBox->verticalScrollBar()->setValue(0);
    FLastWidth = width();
    FLastHeight = height();
}

void TQELNotesView::paintEvent(QPaintEvent* event)
{
    if (RefreshSystemColor(FBGColorRGB, FScheme.NotesBGColor)) {
        QPalette pal = FRichEdit->palette();
        pal.setColor(QPalette::Base, qel::ToQColor(FScheme.NotesBGColor));
        FRichEdit->setPalette(pal);
    }
    // A window resized by hand no longer matches the remembered width or the wanted height, so it
    // is brought back to the fitted size.
    if (width() != FLastWidth || height() != ScreenSize().height() * 410 / 480)
        CheckFormSize();
    QDialog::paintEvent(event);
}

bool TQELNotesView::ScrollKey(const QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::AltModifier))
        return false;
    // Left and Right step a line up and down as Up and Down do.
    const int key = event->key() == Qt::Key_Left ? Qt::Key_Up
        : event->key() == Qt::Key_Right          ? Qt::Key_Down
                                                 : event->key();
    return qel::ScrollPreviewKey(FScrollBox, key, FScrollBox->viewport()->height(), FTextLineHeight, 0);
}

void TQELNotesView::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = FScrollBox->verticalScrollBar();
    // Each event moves three text lines whatever the size of its delta; setValue keeps the result
    // within the range of the bar.
    bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? 3 : -3) * FTextLineHeight);
    event->accept();
}

QEL_STATE_RESET(ResetNotesViewScreen, TQELNotesView::ScreenSizeOverride)
