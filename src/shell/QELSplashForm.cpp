/*
 * Builds the whole splash window in its constructor and then lets a timer drive it. The title is
 * sized first, and the version, date and contact labels take their fonts and positions from it.
 * The cascade panels are created hidden, each offset from the start panel. Ticks then show them in
 * turn and finally stop the timer, and the stopped timer is what lets a close request through.
 * Nothing here closes the window, so its owner has to ask.
 */
#include "shell/QELSplashForm.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace {

// One picture panel of the cascade: a precision profile drawn in the panel's own colour.
class PicturePanel : public QFrame {
public:
    PicturePanel(QWidget* parent, QColor colour, int shape)
        : QFrame(parent)
        , m_colour(colour)
        , m_shape(shape)
    {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class draws the raised frame first; the picture then stays inside contentsRect,
        // so it does not paint over the frame.
        QFrame::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = contentsRect().adjusted(6, 6, -6, -6);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, m_colour.lighter(170));
        g.setColorAt(1, m_colour.lighter(120));
        p.fillRect(r, g);
        p.setPen(QPen(m_colour.darker(160), 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topLeft());
        QPainterPath curve;
        for (int i = 0; i <= 60; ++i) {
            const double x = i / 60.0;
            double y = 0;
            // The shape number wraps at three, so the start panel (0) and panels 1 to 6 repeat the
            // three curves in the order 0, 1, 2, 0, 1, 2, 0.
            switch (m_shape % 3) {
            case 0: y = 0.15 + 0.7 * std::exp(-4 * x); break;            // CV falling with concentration
            case 1: y = 0.2 + 0.6 * (x - 0.55) * (x - 0.55) / 0.3; break; // U-shaped profile
            default: y = 0.1 + 0.75 * x * x; break;                        // variance rising
            }
            // Widget y grows downwards, so the height is subtracted from the bottom edge. The 0.95
            // cap keeps a curve inside the picture; the present formulas peak at 0.85.
            const QPointF pt(r.left() + x * r.width(), r.bottom() - std::min(0.95, y) * r.height());
            if (i == 0)
                curve.moveTo(pt);
            else
                curve.lineTo(pt);
        }
        p.setPen(QPen(m_colour.darker(200), 2.5));
        p.drawPath(curve);
    }

private:
    QColor m_colour;
    int m_shape;
};

} // namespace

// The timer starts here, so the minimum display time counts from construction, not from the first
// show.
TQELSplash::TQELSplash(QWidget* parent, int pixelsPerInch)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FPixelsPerInch(pixelsPerInch)
{
    setObjectName("QELSplash");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(Scaled(4));
    setFixedSize(Scaled(550), Scaled(402));
    setAutoFillBackground(true);
    setCursor(Qt::BusyCursor);
    const int a = Scaled(12);
    const int bevel = Scaled(4);

    FTitleLabel = new QLabel(QStringLiteral("Qelmarin\nDispersion\nSuite"), this);
    FTitleLabel->setObjectName("TitleLabel");
    QFont title(QStringLiteral("Liberation Sans"));
    title.setBold(true);
    title.setItalic(true);
    int size = 30;
    for (; size > 10; --size) {
        // Turns a point size into pixels at 96 per inch: 30 gives 40 pixels. The loop shrinks the
        // size until the widest word tested takes less than a third of the window.
        title.setPixelSize(Scaled(size) * 4 / 3);
        if (QFontMetrics(title).horizontalAdvance(QStringLiteral("Dispersion")) < width() / 3)
            break;
    }
    // Goes one size below the first that fitted, but not under 10, which is also the result when
    // no size fitted.
    size = std::max(10, size - 1);
    title.setPixelSize(Scaled(size) * 4 / 3);
    FTitleLabel->setFont(title);
    FTitleLabel->adjustSize();
    // The title's left edge lies at 62% of the width: 550 - 209 = 341 at 96 pixels per inch.
    FTitleLabel->move(width() - qRound(0.38 * width()), 2 * a);

    auto* version = new QLabel(QStringLiteral("Version 20.0"), this);
    version->setObjectName("VerLabel");
    QFont vf = title;
    vf.setItalic(false);
    vf.setPixelSize(std::max(8, title.pixelSize() * 45 / 100));
    version->setFont(vf);
    version->adjustSize();
    // Centred under the title. This reads the sizes of both labels, so adjustSize must have run on
    // each before.
    version->move(FTitleLabel->x() + (FTitleLabel->width() - version->width()) / 2, FTitleLabel->geometry().bottom() + a);
    auto* date = new QLabel(QStringLiteral("June 2025"), this);
    date->setObjectName("DateLabel");
    QFont df = title;
    df.setBold(false);
    df.setItalic(false);
    df.setPixelSize(std::max(8, (title.pixelSize() + 1) / 3));
    date->setFont(df);
    date->adjustSize();
    date->move(FTitleLabel->x() + (FTitleLabel->width() - date->width()) / 2, version->geometry().bottom() + a);

    auto* contact = new QLabel(QStringLiteral("Qelmarin Dispersion Suite project\nVariance functions and\nprecision "
                                              "profiles for\nmethod evaluation"),
                               this);
    contact->setObjectName("TextImage");
    contact->setFrameStyle(QFrame::Box | QFrame::Plain);
    contact->setAlignment(Qt::AlignCenter);
    QFont cf = df;
    cf.setBold(true);
    contact->setFont(cf);
    // Four lines in a box five lines high and a fifth wider than the widest line.
    const QFontMetrics contactMetrics(cf);
    int textWidth = 0;
    for (const QString& line : contact->text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, contactMetrics.horizontalAdvance(line));
    contact->resize(textWidth * 6 / 5, 5 * contactMetrics.height());
    contact->move(FTitleLabel->x() + (FTitleLabel->width() - contact->width()) / 2,
                  height() - 3 * a - contact->height() + 5);

    const int panelBevel = Scaled(2);
    FStartPanel = new PicturePanel(this, QColor(46, 109, 164), 0);
    FStartPanel->setObjectName("SPanel");
    FStartPanel->setGeometry(bevel + 9 * a / 4 + 1, 2 * a + 3 * bevel - 5, Scaled(250) + 2 * panelBevel,
                             Scaled(210) + 2 * panelBevel);
    // At 96 pixels per inch the start panel is 254 by 214, so dx = 254 / 46 = 5 and dy = (402 - 24
    // - 48 - 214) / 6 + 2 = 21. The sixth panel then ends at y = 371, still inside the 402 high
    // window.
    const int dx = FStartPanel->width() / 46;
    const int dy = (height() - 6 * bevel - 4 * a - FStartPanel->height()) / 6 + 2;
    const QColor colours[] = {QColor(60, 141, 90), QColor(183, 121, 31), QColor(163, 61, 61), QColor(122, 92, 153),
                              QColor(44, 122, 123), QColor(74, 85, 104)};
    const char* names[] = {"HPanel", "DPanel", "EPanel", "RPanel", "BPanel", "GPanel"};
    QRect g = FStartPanel->geometry();
    for (int i = 0; i < 6; ++i) {
        // Moved before use, so the first hidden panel already sits one step away from the start
        // panel.
        g.translate(dx, dy);
        auto* panel = new PicturePanel(this, colours[i], i + 1);
        panel->setObjectName(names[i]);
        panel->setGeometry(g);
        // An explicit hide keeps the panel out of sight when the splash itself is shown, until its
        // tick calls show.
        panel->hide();
        FPanels.append(panel);
    }

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());

    FSplashTimer = new QTimer(this);
    FSplashTimer->setInterval(350);
    connect(FSplashTimer, &QTimer::timeout, this, &TQELSplash::SplashTimerTimer);
    FSplashTimer->start();
}

int TQELSplash::Scaled(int length) const
{
    // Multiplies before dividing to keep precision, then truncates: 550 at 120 pixels per inch
    // gives 687.
    return length * FPixelsPerInch / 96;
}

void TQELSplash::SplashTimerTimer()
{
    ++FTicks;
    static const int reveal[] = {1, 3, 5, 7, 9, 11};
    for (int i = 0; i < 6; ++i) {
        // Compared for equality, which works because the count rises by one per call, so no reveal
        // number is skipped.
        if (FTicks == reveal[i]) {
            FPanels.at(i)->show();
            FPanels.at(i)->raise();
        }
    }
    // The last panel appears at tick 11, so the full cascade stays for three more ticks, about a
    // second, before closing is allowed.
    if (FTicks >= 14)
        FSplashTimer->stop();
}

bool TQELSplash::CanClose() const
{
    return !FSplashTimer->isActive();
}

void TQELSplash::closeEvent(QCloseEvent* event)
{
    // An ignored event leaves the window open, and the caller must try again after the timer has
    // stopped.
    if (CanClose())
        event->accept();
    else
        event->ignore();
}
