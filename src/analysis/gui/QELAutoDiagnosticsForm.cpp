/*
 * Shows a report as read-only text in a window sized to fit it. The constructor fills and formats
 * the text, creates the button panel and then calls CheckFormSize, which measures the lines and
 * places the parts. Painting repeats that check, so the window follows a change of the screen
 * area. Wheel events from the window or its controls end in Scroll.
 */
#include "analysis/gui/QELAutoDiagnosticsForm.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWheelEvent>
#include <QPointer>

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"

QPointer<TQELAutoDiagnostics> QELAutoDiagnostics;

namespace {

QFont TextFont(const qel::AutoDiagnosticsLook& look)
{
    QFont f(look.TextFont);
    f.setPointSize(look.TextSize);
    f.setBold(look.TextStyle.testFlag(fsBold));
    f.setItalic(look.TextStyle.testFlag(fsItalic));
    f.setUnderline(look.TextStyle.testFlag(fsUnderline));
    f.setStrikeOut(look.TextStyle.testFlag(fsStrikeOut));
    return f;
}

QRect ScreenRect()
{
    // The available area leaves out task bars and docks; without a screen a fixed 1280 x 800
    // stands in.
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect(0, 0, 1280, 800);
}

} // namespace

TQELAutoDiagnostics::TQELAutoDiagnostics(
    const QStringList& Lines, const qel::AutoDiagnosticsLook& Look, QWidget* Parent, int HelpTopic)
    : QDialog(Parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
    , m_lines(Lines)
    , m_look(Look)
{
    setWindowTitle(QStringLiteral("Variance function diagnostics"));
    DetailsRichEdit = new QTextEdit(this);
    DetailsRichEdit->setFrameStyle(QFrame::NoFrame);
    // Without wrapping each report line stays one line on the screen, which the height worked out
    // in CheckFormSize counts on.
    DetailsRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    DetailsRichEdit->setFocusPolicy(Qt::NoFocus);
    DetailsRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    QPalette p = DetailsRichEdit->palette();
    p.setColor(QPalette::Base, qel::ToQColor(m_look.BGColor));
    p.setColor(QPalette::Text, qel::ToQColor(m_look.TextColor));
    DetailsRichEdit->setPalette(p);
    DetailsRichEdit->document()->setDocumentMargin(4);
    DetailsRichEdit->setFont(TextFont(m_look));

    QString text = m_lines.join(QLatin1Char('\n'));
    // The limit counts characters of the joined text, so the cut can fall within a line.
    if (text.size() > 7500)
        text.truncate(7500);
    DetailsRichEdit->setPlainText(text);
    QTextCursor c(DetailsRichEdit->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (QTextBlock b = DetailsRichEdit->document()->begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(QStringLiteral("V ="), Qt::CaseSensitive))
            continue;
        c.setPosition(b.position());
        // A block's length includes its closing separator, so one is taken off: "V = 2" has length
        // 6 and its 5 characters are selected.
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        c.mergeCharFormat(bold);
    }
    // The report opens at its beginning.
    DetailsRichEdit->moveCursor(QTextCursor::Start);
    DetailsRichEdit->setReadOnly(true);

    DetailsPanel = new QFrame(this);
    CloseButton = new QPushButton(QStringLiteral("&Close"), DetailsPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), DetailsPanel);
    CloseButton->setFixedSize(88, 28);
    HelpButton->setFixedSize(88, 28);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        HelpButton, &QPushButton::clicked, this, [this, HelpTopic] { qel::ShowHelpTopic(HelpTopic, this); });
    qel::InstallContextHelp(this, HelpTopic);
    // The wheel anywhere over the window, its buttons and scroll bars too, scrolls the text.
    new qel::KeyPreview(this, {}, [this](QWheelEvent* Wheel) {
        Scroll(Wheel->angleDelta().y() < 0);
        return true;
    });
    // Needs the text box, the panel and both buttons, so it comes after they are made.
    CheckFormSize();
    CloseButton->setFocus();
}

void TQELAutoDiagnostics::wheelEvent(QWheelEvent* Event)
{
    Scroll(Event->angleDelta().y() < 0);
    Event->accept();
}

void TQELAutoDiagnostics::CheckFormSize()
{
    const QFontMetrics fm(TextFont(m_look));
    const int lineHeight = fm.height();
    const int charWidth = fm.horizontalAdvance(QLatin1Char('W'));
    int widest = 0;
    for (const QString& line : m_lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const QRect screenRect = ScreenRect();
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The 28 pixel buttons with 9 pixels above and below.
    const int panelHeight = 46;
    // With a widest line of 600, a W of 14 and a scroll bar of 17 the width is 600 + 8 + 28 + 17 +
    // 8 = 661. On a screen 1280 wide it stops at 1220, and longer lines are reached by scrolling.
    const int w = std::min(widest + 8 + 2 * charWidth + scroll + 8, screenRect.width() * 1220 / 1280);
    // One line height more than the report needs, as room for the text's margins.
    const int h = std::min(int(m_lines.size() + 1) * lineHeight + panelHeight, screenRect.height() * 8 / 10);
    // This runs at every paint, so the window is sized and centred only when the wanted size
    // changes; otherwise one the user has moved would jump back to the centre. m_applied starts as
    // an invalid size, so the first call takes effect.
    if (QSize(w, h) != m_applied) {
        setFixedSize(w, h);
        CentreOnScreen();
        m_applied = QSize(w, h);
    }
    DetailsRichEdit->setGeometry(0, 0, w, h - panelHeight);
    DetailsPanel->setGeometry(0, h - panelHeight, w, panelHeight);
    const int cw = CloseButton->width();
    // The buttons sit evenly about the middle: at a width of 88 Close starts 99 pixels left of it
    // and Help 11 right of it, leaving a gap of 22.
    CloseButton->move(w / 2 - 9 * cw / 8, 9);
    HelpButton->move(w / 2 + cw / 8, 9);
}

void TQELAutoDiagnostics::CentreOnScreen()
{
    const QRect s = ScreenRect();
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
}

void TQELAutoDiagnostics::paintEvent(QPaintEvent* Event)
{
    // The size is checked before the base class paints, so a changed screen area is picked up
    // without a separate signal.
    CheckFormSize();
    QDialog::paintEvent(Event);
}

void TQELAutoDiagnostics::Scroll(bool Down)
{
    QScrollBar* bar = DetailsRichEdit->verticalScrollBar();
    // A text height of 15 gives steps of 45; QScrollBar holds the result within its range.
    const int step = 3 * QFontMetrics(TextFont(m_look)).height();
    bar->setValue(bar->value() + (Down ? step : -step));
}
