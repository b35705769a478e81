#pragma once

#include "graph/gui/GraphOptionDialogs.h"
#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "graphdialogs/GroupOptions.h"

#include <QDialog>
#include <QPointer>

#include <functional>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELGraph;
class TQELDataTypePreview;
class TQELSymbols;
namespace qel {
class DialogPopups;
}

// The group options dialog: description, title, X-axis label, the functions' long and character
// IDs, the plotted model of each function and the data styles, for the graph as a whole; its type
// box switches the graph window's profile type.
class TQELGrGroup : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELGrGroup(TQELGraph* owner);
    ~TQELGrGroup() override;

    // The driver's side.
    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    QString DescriptionText() const override;
    void EnableCVType(bool on) override;

    // The choices the controls hold now.
    qel::GroupChoices Choices() const;
    void ApplyButtonClick();
    void UpdateApply();
    void VarRadioButtonClick();
    void NumIDRadioButtonClick();
    void DataStyleButtonClick();
    void SymbolsButtonClick();
    void PreviewButtonClick();

    QScrollArea* GroupScrollBox;
    QLabel *DescLabel, *TitleLabel;
    QLineEdit *DescEdit, *TitleEdit;
    QGroupBox* IDGroupBox;
    std::array<QLabel*, 12> IDLabels {};
    std::array<QLineEdit*, 12> IDEdits {};
    QGroupBox* CharIDGroupBox;
    QRadioButton *NumIDRadioButton, *UCIDRadioButton, *LCIDRadioButton, *UserIDRadioButton;
    std::array<QLabel*, 12> CIDLabels {};
    std::array<QLineEdit*, 12> CIDEdits {};
    QLabel* TableLabel;
    QLineEdit* TableEdit;
    QGroupBox* FunctGroupBox;
    std::array<QLabel*, 12> FLabels {};
    std::array<QCheckBox*, 12> LCheckBoxes {};
    QLabel *ModelLabel1, *DefLabel1, *DefLabel2, *DefLabel3, *ModelLabel3;
    QGroupBox* DataStyleGroupBox;
    QComboBox* GDataStyleComboBox;
    QPushButton* DataStyleButton;
    QGroupBox* XLabelGroupBox;
    QLineEdit* XLabelEdit;
    QPushButton *SymbolsButton, *PreviewButton;
    QGroupBox* TypeGroupBox;
    QRadioButton *VarRadioButton, *SDRadioButton, *CVRadioButton;
    QCheckBox* BUCheckBox;
    QPushButton *OKButton, *CancelButton, *HelpButton, *ApplyButton;

    // The working copies of the shown functions' character and long IDs.
    QStringList GroupCharIDs, GroupLongIDs;
    // The title flags as the dialog last wrote them, and a type switch waiting for Apply.
    qel::PerType<bool> GroupTitleFlags;
    bool GroupTypeChanged = false;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;
    // Screens for tests (the dialog is placed on it).
    static QSize ScreenSizeOverride;

protected:
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void ShowCharIDs();
    void CommitEdit(QWidget* edit);
    void FocusChanged(QWidget* old, QWidget* now);
    bool TextsStorable();
    void DismissPopups();
    int DialogType() const;
    QSize ScreenSize() const;
    void Centre();

    TQELGraph* FOwner;
    // The screen width the dialog was last painted on.
    int FGroupScreenWidth = 0;
    TQELSymbols* FSymbols = nullptr;
    TQELDataTypePreview* FPreview = nullptr;
    qel::DialogPopups* FPopups = nullptr;
};

// The dialog open now, nullptr when closed.
extern QPointer<TQELGrGroup> QELGrGroup;
