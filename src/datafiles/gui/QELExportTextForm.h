#pragma once

#include "datafiles/DataExport.h"
#include "datafiles/gui/ExportDialogFrame.h"

#include <functional>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace qel {

// The save dialog behind "Sa&ve Dialog": the chosen path, or empty for Cancel. It does not ask
// before overwriting; the export dialog asks itself.
using ExportSaveDialog = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
    const QString& fileName, const QString& filter)>;

} // namespace qel

// The text export dialog: file name, field separator, text delimiter, orientation, set names and
// the cases and values layout, with the checks made before it closes with OK.
class TQELExportText : public ExportDialogFrame {
    Q_OBJECT
public:
    // StartFolder: where the file is proposed; DataFileName: the document's file name.
    TQELExportText(const qel::ExportDialogContext& context, const QString& StartFolder,
        const QString& DataFileName, QWidget* owner = nullptr);

    void SetSaveDialog(qel::ExportSaveDialog dialog) { FSaveDialog = std::move(dialog); }

    // The separator and delimiter chosen (the delimiter empty when names are not exported).
    QString Separator() const;
    QString Delimiter() const;
    // The file name typed, as a full path.
    QString FileName() const;
    // The folder of the chosen file once checks 1 to 13 have passed (also when the long-line
    // confirmation was declined); empty before.
    QString ChosenFolder() const { return FChosenFolder; }

    void FileEditChange();
    void SaveButtonClick();

    QLabel* FileLabel;
    QLineEdit* FileEdit;
    QPushButton* SaveButton;
    QGroupBox* SeparatorGroupBox;
    QRadioButton* CommaRadioButton;
    QRadioButton* TabRadioButton;
    QRadioButton* SpaceRadioButton;
    QRadioButton* SemiRadioButton;
    QRadioButton* SOtherRadioButton;
    QLineEdit* SeparatorEdit;
    QGroupBox* DelimiterGroupBox;
    QRadioButton* QuotRadioButton;
    QRadioButton* ApostRadioButton;
    QRadioButton* NoneRadioButton;
    QRadioButton* DOtherRadioButton;
    QLineEdit* DelimiterEdit;

protected:
    // The name proposed for the file (without folder), and the question asked before the existing
    // file Full is replaced.
    virtual QString DefaultFileName() const;
    virtual QString ReplaceQuestion(const QString& Full) const;
    // FileEdit: the start folder with the proposed name.
    void ProposeDefaultFile();

    bool CheckBeforeClose() override;
    void UpdateDelimiterGroup() override;
    void SetDelimiterGroupEnabled(bool on) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    bool SeparatorKey(QKeyEvent* key);
    bool DelimiterKey(QKeyEvent* key);
    void ShowError(const QString& text);
    void FileNameFailure(qel::ExportNameCheck check);

    QString FStartFolder;
    QString FDataFileName;
    QString FChosenFolder;
    qel::ExportSaveDialog FSaveDialog;
};

extern QPointer<TQELExportText> QELExportText;
