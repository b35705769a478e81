#pragma once

#include "datafiles/DatabaseImport.h"

#include <QDialog>
#include <QString>
#include <QPointer>

class QFrame;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// The read-only table viewer of the database import dialog: one table of the connection in a
// grid with titles and row numbers.
class TQELDBViewer : public QDialog {
    Q_OBJECT
public:
    TQELDBViewer(const qel::ImportConnection& connection, const QString& table, QWidget* owner = nullptr);

    // The table read again; a failure leaves the grid as it was.
    void RefreshButtonClick();
    // Width and height from the screen (570/640 and 410/480), centred; the buttons placed.
    void CheckFormSize();

    QFrame* ViewPanel;
    QPushButton* CloseButton;
    QPushButton* HelpButton;
    QPushButton* RefreshButton;
    QTableView* DBViewerGrid;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();

    const qel::ImportConnection& FConnection;
    QString FTable;
    QSqlQueryModel* FModel;
};

extern QPointer<TQELDBViewer> QELDBViewer;

namespace qel {

// "&View Data": the table of the data source shown in the viewer, or "Unable to access database
// table" and the name when it cannot be opened. The opening dialog is disabled meanwhile.
void ViewDatabaseTable(QWidget* dialog, const QString& dataSource, const QString& table, bool beepOnError,
    const ImportConnection::LoginPrompt& prompt = {});

// Test seam: shows the viewer in place of exec() (null: the viewer runs modally).
using DBViewerRunner = std::function<void(TQELDBViewer& viewer)>;
void SetDBViewerRunner(DBViewerRunner runner);

} // namespace qel
