/*
 * Shows the lines of an automation log in a window with Close and Help buttons. The constructor
 * creates the buttons, sizes the window and applies the scheme before the caller fills the grid
 * through SetLines. CheckFormSize places the window first and the buttons after it, since their
 * positions depend on the panel's width. Keyboard focus stays with the buttons: the event filter
 * sends it back when the grid receives it.
 */
#include "automation/gui/QELAutoLogForm.h"

#include "grid/gui/QELAutoGrids.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

QPointer<TQELAutoLog> QELAutoLog;
QSize TQELAutoLog::ScreenSizeOverride;

namespace {

constexpr int PanelHeight = 45;
constexpr int HelpTopic = 3230;

} // namespace

TQELAutoLog::TQELAutoLog(QWidget* owner)
    : TQELAutoLogView(owner, PanelHeight)
{
    setWindowTitle(QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing log"));
    FClose = new QPushButton(QStringLiteral("Close"), FPanel);
    FClose->setObjectName(QStringLiteral("CloseButton"));
    FHelp = new QPushButton(QStringLiteral("&Help"), FPanel);
    FHelp->setObjectName(QStringLiteral("HelpButton"));
    FClose->resize(80, 27);
    FHelp->resize(80, 27);
    // Gives the event filter a button to return to before either has had focus.
    FLastButton = FClose;
    connect(FClose, &QPushButton::clicked, this, &TQELAutoLog::CloseButtonClick);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(HelpTopic); });
    FClose->installEventFilter(this);
    FHelp->installEventFilter(this);

    // FormCreate
    CheckFormSize();
    ApplyScheme();
    qel::InstallContextHelp(this, HelpTopic);
    FClose->setFocus();
}

TQELAutoLog::~TQELAutoLog()
{
    // The global pointer is cleared only if it still refers to this window, so another window
    // stored there is not lost.
    if (QELAutoLog == this)
        QELAutoLog = nullptr;
}

void TQELAutoLog::SetLines(const QStringList& Lines)
{
    const int n = static_cast<int>(Lines.size());
    // The grid keeps at least one row, so an empty list has to blank that row's old text.
    FGrid->SetRowCount(std::max(n, 1));
    if (n == 0)
        FGrid->SetCells(0, 0, QString());
    for (int i = 0; i < n; ++i)
        FGrid->SetCells(0, i, Lines[i]);
    const QFontMetrics fm(DisplayFont());
    FGrid->SetDefaultRowHeight(fm.height());
    int widest = 0;
    for (const QString& line : Lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    int width = widest + fm.horizontalAdvance(QLatin1Char(' '));
    const int client = FGrid->height() - 2 * FGrid->frameWidth();
    // Room for scroll bars is added when the rows do not fit. With 400 pixels, a font height of 15
    // and a grid line of 1, 25 rows fit and a 26th brings the allowance in. The lower bound of 1
    // prevents a division by zero.
    if (client / std::max(fm.height() + FGrid->GridLineWidth(), 1) < FGrid->RowCount())
        width += 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FGrid->SetColWidths(0, width);
}

void TQELAutoLog::CheckFormSize()
{
    // Pending events are processed right after a resize, before the panel is laid out and the
    // buttons are placed.
    FitToScreen(ScreenSize(ScreenSizeOverride), [](const QSize&) { QApplication::processEvents(); });
    const int y = (PanelHeight - FClose->height()) / 2;
    // With a button width of 80, Close starts 88 pixels left of the centre and Help 8 pixels right
    // of it, leaving a gap of 16.
    FClose->move(FPanel->width() / 2 - FClose->width() * 11 / 10, y);
    FHelp->move(FPanel->width() / 2 + FClose->width() / 10, y);
}

void TQELAutoLog::FormPaint()
{
    update();
    RefreshBackground();
    CheckFormSize();
}

void TQELAutoLog::CloseButtonClick()
{
    close();
}

bool TQELAutoLog::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are offered to the grid before the focused button can act on them.
    if (FormKeyTaken(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == FClose || watched == FHelp)
            FLastButton = static_cast<QPushButton*>(watched);
        else if (watched == FGrid && FLastButton)
            FLastButton->setFocus();
    }
    return TQELAutoLogView::eventFilter(watched, event);
}

QEL_STATE_RESET(ResetAutoLogState, TQELAutoLog::ScreenSizeOverride)
