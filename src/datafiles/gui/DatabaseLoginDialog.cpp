/*
 * Builds a small modal dialog in code, runs it and copies the two entries to the caller's strings
 * only when OK is chosen.
 */
#include "datafiles/gui/DatabaseLoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qel {

bool AskDatabaseLogin(QWidget* parent, const QString& dataSource, QString& user, QString& password)
{
    // The dialog lives on the stack and owns its widgets, so all of them are gone when the
    // function returns.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("DatabaseLoginDialog"));
    d.setWindowTitle(QStringLiteral(" Database login"));
    auto* text = new QLabel(QStringLiteral("The data source ") + dataSource
            + QStringLiteral(" asks for a user name and password."),
        &d);
    text->setWordWrap(true);
    auto* userEdit = new QLineEdit(user, &d);
    userEdit->setObjectName(QStringLiteral("UserEdit"));
    auto* passwordEdit = new QLineEdit(&d);
    passwordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    // The form layout makes each field its label's buddy, so Alt+U and Alt+P move to the fields.
    form->addRow(QStringLiteral("&User name:"), userEdit);
    form->addRow(QStringLiteral("&Password:"), passwordEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* main = new QVBoxLayout(&d);
    main->addWidget(text);
    main->addLayout(form);
    main->addWidget(buttons);
    // On Cancel both strings keep what the caller passed in.
    if (d.exec() != QDialog::Accepted)
        return false;
    user = userEdit->text();
    password = passwordEdit->text();
    // The field's text is dropped as soon as the caller has it.
    passwordEdit->clear();
    return true;
}

} // namespace qel
