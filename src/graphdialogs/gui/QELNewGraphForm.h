#pragma once

#include <QDialog>
#include <QString>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQELSymbols;
class QFrame;

// What the new-graph dialog remembers of each way while it is open. The caller sets the last-file
// values before it shows the dialog; creation clears the others.
extern QString LastFileName, LastDataType, LastDescription;
extern QString SourceFileName, SourceDataType, SourceDescription;
extern QString BorrowFileName, BorrowDataType, BorrowDescription;
extern QString BlankDataType, BlankDescription;

// The dialog of the new-graph command: from the last data file, from another data or SD file, a
// blank graph of a data type, or borrowed from a graph file; with the description of the graph.
// Protocol: set LastFileName, LastDataType and LastDescription when the last data file is usable,
// create the dialog, PresetWay(), exec(); after Accepted read the checked radio button, FileEdit,
// DataTypeComboBox and DescriptionEdit.
class TQELNewGraph : public QDialog {
    Q_OBJECT
public:
    explicit TQELNewGraph(QWidget* owner);
    ~TQELNewGraph() override;

    // The way the dialog opens on: the last file when LastDataType is set, else the data way.
    void PresetWay();
    // Loads the checked way into the controls.
    void LastRadioButtonClick();
    void FileEditChange();
    void DataTypeComboBoxChange();
    void DescriptionEditExit();
    void BrowseButtonClick();
    void OpenButtonClick();
    void SymbolsButtonClick();
    void PreviewButtonClick();
    void GDetailsButtonClick();
    // 0, or 7 (missing), 8 (unreadable), 9 (no valid function) for the graph to borrow.
    int GraphValid();
    // The code of the way chosen (0 when the dialog may close with OK).
    int CloseCode();
    // The close query of OK: false keeps the dialog open (after the code's message).
    bool FormCloseQuery();

    QGroupBox* CreateGroupBox = nullptr;
    QRadioButton *LastRadioButton = nullptr, *DataRadioButton = nullptr, *NewRadioButton = nullptr,
                 *BorrowRadioButton = nullptr;
    QLabel* FileLabel = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton *BrowseButton = nullptr, *OpenButton = nullptr;
    QGroupBox* DataTypeGroupBox = nullptr;
    QLabel* DataTypeLabel = nullptr;
    QComboBox* DataTypeComboBox = nullptr;
    QPushButton *SymbolsButton = nullptr, *PreviewButton = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr,
                *GDetailsButton = nullptr;
    TQELSymbols* QELSymbols = nullptr;
    QFrame* QELDataTypePreview = nullptr;
    QLabel* PreviewImage = nullptr;

    void done(int result) override;

    // The dialog is active again: the pop-ups' buttons get their captions back.
    void FormActivate();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void CentreOnScreen();
    void DismissPopups();
    int Way() const;
    void ShowCodeMessage(int code);
    int FScreenWidth = 0;
    bool FLoading = false;
};

extern QPointer<TQELNewGraph> QELNewGraph;

void ResetNewGraphValues();
