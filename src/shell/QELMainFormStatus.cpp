// The main window's status bar, its hints and the progress bar every long operation drives.
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QToolButton>

#include <exception>

#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/CommandGuard.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "shell/ShellState.h"

namespace {

// Lays out the status bar and the progress bar placed over it. Panel 0 carries text: hints, the
// focused cell, a graph description or the label of a running operation; panel 1 shows the data
// type, painted into a bitmap kept by the main window. BuildStatusBar must run before the methods
// that touch the panels, and UpdateStatusBar before the data type is drawn, since it makes the
// bitmap. A long operation calls SetupProgressBar, steps with UpdateProgressBar or
// CheckProgressBar, and ends with FinaliseProgressBar. FocusCellDisplay, while off, keeps the cell
// text from overwriting an operation's label.
int ScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1280;
}

// Without a primary screen, 800 pairs with the fallback width of 1280, so the layout still has a
// size to work from.
int ScreenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 800;
}

} // namespace

int TQELMain::StatusPanelWidth(int index) const
{
    // On a screen 1920 wide this gives 1080 and leaves 840 for panel 1, which also takes up any
    // rounding.
    const int panel0 = ScreenWidth() * 360 / 640;
    if (index == 0)
        return panel0;
    if (index == 1)
        return ScreenWidth() - panel0;
    return 0;
}

void TQELMain::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("QELStatusBar");
    bar->setSizeGripEnabled(false);
    QFont f(QStringLiteral("Liberation Sans"));
    bar->setFont(f);
    FStatusPanel0 = new QLabel(bar);
    FStatusPanel0->setObjectName("StatusPanel0");
    FStatusPanel1 = new QLabel(bar);
    FStatusPanel1->setObjectName("CoverImage");
    bar->addWidget(FStatusPanel0);
    bar->addWidget(FStatusPanel1, 1);

    // Not added to the bar's layout: SetupProgressBar places it by hand over panel 0.
    FProgPanel = new QWidget(bar);
    FProgPanel->setObjectName("QELProgPanel");
    FProgressBar = new QProgressBar(FProgPanel);
    FProgressBar->setObjectName("QELProgressBar");
    FProgressBar->setTextVisible(false);
    FProgPanel->hide();
}

int TQELMain::StatusPanel0Width() const
{
    return FStatusPanel0->width();
}

QWidget* TQELMain::ProgressPanel() const
{
    return FProgPanel;
}

void TQELMain::UpdateStatusBar()
{
    QStatusBar* bar = statusBar();
    const int w0 = StatusPanelWidth(0);
    const int w1 = StatusPanelWidth(1);
    FStatusPanel0->setFixedWidth(w0);
    FStatusPanel1->setMinimumWidth(0);

    static const QString probe = QStringLiteral("Increase column width by one character (max: 24 characters");
    QFont font = bar->font();
    // Takes the largest size from 16 down whose probe text stays under 98% of panel 0, such as
    // 1058 of 1080 pixels; when none fits, 6 is used untested.
    int size = 16;
    for (; size > 6; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(probe) < w0 * 98 / 100)
            break;
    }
    // Needed when the loop runs out: the font then still holds 7 while size is 6.
    font.setPointSize(size);
    bar->setFont(font);
    FStatusPanel0->setFont(font);
    const int height = 3 * QFontMetrics(font).height() / 2;
    bar->setFixedHeight(height);
    // At least 1 by 1, as a null image cannot be painted on. The new bitmap is blank, so the data
    // type has to be drawn again afterwards.
    FStatusBitmap = QImage(std::max(1, w1), std::max(1, height), QImage::Format_RGB32);
    // The system colours, not the disabled ones: commands draw the label while the window is disabled.
    FStatusBitmap.fill(palette().color(QPalette::Active, QPalette::Button));
}

void TQELMain::SetStatusText(const QString& text)
{
    FStatusPanel0->setText(text);
}

QString TQELMain::StatusText() const
{
    return FStatusPanel0->text();
}

void TQELMain::UpdateDataTypeBitmap(const QString& spString)
{
    // The system colours, not the disabled ones: commands draw the label while the window is disabled.
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    const QColor text = palette().color(QPalette::Active, QPalette::ButtonText);
    QFont f = statusBar()->font();
    f.setBold(true);
    int w = 0;
    int h = 0;
    const QImage rendered = MeasureMarkupLabel(f, text, face, spString, w, h);
    FStatusBitmap.fill(face);
    {
        // The inner block ends the painter before the bitmap is converted.
        QPainter p(&FStatusBitmap);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The source rectangle cuts off a label larger than the bitmap.
        p.drawImage(QPoint(0, 0), rendered, FStatusBitmap.rect());
    }
    FStatusPanel1->setPixmap(QPixmap::fromImage(FStatusBitmap));
    statusBar()->update();
}

void TQELMain::QELStatusBarResize()
{
    // This blanks the bitmap, so the label is redrawn after it and not before.
    UpdateStatusBar();
    RefreshDataTypeLabel();
}

void TQELMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange)
        return;
    const QRgb face = palette().color(QPalette::Active, QPalette::Button).rgb();
    const QRgb text = palette().color(QPalette::Active, QPalette::ButtonText).rgb();
    // Palette events that leave both colours alone cost no redraw.
    if (face == LastBtnFaceColor && text == LastBtnTextColor)
        return;
    LastBtnFaceColor = face;
    LastBtnTextColor = text;
    RefreshDataTypeLabel();
}

bool TQELMain::event(QEvent* event)
{
    // A hint goes into panel 0 only; a message of the status bar itself would hide both panels.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty())
            SetStatusText(tip);
        // Marked as handled, so QMainWindow does not show the tip itself; an empty tip leaves the
        // panel's text alone.
        return true;
    }
    return QMainWindow::event(event);
}

void TQELMain::RefreshDataTypeLabel()
{
    try {
        if (QELData) {
            // An open data window goes before a graph; without a grid its label is empty.
            const TQELDataGrid* grid = QELData->QELDataGrid();
            UpdateDataTypeBitmap(grid ? grid->DataType : QString());
        } else if (GraphDocOpen) {
            UpdateDataTypeBitmap(GraphDataType);
            if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage")))
                lock->setPixmap(
                    SpeedButton(GraphLocked ? "LockSB" : "UnlockSB")->icon().pixmap(lock->size()));
        } else {
            UpdateDataTypeBitmap(QString());
        }
    } catch (const std::exception&) {
        // The label is only information: a label that cannot be drawn is left empty.
        QApplication::processEvents();
        UpdateDataTypeBitmap(QString());
    }
}

void TQELMain::FocusPosOff()
{
    if (ProgramMode == QLatin1Char('D')) {
        FocusCellDisplay = false;
        // Clears only text that FocusCellText began, so a hint or another message survives.
        if (StatusText().left(11) == QLatin1String("Focus Cell:"))
            SetStatusText(QString());
    } else if (GraphDocOpen) {
        // Only the first ten characters are compared, because FocusPosOn may have shortened the
        // description.
        if (StatusText().left(10) == GraphDescription.left(10))
            SetStatusText(QString());
    }
}

void TQELMain::FocusPosOn()
{
    if (ProgramMode == QLatin1Char('D')) {
        // Must be set first, as FocusCellPos does nothing while the flag is off.
        FocusCellDisplay = true;
        FocusCellPos();
    } else if (GraphDocOpen) {
        SetStatusText(TextTruncate(GraphDescription, StatusPanelWidth(0) * 98 / 100));
    }
}

void TQELMain::UpdateHourGlass()
{
    QApplication::processEvents();
    // Sets an override only when there is none, so repeated calls do not stack cursors.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

void TQELMain::SetupProgressBar(const QString& progLabel, int upperLimit, int stepSize)
{
    // Stays off after the operation too, until FocusPosOn sets it again.
    FocusCellDisplay = false;
    const int w0 = StatusPanelWidth(0);
    SetStatusText(TextTruncate(progLabel, w0 * 98 / 200));
    const int barHeight = statusBar()->height();
    const int panelHeight = barHeight * 2 / 3;
    // Starts halfway along panel 0, just past the label: at 1920 wide the label is fitted to 529
    // pixels, the panel starts at 540 and, being 528 wide, ends at 1068, inside the 1080.
    FProgPanel->setGeometry(w0 / 2, (barHeight - panelHeight) / 2, ScreenWidth() * 352 / 1280, panelHeight);
    const int progHeight = barHeight / 2;
    FProgressBar->setGeometry(ScreenWidth() / 320, ScreenHeight() / 480 + (panelHeight - progHeight) / 2,
        FProgPanel->width() - ScreenWidth() / 160, progHeight);
    FProgressBegan = qel::StampChange();
    FProgPanel->show();
    FProgPanel->raise();
    FProgress.Setup(upperLimit, stepSize);
    FProgressBar->setRange(0, upperLimit);
    FProgressBar->setValue(0);
    statusBar()->repaint();
    UpdateHourGlass();
}

void TQELMain::UpdateProgressBar()
{
    // Nothing is drawn and no events run while the panel is hidden or FProgress reports no step to
    // show.
    if (!FProgPanel->isVisible() || !FProgress.Update())
        return;
    qel::FailurePoint("progress step");
    FProgressBar->setValue(FProgress.Position);
    // Keeps the window painting during the operation, but other events run here as well, so
    // callers must allow for their effects.
    QApplication::processEvents();
}

void TQELMain::CheckProgressBar(int incr)
{
    if (!FProgPanel->isVisible() || !FProgress.Check(incr))
        return;
    FProgressBar->setValue(FProgress.Position);
    QApplication::processEvents();
}

// Held in a variable so that the pause can be replaced; an empty function means no pause.
std::function<void(unsigned short)> TQELMain::ProgressPause = [](unsigned short ms) { QThread::msleep(ms); };

void TQELMain::FinaliseProgressBar(int maxCount, unsigned short delay)
{
    FProgress.Finalise(maxCount);
    // A range of 0 to 0 would put QProgressBar into its busy state, so the maximum is at least 1.
    FProgressBar->setRange(0, std::max(1, FProgress.Max));
    FProgressBar->setValue(FProgress.Position);
    // Paints the final position before the pause, which by default blocks this thread.
    QApplication::processEvents();
    if (delay > 0 && ProgressPause)
        ProgressPause(delay);
    FProgPanel->hide();
    SetStatusText(QString());
    // Removes every override cursor, including any set before the operation began.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

QString TQELMain::TextTruncate(const QString& header, int labelLen) const
{
    const QFontMetrics fm(statusBar()->font());
    if (fm.horizontalAdvance(header) < labelLen)
        return header;
    static const QString dots = QStringLiteral("...");
    int lo = 1;
    int hi = static_cast<int>(header.size());
    // Longest prefix whose text with the dots fits, and never less than one character.
    while (lo < hi) {
        // Rounded up: with lo 1 and hi 2, rounding down would give 1 again and the loop could go
        // on for ever.
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(header.left(mid) + dots) <= labelLen)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A label too narrow even for one character still gets that character and the dots.
    return header.left(std::max(1, lo)) + dots;
}

QString TQELMain::MakeSimpleHint() const
{
    QString text = QStringLiteral("Estimate simple variance function;  ");
    // The exponent is held in ten-thousandths, so 20000 means 2; only models 4 and 5 use the text.
    const QString j = FormatToDecimalPosition(5, 2, SimpleVFChoice.Exponent / 10000.0);
    switch (SimpleVFChoice.Model) {
    case 1:
        text += QStringLiteral("V = B1");
        break;
    case 2:
        text += QStringLiteral("V = B1*(U**2)");
        break;
    case 3:
        text += QStringLiteral("V = B1 + B2*(U**2)");
        break;
    case 4:
        text += QStringLiteral("V = (B1 + B2*U)**") + j;
        break;
    case 5:
        text += QStringLiteral("V = B1 + B2*(U**") + j + QStringLiteral(")");
        break;
    default:
        break;
    }
    return text + QLatin1Char('|') + text;
}

QString FocusCellText(const TQELDataGrid& grid, int col, int row)
{
    QString text = QStringLiteral("Focus Cell:  ");
    const bool transposed = grid.Transposed();
    const int position = transposed ? col : row;
    if (grid.GridType == gtReg) {
        // Pairs run down the rows (across the columns when transposed): X first, then Y.
        const int xy = transposed ? row : col;
        const int pair = transposed ? col : row;
        if (xy == 1)
            text += QStringLiteral("X,  ") + QString::number(pair);
        else if (xy == 2)
            text += QStringLiteral("Y,  ") + QString::number(pair);
    } else {
        // The heading comes from column 0 when transposed, otherwise from row 0.
        text += (transposed ? grid.Cells(0, row) : grid.Cells(col, 0)) + QStringLiteral(",  ");
        if (grid.GridType == gtSD) {
            static const char* const names[] = { "N", "Mean", "SD" };
            // Position 2 gives Mean; position 0 or one past 3 adds no name and stays out of the
            // array.
            if (position >= 1 && position <= 3)
                text += QLatin1String(names[position - 1]);
        } else {
            text += QStringLiteral("Repl ") + QString::number(position);
        }
    }
    const QString cell = grid.Cells(col, row);
    if (cell.isEmpty())
        return text + QStringLiteral("  [ ]");
    const double value = StrToFloat(cell);
    // Written with 14 decimals, then cut to MaxCharacter: 12.5 with a limit of 8 shows as
    // 12.50000.
    return text + QStringLiteral("  [")
        + FormatFloat(QStringLiteral("0.00000000000000"), value).left(grid.MaxCharacter)
        + QStringLiteral("]");
}

void TQELMain::FocusCellPos()
{
    if (!FocusCellDisplay)
        return;
    const TQELDataGrid* grid = QELData ? QELData->QELDataGrid() : nullptr;
    if (!grid)
        return;
    const QString command = QStringLiteral("Show the Focused Cell");
    // A cell that cannot be shown, for instance because its text does not convert to a number,
    // ends in the guard, and the data type label is emptied.
    qel::GuardRepeatedUpdate(
        this, command, command,
        [this, grid] {
            qel::FailurePoint("focused cell");
            SetStatusText(
                TextTruncate(FocusCellText(*grid, grid->Col(), grid->Row()), StatusPanelWidth(0) * 98 / 100));
            UpdateDataTypeBitmap(grid->DataType);
        },
        [this] { UpdateDataTypeBitmap(QString()); }, qel::RepeatedReport::AfterEvent);
}
