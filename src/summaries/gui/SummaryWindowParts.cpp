/*
 * Supplies the common pieces of a summary window: rich edits set up for display only, their
 * background and text formats, button states, and the clipboard copy and print preview runs. Both
 * runs disable controls under a busy cursor, call back into the window to build or measure, then
 * give the controls back before any trouble is reported.
 */
#include "summaries/gui/SummaryWindowParts.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QWheelEvent>

#include <stdexcept>

namespace qel {

QTextEdit* NewSummaryRichEdit(QWidget* host, int helpContext)
{
    auto* edit = new QTextEdit(host);
    edit->hide();
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->viewport()->setCursor(Qt::ArrowCursor);
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    SetHelpContext(edit, helpContext);
    // A host without a layout still owns the edit as its child, but then nothing places or sizes
    // it.
    if (host->layout())
        host->layout()->addWidget(edit);
    return edit;
}

QTextEdit* NewPreviewRichEdit(int documentMargin, int helpContext)
{
    auto* edit = new QTextEdit;
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    edit->viewport()->setCursor(Qt::ArrowCursor);
    edit->document()->setDocumentMargin(documentMargin);
    SetHelpContext(edit, helpContext);
    return edit;
}

void SetRichEditBase(QTextEdit* edit, const QColor& color)
{
    // Starts from the edit's present palette so that only the base colour changes.
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
}

void RefreshRichEditBase(QTextEdit* shown, TColor& keptRgb, TColor& color)
{
    // The refresh is called before shown is tested, so it runs even when there is no edit to
    // repaint.
    if (RefreshSystemColor(keptRgb, color) && shown) {
        SetRichEditBase(shown, Qt::white);
        SetRichEditBase(shown, ToQColor(color));
    }
}

QTextCharFormat SchemeCharFormat(const QFont& font, TColor color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(ToQColor(color));
    return format;
}

void CentreOnScreen(QWidget* window)
{
    // The screen's own origin is added so that a second monitor works: on a screen from 1920 and
    // 1280 wide, a 660 wide window goes to 1920 + 310 = 2230.
    const QRect screen = ScreenRectOf(window);
    window->move(screen.left() + (screen.width() - window->width()) / 2,
        screen.top() + (screen.height() - window->height()) / 2);
}

void CopySummaryToClipboard(QWidget* window, QWidget* panel, QTextEdit* clipboardEdit,
    const std::function<void()>& build, const std::function<bool()>& beepOnError)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel->setEnabled(false);
    window->setEnabled(false);
    bool failed = false;
    try {
        // Old content has to go before build() runs, since selectAll() would otherwise take it
        // along into the copy.
        clipboardEdit->clear();
        clipboardEdit->setLineWrapMode(QTextEdit::WidgetWidth);
        build();
        clipboardEdit->selectAll();
        clipboardEdit->copy();
    } catch (const std::exception&) {
        failed = true;
    }
    // Runs after success and failure alike. The clipboard already holds its own copy of the
    // selection, so clearing the edit takes nothing from it.
    clipboardEdit->clear();
    panel->setEnabled(true);
    window->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!failed)
        return;
    // Reported only now, when the window is enabled and the normal cursor is back, so the message
    // box is not shown under the busy one.
    if (BeepFor(beepOnError))
        Beep();
    ShowMessage(MessageIcon::Error,
        QStringLiteral("An error occurred while copying the summary to the clipboard.  Contact the program "
                       "author if the problem persists."),
        QMessageBox::Ok, window);
}

bool ShowPrinterChoice(const QRadioButton* printer, QPushButton* print, QPushButton* setup, QPushButton* preview,
    bool pageBreaks)
{
    const bool toPrinter = printer->isChecked();
    print->setText(toPrinter ? QStringLiteral("&Print") : QStringLiteral("Co&py To"));
    setup->setEnabled(toPrinter);
    preview->setEnabled(toPrinter && pageBreaks);
    return toPrinter;
}

void MakeCloseTheDefault(QPushButton* close, std::initializer_list<QPushButton*> others)
{
    // Push buttons in a dialog are auto-default, so one that gets the focus would take Enter from
    // Close unless this is switched off.
    for (QPushButton* b : others)
        b->setAutoDefault(false);
    close->setDefault(true);
}

void ScrollSummaryByWheel(QTextEdit* edit, QWheelEvent* event, int lineHeight)
{
    // One wheel notch is 120 units. A delta of -240 gives -2 steps, which at a line height of 16
    // moves the view down by 2 * 3 * 16 = 96.
    const int steps = event->angleDelta().y() / 120;
    if (edit && steps != 0) {
        QScrollBar* v = edit->verticalScrollBar();
        v->setValue(qBound(0, v->value() - steps * 3 * lineHeight, v->maximum()));
    }
    // Accepted even when nothing moved, which keeps the event from travelling on to the parent
    // widget.
    event->accept();
}

void RunSummaryPrintPreview(QWidget* window, const std::function<void(bool)>& enable,
    const std::function<bool()>& extentsReady, const std::function<void()>& showPreview, QWidget* button)
{
    enable(false);
    // A preview that fails while it is built gives the panel back.
    auto enableAgain = qScopeGuard([&enable] { enable(true); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrinterReadiness ready = CheckPrinterReadiness();
    // The page is measured only for a ready printer; otherwise the first finding is the one
    // reported.
    if (ready == PrinterReadiness::Ready && !extentsReady())
        ready = PrinterReadiness::AccessError;
    if (ready == PrinterReadiness::Ready) {
        // Override cursors stack, so the busy one is taken off for the preview and put back
        // afterwards to match the final restore.
        QApplication::restoreOverrideCursor();
        window->setEnabled(true);
        showPreview();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // From here the panel is given back by hand, and dismissing the guard stops a second
    // enable(true) at the end of the function.
    enableAgain.dismiss();
    enable(true);
    QApplication::restoreOverrideCursor();
    ReportPrinterReadiness(window, ready);
    // Comes after enable(true) because a disabled button cannot take the focus.
    button->setFocus();
}

} // namespace qel
