#pragma once

#include "datafiles/gui/ExportDialogFrame.h"
#include <QPointer>

// The clipboard export dialog: orientation, set names and the cases and values layout; the
// clipboard always gets TAB-separated fields without delimiters.
class TQELExportCB : public ExportDialogFrame {
    Q_OBJECT
public:
    explicit TQELExportCB(const qel::ExportDialogContext& context, QWidget* owner = nullptr);
};

extern QPointer<TQELExportCB> QELExportCB;
