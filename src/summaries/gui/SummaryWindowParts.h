#pragma once

#include "numeric/ColorsAndFonts.h"
#include "platform/gui/DialogBehaviours.h"

#include <QColor>
#include <QRect>

#include <functional>
#include <initializer_list>

class QPushButton;
class QRadioButton;
class QFont;
class QTextCharFormat;
class QTextEdit;
class QWheelEvent;
class QWidget;

// The parts every summary window shares: its read-only rich edits, centring, the clipboard copy
// and the wheel.
namespace qel {

// A read-only rich edit in host's layout without word wrap, focus or its own cursor, hidden.
QTextEdit* NewSummaryRichEdit(QWidget* host, int helpContext);
// A parentless read-only preview edit without word wrap, scroll bars, focus or text interaction.
QTextEdit* NewPreviewRichEdit(int documentMargin, int helpContext);
void SetRichEditBase(QTextEdit* edit, const QColor& color);
// After a system colour change the shown edit (if any) repainted in the refreshed colour.
void RefreshRichEditBase(QTextEdit* shown, TColor& keptRgb, TColor& color);

// A character format of font in the colour.
QTextCharFormat SchemeCharFormat(const QFont& font, TColor color);

// The window centred on its screen.
void CentreOnScreen(QWidget* window);

// Copies the text build() renders into the clipboard edit as rich text, with the window and its
// panel disabled and the busy cursor meanwhile; a failure beeps when beepOnError says so and shows
// "An error occurred while copying the summary to the clipboard.  Contact the program author if
// the problem persists.". The clipboard edit is cleared afterwards.
void CopySummaryToClipboard(QWidget* window, QWidget* panel, QTextEdit* clipboardEdit,
    const std::function<void()>& build, const std::function<bool()>& beepOnError = {});

// The print preview button: the window disabled (enable(false)) and the busy cursor while the
// printer is checked and extentsReady() measures the page (false is an access error); a ready
// printer runs showPreview() with the window enabled and the normal cursor. Afterwards the window
// is enabled, the readiness reported and the focus back on button.
void RunSummaryPrintPreview(QWidget* window, const std::function<void(bool)>& enable,
    const std::function<bool()>& extentsReady, const std::function<void()>& showPreview, QWidget* button);

// The Printer / Clipboard choice shown on the output buttons: "&Print" or "Co&py To", Printer Setup
// for the printer, Print Preview for the printer by pages. True for the printer.
bool ShowPrinterChoice(const QRadioButton* printer, QPushButton* print, QPushButton* setup, QPushButton* preview,
    bool pageBreaks);

// Enter presses Close, whatever button has the focus: the other buttons never become the default.
void MakeCloseTheDefault(QPushButton* close, std::initializer_list<QPushButton*> others);

// Three text lines per wheel step, within the range.
void ScrollSummaryByWheel(QTextEdit* edit, QWheelEvent* event, int lineHeight);

} // namespace qel
