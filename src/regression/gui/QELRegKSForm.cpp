#include "regression/gui/QELRegKSForm.h"

#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "regression/RegressionResiduals.h"
#include "regression/RegressionState.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELQuickSumForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELRegKS> QELRegKS;
QString KSHeading, KSResultLine, KSSummaryText;

namespace {

std::function<qel::QSumDesignScheme()>& SchemeSource()
{
    static std::function<qel::QSumDesignScheme()> source;
    return source;
}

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
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QELRegKS"));
    setWindowTitle(QStringLiteral("Test of Normality"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    if (SchemeSource())
        FScheme = SchemeSource()();
    else
        qel::SetSchemeDefaults(FScheme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    KSScrollBox = new QScrollArea(this);
    KSScrollBox->setObjectName(QStringLiteral("KSScrollBox"));
    KSScrollBox->setFrameShape(QFrame::NoFrame);
    KSScrollBox->setWidgetResizable(true);
    KSScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KSScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KSRichEdit = new QTextEdit;
    KSRichEdit->setObjectName(QStringLiteral("KSRichEdit"));
    KSRichEdit->setReadOnly(true);
    KSRichEdit->setFrameShape(QFrame::NoFrame);
    KSRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    KSRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KSRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KSRichEdit->setFocusPolicy(Qt::NoFocus);
    KSRichEdit->viewport()->setCursor(Qt::ArrowCursor);
    KSScrollBox->setWidget(KSRichEdit);
    outer->addWidget(KSScrollBox, 1);
    LowerPanel = new QWidget(this);
    LowerPanel->setObjectName(QStringLiteral("LowerPanel"));
    LowerPanel->setFixedHeight(45);
    CloseButton = new QPushButton(QStringLiteral("&Close"), LowerPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setFixedSize(90, 28);
    CloseButton->setDefault(true);
    outer->addWidget(LowerPanel);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    qel::SetHelpContext(CloseButton, 3006);
    qel::SetHelpContext(KSRichEdit, 3529);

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
    KSScrollBox->verticalScrollBar()->setValue(0);
    qel::FillQuickSummary(KSRichEdit, KSSummaryText, FScheme);
    KSRichEdit->viewport()->update();
}

void TQELRegKS::SetFormSize()
{
    const QFont f = qel::SchemeFont(FScheme.QSumFont, FScheme.QSumTextSize, FScheme.QSumTextStyle);
    setFont(f);
    const QFontMetrics m(f);
    const int width = m.horizontalAdvance(KSHeading + QStringLiteral("AAAA"));
    const int height = 4 * m.height() + LowerPanel->height();
    setFixedSize(width, height);
    CloseButton->move((width - CloseButton->width()) / 2, (LowerPanel->height() - CloseButton->height()) / 2);
}

void TQELRegKS::PlaceBeside(const QWidget* window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    const int h = (frame.height() - window->height()) / 3;
    adjustSize();
    move(frame.right() + 1 - h - frameGeometry().width(), frame.top() + h);
}

void TQELRegKS::RebuildText()
{
    GetKSRegSummary();
    BuildSummary();
}
