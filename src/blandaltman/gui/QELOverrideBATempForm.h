#pragma once

#include "blandaltman/BATemplateChoices.h"
#include "graphdialogs/gui/TemplateOverrideParts.h"

#include <array>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class TQELBlandAltman;
class TQELSpinEdit;

// The working template changed in place for the Bland-Altman plot: colours, fonts, Monochrome and
// the graph type at once; line widths, tick lengths, aspect, decimal sign, reference style and the
// plot's texts with Apply or OK.
class TQELOverrideBATemp : public TQELTemplateOverride {
    Q_OBJECT
public:
    explicit TQELOverrideBATemp(TQELBlandAltman* owner);
    ~TQELOverrideBATemp() override;

    // Fills the controls from WorkingTemplate (a MinorLen above MajorLen is lowered there and in
    // the window's saved copy), sizes and places the dialog.
    void Load();
    void PlaceDialog();
    qel::BATemplateChoices Choices() const;
    // What the plot shows, with the graph type checked in this dialog.
    qel::BATemplateView View() const;
    bool GraphChanged() const override;
    void UpdateSettings() override;

    QGroupBox *BAColorsGroupBox = nullptr, *BAGroupBox = nullptr, *GraphTypeGroupBox = nullptr;
    QPushButton *BADataColButton = nullptr, *BARegColButton = nullptr;
    QCheckBox* BAOnTopCheckBox = nullptr;
    TQELSpinEdit *AxesWidthSpinEdit = nullptr, *AspectSpinEdit = nullptr, *BAWidthSpinEdit = nullptr;
    QComboBox* BARefStyleComboBox = nullptr;
    std::array<QLineEdit*, qel::BATemplateTextCount> TextEdits {};
    QRadioButton *ORRawRadioButton = nullptr, *ORMeanRadioButton = nullptr, *ORSDRadioButton = nullptr;

protected:
    void done(int result) override;
    void changeEvent(QEvent* event) override;
    void RedrawPlot() override;

private:
    void Build();
    void EnableColourControls();
    void GraphTypeClick(int type);
    void CommitEdits() override;
    void TextExit(int i);
    bool TextsStorable() override;
    TQELBlandAltman* FOwner;
};

extern QPointer<TQELOverrideBATemp> QELOverrideBATemp;

namespace qel {
// The window's Adjust command: the dialog in the window's modal frame; OK keeps the edits (and
// redraws a change), Cancel puts back the template of the opening (redrawing when it shows).
void RunBAOverrideDialog(TQELBlandAltman& window);
} // namespace qel
