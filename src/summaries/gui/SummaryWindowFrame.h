#pragma once

#include "numeric/ColorsAndFonts.h"
#include "platform/gui/CommandGuard.h"
#include "summaries/gui/SummaryDesigner.h"

#include <QDialog>
#include <QList>

#include <exception>
#include <functional>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWheelEvent;

// The frame of a summary window: the summary shown in one of two rich edits (the other takes a
// rebuild before it is swapped in), the Output Options panel with Printer / Clipboard, Print,
// Printer Setup and Print Preview, Close / Designer / Help, the rich-text clipboard copy, the
// scrolling keys and wheel, and the size fitted to the summary. A summary window derives from it
// and keeps its own text, check boxes, printout and designer.
class SummaryWindowFrame : public QDialog {
    Q_OBJECT
public:
    // Renders the summary into the build target: mode 1 the screen, 2 the clipboard copy.
    virtual void BuildSummary(int Mode) = 0;
    // Measures the shown summary into TextWidth / LineHeight.
    virtual void SummaryExtents() = 0;
    // The summary rebuilt in the free rich edit and swapped in.
    virtual void UpdateSummary();
    void MakeRichEdit(int Index);
    void CheckFormSize();
    void FormCentre();
    void FormPaint();

    virtual void PCButtonClick() = 0;
    void PSetupButtonClick();
    virtual void PPButtonClick() = 0;
    virtual void DesignButtonClick() = 0;
    virtual void PrnRadioButtonClick() = 0;

    QTextEdit* ShownRichEdit() const;
    QTextEdit* CBRichEdit() const { return FCBRichEdit; }
    QRadioButton* PrnRadioButton() const { return FPrnRadioButton; }
    QRadioButton* CBRadioButton() const { return FCBRadioButton; }
    QPushButton* PCButton() const { return FPCButton; }
    QPushButton* PSetupButton() const { return FPSetupButton; }
    QPushButton* PPButton() const { return FPPButton; }
    QPushButton* DesignButton() const { return FDesignButton; }
    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* HelpButton() const { return FHelpButton; }
    QWidget* ControlPanel() const { return FControlPanel; }

    // False (with the access error shown) when the printer cannot be measured or measure() fails.
    bool PrinterMeasured(const std::function<void()>& measure);

protected:
    // What a window adds to the frame: check boxes in the first column of the Output Options box
    // and under the Close / Designer / Help row, where Print Preview stands, and its help topics.
    struct FrameLayout {
        QList<QCheckBox*> OptionBoxes;
        QList<QCheckBox*> SideBoxes;
        bool PreviewBelowSetup = false; // else beside Print
        int HostHelp = 0; // the summary area's own topic (0: none)
        int EditHelp = 0;
        int WindowHelp = 0;
        bool AltScrollKeys = false; // the scrolling keys need Alt, else Alt is optional
    };

    explicit SummaryWindowFrame(QWidget* owner);
    void BuildFrame(const FrameLayout& layout);
    // The background the summary is shown on (the design's), watched for system colour changes.
    virtual TColor& BackgroundColor() = 0;

    // The first summary built into slot 1, shown and the window centred.
    void ShowFirstSummary();
    // The rich edit BuildSummary renders into.
    QTextEdit* BuildTarget() const;
    // Records the background in force (after the designer or at creation).
    void KeepBackground();
    // Printer / Clipboard shown on the buttons; true for the printer.
    bool ShowOutputChoice(bool pageBreaks);
    // Print: print() behind the start dialog; Clipboard: the rich-text copy of BuildSummary(2).
    void PrintOrCopy(
        int printKind, const std::function<void()>& print, const std::function<bool()>& beepOnError = {});
    // Print Preview: the panel disabled while the printer is checked and measure() plans the pages
    // (any failure there is an access error); a ready printer runs show().
    void RunPreview(const std::function<void()>& measure, const std::function<void()>& show);
    // The designer's outcome applied: own() adopts the window's own choices on OK, then the
    // summary is rebuilt or recoloured as the outcome says.
    void TakeDesignOutcome(const qel::SummaryDesignOutcome& outcome, const std::function<void()>& own = {});

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

    QTextEdit*& Slot(int index) { return index == 1 ? FRichEdit1 : FRichEdit2; }

    QTextEdit* FRichEdit1 = nullptr;
    QTextEdit* FRichEdit2 = nullptr;
    QTextEdit* FCBRichEdit = nullptr;
    // The rich edit BuildSummary renders into: 1, 2 a display slot, 3 the clipboard edit.
    int FTarget = 1;
    int FShown = 1;
    TColor FKeptBGRGB = 0;
    int FTextWidth = 0;
    int FLineHeight = 0;
    int FDesignWidth = 660;
    int FDesignEditWidth = 636;
    QWidget* FScrollHost = nullptr;
    QWidget* FControlPanel = nullptr;
    QGroupBox* FOptionsGroupBox = nullptr;
    QRadioButton* FPrnRadioButton = nullptr;
    QRadioButton* FCBRadioButton = nullptr;
    QPushButton* FPCButton = nullptr;
    QPushButton* FPSetupButton = nullptr;
    QPushButton* FPPButton = nullptr;
    QPushButton* FCloseButton = nullptr;
    QPushButton* FDesignButton = nullptr;
    QPushButton* FHelpButton = nullptr;

private:
    bool ScrollKey(const QKeyEvent* event);

    int FEditHelp = 0;
    int FWindowHelp = 0;
    bool FAltScrollKeys = false;
};

namespace qel {

// Runs a designer over the summary window; a failure leaves the scheme as it was, counts as Cancel
// and is reported over the window.
template <class Outcome, class Scheme, class Run>
Outcome RunDesignerGuarded(QWidget* window, Scheme& scheme, const Run& run)
{
    const Scheme before = scheme;
    try {
        return run();
    } catch (...) {
        scheme = before;
        ReportCommandFailure(window, QStringLiteral("Design"));
    }
    return {};
}

} // namespace qel
