#pragma once

#include "settings/DisplaySchemes.h"
#include "summaries/gui/SummaryDesigner.h"

#include <functional>
#include <QPointer>

class QTextEdit;

// The segments display designer " Auto-processing display designer": font, screen and print
// sizes, the two colours and black output of the protocol display scheme, with a live preview of
// the segment lines of CurrentDataProtocol.
class TQELPDispDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELPDispDesign(QWidget* owner, const qel::SummaryDesignerOptions& options);
    ~TQELPDispDesign() override;

    QTextEdit* PtrRichEdit = nullptr;
    TQELSpinEdit* FontSpinEdit = nullptr;
    int TextWid = 0;
    int TextHgt = 0;

    void MakeRichEdit();
    void BuildSummary();
    void UpdateSummary() override;
    void SetPreviewBackground() override;
    // The scheme as the dialog leaves it (the font as its family name).
    void TakeScheme(TProtDisplayParams& scheme) const;

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return TextHgt; }
    int SideStep() const override;
    QString RestoreMessage(int status) const override { return qel::PDispRestoreFailureMessage(status); }
};

// The open designer, if any.
extern QPointer<TQELPDispDesign> QELPDispDesign;

namespace qel {

SummaryDesignScheme ToSummaryScheme(const TProtDisplayParams& scheme);
// Shows the designer modally (or through run, for tests) with QELPDispDesign set meanwhile.
int ExecPDispDesign(TQELPDispDesign& designer, const std::function<int(TQELPDispDesign&)>& run);
// True when the schemes look alike: font, colours, sizes, style and black output.
bool SameDisplayLook(const TProtDisplayParams& a, const TProtDisplayParams& b);

} // namespace qel
