#pragma once

#include "automation/gui/AutoLogView.h"

#include <QPointer>
#include <QStringList>

class QPushButton;

// The read-only view of the automation log "QELAuto.Log", one line per grid row, in the protocol
// display scheme. The grid moves only by Alt+navigation keys, the mouse wheel and the scroll bars.
class TQELAutoLog : public TQELAutoLogView {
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

    QPushButton* CloseButton() const { return FClose; }
    QPushButton* HelpButton() const { return FHelp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton *FClose = nullptr, *FHelp = nullptr;
    QPushButton* FLastButton = nullptr;
};

// The program-wide instance: the start-up's hidden one, or the one being viewed.
extern QPointer<TQELAutoLog> QELAutoLog;

// Gives ScreenSizeOverride its start-up value.
void ResetAutoLogState();
