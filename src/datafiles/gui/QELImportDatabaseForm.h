#pragma once

#include "datafiles/gui/ImportOptionsDialog.h"
#include <QPointer>

class QComboBox;
class QLabel;

// The database import dialog: an ODBC data source, one of its tables, the table's view, and the
// shared option groups with the database storage rule.
class TQELImportDatabase : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit TQELImportDatabase(const OpenDocument& open, QWidget* owner = nullptr);
    ~TQELImportDatabase() override;

    QLabel* ODBCLabel = nullptr;
    QComboBox* ODBCComboBox = nullptr;
    QPushButton* ConnectButton = nullptr;
    QLabel* TablesLabel = nullptr;
    QComboBox* TablesComboBox = nullptr;
    QPushButton* ViewButton = nullptr;

    void ODBCComboBoxChange();
    void ConnectButtonClick();
    void ViewButtonClick();
    // The options with the data source, the table and the source word "Database".
    qel::ImportOptions DatabaseOptions() const;

private:
    void SetTablesEnabled(bool on);
};

extern QPointer<TQELImportDatabase> QELImportDatabase;
