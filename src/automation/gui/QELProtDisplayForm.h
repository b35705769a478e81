#pragma once

#include "numeric/ColorsAndFonts.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QPointer>

#include <functional>

class QGroupBox;
class QKeyEvent;
class QWheelEvent;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class TQELPDispDesign;
namespace qel {
class KeyPreview;
}

// The segment lines shown, printed and previewed.
extern QStringList ProtSummaryLines;
// The printer's measures of the segments printout, set before the print preview opens.
extern int PPLineWid;
extern int PPLineHgt;
extern int PPHeadHgt;
extern int PPPhysWid;
extern int PPPhysHgt;
extern int PPOffsetX;
extern int PPOffsetY;

// What the segments display takes from its opener.
struct TProtDisplaySetup {
    bool BeepOnError = false;
    bool BeepOnWarning = false;
    bool BeepOnInformation = false;
    int ClockHours = 24;
    QString DateStyle = QStringLiteral("NZ");
    // The protocol selected on the protocols page (the printed heading names it).
    QString ProtocolName;
    // Where the display scheme is stored as the user default.
    QString ProgramFolder;
};

// The modal window that shows CurrentDataProtocol as the segment lines an input file can carry,
// copies them to the clipboard, prints and previews them, in the scheme ProtDisplayParams.
class TQELProtDisplay : public QDialog {
    Q_OBJECT
public:
    explicit TQELProtDisplay(QWidget* owner, TProtDisplaySetup setup = {});
    ~TQELProtDisplay() override;

    // The main window's progress bar, as the shell provides it.
    struct ProgressHooks {
        std::function<void(const QString& caption, int upperLimit, int stepSize)> setup;
        std::function<void()> update;
        std::function<void(int maxCount, int delay)> finalise;
    };
    static ProgressHooks Progress;
    // Runs the designer in place of the modal showing (tests answer it here).
    std::function<int(TQELPDispDesign&)> RunDesigner;

    TProtDisplaySetup FSetup;

    void FormCreate();
    void SummaryExtents();
    void CheckFormSize();
    void MakeRichEdit(int Index);
    void BuildSummary(int Mode);
    void UpdateSummary();
    void FormCentre();
    void FormPaint();
    void PrnRadioButtonClick();
    void PCButtonClick();
    void PSetupButtonClick();
    void PPButtonClick();
    void DesignButtonClick();
    void HelpButtonClick();
    // The window previews keys and the wheel: keys with Alt scroll the text; true when consumed.
    bool FormKeyDown(QKeyEvent* event);
    bool FormMouseWheel(QWheelEvent* event);

    // The rich edit shown, and the one being filled.
    QTextEdit* ShownRichEdit() const { return FShown; }
    QTextEdit* PtrRichEdit = nullptr;
    QTextEdit* CBRichEdit = nullptr;
    QScrollArea* PDispScrollBox = nullptr;
    QGroupBox* OutputGroupBox = nullptr;
    QRadioButton* PrnRadioButton = nullptr;
    QRadioButton* CBRadioButton = nullptr;
    QPushButton* PCButton = nullptr;
    QPushButton* PSetupButton = nullptr;
    QPushButton* PPButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* DesignButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QWidget* ButtonPanel = nullptr;

    // Designed client and text-area sizes.
    int FWid = 618;
    int FHgt = 278;
    int EWid = 614;
    int EHgt = 174;
    TColor PDispBGColor = 0;
    int PTextWid = 0, PTextHgt = 0, PIndent = 0;
    int TextWid = 0, TextHgt = 0, Indent = 0;
    int MaxIndex = 0;
    int SWid = 0;
    // The text rows the window was last fitted to.
    int Rows = 0;

    // The printout on a painter of the printer's device.
    void DrawPrintout(QPainter& painter);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void ShowError(const QString& text);
    qel::KeyPreview* FKeyPreview = nullptr;
    QTextEdit* FShown = nullptr;
    QTextEdit* FRichEdit1 = nullptr;
    QTextEdit* FRichEdit2 = nullptr;
};

// Empties the segment lines and the printer measures (tests' fixtures).
void ResetProtDisplayState();

// The open segments display, if any.
extern QPointer<TQELProtDisplay> QELProtDisplay;

namespace qel {

// The time stamp of the printed heading: time with seconds, " on " and the date.
QString ProtDisplayTimeStamp(const TProtDisplaySetup& setup);

} // namespace qel
