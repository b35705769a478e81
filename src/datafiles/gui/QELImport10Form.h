#pragma once

#include <QDialog>
#include <QString>
#include <QPointer>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQELDataGrid;

namespace qel {

// What the version-1.0 dialog needs of the open document and the program.
struct Import10Context {
    bool ListMode = false; // a list file, else a ".OBS"/".REP" pair
    bool EditingMode = false;
    bool OpenDataEmpty = true;
    const TQELDataGrid* Grid = nullptr; // the open document (null: none)
    bool AppendFits = false; // the open document takes one more set of its present length
    QString StartFolder; // where Browse starts when the edit names no file
    bool BeepOnError = false;
};

// The file dialog behind "&Browse...": the chosen path, or empty for Cancel.
using Import10OpenDialog = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
    const QString& fileName, const QString& filter)>;
// Shows a text in the viewer with its caption; false when the viewer could not show it.
using Import10Viewer = std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;

} // namespace qel

// The version-1.0 import dialog: the file (a pair in file mode, a list in list mode), its view
// and the storage choice, with the checks made before it closes with OK.
class TQELImport10 : public QDialog {
    Q_OBJECT
public:
    explicit TQELImport10(const qel::Import10Context& context, QWidget* owner = nullptr);

    void SetOpenDialog(qel::Import10OpenDialog dialog) { FOpenDialog = std::move(dialog); }
    void SetViewer(qel::Import10Viewer viewer) { FViewer = std::move(viewer); }

    // The file named, as a full path, and the storage choice ("New", "Add" or "Replace").
    QString FileName() const;
    QString DataStore() const;
    // The folder of the file once OK passed its checks; empty before.
    QString ChosenFolder() const { return FChosenFolder; }

    void FileEditChange();
    void BrowseButtonClick();
    void ViewButtonClick();

    QLabel* FileLabel;
    QLineEdit* FileEdit;
    QPushButton* BrowseButton;
    QPushButton* ViewButton;
    QGroupBox* StoreGroupBox;
    QRadioButton* NewRadioButton;
    QRadioButton* AddRadioButton;
    QRadioButton* ReplaceRadioButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

public slots:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowError(const QString& text);
    bool Failed(const QString& text, bool disable);

    qel::Import10Context FContext;
    qel::Import10OpenDialog FOpenDialog;
    qel::Import10Viewer FViewer;
    QString FChosenFolder;
    int FLastScreenWidth = 0;
};

extern QPointer<TQELImport10> QELImport10;
