#include "estimation/gui/EstimationRunDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "estimation/EstimationData.h"
#include "platform/FailurePoints.h"
#include "platform/gui/MessageService.h"

namespace qel {

// --- Worker and progress ----------------------------------------------------------------------

EstimationWorkerThread::EstimationWorkerThread(EstimationRunDialog* Dialog, std::function<void()> Work)
    : m_dialog(Dialog)
    , m_work(std::move(Work))
{
}

void EstimationWorkerThread::run()
{
    std::exception_ptr failure;
    try {
        qel::FailurePoint("estimation worker");
        if (m_work)
            m_work();
        else
            AbortFlag.store(-1);
    } catch (...) {
        // The failure crosses back to the main thread with the ending: the command that ran the
        // dialog reports it. It must not read as a finished run.
        failure = std::current_exception();
        int expected = 0;
        AbortFlag.compare_exchange_strong(expected, -1);
    }
    if (EstimationRunDialog* dialog = m_dialog.data())
        QMetaObject::invokeMethod(
            dialog, [dialog, failure] { dialog->EndRun(failure); }, Qt::BlockingQueuedConnection);
}

EstimationProgress::EstimationProgress(EstimationRunDialog* Dialog)
    : QObject(Dialog)
    , m_dialog(Dialog)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { ShowIterations(); });
}

void EstimationProgress::Start()
{
    m_timer.start();
}

void EstimationProgress::Terminate()
{
    m_terminated = true;
    m_timer.stop();
}

void EstimationProgress::ShowIterations()
{
    if (m_terminated)
        return;
    m_dialog->IterCount->setText(QStringLiteral(" ") + QString::number(::IterCount.load()));
}

// --- Dialog -----------------------------------------------------------------------------------

EstimationRunDialog::EstimationRunDialog(const QString& Text, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral(" Estimation"));
    setModal(true);
    setFixedSize(384, 167);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    setFont(bold);

    TitlePanel = new QFrame(this);
    TitlePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TitlePanel->setGeometry(8, 8, 368, 110);

    EstLabel = new QLabel(Text, TitlePanel);
    EstLabel->adjustSize();
    EstLabel->move((TitlePanel->width() - EstLabel->width()) / 2, 14);

    IterLabel = new QLabel(QStringLiteral("Iterations:"), TitlePanel);
    IterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    IterLabel->setGeometry(40, 52, 110, 32);

    IterCount = new QLabel(QStringLiteral(" 0"), TitlePanel);
    IterCount->setObjectName(QStringLiteral("IterCount"));
    IterCount->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    IterCount->setAutoFillBackground(true);
    IterCount->setBackgroundRole(QPalette::Base);
    IterCount->setForegroundRole(QPalette::Text);
    QFont countFont(QStringLiteral("Arial"));
    countFont.setBold(true);
    countFont.setPixelSize(16);
    IterCount->setFont(countFont);
    IterCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    IterCount->setGeometry(160, 52, 140, 32);

    BeepCheckBox = new QCheckBox(QStringLiteral("&Beep on completion"), this);
    BeepCheckBox->setChecked(false);
    QPalette blue = BeepCheckBox->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    BeepCheckBox->setPalette(blue);
    BeepCheckBox->setGeometry(12, 128, 200, 28);

    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setGeometry(288, 128, 88, 28);
    CancelButton->setDefault(true);
    CancelButton->setFocus();
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

    m_progress = new EstimationProgress(this);
}

EstimationRunDialog::~EstimationRunDialog() = default;

void EstimationRunDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void EstimationRunDialog::PlaceForMultipleFits()
{
    EstLabel->setAlignment(Qt::AlignCenter);
    EstLabel->setGeometry(4, 14, TitlePanel->width() - 8, 24);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - (5 * height()) / 4);
    }
}

void EstimationRunDialog::FormActivate()
{
    // Cleared before the user can press Cancel and before the worker starts; the engine only
    // reads the flag, so a Cancel from here on always ends the run as cancelled.
    AbortFlag.store(0);
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busy = true;
        qel::FailurePoint("estimation run activation");
        IterCount->setText(QStringLiteral(" 0"));
        QCoreApplication::processEvents();
    } catch (...) {
        // A run that cannot be set going ends failed without starting, once the dialog's own loop
        // runs (it is not running yet while the dialog is being shown), so that the dialog closes.
        AbortFlag.store(-1);
        m_failure = std::current_exception();
        QMetaObject::invokeMethod(
            this, [this] { CleanUp(); }, Qt::QueuedConnection);
        return;
    }
    m_running = true;
    QTimer::singleShot(200, this, [this] {
        // A run that cannot start ends failed, so that the dialog closes; the command that ran
        // the dialog reports the failure.
        try {
            StartThreads();
        } catch (...) {
            AbortFlag.store(-1);
            EndRun(std::current_exception());
        }
    });
}

void EstimationRunDialog::StartThreads()
{
    // A Cancel pressed before the worker started ends the run as cancelled without starting it.
    if (m_cancelRequested) {
        CleanUp();
        return;
    }
    m_progress->Start();
    qel::FailurePoint("estimation run start");
    auto* worker = new EstimationWorkerThread(this, m_work);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void EstimationRunDialog::CancelButtonClick()
{
    m_cancelRequested = true;
    AbortFlag.store(1);
}

void EstimationRunDialog::reject()
{
    // Esc is the Cancel button; the dialog closes only when the worker has finished.
    if (m_finished)
        QDialog::reject();
    else
        CancelButtonClick();
}

void EstimationRunDialog::closeEvent(QCloseEvent* Event)
{
    if (!m_finished) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

bool EstimationRunDialog::FormCloseQuery()
{
    if (AbortFlag.load() == 0) {
        if (BeepCheckBox->isChecked() && (!m_succeeded || m_succeeded()))
            Beep();
        QThread::msleep(200);
    }
    return true;
}

void EstimationRunDialog::EndRun(std::exception_ptr Failure)
{
    m_failure = std::move(Failure);
    CleanUp();
}

void EstimationRunDialog::RethrowFailure() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void EstimationRunDialog::CleanUp()
{
    // The run ends and the dialog closes whatever fails on the way; such a failure ends the run as
    // failed (the first failure is the one kept), for the command that ran the dialog to report.
    const auto keepFailure = [this] {
        if (!m_failure)
            m_failure = std::current_exception();
        AbortFlag.store(-1);
    };
    try {
        QCoreApplication::processEvents();
        m_progress->Terminate();
        IterCount->setText(QStringLiteral(" "));
        IterCount->setText(QStringLiteral(" ") + QString::number(::IterCount.load()));
        qel::FailurePoint("estimation run clean-up");
    } catch (...) {
        keepFailure();
    }
    m_progress->Terminate();
    m_finished = true;
    m_running = false;
    if (m_busy) {
        m_busy = false;
        QApplication::restoreOverrideCursor();
    }
    try {
        FormCloseQuery();
    } catch (...) {
        keepFailure();
    }
    accept();
}

} // namespace qel
