#pragma once

#include "datafiles/gui/ImportOptionsDialog.h"

#include <QStringList>
#include <QPointer>

#include <functional>

class QLineEdit;

// The text-file import dialog: the shared option groups plus the file, field separator and text
// delimiter. OK loads the file into TextLines.
class TQELImportText : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit TQELImportText(const OpenDocument& open, QWidget* owner = nullptr);
    ~TQELImportText() override;

    QLabel* FileLabel = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* ViewButton = nullptr;
    QGroupBox* SeparatorGroupBox = nullptr;
    QRadioButton* CommaRadioButton = nullptr;
    QRadioButton* TabRadioButton = nullptr;
    QRadioButton* SpaceRadioButton = nullptr;
    QRadioButton* SemiRadioButton = nullptr;
    QRadioButton* SOtherRadioButton = nullptr;
    QLineEdit* SeparatorEdit = nullptr;
    QGroupBox* DelimiterGroupBox = nullptr;
    QRadioButton* QuotRadioButton = nullptr;
    QRadioButton* ApostRadioButton = nullptr;
    QRadioButton* NoneRadioButton = nullptr;
    QRadioButton* DOtherRadioButton = nullptr;
    QLineEdit* DelimiterEdit = nullptr;

    // Where Browse starts when the typed file does not exist; the folder of the file loaded by OK.
    QString BrowseStartFolder;
    QString LoadedFolder;

    void UpdateDelimiterGroupBox();
    // The OK checks and the load into TextLines; true when the dialog may close with OK.
    bool FormCloseQuery();
    // The typed file name trimmed and expanded to a full path.
    QString ExpandedFileName() const;
    // The options with the file, separator and delimiter.
    qel::ImportOptions TextOptions() const;

    // The standard open dialog of Browse (tests put their own in place).
    using FileChooser = std::function<QString(QWidget*, const QString& title, const QString& startPath)>;
    static void SetFileChooser(FileChooser chooser);

    void done(int r) override;

protected:
    void AfterExcelRule() override { UpdateDelimiterGroupBox(); }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FileEditChange();
    void BrowseClick();
    void ViewClick();
    void SeparatorEntered(QRadioButton* r);
    void DelimiterEntered(QRadioButton* r);
    bool EditKey(QLineEdit* edit, QKeyEvent* key);
    void Error(const QString& text, QWidget* focus);
    QString Separator() const;
};

extern QPointer<TQELImportText> QELImportText;

namespace qel {

inline const QString NoFileNameText = QStringLiteral("Please specify a path and filename.");
inline const QString FileNotFoundText = QStringLiteral(
    "The specified file cannot be found.  Make sure  that the correct path and filename are given.");
inline const QString FileNoAccessText
    = QStringLiteral("Could not access the specified file.  It might be locked by another application or "
                     "else contains data that "
                     "cannot be interpreted as text.");
inline const QString FileEmptyText = QStringLiteral("The specified file is empty.");

} // namespace qel
