#pragma once

#include "settings/GraphTemplateText.h"
#include "templates/gui/TemplatesOpening.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QFrame;
class TQELTemplateEdit;

// The Graph Templates window: the preview of the working template on the example data, the choice
// of the template in use and the commands on the stored templates.
class TQELTemplates : public QDialog {
    Q_OBJECT

public:
    TQELTemplates(QWidget* owner, const qel::TemplatesWindowSetup& setup);
    ~TQELTemplates() override;

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    void FormCreate();
    void CheckFormSize();
    void FormCentre();
    void FormLeft(int& DialogPos);
    void UpdateDescription();
    bool TemplateGraphChanged(int Index);
    void TempVarRadioButtonClick();
    void TempComboBoxChange();
    void FormClose();

    // Draws the current kind into the preview image.
    void DisplayCurrentKind();
    // DisplayCurrentKind for a control of the window: a failure is reported over it.
    void RedrawCurrentKind();
    void DisplayGT();
    void DisplayHist();
    void DisplayBiol();
    void DisplayTempReg();
    void DisplayTempBA();

    void CreateTempButtonClick();
    void ModTempButtonClick();
    void RenameTempButtonClick();
    void DelTempButtonClick();
    void SaveTempButtonClick();
    void ReadTempButtonClick();
    // Read from File for a chosen file name (the open dialog's answer).
    void ReadTemplatesFrom(const QString& fileName);

    // The kind radio of 1..7.
    QRadioButton* KindRadio(int kind) const { return FKindRadios[static_cast<std::size_t>(kind - 1)]; }
    const QImage& PreviewImage() const { return FPreview; }
    const qel::TemplatesWindowSetup& Setup() const { return FSetup; }
    QStringList& Names() const { return *FSetup.Names; }
    QStringList& Texts() const { return *FSetup.Texts; }

    QLabel* GTImage = nullptr;
    QFrame* TempPanel = nullptr;
    QComboBox* TempComboBox = nullptr;
    QPushButton* CreateTempButton = nullptr;
    QPushButton* ModTempButton = nullptr;
    QPushButton* RenameTempButton = nullptr;
    QPushButton* DelTempButton = nullptr;
    QPushButton* SaveTempButton = nullptr;
    QPushButton* ReadTempButton = nullptr;
    QCheckBox* DefaultCheckBox = nullptr;
    QPushButton* TempCloseButton = nullptr;
    QPushButton* TempHelpButton = nullptr;
    QLabel* TemplatesStatusBar = nullptr;

    int TempIndex = 0;
    TGraphTemplate SavedTemplate;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillComboBox();
    void Reload();
    // Reloads the list and selects the template of that name; when it is missing the combo box's
    // template comes back and the error text is shown.
    void SelectReloadedTemplate(const QString& name, const QString& missingText);
    void SetCommandButtons();
    void ShowError(const QString& text);
    bool Ask(const QString& text);
    void RunEditDialog(bool create);
    void EndCommand();
    void RegisterOutputs();

    qel::TemplatesWindowSetup FSetup;
    int FTag = 0;
    bool FClosed = false;
    std::array<QRadioButton*, 7> FKindRadios {};
    QImage FPreview;
};

// The open window, null when none.
extern QPointer<TQELTemplates> QELTemplates;
// Set by the delete question's check box; lasts until the program ends.
extern bool SuppressTemplateDeleteConfirm;

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetTemplatesForm();
