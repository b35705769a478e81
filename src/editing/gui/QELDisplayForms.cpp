/*
 * Builds three small dialogs that each ask for one whole number: decimal places, a column width or
 * a point size. Each constructor makes its spin field through the base dialog, attaches a help
 * number and passes the field to one shared layout helper. The helper runs once everything it
 * places exists, because it adds the button row and then freezes the window size. In the width
 * dialog two radio buttons also load a preset width into the field.
 */
#include "editing/gui/QELDisplayForms.h"

#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/ContextHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One labelled field above the buttons, with optional lines of help text under it.
void LayOut(qel::EditingDialog* d, const QString& labelName, const QString& caption, TQELSpinEdit* edit,
    QWidget* extra, const QStringList& help)
{
    auto* v = new QVBoxLayout(d);
    auto* row = new QGridLayout;
    QLabel* label = qel::EditingDialog::NewLabel(d, labelName, caption);
    label->setBuddy(edit);
    edit->setFixedWidth(56);
    row->addWidget(label, 0, 0);
    row->addWidget(edit, 0, 1);
    row->setColumnStretch(2, 1);
    v->addLayout(row);
    if (extra)
        v->addWidget(extra);
    // Numbering starts at 1, so two lines become HelpLabel1 and HelpLabel2; the column width
    // constructor looks its label up by that generated name.
    int i = 1;
    for (const QString& line : help) {
        QLabel* l = qel::EditingDialog::NewLabel(d, QStringLiteral("HelpLabel") + QString::number(i++), line);
        v->addWidget(l);
    }
    v->addSpacing(6);
    v->addLayout(d->ButtonRow());
    // The size is fixed last, when the hint covers all rows. expandedTo takes the larger value per
    // direction, so a hint of 200 by 120 becomes 260 by 120.
    d->setFixedSize(d->sizeHint().expandedTo(QSize(260, 0)));
}

} // namespace

TQELDecimals::TQELDecimals(QWidget* Owner)
    : qel::EditingDialog(Owner, QStringLiteral(" Decimals Displayed"))
{
    DecimalsSpinEdit = AddIntegerField(QStringLiteral("DecimalsSpinEdit"), 2);
    qel::SetHelpContext(DecimalsSpinEdit, 250);
    LayOut(this, QStringLiteral("DecimalsLabel"), QStringLiteral("&Decimal Places:"), DecimalsSpinEdit,
        nullptr, {});
}

TQELColumnWidths::TQELColumnWidths(QWidget* Owner)
    : qel::EditingDialog(Owner, QStringLiteral(" Column Widths"))
{
    WidthSpinEdit = AddIntegerField(QStringLiteral("WidthSpinEdit"), 2);
    qel::SetHelpContext(WidthSpinEdit, 258);
    OptionsRadioGroup = new QGroupBox(QStringLiteral(" Adjustment Options "), this);
    OptionsRadioGroup->setObjectName(QStringLiteral("OptionsRadioGroup"));
    AllRadioButton = new QRadioButton(QStringLiteral(" &All Columns"), OptionsRadioGroup);
    AllRadioButton->setObjectName(QStringLiteral("AllRadioButton"));
    CurrentRadioButton = new QRadioButton(QStringLiteral(" C&urrent Column"), OptionsRadioGroup);
    CurrentRadioButton->setObjectName(QStringLiteral("CurrentRadioButton"));
    qel::SetHelpContext(AllRadioButton, 254);
    qel::SetHelpContext(CurrentRadioButton, 256);
    auto* g = new QVBoxLayout(OptionsRadioGroup);
    g->addWidget(AllRadioButton);
    g->addWidget(CurrentRadioButton);
    // clicked reports a user's click and not setChecked, so selecting a button from code leaves
    // the width in the field alone.
    connect(AllRadioButton, &QRadioButton::clicked, this, [this] { AllRadioButtonClick(); });
    connect(CurrentRadioButton, &QRadioButton::clicked, this, [this] { CurrentRadioButtonClick(); });
    LayOut(this, QStringLiteral("WidthLabel"), QStringLiteral("&Width:"), WidthSpinEdit, OptionsRadioGroup,
        { QStringLiteral("Column widths are in character units.") });
    // LayOut hands back no label pointers, so the lookup has to follow it and precede the
    // renaming.
    HelpLabel = findChild<QLabel*>(QStringLiteral("HelpLabel1"));
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
}

void TQELColumnWidths::AllRadioButtonClick()
{
    // The tag is read at the click, so it can be set after construction, and clicking the button
    // again brings the preset back after other typing.
    WidthSpinEdit->SetValue(AllTag);
}

void TQELColumnWidths::CurrentRadioButtonClick()
{
    WidthSpinEdit->SetValue(CurrentTag);
}

TQELGridSize::TQELGridSize(QWidget* Owner)
    : qel::EditingDialog(Owner, QStringLiteral(" Spreadsheet Size"))
{
    SizeSpinEdit = AddIntegerField(QStringLiteral("SizeSpinEdit"), 2);
    qel::SetHelpContext(SizeSpinEdit, 252);
    LayOut(this, QStringLiteral("SizeLabel"), QStringLiteral("&Point Size:"), SizeSpinEdit, nullptr,
        { QStringLiteral("Spreadsheet size is measured"), QStringLiteral("in character point size units.") });
}
