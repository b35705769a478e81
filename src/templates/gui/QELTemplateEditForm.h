#pragma once

#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class TQELTemplates;

// The dialog that creates (Tag 1) or modifies (Tag 2) a graph template: it edits the working
// template in place with a live preview in the Graph Templates window; the opener keeps a copy.
class TQELTemplateEdit : public QDialog {
    Q_OBJECT

public:
    explicit TQELTemplateEdit(TQELTemplates* owner);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    // Fills every control from the working template (Tag must be 0) and checks the kind radio.
    void LoadFromTemplate(const TGraphTemplate& t, int kind);
    void UpdateSettings();
    bool GraphChanged();
    void UpdateGT();
    void UpdateColorFont();
    void ApplyButtonClick();
    void ColorsButtonClick();
    void MonoCheckBoxClick();
    void VarRadioButtonClick();
    void OutputButtonClick();
    // Trims the label edits (putting back the default of an emptied one) and clamps the spin edits.
    void NormaliseControls();
    // Apply follows GraphChanged (every change handler).
    void ControlChanged();

    // The colour an item stands for (an unchanged item keeps a colour outside the palette).
    TColor ItemColourOf(int item) const { return ItemColour(item); }
    // The label edit of a template text field, null for none.
    QLineEdit* LabelEdit(QString TGraphTemplate::*field) const;
    QLineEdit* TempNameEdit = nullptr;
    QLineEdit* TempDescEdit = nullptr;
    QSpinBox *AxesWidthSpinEdit = nullptr, *VFWidthSpinEdit = nullptr, *RegWidthSpinEdit = nullptr,
             *BAWidthSpinEdit = nullptr, *AspectSpinEdit = nullptr, *RegAspectSpinEdit = nullptr,
             *QQAspectSpinEdit = nullptr, *MajorSpinEdit = nullptr, *MinorSpinEdit = nullptr;
    QRadioButton *SysRadioButton = nullptr, *PeriodRadioButton = nullptr, *CommaRadioButton = nullptr;
    QComboBox* RefStyleComboBox = nullptr;
    QComboBox* BARefStyleComboBox = nullptr;
    QComboBox* GColorsComboBox = nullptr;
    QCheckBox *MonoCheckBox = nullptr, *DataCheckBox = nullptr, *VFCheckBox = nullptr, *CICheckBox = nullptr,
              *OnTopCheckBox = nullptr, *SingleCheckBox = nullptr, *RegOnTopCheckBox = nullptr,
              *BAOnTopCheckBox = nullptr;
    QPushButton *ApplyButton = nullptr, *OutputButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr,
                *HelpButton = nullptr, *ColorsButton = nullptr, *BGColorButton = nullptr;
    std::array<QRadioButton*, 7> KindRadios {};
    QScrollArea* TempScrollBox = nullptr;

    // Colour indices loaded per colour item, and the colours they were loaded from.
    std::array<TColor, 12> LoadedColors {};
    std::array<int, 12> LoadedIndices {};

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LabelRow {
        QString TGraphTemplate::*Field;
        int MaxLength;
        QString Default;
        QLineEdit* Edit;
    };
    void BuildControls();
    void EnableColourControls();
    int CheckedKind() const;
    TColor ItemColour(int item) const;
    void ColourButton(TColor TGraphTemplate::*field);
    bool StoredTextsRefused();
    bool Beeps() const;

    TQELTemplates* FOwner;
    int FTag = 0;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;
    std::vector<LabelRow> FLabels;
    std::vector<QWidget*> FColourControls;
};

extern QPointer<TQELTemplateEdit> QELTemplateEdit;
