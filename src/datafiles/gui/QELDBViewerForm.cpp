/*
 * Shows one database table in a read-only grid and manages the connection around it.
 * ViewDatabaseTable opens the connection, reads the table's shape for the caption, runs a
 * TQELDBViewer and closes the connection afterwards. The viewer keeps a reference to that
 * connection and queries through it on each refresh, so it must not outlive it. Size and position
 * are derived from the screen and checked again at each paint.
 */
#include "datafiles/gui/QELDBViewerForm.h"

#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/GridFontMetrics.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

// Points at a viewer on the stack of ViewDatabaseTable, so it is set only while that viewer runs.
QPointer<TQELDBViewer> QELDBViewer;

namespace {

qel::DBViewerRunner DBViewerRunnerHook;

qel::DBViewerRunner& Runner()
{
    return DBViewerRunnerHook;
}

constexpr int HelpTopic = 1475;

// The font size of the open document, else of the spreadsheet design, at most 16.
int ViewerFontSize(const qel::GridDesignScheme* design)
{
    // The open document's font wins over the design, and both are capped: a 20 point document is
    // shown at 16. With neither, the size is 10.
    if (QELData && QELData->QELDataGrid())
        return std::min(QELData->QELDataGrid()->Font().pointSize(), 16);
    return design ? std::min(design->GridFontSize, 16) : 10;
}

} // namespace

TQELDBViewer::TQELDBViewer(const qel::ImportConnection& connection, const QString& table, QWidget* owner)
    : QDialog(owner)
    , FConnection(connection)
    , FTable(table)
    , FModel(new QSqlQueryModel(this))
{
    DBViewerGrid = new QTableView(this);
    DBViewerGrid->setObjectName(QStringLiteral("DBViewerGrid"));
    DBViewerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBViewerGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBViewerGrid->setShowGrid(true);
    ViewPanel = new QFrame(this);
    ViewPanel->setFixedHeight(44);
    CloseButton = new QPushButton(QStringLiteral("Close"), ViewPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), ViewPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    RefreshButton = new QPushButton(QStringLiteral("&Refresh"), ViewPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(DBViewerGrid, 1);
    main->addWidget(ViewPanel);

    // Without a design the grid keeps the fonts and colours of the platform.
    if (const qel::GridDesignScheme* d = qel::CurrentDataWindowHost().GridDesign()) {
        QFont cell(d->GridFontName.isEmpty() ? font().family() : d->GridFontName);
        // QFont reports a point size of -1 when it was sized in pixels, and setPointSize needs a
        // positive value; the lower bound of 6 covers this case too.
        cell.setPointSize(std::max(ViewerFontSize(d), 6));
        DBViewerGrid->setFont(qel::FontWithStyles(cell, d->GridTextFontStyle));
        DBViewerGrid->horizontalHeader()->setFont(qel::FontWithStyles(cell, d->GridCellIndexStyle));
        QPalette p = DBViewerGrid->palette();
        p.setColor(QPalette::Base, qel::ToQColor(d->GridColor));
        p.setColor(QPalette::Text, qel::ToQColor(d->GridTextFontColor));
        DBViewerGrid->setPalette(p);
        // The titles and the row indicator are the spreadsheet's fixed cells.
        for (QHeaderView* h : { DBViewerGrid->horizontalHeader(), DBViewerGrid->verticalHeader() }) {
            QPalette hp = h->palette();
            hp.setColor(QPalette::Button, qel::ToQColor(d->GridFixedColor));
            hp.setColor(QPalette::Window, qel::ToQColor(d->GridFixedColor));
            hp.setColor(QPalette::ButtonText, qel::ToQColor(d->GridCellIndexColor));
            hp.setColor(QPalette::WindowText, qel::ToQColor(d->GridCellIndexColor));
            h->setPalette(hp);
        }
    }

    qel::SetHelpContext(DBViewerGrid, 1480);
    qel::SetHelpContext(HelpButton, 1482);
    qel::SetHelpContext(RefreshButton, 1484);
    qel::SetHelpContext(CloseButton, 3006);
    qel::InstallContextHelp(this, HelpTopic);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    connect(RefreshButton, &QPushButton::clicked, this, &TQELDBViewer::RefreshButtonClick);
    // The first query runs before the model is attached, so the view receives its columns and rows
    // together.
    RefreshButtonClick();
    DBViewerGrid->setModel(FModel);
    CheckFormSize();
}

void TQELDBViewer::RefreshButtonClick()
{
    // A table name cannot be bound as a query parameter, so it is joined to the statement in the
    // quoted form the connection supplies. An empty result means there is nothing to run.
    const QString quoted = FConnection.QuotedTableName(FTable);
    if (quoted.isEmpty())
        return;
    QSqlQuery q(FConnection.Database());
    // The query is executed on its own and handed to the model only on success, which is how a
    // failed refresh keeps the rows already shown.
    if (q.exec(QStringLiteral("SELECT * FROM ") + quoted))
        FModel->setQuery(std::move(q));
    QApplication::processEvents();
}

// On a 1920 by 1080 screen this gives 1710 by 922. Only the width is compared, so a height set by
// the user stays, while a changed width is undone at the next paint.
void TQELDBViewer::CheckFormSize()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect g = s->geometry();
    const int w = g.width() * 570 / 640;
    if (width() == w)
        return;
    resize(w, g.height() * 410 / 480);
    // The move comes after the resize because it centres with the new width and height.
    move(g.center() - QPoint(width() / 2, height() / 2));
}

// The buttons are in no layout, so they are placed again after each resize. All take the size of
// Refresh: with a panel of 400 and buttons of 80, Refresh starts at 160, Close at 64 and Help at
// 256, leaving gaps of 16.
void TQELDBViewer::PlaceButtons()
{
    const int bw = RefreshButton->sizeHint().width();
    const int bh = RefreshButton->sizeHint().height();
    const int y = (ViewPanel->height() - bh) / 2;
    const int x = (ViewPanel->width() - bw) / 2;
    RefreshButton->setGeometry(x, y, bw, bh);
    CloseButton->setGeometry(x - bw * 6 / 5, y, bw, bh);
    HelpButton->setGeometry(x + bw * 6 / 5, y, bw, bh);
}

void TQELDBViewer::paintEvent(QPaintEvent* event)
{
    CheckFormSize();
    QDialog::paintEvent(event);
}

void TQELDBViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceButtons();
}

namespace qel {

void SetDBViewerRunner(DBViewerRunner runner)
{
    Runner() = std::move(runner);
}

void ViewDatabaseTable(QWidget* dialog, const QString& dataSource, const QString& table, bool beepOnError,
    const ImportConnection::LoginPrompt& prompt)
{
    dialog->setEnabled(false);
    ImportConnection connection;
    int fields = 0, records = 0;
    // TableShape is reached only with an open connection; a failure of either step leads to the
    // same message.
    if (connection.Open(dataSource, prompt) && TableShape(connection, table, fields, records)) {
        TQELDBViewer viewer(connection, table, dialog);
        QELDBViewer = &viewer;
        viewer.setWindowTitle(DBViewerCaption(table, fields, records));
        QApplication::processEvents();
        // The dialog is enabled again before the viewer starts; from then on the modality of
        // exec() holds it back.
        dialog->setEnabled(true);
        if (Runner())
            Runner()(viewer);
        else
            viewer.exec();
        // Cleared while the viewer still exists, as it is destroyed at the end of this block.
        QELDBViewer = nullptr;
        dialog->repaint();
    } else {
        QApplication::processEvents();
        dialog->setEnabled(true);
        ShowMessage(MessageIcon::Error,
            QStringLiteral("Unable to access database table \"") + table + QStringLiteral("\"."),
            QMessageBox::Ok, dialog, beepOnError);
    }
    // Both outcomes come through here. The viewer and the query in its model have already been
    // destroyed with their block, so nothing still uses the connection when it closes.
    connection.Close();
    dialog->setEnabled(true);
    QApplication::processEvents();
}

} // namespace qel

void ResetDBViewer();
QEL_STATE_RESET(ResetDBViewer, DBViewerRunnerHook, QELDBViewer)
