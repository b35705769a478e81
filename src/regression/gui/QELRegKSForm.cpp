/*
 * Shows the normality test of the regression residuals in a quick-text window. The constructor
 * builds the texts into globals, sizes the window from the heading, shows the summary and
 * registers the window with the regression host, if there is one. RebuildText repeats the build
 * and display steps for an existing window, and the destructor withdraws the registration.
 */
#include "regression/gui/QELRegKSForm.h"

#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "regression/RegressionResiduals.h"
#include "regression/RegressionState.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELRegKS> QELRegKS;
QString KSHeading, KSResultLine, KSSummaryText;

namespace {

// The function-local static is constructed on first call, so it is ready whatever the order of
// static initialization.
std::function<qel::QSumDesignScheme()>& SchemeSource()
{
    static std::function<qel::QSumDesignScheme()> source;
    return source;
}

// The comma operator yields true after registering, so the call runs during static initialization.
// The reset drops the pointer but does not delete the window.
[[maybe_unused]] const bool KSResetRegistered = (qel::RegisterStateReset([] {
    QELRegKS = nullptr;
    KSHeading.clear();
    KSResultLine.clear();
    KSSummaryText.clear();
}),
    true);

} // namespace

namespace qel {

void SetRegKSScheme(std::function<QSumDesignScheme()> source)
{
    SchemeSource() = std::move(source);
}

} // namespace qel

TQELRegKS::TQELRegKS(QWidget* owner)
    : qel::QuickTextWindow(owner, QStringLiteral("Test of Normality"), qel::QuickTextScheme(SchemeSource()))
{
    setObjectName(QStringLiteral("QELRegKS"));
    KSScrollBox = TextScrollBox;
    KSRichEdit = TextRichEdit;
    KSScrollBox->setObjectName(QStringLiteral("KSScrollBox"));
    KSRichEdit->setObjectName(QStringLiteral("KSRichEdit"));
    qel::SetHelpContext(CloseButton, 3006);
    qel::SetHelpContext(KSRichEdit, 3529);

    // Must come before SetFormSize and BuildSummary, which read the globals it fills.
    GetKSRegSummary();
    SetFormSize();
    BuildSummary();
    qel::InstallContextHelp(this, 3529);
    QELRegKS = this;
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::KS, this);
}

TQELRegKS::~TQELRegKS()
{
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::KS, nullptr);
    // A newer window may have taken over the global, so only its current holder clears it.
    if (QELRegKS == this)
        QELRegKS = nullptr;
}

void TQELRegKS::GetKSRegSummary()
{
    const qel::KSRegSummary s
        = qel::GetKSRegSummary(RegKSStatistic, RegKSProbability, qel::RegResidualType() > 1);
    KSHeading = s.Heading;
    KSResultLine = s.ResultLine;
    KSSummaryText = s.SummaryText;
}

void TQELRegKS::BuildSummary()
{
    ShowText(KSSummaryText);
}

void TQELRegKS::SetFormSize()
{
    SizeToText(KSHeading + QStringLiteral("AAAA"), 4);
}

void TQELRegKS::PlaceBeside(const QWidget* window)
{
    PlaceAtCorner(window);
}

// SetFormSize is not called again here.
void TQELRegKS::RebuildText()
{
    GetKSRegSummary();
    BuildSummary();
}
