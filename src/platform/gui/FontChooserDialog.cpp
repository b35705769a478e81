/*
 * Builds a font dialog around an embedded QFontDialog and decides whether the chosen font may
 * leave it. OK, Apply and the Enter key all end in checks that read the font from the chooser at
 * that moment, so no copy of it is kept here. Refusal() only computes a text, Acceptable() also
 * shows it, and accept() and ApplyClick() act on the result. Range, checks, handler and placement
 * are optional settings, to be made before the user can act on them.
 */
#include "platform/gui/FontChooserDialog.h"

#include "platform/gui/PlacedMessage.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

QString FontSizeRangeText(int minimum, int maximum)
{
    return QStringLiteral("Size must be between ") + QString::number(minimum) + QStringLiteral(" and ")
        + QString::number(maximum) + QStringLiteral(" points.");
}

bool FontHasLatinCharSet(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
}

FontChooserDialog::FontChooserDialog(QWidget* owner, const QString& title)
    : QDialog(owner)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("FontChooserDialog"));
    auto* layout = new QVBoxLayout(this);
    FChooser = new QFontDialog(this);
    FChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // QFontDialog is a dialog and so a window of its own; plain widget flags let it sit in the
    // layout as a child.
    FChooser->setWindowFlags(Qt::Widget);
    FChooser->installEventFilter(this);
    layout->addWidget(FChooser);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("OKButton"));
    FOK->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("CancelButton"));
    FApply = new QPushButton(QStringLiteral("&Apply"), this);
    FApply->setObjectName(QStringLiteral("ApplyButton"));
    FApply->setVisible(false);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    buttons->addWidget(FApply);
    layout->addLayout(buttons);
    connect(FOK, &QPushButton::clicked, this, &FontChooserDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &FontChooserDialog::reject);
    connect(FApply, &QPushButton::clicked, this, &FontChooserDialog::ApplyClick);
}

void FontChooserDialog::SetCurrentFont(const QFont& font)
{
    FChooser->setCurrentFont(font);
}

QFont FontChooserDialog::CurrentFont() const
{
    return FChooser->currentFont();
}

void FontChooserDialog::SetSizeRange(int minimum, int maximum)
{
    FMinSize = minimum;
    FMaxSize = maximum;
}

void FontChooserDialog::SetApplyHandler(std::function<void(const QFont&)> handler)
{
    FApplyHandler = std::move(handler);
    // An empty handler hides the button again.
    FApply->setVisible(static_cast<bool>(FApplyHandler));
}

// The first failing check gives the text: Latin coverage, then the owner's family check, then
// size. Both size limits are inclusive, so with 8 to 72 the sizes 8 and 72 pass while 7 and 73 are
// refused.
QString FontChooserDialog::Refusal() const
{
    const QFont f = CurrentFont();
    if (FLatinOnly && !FontHasLatinCharSet(f.family()))
        return AnsiCharSetOnlyText;
    if (FFamilyCheck) {
        if (QString refusal = FFamilyCheck(f.family()); !refusal.isEmpty())
            return refusal;
    }
    // QFont gives -1 here for a font sized in pixels, which is below the default minimum of 1.
    const int size = f.pointSize();
    if (size < FMinSize || size > FMaxSize)
        return FontSizeRangeText(FMinSize, FMaxSize);
    return QString();
}

bool FontChooserDialog::Acceptable()
{
    const QString refusal = Refusal();
    if (refusal.isEmpty())
        return true;
    const QRect frame = frameGeometry();
    ShowPlacedMessage(1, FBeep, refusal, frame.topLeft(), frame, this);
    return false;
}

void FontChooserDialog::accept()
{
    // A size outside the range keeps the dialog open, as the platform's own size limit does; a
    // font of another character set is refused once the dialog has closed, as a cancel.
    if (FLatinOnly && !FontHasLatinCharSet(CurrentFont().family())) {
        // Said where the dialog stood.
        const QRect frame = frameGeometry();
        // The frame is read before hiding, and the message is parented to the owner because this
        // dialog is no longer visible.
        hide();
        ShowPlacedMessage(1, FBeep, AnsiCharSetOnlyText, frame.topLeft(), frame, parentWidget());
        QDialog::reject();
        return;
    }
    // The Latin check has passed by now, so only the family check or the size can still refuse.
    if (Acceptable())
        QDialog::accept();
}

void FontChooserDialog::ApplyClick()
{
    // The handler is tested first, so a call without one shows no refusal message.
    if (FApplyHandler && Acceptable())
        FApplyHandler(CurrentFont());
}

void FontChooserDialog::showEvent(QShowEvent* event)
{
    // The base class runs first so that the frame size handed to the placement is the one being
    // shown. This happens on every show event.
    QDialog::showEvent(event);
    if (FPlacement)
        move(FPlacement(frameGeometry().size()));
}

bool FontChooserDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The embedded chooser would close itself on Enter or Esc; the dialog answers them instead.
    if (watched == FChooser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
