/*
 * Shows given text lines in a small fixed-size dialog that borrows the look and the filling
 * routine of the quick summary. The scheme is copied at construction and used for both the text
 * and the measuring. Filling, sizing and placing are separate calls left to the caller; the
 * placing is repeated when the window is shown.
 */
#include "summaries/gui/QuickTextWindow.h"

#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELQuickSumForm.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qel {

// An empty function object would throw when called, so its absence is tested and the default
// scheme filled in instead.
QSumDesignScheme QuickTextScheme(const std::function<QSumDesignScheme()>& source)
{
    QSumDesignScheme s;
    if (source)
        s = source();
    else
        SetSchemeDefaults(s);
    return s;
}

QuickTextWindow::QuickTextWindow(QWidget* owner, const QString& caption, const QSumDesignScheme& scheme)
    : QDialog(owner)
    , FScheme(scheme)
{
    setWindowTitle(caption);
    // Replaces the whole set of flags, so minimise and maximise buttons are left out.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    TextScrollBox = new QScrollArea(this);
    TextScrollBox->setFrameShape(QFrame::NoFrame);
    TextScrollBox->setWidgetResizable(true);
    TextScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextRichEdit = new QTextEdit;
    TextRichEdit->setReadOnly(true);
    TextRichEdit->setFrameShape(QFrame::NoFrame);
    TextRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    TextRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextRichEdit->setFocusPolicy(Qt::NoFocus);
    TextRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    // A right-click on the text reaches the window's help pop-up menu, not the text's own menu.
    TextRichEdit->setContextMenuPolicy(Qt::NoContextMenu);
    TextScrollBox->setWidget(TextRichEdit);
    outer->addWidget(TextScrollBox, 1);
    LowerPanel = new QWidget(this);
    LowerPanel->setObjectName(QStringLiteral("LowerPanel"));
    LowerPanel->setFixedHeight(45);
    CloseButton = new QPushButton(QStringLiteral("&Close"), LowerPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setFixedSize(90, 28);
    CloseButton->setDefault(true);
    outer->addWidget(LowerPanel);
    // Close ends in reject, as Esc does in a QDialog, so both give the same result.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void QuickTextWindow::ShowText(const QString& text)
{
    TextScrollBox->verticalScrollBar()->setValue(0);
    FillQuickSummary(TextRichEdit, text, FScheme);
    TextRichEdit->viewport()->update();
}

void QuickTextWindow::SizeToText(const QString& widthText, int lines)
{
    const QFont f = SchemeFont(FScheme.QSumFont, FScheme.QSumTextSize, FScheme.QSumTextStyle);
    setFont(f);
    const QFontMetrics m(f);
    const int width = m.horizontalAdvance(widthText);
    const int height = lines * m.height() + LowerPanel->height();
    setFixedSize(width, height);
    CloseButton->move((width - CloseButton->width()) / 2, (LowerPanel->height() - CloseButton->height()) / 2);
}

// The pointer is kept and read again in showEvent, so window must still exist then. Null clears it
// and leaves the position alone.
void QuickTextWindow::PlaceAtCorner(const QWidget* window)
{
    FCorner = window;
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    // The title bar and borders make up the difference: with 39 pixels of it the inset is 13.
    const int m = (frame.height() - window->height()) / 3;
    adjustSize();
    // QRect::right is one less than the true edge, hence the 1. A frame from 100 with width 600
    // ends at 700, so a dialog 200 wide goes to 700 - 13 - 200 = 487.
    move(frame.right() + 1 - m - frameGeometry().width(), frame.top() + m);
}

void QuickTextWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceAtCorner(FCorner);
}

} // namespace qel
