/*
 * Paints a help card into an image in the constructor and shows it through a label in a frameless
 * tool window. Showing, dismissing and closing by key each leave their own number in Tag, and the
 * code here sends no other notice, so the owner has to read it. The card is laid out from top to
 * bottom: wrapped text returns the y where the next block starts, so a longer text pushes down
 * what follows.
 */
#include "numeric/gui/QELSymbolsForm.h"

#include "numeric/LabelMarkup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QFont CardFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    // A size in pixels, not points, keeps the text in step with the fixed pixel positions of the
    // card whatever the screen's resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    // Three colours only: no grey edges.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Draws the text wrapped into the rectangle's width from its top and returns the next free y.
int DrawWrapped(QPainter& p, const QRect& r, const QString& text)
{
    // Measures with the painter's current font and the same flags as the drawing, so the font must
    // be set before the call. QRect::bottom() is the last row inside: a text 30 high from y 8 ends
    // at 37, and 38 is returned.
    const QRect used = p.boundingRect(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return used.bottom() + 1;
}

// One "@Gx" line of the left panel: the combination in bold, its meaning after it.
void DrawCombination(QPainter& p, int x, int y, const QString& keys, const QString& meaning)
{
    p.setFont(CardFont(13, true));
    p.drawText(x, y, keys);
    // Measured while the bold font is still set; after the switch to the regular font the width
    // would not fit the keys just drawn.
    const int w = p.fontMetrics().horizontalAdvance(keys + QStringLiteral("  "));
    p.setFont(CardFont(13));
    p.drawText(x + w, y, meaning);
}

} // namespace

TQELSymbols::TQELSymbols(QWidget* Owner)
    : QFrame(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("QELSymbols"));
    setWindowTitle(QStringLiteral("Symbols"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    SymbolsImage = new QLabel(this);
    SymbolsImage->setObjectName(QStringLiteral("SymbolsImage"));
    SymbolsImage->setScaledContents(true);
    SymbolsImage->setPixmap(QPixmap::fromImage(SymbolsPicture()));
    layout->addWidget(SymbolsImage);
    setFixedSize(PictureWidth + 2, PictureHeight + 2);
}

void TQELSymbols::Dismiss()
{
    // Hiding leaves Tag alone, so 0 stays apart from the 2 of a keyboard close.
    Tag = 0;
    hide();
}

void TQELSymbols::showEvent(QShowEvent* Event)
{
    QFrame::showEvent(Event);
    // Set at each showing, so a window used again loses the 2 left by an earlier close.
    Tag = 1;
}

void TQELSymbols::keyPressEvent(QKeyEvent* Event)
{
    const bool altC = Event->key() == Qt::Key_C && (Event->modifiers() & Qt::AltModifier);
    if (Event->key() == Qt::Key_Escape || altC) {
        // Set before close(), so whatever reacts to the hiding already finds 2.
        Tag = 2;
        Event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(Event);
}

QImage TQELSymbols::SymbolsPicture()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Pale yellow: yellow and white pixels alternating.
    p.fillRect(image.rect(), QBrush(Qt::yellow, Qt::Dense4Pattern));
    p.setPen(Qt::black);
    const int divider = 336;
    p.drawLine(divider, 0, divider, PictureHeight - 1);

    p.setFont(CardFont(13));
    int y = DrawWrapped(p, QRect(10, 8, divider - 20, 60),
        QStringLiteral("Greek and subscript or superscript characters are put into a data type "
                       "definition with the following special key combinations:"));
    // From here y is a text baseline, no longer a top edge; the gap leaves room for the height of
    // the letters.
    y += 16;
    DrawCombination(
        p, 16, y, QStringLiteral("@Gx"), QStringLiteral("x is translated to Greek (table below)"));
    DrawCombination(p, 16, y + 18, QStringLiteral("@Sx"), QStringLiteral("x becomes a subscript character"));
    DrawCombination(
        p, 16, y + 36, QStringLiteral("@Ux"), QStringLiteral("x becomes a superscript character"));

    const int tableTop = y + 62;
    // Nine rows share what is left above an 8 pixel margin, rounded down. With y at 80 the table
    // starts at 142, rows are 160 / 9 = 17 apart and the last baseline is 278.
    const int rowHeight = (PictureHeight - 8 - tableTop) / 9;
    const QString arrow = QStringLiteral("  \u21D4  ");
    for (int i = 0; i < 27; ++i) {
        // Fills column by column: i = 10 is the letter k, in column 1 and row 1, at x = 124.
        const int col = i / 9;
        const int row = i % 9;
        const int x = 16 + col * 108;
        const int ty = tableTop + row * rowHeight;
        p.setFont(CardFont(13));
        // The letters end at i = 25, so the last cell is free for the doubled @.
        if (i == 26) {
            p.drawText(x, ty, QStringLiteral("@@") + arrow + QStringLiteral("@"));
            continue;
        }
        const QChar letter(char16_t(u'a' + i));
        const QString left = QStringLiteral("@G") + letter + arrow;
        p.drawText(x, ty, left);
        p.setFont(CardFont(15));
        // The offset is measured in the 13 pixel font of the left part, since the painter already
        // holds the larger one.
        p.drawText(x + QFontMetrics(CardFont(13)).horizontalAdvance(left), ty,
            QString(qel::SymbolFontCharacter(letter)));
    }

    const int rx = divider + 10;
    // Gives 620 - 346 - 8 = 266 pixels for the rules column.
    const int rw = PictureWidth - rx - 8;
    p.setFont(CardFont(14, true));
    int ry = DrawWrapped(p, QRect(rx, 6, rw, 20), QStringLiteral("Rules"));
    p.setFont(CardFont(12));
    const QString rules[] = {
        QStringLiteral("1.  Type two @ signs to get one @ in the text.  An @ and the character right "
                       "after it are ignored unless that character is exactly G, S or U (upper case "
                       "only) or a second @."),
        QStringLiteral("2.  Two combinations may be combined in either order: @G@Sb and @S@Gb both give "
                       "a subscript \u03B2.  When more than two are used together, all after the first "
                       "two are ignored; when a subscript and a superscript combination are used "
                       "together (for instance @S@U2) only the first applies."),
        QStringLiteral("3.  The number of Greek, subscript or superscript characters in a label is "
                       "limited only by the number of characters that the label may hold."),
    };
    for (const QString& rule : rules)
        ry = DrawWrapped(p, QRect(rx, ry + 8, rw, PictureHeight - ry), rule);
    return image;
}
