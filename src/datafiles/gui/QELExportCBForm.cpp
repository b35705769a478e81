/*
 * Lays out the dialog that copies a file to the clipboard.
 */
#include "datafiles/gui/QELExportCBForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELExportCB> QELExportCB;

TQELExportCB::TQELExportCB(const qel::ExportDialogContext& context, QWidget* owner)
    : ExportDialogFrame(context, true, owner)
{
    setWindowTitle(QStringLiteral(" Copy file to Clipboard"));
    auto* main = new QVBoxLayout(this);
    // The group box is made by ExportDialogFrame, whose constructor has run by now; here it is
    // only placed.
    main->addWidget(OrientGroupBox);
    main->addLayout(MakeExcelBlock());
    main->addSpacing(6);
    main->addLayout(MakeButtonRow());
    setMinimumWidth(340);
}
