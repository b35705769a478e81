#pragma once

#include "lob/gui/BlankHistWindowHost.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include <QPointer>

class QLabel;

// The working template for the blank histogram: the LoB/LoD plot's override dialog with the
// histogram colour, the Y-axis label "Frequency" and the six texts that introduce the summary
// label's elements (set ID, mean and SD only for the parametric method).
class TQELOverrideBHTemp : public TQELOverrideLTemp, public qel::lob::BlankHistDialog {
    Q_OBJECT
public:
    explicit TQELOverrideBHTemp(qel::lob::BlankHistWindowHost& Host);
    ~TQELOverrideBHTemp() override;

    QDialog* Dialog() override { return this; }
    void LoadFromTemplate() override;
    // Beside the histogram window (which moves to make room), vertically centred.
    void PlaceDialog() override;
    void FitToScreen(int MaxHeight) override { FitToContent(MaxHeight); }
    void WriteValues(TGraphTemplate& T) override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void CopyOverrideValues(TGraphTemplate& T) override { WriteValues(T); }

    QLineEdit* YHistEdit = nullptr;
    QLineEdit *HistIDEdit = nullptr, *HistNEdit = nullptr, *HistMinEdit = nullptr, *HistMaxEdit = nullptr,
              *HistMeanEdit = nullptr, *HistSDEdit = nullptr;

protected:
    bool TitleShown() const override;
    bool LabelColorShown() const override;
    bool LabelFontShown() const override;
    bool LabelFontApplyOffered() const override;
    void DrawPlot() override;
    bool BeepOnError() const override { return FHost.BeepOnError(); }
    bool BeepOnInformation() const override { return FHost.BeepOnInformation(); }
    QString DefaultYLabel() const override;
    void ExitEdits() override;
    std::vector<std::pair<QLineEdit*, QString>> StoredTexts() const override;

private:
    qel::lob::BlankHistWindowHost& FHost;
    QLabel* FElementLabels[6] = {};
};

// The open override dialog of the blank histogram, if any.
extern QPointer<TQELOverrideBHTemp> QELOverrideBHTemp;
