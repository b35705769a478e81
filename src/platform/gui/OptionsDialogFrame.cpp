/*
 * Builds the row of controls under an options dialog's pages, wires OK and Cancel to the dialog's
 * result, and hands the widgets back so the caller can connect Help and read the check box.
 */
#include "platform/gui/OptionsDialogFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace qel {

OptionsDialogButtons LayOutOptionsDialog(QDialog* dialog, QWidget* pages)
{
    OptionsDialogButtons b;
    b.SaveCheckBox = new QCheckBox(QStringLiteral("&Save selections as the new defaults"), dialog);
    b.SaveCheckBox->setChecked(true);
    b.OKButton = new QPushButton(QStringLiteral("&OK"), dialog);
    b.CancelButton = new QPushButton(QStringLiteral("&Cancel"), dialog);
    b.HelpButton = new QPushButton(QStringLiteral("&Help"), dialog);
    b.OKButton->setDefault(true);
    QObject::connect(b.OKButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.CancelButton, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(b.SaveCheckBox);
    buttons->addStretch();
    buttons->addWidget(b.OKButton);
    buttons->addWidget(b.CancelButton);
    buttons->addWidget(b.HelpButton);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint: the user cannot resize it, and it adjusts itself
    // when the pages need more or less room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return b;
}

} // namespace qel
