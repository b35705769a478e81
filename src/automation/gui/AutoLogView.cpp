/*
 * Provides the shared frame of the automation log windows: a one-column grid above a button panel,
 * with its size, colours, keys and wheel handling. The constructor only builds the two parts; a
 * derived window calls FitToScreen and ApplyScheme itself. Key presses and wheel turns from the
 * different widgets end in the same grid scrolling routines. Painting first checks whether the
 * background colour has to be renewed.
 */
#include "automation/gui/AutoLogView.h"

#include "grid/gui/AutoGridScrolling.h"
#include "grid/gui/QELAutoGrids.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"
#include "settings/gui/DesignerSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

TQELAutoLogView::TQELAutoLogView(QWidget* owner, int panelHeight)
    : QDialog(owner)
    , FScheme(ProtDisplayParams)
    , FPanelHeight(panelHeight)
{
    FGrid = new TQELAutoGrid(this);
    FGrid->setObjectName(QStringLiteral("QELAutoDetails"));
    FGrid->SetColCount(1);
    FGrid->SetRowCount(1);
    FGrid->SetFixedCols(0);
    FGrid->SetFixedRows(0);
    FGrid->SetOptions({ goThumbTracking });
    FGrid->SetDrawingStyle(gdsClassic);
    FGrid->SetTabStop(false);
    FGrid->installEventFilter(this);
    // The viewport is a separate widget that receives the mouse events of a scroll area, so it is
    // watched as well as the grid.
    FGrid->viewport()->installEventFilter(this);
    FGrid->OnMouseWheel = [this](QWheelEvent* e) {
        qel::AutoGridWheel(*FGrid, e->angleDelta().y() < 0);
        return true;
    };
    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("ViewPanel"));
    FPanel->installEventFilter(this);
}

QSize TQELAutoLogView::ScreenSize(const QSize& Override) const
{
    if (Override.isValid())
        return Override;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

void TQELAutoLogView::FitToScreen(const QSize& Screen, const std::function<void(const QSize&)>& Sized)
{
    const int w = Screen.width() * 580 / 640;
    // Only the width is compared, so a changed height alone does not bring the window back to its
    // standard size. On a 1920 x 1080 screen the window becomes 1740 x 922 at (90, 79).
    if (width() != w) {
        const int h = Screen.height() * 410 / 480;
        setGeometry((Screen.width() - w) / 2, (Screen.height() - h) / 2, w, h);
        // Called before the children are laid out, so that they are fitted to whatever size the
        // window has afterwards.
        Sized(QSize(w, h));
    }
    FGrid->setGeometry(0, 0, width(), height() - FPanelHeight);
    FPanel->setGeometry(0, height() - FPanelHeight, width(), FPanelHeight);
}

QFont TQELAutoLogView::DisplayFont() const
{
    return qel::SchemeFont(FScheme.FontName, FScheme.TextSize, FScheme.TextStyle);
}

void TQELAutoLogView::ApplyScheme()
{
    FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    // The resolved colour is kept so that RefreshBackground can have it checked against the
    // scheme's colour later.
    AProgBGColor = qel::ColorToRGB(FScheme.BGColor);
    FGrid->setFont(DisplayFont());
    FGrid->SetFontColor(qel::ToQColor(FScheme.TextColor));
}

void TQELAutoLogView::RefreshBackground()
{
    if (RefreshSystemColor(AProgBGColor, FScheme.BGColor)) {
        FGrid->SetColor(Qt::white);
        FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    }
}

bool TQELAutoLogView::FormKeyDown(QKeyEvent* event)
{
    return qel::AutoGridKeyDown(*FGrid, *event);
}

bool TQELAutoLogView::FormKeyTaken(QObject* watched, QEvent* event)
{
    // The event type is tested first because the cast is valid only for key events.
    return event->type() == QEvent::KeyPress && watched != FGrid->viewport()
        && FormKeyDown(static_cast<QKeyEvent*>(event));
}

void TQELAutoLogView::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool TQELAutoLogView::eventFilter(QObject* watched, QEvent* event)
{
    // The grid and its viewport are left out because their wheel turns go through OnMouseWheel. A
    // purely horizontal turn has a dy of 0 and is passed on.
    if (event->type() == QEvent::Wheel && watched != FGrid && watched != FGrid->viewport()) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy != 0) {
            qel::AutoGridWheel(*FGrid, dy < 0);
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TQELAutoLogView::paintEvent(QPaintEvent* event)
{
    RefreshBackground();
    QDialog::paintEvent(event);
}
