#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The standard open and save dialogs of the data-file commands; tests put their own in place.
namespace qel {

struct DataFileDialogRequest {
    QString Title;
    QString Folder;
    QString FileName; // preset name (save dialog)
    QString Filter;
    // The platform's save dialog asks before it returns an existing file.
    bool ConfirmOverwrite = true;
};

using DataFileDialog = std::function<QString(QWidget* parent, const DataFileDialogRequest& request)>;

// Returns the chosen path, or an empty text for Cancel.
void SetDataOpenDialog(DataFileDialog dialog);
void SetDataSaveDialog(DataFileDialog dialog);
// Runs the open dialog in place (the platform's when none is set).
QString RunDataOpenDialog(QWidget* parent, const DataFileDialogRequest& request);
// Runs the save dialog in place (the platform's when none is set).
QString RunDataSaveDialog(QWidget* parent, const DataFileDialogRequest& request);

} // namespace qel
