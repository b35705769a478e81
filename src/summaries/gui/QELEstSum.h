#pragma once

#include "summaries/ESumPrintLayout.h"
#include "summaries/gui/QELESumDesignForm.h"

#include <QDialog>
#include <QStringList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

// The estimation summary window: the summary of the open file as styled text, its copy to the
// clipboard, its printout by pages or continuously, print preview and printer set-up.
class TQELEstSum : public QDialog {
    Q_OBJECT
public:
    // lines: the grid's stored summary; selModel: the estimate's model code (6 or more: simple);
    // design: the estimation summary design in force, changed by the window's options.
    TQELEstSum(QWidget* owner, const QStringList& lines, int selModel, qel::ESumDesign& design, bool showESum,
        bool printESum);
    ~TQELEstSum() override;

    // The main window's progress bar, as the shell provides it.
    struct ProgressHooks {
        std::function<void(const QString& caption, int upperLimit, int stepSize)> setup;
        std::function<void()> update;
        std::function<void(int maxCount, int delay)> finalise;
    };
    static ProgressHooks Progress;
    // Runs the designer in place of the modal one (tests answer it without showing it).
    std::function<qel::ESumDesignOutcome(TQELEstSum&)> RunDesigner;

    void BuildSummary(int Mode);
    void MakeRichEdit(int Index);
    void UpdateSummary();
    void SummaryExtents();
    void CheckFormSize();
    void FormCentre();
    void FormPaint();

    void GetPrinterExtents();
    void PrintESumPages();
    void PrintESumContinuous();

    void PCButtonClick();
    void PSetupButtonClick();
    void PPButtonClick();
    void DesignButtonClick();
    void SumCheckBoxClick();
    void IterCheckBoxClick();
    void PrnRadioButtonClick();
    void ShowCheckBoxClick();
    void PrintCheckBoxClick();

    qel::ESumPrintLayout& Layout() { return FLayout; }
    const QStringList& Lines() const { return FLines; }
    // The stored summary rewritten (a new decimal separator); UpdateSummary shows it.
    void SetLines(const QStringList& lines) { FLines = lines; }
    const qel::ESumDesign& Design() const { return FDesign; }
    bool SimpleModel() const { return FSelModel >= 6; }
    QTextEdit* ShownRichEdit() const;
    QCheckBox* SumCheckBox() const { return FSumCheckBox; }
    QCheckBox* IterCheckBox() const { return FIterCheckBox; }
    QRadioButton* PrnRadioButton() const { return FPrnRadioButton; }
    QRadioButton* CBRadioButton() const { return FCBRadioButton; }
    QPushButton* PCButton() const { return FPCButton; }
    QPushButton* PSetupButton() const { return FPSetupButton; }
    QPushButton* PPButton() const { return FPPButton; }
    QPushButton* DesignButton() const { return FDesignButton; }
    QCheckBox* ShowCheckBox() const { return FShowCheckBox; }
    QCheckBox* PrintCheckBox() const { return FPrintCheckBox; }
    QWidget* ControlPanel() const { return FControlPanel; }
    int ESumTextWidth() const { return FESumTextWidth; }
    int ESumLineHeight() const { return FESumLineHeight; }
    int ESumDesignWidth() const { return FESumDesignWidth; }
    int ESumDesignEditWidth() const { return FESumDesignEditWidth; }
    int ESumIncludeSummary = 1;
    int ESumIncludeNumerical = 1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void BuildControls();
    void IncludeFromCheckBoxes();
    QTextEdit*& BuildTarget();
    void ScrollBy(int dx, int dy);
    // Page Up/Down, Home, End and the arrows, with or without Alt, scroll the summary.
    bool ScrollKey(const QKeyEvent* event);
    void ApplyBackground(QTextEdit* edit, const QColor& color);

    QStringList FLines;
    int FSelModel;
    qel::ESumDesign& FDesign;
    qel::ESumPrintLayout FLayout;
    // The two summary slots and the clipboard edit; FBuildTarget 1 or 2 designates a slot, 3 the
    // clipboard edit.
    QTextEdit* FRichEdit1 = nullptr;
    QTextEdit* FRichEdit2 = nullptr;
    QTextEdit* FCBRichEdit = nullptr;
    int FBuildTarget = 1;
    int FShown = 1;
    TColor FESumKeptBGRGB = 0;
    int FESumDesignWidth = 0;
    int FESumDesignEditWidth = 0;
    int FESumTextWidth = 0;
    int FESumLineHeight = 0;
    QWidget* FScrollHost = nullptr;
    QWidget* FControlPanel = nullptr;
    QGroupBox* FOptionsGroupBox = nullptr;
    QCheckBox* FSumCheckBox = nullptr;
    QCheckBox* FIterCheckBox = nullptr;
    QRadioButton* FPrnRadioButton = nullptr;
    QRadioButton* FCBRadioButton = nullptr;
    QPushButton* FPCButton = nullptr;
    QPushButton* FPSetupButton = nullptr;
    QPushButton* FPPButton = nullptr;
    QPushButton* FCloseButton = nullptr;
    QPushButton* FDesignButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    QCheckBox* FShowCheckBox = nullptr;
    QCheckBox* FPrintCheckBox = nullptr;
};

// The open estimation summary window, if any.
extern QPointer<TQELEstSum> QELEstSum;
