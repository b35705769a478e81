/*
 * Holds what the file and clipboard export dialogs share: the option controls, the rules for
 * enabling them and the checks made on closing. The constructor creates the controls,
 * MakeExcelBlock and MakeButtonRow return layouts for the caller to place, and ExcelCheckBoxClick
 * keeps the other options in step with the Excel box. OK and Cancel both end in done, which
 * decides whether the dialog may close. The key filter and the recentring function at the end take
 * plain Qt objects, so they can serve other windows too.
 */
#include "datafiles/gui/ExportDialogFrame.h"

#include "datafiles/DataExport.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// All controls become children of the dialog here, but only the orientation group gets its layout.
ExportDialogFrame::ExportDialogFrame(
    const qel::ExportDialogContext& context, bool toClipboard, QWidget* owner)
    : QDialog(owner)
    , FContext(context)
    , FToClipboard(toClipboard)
    , FHelpTopic(toClipboard ? 1206 : 1204)
{
    OrientGroupBox = new QGroupBox(QStringLiteral(" Data Orientation "), this);
    OrientGroupBox->setObjectName(QStringLiteral("OrientGroupBox"));
    AcrossRadioButton = new QRadioButton(QStringLiteral("Sets &across rows"), OrientGroupBox);
    AcrossRadioButton->setObjectName(QStringLiteral("AcrossRadioButton"));
    DownRadioButton = new QRadioButton(
        toClipboard ? QStringLiteral("Sets &down columns") : QStringLiteral("Sets do&wn columns"),
        OrientGroupBox);
    DownRadioButton->setObjectName(QStringLiteral("DownRadioButton"));
    DownRadioButton->setChecked(true);
    NamesCheckBox = new QCheckBox(
        toClipboard ? QStringLiteral("Include Set Na&mes") : QStringLiteral("Export Set Na&mes"),
        OrientGroupBox);
    NamesCheckBox->setObjectName(QStringLiteral("NamesCheckBox"));
    auto* orient = new QVBoxLayout(OrientGroupBox);
    orient->addWidget(AcrossRadioButton);
    orient->addWidget(DownRadioButton);
    orient->addSpacing(6);
    orient->addWidget(NamesCheckBox);
    orient->addStretch(1);

    ExcelCheckBox = new QCheckBox(QStringLiteral("E&xcel format (Cases and Values)"), this);
    ExcelCheckBox->setObjectName(QStringLiteral("ExcelCheckBox"));
    ExcelCheckBox->setEnabled(false);
    CasesCheckBox = new QCheckBox(QStringLiteral("&Use Set names as Case labels"), this);
    CasesCheckBox->setObjectName(QStringLiteral("CasesCheckBox"));
    // ExcelCheckBoxClick enables this box, and only when FCasesTag is 1.
    CasesCheckBox->setEnabled(false);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // Qt makes push buttons in a dialog auto-default, and a focused one would then take the Enter
    // key. Switched off for Help and Cancel, Enter stays with OK.
    HelpButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(FHelpTopic, this); });
    // The clicked signal is not sent by setChecked, so code that sets the Excel box must call
    // ExcelCheckBoxClick itself.
    connect(ExcelCheckBox, &QCheckBox::clicked, this, &ExportDialogFrame::ExcelCheckBoxClick);
    connect(NamesCheckBox, &QCheckBox::clicked, this, [this] { UpdateDelimiterGroup(); });

    SetOrientationCaptions();
    // A gtReg grid holds pairs, for which no set names are offered.
    if (FContext.Grid && FContext.Grid->GridType == gtReg) {
        NamesCheckBox->setChecked(false);
        NamesCheckBox->setEnabled(false);
    }
    qel::InstallContextHelp(this, FHelpTopic);
    // The starting width for RecentreOnScreenChange, so that the first paint does not move the
    // dialog.
    if (const QScreen* s = screen())
        FLastScreenWidth = s->geometry().width();
}

void ExportDialogFrame::SetOrientationCaptions()
{
    // Without a grid the captions keep speaking of sets.
    if (!FContext.Grid || FContext.Grid->GridType != gtReg)
        return;
    DownRadioButton->setText(QStringLiteral("Pairs &down columns"));
    AcrossRadioButton->setText(QStringLiteral("Pairs &across rows"));
}

QLayout* ExportDialogFrame::MakeExcelBlock()
{
    // The layout has no parent yet; the caller must add it to another layout or a widget, which
    // then owns it.
    auto* block = new QVBoxLayout;
    block->addWidget(ExcelCheckBox);
    auto* cases = new QHBoxLayout;
    // The indent shows that the case labels depend on the Excel box above.
    cases->addSpacing(20);
    cases->addWidget(CasesCheckBox);
    cases->addStretch(1);
    block->addLayout(cases);
    return block;
}

QLayout* ExportDialogFrame::MakeButtonRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    row->addWidget(HelpButton);
    return row;
}

void ExportDialogFrame::ExcelCheckBoxClick()
{
    // Painting is held back until all the boxes have changed, so the dialog redraws once.
    setUpdatesEnabled(false);
    ExcelCheckBox->setFocus();
    const bool excel = ExcelCheckBox->isChecked();
    if (excel) {
        CasesCheckBox->setEnabled(FCasesTag == 1);
        OrientGroupBox->setEnabled(false);
        AcrossRadioButton->setEnabled(false);
        DownRadioButton->setEnabled(false);
        NamesCheckBox->setEnabled(false);
        SetDelimiterGroupEnabled(false);
    } else {
        CasesCheckBox->setEnabled(false);
        OrientGroupBox->setEnabled(true);
        AcrossRadioButton->setEnabled(true);
        DownRadioButton->setEnabled(true);
        NamesCheckBox->setEnabled(true);
        // The delimiters also depend on the names box, so their state is worked out afresh, not
        // simply enabled.
        UpdateDelimiterGroup();
    }
    setUpdatesEnabled(true);
}

// Returning without QDialog::done keeps the dialog open with its entries, which is how a failed
// check sends the user back.
void ExportDialogFrame::done(int result)
{
    // Cancel closes at once, without checks or messages.
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    if (!CheckBeforeClose())
        return;
    // The question appears only when the lines would be too long, and any answer but Yes keeps the
    // dialog open.
    if (qel::ExportLinesTooLong(DownRadioButton->isChecked(), FContext.UsedSets, FContext.UsedReplicates)
        && qel::ShowMessage(qel::MessageIcon::Confirmation, qel::ExportTooLongText(FToClipboard),
               QMessageBox::Yes | QMessageBox::No, this, FContext.BeepOnWarning)
            != QMessageBox::Yes)
        return;
    const QString info
        = qel::ExportShiftInfoText(FContext.Blanks, FContext.Grid ? FContext.Grid->GridType : gtData);
    // Comes last, when nothing can stop the closing any more.
    if (!info.isEmpty())
        qel::ShowMessage(
            qel::MessageIcon::Information, info, QMessageBox::Ok, this, FContext.BeepOnInformation);
    QDialog::done(result);
}

void ExportDialogFrame::paintEvent(QPaintEvent* event)
{
    // Painting is the moment at which a change of screen is noticed; while the width is unchanged
    // the call returns at once.
    qel::RecentreOnScreenChange(this, FLastScreenWidth);
    QDialog::paintEvent(event);
}

namespace qel {

// The filter does nothing until it is installed on an object with installEventFilter.
DialogKeyFilter::DialogKeyFilter(QPushButton* ok, QPushButton* cancel, QObject* parent)
    : QObject(parent)
    , FOK(ok)
    , FCancel(cancel)
{
}

bool DialogKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The cast is valid only because other event types have left above.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool altO = key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier);
    if (enter || altO) {
        // A disabled OK is not clicked, but the key is still consumed, so the focused control
        // never sees it.
        if (FOK->isEnabled())
            FOK->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        FCancel->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RecentreOnScreenChange(QWidget* window, int& lastScreenWidth)
{
    const QScreen* s = window->screen();
    // Only widths are compared: going from a screen 1920 wide to one 2560 wide recentres the
    // window, while a screen of equal width leaves it where it is.
    if (!s || s->geometry().width() == lastScreenWidth)
        return;
    // Stored before the move, so that a repaint caused by the move finds the width unchanged.
    lastScreenWidth = s->geometry().width();
    const QRect area = s->availableGeometry();
    // For a window of 400 by 300 and a centre at (960, 520) the top left corner goes to (760,
    // 370).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace qel
