/*
 * Shows the slope regression of the pairs in BlandAltmanState as a small text window. The
 * constructor computes the summary for the pair count and graph type it was given, sizes the
 * window to the t-test line and then fills in the text. While the window exists, QELBAReg points
 * to it.
 */
#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"

#include "blandaltman/BARegression.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>

TQELBAReg* QELBAReg = nullptr;
std::function<qel::QSumDesignScheme()> TQELBAReg::Scheme;

TQELBAReg::TQELBAReg(QWidget* owner, int N, int GraphType)
    : qel::QuickTextWindow(owner, QStringLiteral("Regression Slope"), qel::QuickTextScheme(Scheme))
    , FPairs(N)
    , FGraphType(GraphType)
{
    setObjectName(QStringLiteral("QELBAReg"));
    BAScrollBox = TextScrollBox;
    BARichEdit = TextRichEdit;
    BAScrollBox->setObjectName(QStringLiteral("BAScrollBox"));
    BARichEdit->setObjectName(QStringLiteral("BARichEdit"));
    qel::SetHelpContext(CloseButton, 3006);
    qel::SetHelpContext(BARichEdit, 960);
    // This must come before the sizing and the filling: both read strings that are empty until it
    // has run.
    GetBARegSummary();
    SetFormSize();
    BuildSummary();
    qel::InstallContextHelp(this, 960);
    CloseButtonExit();
    QELBAReg = this;
}

TQELBAReg::~TQELBAReg()
{
    // A window destroyed after a newer one has registered itself must leave the newer pointer
    // alone.
    if (QELBAReg == this)
        QELBAReg = nullptr;
}

void TQELBAReg::GetBARegSummary()
{
    const qel::BARegSummary s = qel::GetBARegSummary(BlandAltmanState, FPairs, FGraphType);
    BARegTestLine = s.BARegTestLine;
    BARegText = s.BARegText;
}

void TQELBAReg::BuildSummary()
{
    ShowText(BARegText);
}

void TQELBAReg::SetFormSize()
{
    SizeToText(BARegTestLine + QStringLiteral("AA"), 7);
}

void TQELBAReg::CloseButtonExit()
{
    CloseButton->setFocus();
}

void TQELBAReg::changeEvent(QEvent* event)
{
    TQELBlandAltman::CheckSettingsOnActivation(this, event);
    qel::QuickTextWindow::changeEvent(event);
}
