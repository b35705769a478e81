/*
 * Shows the summary of a grid as read-only text in a dialog sized to that text, in the font and
 * colours of a shared scheme. The constructor fetches the text and its longest line first, creates
 * the controls, then sizes, fills and centres the window in that order; an accepted designer run
 * repeats the same three steps. The scheme is held by reference, so a change made through the
 * designer is what the next sizing and filling read. Each paint event also checks for a changed
 * system colour or screen width, which needs no rebuilding of the text.
 */
#include "summaries/gui/QELQuickSumForm.h"

#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "summaries/QuickSumLayout.h"
#include "summaries/gui/QELQSumDesignForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELQuickSum> QELQuickSum;

namespace {

constexpr int PanelHeight = 77;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// A widget without a screen falls back to the primary screen, and with no screen at all to a fixed
// 1024 by 768 area, so the centring sums have a usable rectangle.
QRect ScreenArea(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The ampersand marks the shortcut letter and is not drawn, so it must not count when the caption
// is measured: " &Show" is measured as " Show".
QString WithoutAccelerator(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

namespace qel {

// Rewrites the whole document: the background goes into the widget's palette, while font and text
// colour travel with each inserted piece of text. It needs nothing from the dialog, so other
// windows can fill their own edit with it.
void FillQuickSummary(QTextEdit* edit, const QString& summary, const QSumDesignScheme& scheme)
{
    edit->clear();
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, ToQColor(scheme.QSumBGColor));
    edit->setPalette(p);
    QTextCharFormat text;
    text.setFont(SchemeFont(scheme.QSumFont, scheme.QSumTextSize, scheme.QSumTextStyle));
    text.setForeground(ToQColor(scheme.QSumTextColor));
    QTextCharFormat spacer = text;
    // Qt accepts only point sizes above zero, so a very small text size is held at 1 here.
    spacer.setFontPointSize(std::max(1, QuickSumSpacerSize(scheme.QSumTextSize)));
    QTextDocument* doc = edit->document();
    doc->setDefaultFont(text.font());
    QTextCursor c(doc);
    const QStringList lines = QuickSummaryLines(summary);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A cleared document already holds one empty block, which takes the first line. Three
        // lines therefore need two new blocks; inserting before the first would leave a blank line
        // on top.
        if (i > 0)
            c.insertBlock();
        const bool isSpacer = lines.at(i) == QLatin1String("~");
        const QTextCharFormat& f = isSpacer ? spacer : text;
        c.setBlockCharFormat(f);
        // The spacer holds a real blank in the small font, so its line height comes from that font
        // and the "~" mark is not shown.
        c.insertText(isSpacer ? QStringLiteral(" ") : lines.at(i), f);
    }
    // Puts the edit's own cursor back at the start, since the text was written through a separate
    // one.
    edit->setTextCursor(QTextCursor(doc));
}

} // namespace qel

TQELQuickSum::TQELQuickSum(QWidget* owner, const TQELDataGrid& grid, qel::QSumDesignScheme& scheme,
    bool showQSum, const qel::SummaryDesignerOptions& options)
    : QDialog(owner)
    , FGrid(grid)
    , FScheme(scheme)
    , FOptions(options)
{
    setObjectName(QStringLiteral("QELQuickSum"));
    setWindowTitle(QStringLiteral(" Quick data summary"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);
    qel::InstallContextHelp(this, 750);

    // 1-3.
    FScreenWidth = ScreenArea(this).width();
    // Must come before SetFormSize and BuildSummary, which read FLongest and FSummary.
    MakeQuickSummary(grid, FSummary, FLongest);
    // The RGB value behind the background colour is remembered so that FormPaint can tell when a
    // system colour has changed under the same colour code.
    FKeptBGRGB = qel::ColorToRGB(FScheme.QSumBGColor);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QSumScrollBox = new QScrollArea(this);
    QSumScrollBox->setObjectName(QStringLiteral("QSumScrollBox"));
    QSumScrollBox->setFrameShape(QFrame::NoFrame);
    QSumScrollBox->setWidgetResizable(true);
    QSumScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSumScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(QSumScrollBox, 1);

    // 4.
    QSumRichEdit = new QTextEdit;
    QSumRichEdit->setObjectName(QStringLiteral("QSumRichEdit"));
    QSumRichEdit->setFrameShape(QFrame::NoFrame);
    QSumRichEdit->setReadOnly(true);
    QSumRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    QSumRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSumRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSumRichEdit->setFocusPolicy(Qt::NoFocus);
    QSumRichEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    QSumRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    qel::SetHelpContext(QSumRichEdit, 760);
    QSumScrollBox->setWidget(QSumRichEdit);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFixedHeight(PanelHeight);
    v->addWidget(ButtonPanel);
    QSumCheckBox = new QCheckBox(QStringLiteral(" &Show Summary on opening files"), ButtonPanel);
    QSumCheckBox->setObjectName(QStringLiteral("QSumCheckBox"));
    QSumCheckBox->setChecked(showQSum);
    CloseButton = new QPushButton(QStringLiteral("&Close"), ButtonPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    DesignButton = new QPushButton(QStringLiteral("&Designer"), ButtonPanel);
    DesignButton->setObjectName(QStringLiteral("DesignButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), ButtonPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    for (QPushButton* b : { CloseButton, DesignButton, HelpButton })
        b->setFixedSize(ButtonWidth, ButtonHeight);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(DesignButton, &QPushButton::clicked, this, &TQELQuickSum::DesignButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(750, this); });

    // 5.
    QApplication::processEvents();
    SetFormSize();
    QApplication::processEvents();
    BuildSummary();
    FormCentre();
}

// The comparison keeps a window that is going away from clearing the global pointer when it
// already refers to another window.
TQELQuickSum::~TQELQuickSum()
{
    if (QELQuickSum == this)
        QELQuickSum = nullptr;
}

// Measures with the scheme's font, not the dialog's, because the text is drawn in that one. The
// button panel must exist already, as its height and the Close button's width enter the sum. It
// has to run again whenever the scheme's font changes.
void TQELQuickSum::SetFormSize()
{
    const QFontMetrics check(QSumCheckBox->font());
    const int captionWidth = check.horizontalAdvance(WithoutAccelerator(QSumCheckBox->text()));
    const QFontMetrics text(qel::SchemeFont(FScheme.QSumFont, FScheme.QSumTextSize, FScheme.QSumTextStyle));
    const qel::QuickSumGeometry g = qel::QuickSumFormSize(FLongest, text.horizontalAdvance(QLatin1Char('A')),
        text.height(), captionWidth, CloseButton->width(), FGrid.GridType == gtReg, ButtonPanel->height());
    setFixedSize(g.ClientWidth, g.ClientHeight);
    QSumScrollBox->verticalScrollBar()->setRange(0, 10000);
    QSumScrollBox->verticalScrollBar()->setValue(0);
    // Check box and buttons are stacked with 10 pixels between them and centred in the panel. With
    // a check box 17 high, top is (77 - 25 - 17 - 10) / 2 = 12, the buttons start at 12 + 17 + 10
    // = 39 and end at 64, leaving 13 below.
    const int top = (PanelHeight - ButtonHeight - QSumCheckBox->sizeHint().height() - 10) / 2;
    QSumCheckBox->move(g.CheckLeft, top);
    QSumCheckBox->resize(QSumCheckBox->sizeHint());
    const int buttonTop = top + QSumCheckBox->sizeHint().height() + 10;
    CloseButton->move(g.CloseLeft, buttonTop);
    DesignButton->move(g.DesignLeft, buttonTop);
    HelpButton->move(g.HelpLeft, buttonTop);
}

void TQELQuickSum::BuildSummary()
{
    qel::FailurePoint("quick summary");
    setUpdatesEnabled(false);
    try {
        qel::FillQuickSummary(QSumRichEdit, FSummary, FScheme);
    } catch (...) {
        // Without this a failed fill would leave the dialog with painting switched off for good.
        setUpdatesEnabled(true);
        throw;
    }
    QSumScrollBox->horizontalScrollBar()->setRange(0, 1);
    QSumScrollBox->verticalScrollBar()->setRange(0, 1);
    setUpdatesEnabled(true);
}

void TQELQuickSum::FormCentre()
{
    const QRect area = ScreenArea(this);
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

// Both the normal and the failing path centre the window again. A cancelled design leaves size and
// text alone; the scheme is read again only after acceptance. A function set in RunDesigner takes
// the place of the real designer.
void TQELQuickSum::DesignButtonClick()
{
    qel::SummaryDesignOutcome outcome;
    try {
        outcome = RunDesigner ? RunDesigner(*this) : qel::RunQSumDesign(this, FGrid, FScheme, FOptions);
    } catch (...) {
        FormCentre();
        throw;
    }
    if (outcome.Accepted) {
        // Taken anew before any repaint, so that FormPaint compares against the new background and
        // not the one before the design.
        FKeptBGRGB = qel::ColorToRGB(FScheme.QSumBGColor);
        SetFormSize();
        QApplication::processEvents();
        BuildSummary();
    }
    FormCentre();
    DesignButton->setFocus();
}

void TQELQuickSum::FormPaint()
{
    if (RefreshSystemColor(FKeptBGRGB, FScheme.QSumBGColor)) {
        QPalette p = QSumRichEdit->palette();
        // Qt ignores a palette equal to the current one, so passing through white makes the second
        // call a real change.
        p.setColor(QPalette::Base, Qt::white);
        QSumRichEdit->setPalette(p);
        p.setColor(QPalette::Base, qel::ToQColor(FScheme.QSumBGColor));
        QSumRichEdit->setPalette(p);
    }
    const int w = ScreenArea(this).width();
    // The stored width is compared so that the window is moved after a change of screen width and
    // not on every paint, which would stop the user from dragging it.
    if (w != FScreenWidth) {
        FormCentre();
        FScreenWidth = w;
    }
}

void TQELQuickSum::paintEvent(QPaintEvent* event)
{
    FormPaint();
    QDialog::paintEvent(event);
}
