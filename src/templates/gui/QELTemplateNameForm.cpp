/*
 * Asks for a new template name and closes with acceptance only when qel::RenameTemplateRefusal
 * gives no message. The edit's text is trimmed whenever editing finishes and once more in
 * accept(), so the accepted name stays in TempNameEdit without outer spaces.
 */
#include "templates/gui/QELTemplateNameForm.h"

#include "graph/GraphDocuments.h"
#include "platform/gui/ContextHelp.h"
#include "templates/TemplateCommands.h"
#include "templates/gui/TemplatesOpening.h"

#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TQELTemplateName::TQELTemplateName(QWidget* owner, const QStringList& storedNames, bool beepOnError)
    : QDialog(owner)
    , FNames(storedNames)
    , FBeep(beepOnError)
{
    setWindowTitle(QStringLiteral(" Rename Template"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Tem&plate Name:"));
    TempNameEdit = new QLineEdit;
    TempNameEdit->setMaxLength(qel::TemplateNameMaxLength);
    label->setBuddy(TempNameEdit);
    layout->addWidget(label);
    layout->addWidget(TempNameEdit);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(TempNameEdit, &QLineEdit::editingFinished, this,
        [this] { TempNameEdit->setText(TempNameEdit->text().trimmed()); });
    setFixedSize(300, sizeHint().height());
    // The size is fixed first, so the dialog is centred with its final dimensions.
    qel::CentreTemplateDialog(this, FScreenWidth);
    qel::InstallContextHelp(this, 4030);
    TempNameEdit->setFocus();
}

void TQELTemplateName::paintEvent(QPaintEvent* event)
{
    qel::RecentreTemplateDialog(this, FScreenWidth);
    QDialog::paintEvent(event);
}

void TQELTemplateName::accept()
{
    // A direct call of accept() emits no editingFinished, so the text is trimmed here too: "  Abc
    // " is checked and kept as "Abc".
    TempNameEdit->setText(TempNameEdit->text().trimmed());
    const QString refusal = qel::RenameTemplateRefusal(TempNameEdit->text(), CurrentTemplateName, FNames);
    if (!refusal.isEmpty()) {
        qel::ShowMessage(qel::MessageIcon::Error, refusal, QMessageBox::Ok, this, FBeep);
        TempNameEdit->setFocus();
        // Leaving without QDialog::accept() keeps the dialog open with the refused text still in
        // the edit, ready to be corrected.
        return;
    }
    QDialog::accept();
}
