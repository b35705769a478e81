#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <QPointer>

class QPushButton;
class TQELAutoGrid;

// The read-only view of the automation log "QELAuto.Log", one line per grid row, in the protocol
// display scheme. The grid moves only by Alt+navigation keys, the mouse wheel and the scroll bars.
class TQELAutoLog : public QDialog {
    Q_OBJECT
public:
    // Takes the display scheme from ProtDisplayParams when it is created.
    explicit TQELAutoLog(QWidget* owner = nullptr);
    ~TQELAutoLog() override;

    // The opener's filling: one row per line in column 0, rows as high as "A", the column as wide
    // as the widest line and one space, plus twice a scroll bar's width when not all rows show.
    void SetLines(const QStringList& Lines);

    void CheckFormSize();
    // Repaints the grid when the system colour behind the background has changed, then re-fits.
    void FormPaint();
    void CloseButtonClick();

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

    TQELAutoGrid* QELAutoDetails() const { return FGrid; }
    QWidget* ViewPanel() const { return FPanel; }
    QPushButton* CloseButton() const { return FClose; }
    QPushButton* HelpButton() const { return FHelp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize ScreenSize() const;
    QFont DisplayFont() const;
    // The form's key rules; true when the key was taken (navigation keys always are).
    bool FormKeyDown(QKeyEvent* event);
    void WheelTurn(bool down);

    TProtDisplayParams FScheme;
    TColor AProgBGColor = 0;
    TQELAutoGrid* FGrid = nullptr;
    QWidget* FPanel = nullptr;
    QPushButton *FClose = nullptr, *FHelp = nullptr;
    QPushButton* FLastButton = nullptr;
};

// The program-wide instance: the start-up's hidden one, or the one being viewed.
extern QPointer<TQELAutoLog> QELAutoLog;

// Gives ScreenSizeOverride its start-up value.
void ResetAutoLogState();
