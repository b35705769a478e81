/*
 * Extends the shared import options dialog with the choice of an ODBC data source and one of its
 * tables. Connect opens a connection just long enough to list the tables; if there are any, the
 * table box, View and OK are enabled. Editing the source name drops that list and disables them
 * again. DatabaseOptions finally joins the shared options with the chosen source and table.
 */
#include "datafiles/gui/QELImportDatabaseForm.h"

#include "datafiles/DatabaseImport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/DatabaseLoginDialog.h"
#include "datafiles/gui/QELDBViewerForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

QPointer<TQELImportDatabase> QELImportDatabase;

namespace {

constexpr int HelpTopic = 1106;

// The source name is captured by value, so the callback does not depend on the caller's string.
// The parent is a plain pointer and must outlive the callback.
qel::ImportConnection::LoginPrompt PromptFor(QWidget* parent, const QString& source)
{
    return [parent, source](QString& user, QString& password) {
        return qel::AskDatabaseLogin(parent, source, user, password);
    };
}

} // namespace

TQELImportDatabase::TQELImportDatabase(const OpenDocument& open, QWidget* owner)
    : ImportOptionsDialog(
        open, QStringLiteral(" Import "), QStringLiteral("S&ets of N, Mean, SD"), true, owner)
{
    setObjectName(QStringLiteral("QELImportDatabase"));
    setWindowTitle(QStringLiteral(" Import data from database table"));
    QELImportDatabase = this;
    ODBCLabel = new QLabel(QStringLiteral("Enter or select OD&BC data source name:"), this);
    ODBCComboBox = new QComboBox(this);
    ODBCComboBox->setObjectName(QStringLiteral("ODBCComboBox"));
    ODBCComboBox->setEditable(true);
    // Keeps a typed name from being added to the list of data sources when Enter is pressed.
    ODBCComboBox->setInsertPolicy(QComboBox::NoInsert);
    ODBCLabel->setBuddy(ODBCComboBox);
    ConnectButton = new QPushButton(QStringLiteral("&Connect"), this);
    ConnectButton->setObjectName(QStringLiteral("ConnectButton"));
    TablesLabel = new QLabel(QStringLiteral("Select database &table:"), this);
    TablesComboBox = new QComboBox(this);
    TablesComboBox->setObjectName(QStringLiteral("TablesComboBox"));
    TablesLabel->setBuddy(TablesComboBox);
    ViewButton = new QPushButton(QStringLiteral("&View Data"), this);
    ViewButton->setObjectName(QStringLiteral("ViewButton"));
    for (QPushButton* b : { ConnectButton, ViewButton })
        b->setAutoDefault(false);

    auto* source = new QGridLayout;
    source->addWidget(ODBCLabel, 0, 0, 1, 2);
    source->addWidget(ODBCComboBox, 1, 0);
    source->addWidget(ConnectButton, 1, 1);
    source->addWidget(TablesLabel, 2, 0, 1, 2);
    source->addWidget(TablesComboBox, 3, 0);
    source->addWidget(ViewButton, 3, 1);
    source->setColumnStretch(0, 1);
    Grid()->addLayout(source, 0, 0, 1, 2);

    qel::SetHelpContext(ODBCComboBox, 1180);
    qel::SetHelpContext(ConnectButton, 1182);
    qel::SetHelpContext(TablesComboBox, 1184);
    qel::SetHelpContext(ViewButton, 1190);

    SetTablesEnabled(false);
    const QStringList sources = qel::ODBCDataSourceNames();
    ODBCComboBox->addItems(sources);
    // With no known source Connect starts disabled; typing a name turns it on through
    // ODBCComboBoxChange. The list is filled before the signals are connected, so this setup does
    // not trigger that handler.
    ConnectButton->setEnabled(!sources.isEmpty());
    if (!sources.isEmpty())
        ODBCComboBox->setCurrentIndex(0);

    connect(ODBCComboBox, &QComboBox::editTextChanged, this, &TQELImportDatabase::ODBCComboBoxChange);
    connect(ConnectButton, &QPushButton::clicked, this, &TQELImportDatabase::ConnectButtonClick);
    connect(ViewButton, &QPushButton::clicked, this, &TQELImportDatabase::ViewButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    ApplyCreationRules();
    qel::InstallContextHelp(this, HelpTopic);
}

TQELImportDatabase::~TQELImportDatabase()
{
    // Clears the global pointer only if it still means this dialog and not a later one.
    if (QELImportDatabase == this)
        QELImportDatabase = nullptr;
}

// Switches the table controls and OK together, so that OK is not offered here without a table
// list.
void TQELImportDatabase::SetTablesEnabled(bool on)
{
    TablesLabel->setEnabled(on);
    TablesComboBox->setEnabled(on);
    ViewButton->setEnabled(on);
    OKButton->setEnabled(on);
}

void TQELImportDatabase::ODBCComboBoxChange()
{
    // The listed tables belong to the source that was connected. Left in place, they could be
    // paired with another source name; the enabled state tells whether there is such a list.
    if (TablesComboBox->isEnabled()) {
        TablesComboBox->clear();
        SetTablesEnabled(false);
    }
    ConnectButton->setEnabled(true);
}

void TQELImportDatabase::ConnectButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TablesComboBox->clear();
    const QString source = ODBCComboBox->currentText();
    QStringList tables;
    bool connected = false;
    {
        // The connection lives only in this block: the table names are copied out and it is closed
        // before any message waits for the user. Close also runs after a failed Open.
        qel::ImportConnection connection;
        connected = connection.Open(source, PromptFor(this, source));
        if (connected)
            tables = connection.TableNames();
        connection.Close();
    }
    QApplication::restoreOverrideCursor();
    // After a failure the table list is empty, so the code goes on to the reset below, where the
    // test of connected prevents a second message.
    if (!connected)
        qel::ShowMessage(qel::MessageIcon::Information, QStringLiteral("Unable to connect to a database."),
            QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnInformation());
    if (!tables.isEmpty()) {
        TablesComboBox->addItems(tables);
        TablesComboBox->setCurrentIndex(0);
        // The list is now up to date, so Connect stays off until the source text changes.
        ConnectButton->setEnabled(false);
        SetTablesEnabled(true);
        // Must follow SetTablesEnabled, as a disabled box cannot take the focus.
        TablesComboBox->setFocus();
        return;
    }
    // Reached after a failed connection or one without tables; Connect stays available for another
    // try.
    ConnectButton->setEnabled(true);
    SetTablesEnabled(false);
    ODBCComboBox->setFocus();
    if (connected)
        qel::ShowMessage(qel::MessageIcon::Information,
            QStringLiteral("Successfully connected to a database, but it did not contain any tables."),
            QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnInformation());
}

void TQELImportDatabase::ViewButtonClick()
{
    // The text still names the source whose tables are listed, since editing it would have
    // disabled this button. The login prompt is made anew, because nothing is kept from the
    // earlier connection.
    const QString source = ODBCComboBox->currentText();
    qel::ViewDatabaseTable(this, source, TablesComboBox->currentText(),
        qel::CurrentDataWindowHost().BeepOnError(), PromptFor(this, source));
}

qel::ImportOptions TQELImportDatabase::DatabaseOptions() const
{
    // Starts from the shared options and clears those that apply to text or Excel files.
    // OpenFileName carries the table name here, not a path, and ODBCLink the data source, so a
    // reader of these options must look at Source first.
    qel::ImportOptions o = Options();
    o.ExcelFormat = false;
    o.Separator.clear();
    o.Delimiter.clear();
    o.OpenFileName = TablesComboBox->currentText();
    o.ODBCLink = ODBCComboBox->currentText();
    o.Source = QStringLiteral("Database");
    return o;
}
