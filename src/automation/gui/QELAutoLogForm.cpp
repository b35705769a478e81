#include "automation/gui/QELAutoLogForm.h"

#include "automation/gui/AutoGridScrolling.h"
#include "grid/gui/QELAutoGrids.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

QPointer<TQELAutoLog> QELAutoLog;
QSize TQELAutoLog::ScreenSizeOverride;

namespace {

constexpr int PanelHeight = 45;
constexpr int HelpTopic = 3230;

} // namespace

TQELAutoLog::TQELAutoLog(QWidget* owner)
    : QDialog(owner)
    , FScheme(ProtDisplayParams)
{
    setWindowTitle(QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing log"));
    FGrid = new TQELAutoGrid(this);
    FGrid->setObjectName(QStringLiteral("QELAutoDetails"));
    FGrid->SetColCount(1);
    FGrid->SetRowCount(1);
    FGrid->SetFixedCols(0);
    FGrid->SetFixedRows(0);
    FGrid->SetOptions({ goThumbTracking });
    FGrid->SetDrawingStyle(gdsClassic);
    FGrid->SetTabStop(false);
    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("ViewPanel"));
    FClose = new QPushButton(QStringLiteral("Close"), FPanel);
    FClose->setObjectName(QStringLiteral("CloseButton"));
    FHelp = new QPushButton(QStringLiteral("&Help"), FPanel);
    FHelp->setObjectName(QStringLiteral("HelpButton"));
    FClose->resize(80, 27);
    FHelp->resize(80, 27);
    FLastButton = FClose;
    connect(FClose, &QPushButton::clicked, this, &TQELAutoLog::CloseButtonClick);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(HelpTopic); });
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);
    FClose->installEventFilter(this);
    FHelp->installEventFilter(this);
    FGrid->OnMouseWheel = [this](QWheelEvent* e) {
        WheelTurn(e->angleDelta().y() < 0);
        return true;
    };

    // FormCreate
    CheckFormSize();
    FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    AProgBGColor = qel::ColorToRGB(FScheme.BGColor);
    FGrid->setFont(DisplayFont());
    FGrid->SetFontColor(qel::ToQColor(FScheme.TextColor));
    qel::InstallContextHelp(this, HelpTopic);
    FClose->setFocus();
}

TQELAutoLog::~TQELAutoLog()
{
    if (QELAutoLog == this)
        QELAutoLog = nullptr;
}

QSize TQELAutoLog::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

QFont TQELAutoLog::DisplayFont() const
{
    return qel::SchemeFont(FScheme.FontName, FScheme.TextSize, FScheme.TextStyle);
}

void TQELAutoLog::SetLines(const QStringList& Lines)
{
    const int n = static_cast<int>(Lines.size());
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
    if (client / std::max(fm.height() + FGrid->GridLineWidth(), 1) < FGrid->RowCount())
        width += 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FGrid->SetColWidths(0, width);
}

void TQELAutoLog::CheckFormSize()
{
    const QSize s = ScreenSize();
    const int w = s.width() * 580 / 640;
    if (width() != w) {
        const int h = s.height() * 410 / 480;
        setGeometry((s.width() - w) / 2, (s.height() - h) / 2, w, h);
        QApplication::processEvents();
    }
    FGrid->setGeometry(0, 0, width(), height() - PanelHeight);
    FPanel->setGeometry(0, height() - PanelHeight, width(), PanelHeight);
    const int y = (PanelHeight - FClose->height()) / 2;
    FClose->move(FPanel->width() / 2 - FClose->width() * 11 / 10, y);
    FHelp->move(FPanel->width() / 2 + FClose->width() / 10, y);
}

void TQELAutoLog::FormPaint()
{
    update();
    if (RefreshSystemColor(AProgBGColor, FScheme.BGColor)) {
        FGrid->SetColor(Qt::white);
        FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    }
    CheckFormSize();
}

void TQELAutoLog::CloseButtonClick()
{
    close();
}

bool TQELAutoLog::FormKeyDown(QKeyEvent* event)
{
    return qel::AutoGridKeyDown(*FGrid, *event);
}

void TQELAutoLog::WheelTurn(bool down)
{
    qel::AutoGridWheel(*FGrid, down);
}

bool TQELAutoLog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched != FGrid->viewport() && FormKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == FClose || watched == FHelp)
            FLastButton = static_cast<QPushButton*>(watched);
        else if (watched == FGrid && FLastButton)
            FLastButton->setFocus();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELAutoLog::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TQELAutoLog::paintEvent(QPaintEvent* event)
{
    if (RefreshSystemColor(AProgBGColor, FScheme.BGColor)) {
        FGrid->SetColor(Qt::white);
        FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    }
    QDialog::paintEvent(event);
}

QEL_STATE_RESET(ResetAutoLogState, TQELAutoLog::ScreenSizeOverride)
