#pragma once

#include "datafiles/ImportParsing.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELDataGrid;
class TQELSpinEdit;

// The groups the import option dialogs share: storage, kind of data, SD order, blank specimens
// and orientation, with their enabling rules. The text, clipboard and database dialogs add their
// own source controls.
class ImportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // What the rules need of the open document: the editing switch, whether it holds no value,
    // and its grid (null when none).
    struct OpenDocument {
        bool EditingMode = false;
        bool OpenDataEmpty = true;
        const TQELDataGrid* Grid = nullptr;
    };
    // KindCaption " Import " or " Paste "; SDCaption the SD radio's text; Database the database
    // dialog's storage rule.
    ImportOptionsDialog(const OpenDocument& open, const QString& kindCaption, const QString& sdCaption,
        bool database, QWidget* owner = nullptr);

    // Appending and overwriting may be offered at all; the open document takes one more set.
    bool StorageChoice = false;
    bool AppendFits = false;

    QGroupBox* StoreGroupBox = nullptr;
    QRadioButton* NewRadioButton = nullptr;
    QRadioButton* AddRadioButton = nullptr;
    QRadioButton* ReplaceRadioButton = nullptr;
    QGroupBox* KindGroupBox = nullptr;
    QRadioButton* RawRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* RegRadioButton = nullptr;
    QLabel* OrderLabel = nullptr;
    QGroupBox* FirstGroupBox = nullptr;
    QRadioButton* N1RadioButton = nullptr;
    QRadioButton* Mean1RadioButton = nullptr;
    QRadioButton* SD1RadioButton = nullptr;
    QGroupBox* SecondGroupBox = nullptr;
    QRadioButton* N2RadioButton = nullptr;
    QRadioButton* Mean2RadioButton = nullptr;
    QRadioButton* SD2RadioButton = nullptr;
    QLabel* BlankSpecLabel = nullptr;
    TQELSpinEdit* BlankSpecSpinEdit = nullptr;
    QGroupBox* OrientationGroupBox = nullptr;
    QRadioButton* DownRadioButton = nullptr;
    QRadioButton* AcrossRadioButton = nullptr;
    QCheckBox* NamesCheckBox = nullptr;
    QCheckBox* ExcelCheckBox = nullptr; // null in the database dialog
    QCheckBox* CasesCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Runs an import dialog modally; tests put their own runner in place (null: exec).
    using Runner = std::function<int(QDialog&)>;
    static void SetRunner(Runner runner);
    static int Run(QDialog& dialog);

    void UpdateStoreGroupBox();
    void UpdateSDOrder();
    // The Excel check box was clicked (text and clipboard dialogs).
    void ExcelClicked();

    // The choices as the dispatcher reads them (Separator, Delimiter and OpenFileName are the
    // dialog's own).
    qel::ImportOptions Options() const;
    // The blank specimens requested (0 when none or not offered for the kind).
    int BlankSpecimens() const;
    QString DataStore() const;
    QString SDOrder() const;

protected:
    // The layout the subclasses add their source controls to (row 0 is left free for them).
    QGridLayout* Grid() const { return FGrid; }
    // The rules the subclass runs after the Excel rule (the text dialog's delimiter rule).
    virtual void AfterExcelRule() { }
    // Applies rules 2 and 3 at creation (the subclass calls it when its own controls exist).
    void ApplyCreationRules();
    void CenterOnScreenChange();
    void paintEvent(QPaintEvent* e) override;

private:
    int FScreenWidth = 0;
    bool FDatabase = false;
    OpenDocument FOpen;
    QGridLayout* FGrid = nullptr;
};

namespace qel {

// The open document can take one more set of its present length.
bool ImportAppendFits(const TQELDataGrid& grid);

} // namespace qel
