#pragma once

#include "platform/gui/QELCalendarForm.h"
#include "settings/AutomationProtocol.h"
#include "settings/AutomationSettings.h"

#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TQELAutoLog;
class TQELDataTypePreview;
class TQELSpinEdit;
class TQELNumEdit;
class TQELRealSpinEdit;
namespace qel {
class RealEntryEdit;
}
class TQELSymbols;

// What the automated data processing window takes from the main window; the opener fills it.
struct TDataBatchSetup {
    bool BeepOnError = false;
    bool BeepOnWarning = false;
    bool BeepOnInformation = false;
    QString DateStyle = QStringLiteral("NZ");
    int ClockHours = 24;
    // The program's data-type names, for the protocols page's data-type list.
    QStringList DataTypeNames;
    // Shows a help topic; empty: the platform's help window.
    std::function<void(int topic)> ShowHelp;
};

// The modal window " Automated data processing": data pointers and the start of a run, the log
// settings and log maintenance, and the data protocols. The stored lists are the window's own
// copies; the opener hands them back to the main window after the window closes.
class TQELDataBatch : public QDialog, public TCalendarOwner {
    Q_OBJECT
public:
    explicit TQELDataBatch(QWidget* Parent = nullptr, TDataBatchSetup Setup = {});
    ~TQELDataBatch() override;

    TDataBatchSetup FSetup;
    // 0 while the opener fills the window, 1 from just before it is shown.
    int Tag = 0;

    // Stored names (sorted) and texts (same order), reloaded from "AUTOMATE.USR".
    QStringList DataPointerNames;
    QStringList DataPointerTexts;
    QStringList DataProtocolNames;
    QStringList DataProtocolTexts;
    // The selected pointer; empty when none.
    QString PendingPointer;

    int SWid = 0;
    int TmpIndex = -1;
    int MinLimit = 1;
    int MaxLimit = 11;
    int TemplateIndex = 0;
    QDate OldDate;
    QStringList TmpSL;
    TAutoDataPointer TmpADI;
    QPoint HelpPt;

    // Protocols page state.
    QString CurrMinStr;
    QString CurrMaxStr;
    double XMinVal = 0;
    double XMaxVal = 0;
    double YMaxVal = 0;
    bool ValidTicks = false;
    bool UpdatingProtocol = false;
    QStringList LogList;
    TAutoDataProtocol TmpADP;

    // Frame.
    QTabWidget* AutoDataPageControl = nullptr;
    QWidget* ActivateTabSheet = nullptr;
    QWidget* LogFileTabSheet = nullptr;
    QWidget* ProtocolsTabSheet = nullptr;
    // The protocols page's scroll box; its widget holds the sections.
    QScrollArea* ProtocolsScrollBox = nullptr;
    QWidget* ProtocolsScrollContents = nullptr;
    QWidget* ButtonPanel = nullptr;
    QLabel* OperationLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* PointerOKButton = nullptr;
    QPushButton* PointerCancelButton = nullptr;
    QPushButton* ProtOKButton = nullptr;
    QPushButton* ProtCancelButton = nullptr;

    // Pop-ups: the date picker of the pointer page, the symbol chart and label preview of the
    // protocols page.
    TQELCalendar* Calendar = nullptr;
    TQELSymbols* SymbolsChart = nullptr;
    TQELDataTypePreview* LabelPreview = nullptr;

    // Pointer page.
    QLabel* PointerLabel = nullptr;
    QComboBox* PointerComboBox = nullptr;
    int PointerComboBoxTag = 0; // 0 browsing, 1 creating, 2 modifying, 3 renaming
    QPushButton* NewPButton = nullptr;
    QPushButton* ModifyPButton = nullptr;
    QPushButton* RenamePButton = nullptr;
    QPushButton* DeletePButton = nullptr;
    QLabel* PLocationLabel = nullptr;
    QLineEdit* PLocationEdit = nullptr;
    QPushButton* PointerBrowseButton = nullptr;
    QLabel* PExtensionLabel = nullptr;
    QLineEdit* PExtensionEdit = nullptr;
    QLabel* PNameLabel = nullptr;
    QLineEdit* PNameEdit = nullptr;
    QCheckBox* FileModCB = nullptr;
    QRadioButton* DaysRB = nullptr;
    TQELSpinEdit* DaysSpinEdit = nullptr;
    QLabel* DaysLabel = nullptr;
    QRadioButton* RangeRB = nullptr;
    QLabel* FromDatePanel = nullptr;
    QToolButton* FromBB = nullptr;
    QLabel* AndLabel = nullptr;
    QLabel* ToDatePanel = nullptr;
    QToolButton* ToBB = nullptr;
    QPushButton* StartButton = nullptr;
    int StartButtonTag = 0; // 1: closed by "&Start Processing"

    // History page.
    QCheckBox* LogCheckBox = nullptr;
    QCheckBox* ClearLogCheckBox = nullptr;
    QCheckBox* MinimizeCheckBox = nullptr;
    QPushButton* ViewLogButton = nullptr;
    QGroupBox* TrimLogGroupBox = nullptr;
    QRadioButton* DeleteRB = nullptr;
    QRadioButton* RetainRunsRB = nullptr;
    TQELSpinEdit* RetainRunsSpinEdit = nullptr;
    QLabel* RetainRunsLabel = nullptr;
    QRadioButton* RetainDaysRB = nullptr;
    TQELSpinEdit* RetainDaysSpinEdit = nullptr;
    QLabel* RetainDaysLabel = nullptr;
    QPushButton* TrimLogButton = nullptr;
    QCheckBox* RetainCheckBox = nullptr;

    // Frame methods.
    void FormActivate();
    void FormPaint();
    void FormCentre();
    void SetButtons(int Index);
    void KeyError();
    // A control character typed into a name edit: not backspace, Tab or an editing shortcut.
    static bool TypedControlCharacter(const QKeyEvent* Key, QChar C);
    bool AutoDataPageControlChanging();
    void AutoDataPageControlChange();
    void HelpButtonClick();
    // Key preview: a key pressed with Alt scrolls the protocols page and is consumed on every page;
    // true when consumed. The wheel scrolls the protocols page only; true when used.
    bool FormKeyDown(QKeyEvent* Event);
    bool FormMouseWheel(int Delta);
    // No button is the default: Enter on a focused button is its click; true when it was.
    bool ButtonEnterKey(QKeyEvent* Event);
    // The protocols page's scroll range: the height of its sections.
    int ProtocolsScrollRange() const;

    // Pointer page. The focus guards beep and answer false when the focus must not move from
    // Sender to Next; the window then gives the focus back to Sender.
    bool PointerCanExit(QWidget* Sender, QWidget* Next);
    // The guard of the page shown for the focus leaving Sender now; asked once per focus move, so
    // an exit rule that asks it and the window's own check share one answer (and one beep).
    bool FocusGuard(QWidget* Sender);
    // Focuses the control and scrolls the protocols page so that it is in view.
    void FocusInView(QWidget* Control);
    void UpdatePointerControls();
    void DisableDateControls();
    void UpdateDateControls();
    void UpdatePDisplay();
    void ConstructPointerList();
    void PointerComboBoxChange();
    void NewPButtonClick();
    void ModifyPButtonClick();
    void RenamePButtonClick();
    void DeletePButtonClick();
    void PointerBrowseButtonClick();
    void PExtensionEditChange();
    void PNameEditChange();
    bool ADIChanged() const;
    void PointerOKButtonClick();
    void PointerCancelButtonClick();
    void FileModCBClick();
    void DaysRBClick();
    void FromBBClick(QToolButton* Sender);
    // Where the calendar opens for a date panel, in screen coordinates: centred under it, or
    // above it when it would come too near the bottom of the screen.
    QPoint CalendarPlace(const QWidget* Panel) const;
    void RetainRunsSpinEditExit(TQELSpinEdit* Sender);
    void StartButtonClick();
    // The opener's steps 3 and 4: the history page from AutoDataHistory, the pointer list.
    void FillHistoryPage(const TAutoDataHistory& History);
    void FillPointerPage();

    // History page.
    void DeleteRBClick();
    // Empty on success, else the message to show.
    QString ReadLogFile(QStringList& Lines);
    void ViewLogButtonClick();
    void TrimLogButtonClick();

    void SetFromDatePanel(const QString& Text) override;
    void SetToDatePanel(const QString& Text) override;

    // ---- Protocols page (bodies in QELDataBatchProtocols.cpp) -----------------------------
    // Builds the page's sections inside ProtocolsScrollContents (creation).
    void CreateProtocolsPage();
    // Keeps the protocols page's scroll box as wide as its sections (a style or font change
    // alters their width).
    void FitProtocolsWidth();
    // The opener's step 5: default protocol, list, first protocol, controls, display.
    void FillProtocolsPage();
    void ConstructProtocolsList();
    void UpdateProtocolsControls();
    void UpdateProtDisplay();
    void ProtOKButtonClick();
    void ProtCancelButtonClick();
    bool ProtocolsCanExit(QWidget* Sender, QWidget* Next);
    // A new decimal separator rewrites the page's number texts.
    void UpdateDecimal();
    // Steps 3 and 4 of the activation (also run by a mouse press in the window while a pop-up
    // is open, and when a pop-up closed from the keyboard hides): the symbol chart and label
    // preview; true ends the activation handler. CursorPos is in screen coordinates.
    bool ProtocolsPopupsActivate(const QPoint& CursorPos);
    // The controls whose click resets the pop-up tags themselves: a press on one leaves a tag
    // of 1 standing for its click handler.
    bool MouseOnPopupControl(const QPoint& CursorPos) const;
    // The pop-up tag reset that begins most click handlers of the page.
    void PopupTagReset();
    void ProtocolsComboBoxClick();
    // A mouse release on a button, check box, radio button or edit of the page outside the
    // control: no click follows, so the reset is done here. Pos is in the control's coordinates.
    void DefaultRadioButtonMouseUp(QWidget* Sender, const QPoint& Pos);
    // Where the pop-ups of the input (true) or graph section open, in screen coordinates.
    QPoint SymbolsChartPlace(bool Input) const;
    QPoint LabelPreviewPlace(bool Input) const;
    // The scroll position that brings the graph section into view for its pop-ups.
    int GraphSectionScroll() const;
    // The system settings changed: UpdateSummary of the open protocol display, designer and
    // preview windows; their FormPaint after a resize of the main window.
    void UpdateDisplayWindows();
    void PaintDisplayWindows();

    // Left panel.
    QLabel* ProtocolsLabel = nullptr;
    QComboBox* ProtocolsComboBox = nullptr;
    int ProtocolsComboBoxTag = 0; // 0 browsing, 1 creating, 2 modifying, 3 renaming
    QPushButton* ModifyProtButton = nullptr;
    QPushButton* RenameProtButton = nullptr;
    QPushButton* DeleteProtButton = nullptr;
    QPushButton* ViewTextButton = nullptr;
    QGroupBox* NewProtGroupBox = nullptr;
    QLabel* StartFromLabel = nullptr;
    QRadioButton* CurrentRadioButton = nullptr;
    QRadioButton* DefaultRadioButton = nullptr;
    QPushButton* NewProtButton = nullptr;
    QWidget* ProtLeftPanel = nullptr;
    // The editing flag: the sections are unlocked (creating or modifying).
    bool ProtEditing = false;
    QGroupBox* InputGB = nullptr;
    QGroupBox* EstimationGB = nullptr;
    QGroupBox* OutputGB = nullptr;
    QGroupBox* GraphsGB = nullptr;
    QGroupBox* CVPlotGB = nullptr;
    QGroupBox* SDPlotGB = nullptr;
    QGroupBox* VarPlotGB = nullptr;
    QLabel* ProtNameLabel = nullptr;
    QLineEdit* ProtNameEdit = nullptr;
    QLabel* ProtNamePanel = nullptr;
    // Input section.
    QComboBox* DataTypeComboBox = nullptr;
    QPushButton* SymbolsButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QRadioButton* RawRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* ListRadioButton = nullptr;
    QGroupBox* FirstGroupBox = nullptr;
    QGroupBox* SecondGroupBox = nullptr;
    QRadioButton* N1RadioButton = nullptr;
    QRadioButton* Mean1RadioButton = nullptr;
    QRadioButton* SD1RadioButton = nullptr;
    QRadioButton* N2RadioButton = nullptr;
    QRadioButton* Mean2RadioButton = nullptr;
    QRadioButton* SD2RadioButton = nullptr;
    QGroupBox* SeparatorGroupBox = nullptr;
    QRadioButton* CommaRadioButton = nullptr;
    QRadioButton* TabRadioButton = nullptr;
    QRadioButton* SpaceRadioButton = nullptr;
    QRadioButton* SOtherRadioButton = nullptr;
    QLineEdit* SeparatorEdit = nullptr;
    QGroupBox* OrientGroupBox = nullptr;
    QRadioButton* DownRadioButton = nullptr;
    QRadioButton* AcrossRadioButton = nullptr;
    QCheckBox* NamesCheckBox = nullptr;
    QGroupBox* DelimiterGroupBox = nullptr;
    QRadioButton* QuotRadioButton = nullptr;
    QRadioButton* ApostRadioButton = nullptr;
    QRadioButton* DOtherRadioButton = nullptr;
    QRadioButton* NoneRadioButton = nullptr;
    QLineEdit* DelimiterEdit = nullptr;
    QCheckBox* DeleteCheckBox = nullptr;
    // Estimation section.
    QRadioButton* FlexibleRB = nullptr;
    QRadioButton* SimpleRB = nullptr;
    QCheckBox* Est4CB = nullptr;
    QLabel* FactorALabel = nullptr;
    QLabel* FactorBLabel = nullptr;
    QLabel* FactorCLabel = nullptr;
    QLabel* LRRed4Label = nullptr;
    QLabel* LRRed3Label = nullptr;
    QComboBox* FactorAList = nullptr;
    QComboBox* FactorBList = nullptr;
    QComboBox* FactorCList = nullptr;
    QComboBox* LRRed4List = nullptr;
    QCheckBox* Est3CB = nullptr;
    QComboBox* LRRed3List = nullptr;
    QPushButton* EstDefaultButton = nullptr;
    QRadioButton* ConstVarRB = nullptr;
    QRadioButton* ConstCVRB = nullptr;
    QRadioButton* ParabolicRB = nullptr;
    QRadioButton* Power1RB = nullptr;
    QRadioButton* Power2RB = nullptr;
    QLabel* ExponentLabel = nullptr;
    TQELNumEdit* ExponentNumEdit = nullptr;
    // Output section.
    QCheckBox* QELFileCheckBox = nullptr;
    QCheckBox* ExportCheckBox = nullptr;
    QCheckBox* BMPCheckBox = nullptr;
    QCheckBox* EMFCheckBox = nullptr;
    QCheckBox* PrintCheckBox = nullptr;
    QLineEdit* QELLocationEdit = nullptr;
    QLineEdit* ExportLocationEdit = nullptr;
    QLineEdit* BMPLocationEdit = nullptr;
    QLineEdit* EMFLocationEdit = nullptr;
    QCheckBox* DataCheckBox = nullptr;
    QCheckBox* DescCheckBox = nullptr;
    QComboBox* BMPTempComboBox = nullptr;
    QComboBox* EMFTempComboBox = nullptr;
    QComboBox* PrintTempComboBox = nullptr;
    QCheckBox* VarPlotCheckBox = nullptr;
    QCheckBox* SDPlotCheckBox = nullptr;
    QCheckBox* CVPlotCheckBox = nullptr;
    QPushButton* OutputBrowseButton = nullptr;
    int OutputBrowseButtonTag = 0; // 0 none, 1 save, 2 export, 3 BMP, 4 EMF
    // The stored graph templates offered by the three template lists.
    QStringList ProtTemplateNames;
    // Graphs section.
    QLineEdit* XLabelEdit = nullptr;
    QPushButton* Symbols2Button = nullptr;
    QPushButton* Preview2Button = nullptr;
    QCheckBox* XTickCheckBox = nullptr;
    QCheckBox* YTickCheckBox = nullptr;
    QRadioButton* XAxisCalcRB = nullptr;
    QRadioButton* XAxisLinearRB = nullptr;
    QRadioButton* XAxisLogRB = nullptr;
    QCheckBox* PlotTitleCheckBox = nullptr;
    QCheckBox* PlotLabelCheckBox = nullptr;
    QCheckBox* LogVarCheckBox = nullptr;
    // CV, SD and variance plot sections.
    TQELRealSpinEdit* CVLabelXSpinEdit = nullptr;
    TQELRealSpinEdit* CVLabelYSpinEdit = nullptr;
    QCheckBox* CVPlotDataCheckBox = nullptr;
    TQELSpinEdit* CVDataSizeSpinEdit = nullptr;
    QCheckBox* CVConfCheckBox = nullptr;
    QCheckBox* CVUserXCheckBox = nullptr;
    QLabel* XmaxLabel = nullptr;
    QLabel* XminLabel = nullptr;
    TQELRealSpinEdit* XmaxEdit = nullptr;
    TQELRealSpinEdit* XminEdit = nullptr;
    QComboBox* XmaxComboBox = nullptr;
    QComboBox* XminComboBox = nullptr;
    QLabel* XTickLabel = nullptr;
    QComboBox* XTickComboBox = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QLabel* YTickLabel = nullptr;
    QComboBox* YTickComboBox = nullptr;
    QCheckBox* RefLineCheckBox = nullptr;
    TQELRealSpinEdit* RefLineEdit = nullptr;
    QCheckBox* RefMarksCheckBox = nullptr;
    TQELNumEdit* RefMark1Edit = nullptr;
    TQELNumEdit* RefMark2Edit = nullptr;
    TQELSpinEdit* RefSizeSpinEdit = nullptr;
    QCheckBox* RangeCheckBox = nullptr;
    TQELNumEdit* Range1Edit = nullptr;
    TQELNumEdit* Range2Edit = nullptr;
    TQELSpinEdit* ReplSpinEdit = nullptr;
    TQELRealSpinEdit* SDLabelXSpinEdit = nullptr;
    TQELRealSpinEdit* SDLabelYSpinEdit = nullptr;
    QCheckBox* SDPlotDataCheckBox = nullptr;
    TQELSpinEdit* SDDataSizeSpinEdit = nullptr;
    QCheckBox* SDConfCheckBox = nullptr;
    TQELRealSpinEdit* VarLabelXSpinEdit = nullptr;
    TQELRealSpinEdit* VarLabelYSpinEdit = nullptr;
    QCheckBox* VarPlotDataCheckBox = nullptr;
    TQELSpinEdit* VarDataSizeSpinEdit = nullptr;
    QCheckBox* VarConfCheckBox = nullptr;
    // Runs the segments display in place of its modal showing (tests).
    std::function<void(QDialog&)> RunProtDisplay;
    // The folder chooser of "&Browse..." (tests answer it); empty result: cancelled.
    std::function<QString(QWidget* parent, const QString& caption)> ChooseFolder;

    void ProtocolsComboBoxChange();
    void EnableSpinEdits();
    void DisableSpinEdits();
    void MakeADP();
    bool ADPChanged();
    // Create, Modify and Rename: the protocol list and the other operations are locked while
    // the pressed one edits.
    void LockProtocolList(QWidget* pressed);
    void EnableProtocolSections();
    void NewProtButtonClick();
    void ModifyProtButtonClick();
    void RenameProtButtonClick();
    void DeleteProtButtonClick();
    void ViewTextButtonClick();
    void ProtNameEditChange();
    void ListRadioButtonClick();
    void UpdateSDOrder();
    void CommaRadioButtonClick();
    void UpdateDelimiter();
    void QuotRadioButtonClick();
    void FlexibleRBClick();
    void Est4CBClick();
    void Est3CBClick();
    void EstDefaultButtonClick();
    void ConstVarRBClick();
    void ExponentNumEditExit();
    void OutputCheckBoxClick(QCheckBox* Box);
    // Entering a location edit: "&Browse..." serves it.
    void LocationEditEnter(QLineEdit* Edit);
    void LocationEditExit(QLineEdit* Edit);
    void OutputBrowseButtonClick();
    void OutputGBExit();
    void XAxisCalcRBClick();
    void CVUserXCheckBoxClick();
    void XRangeEditChange(bool Maximum);
    void XmaxComboBoxChange();
    void XminComboBoxChange();
    void CVmaxComboBoxChange();
    void NumberEditExit(qel::RealEntryEdit* Edit);
    void DependentControlsClick();
    bool ValidXTickIntervals();
    void GetYTickIntervals();
    void MakeLogList();
    void SetupLogValues();
    void ExtractXValues(TAutoDataProtocol& Protocol);
    void ExtractYValues(TAutoDataProtocol& Protocol);
    // The symbol chart and label preview of the data type (input section) or the X-axis label
    // (graph section).
    void SymbolsButtonClick(QPushButton* Sender);
    void PreviewButtonClick(QPushButton* Sender);
    // ---- end of the protocols page block -------------------------------------------------

    // The deletion query with its "&Suppress this message for rest of session" box; true on Yes.
    // Suppress receives the box's state whatever the answer.
    bool DeletionQuery(const QString& Text, int HelpTopic, bool& Suppress);

    // The short date format changed: the two date captions are read in the old format and shown
    // in the new one.
    void ConvertDateCaptions(const QString& OldFormat, QChar OldSeparator);

    // Close: hides the pop-ups first.
    void reject() override;

    QString FromDateText() const;
    QString ToDateText() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void CreateFrame();
    void CreatePointerPage();
    void CreateHistoryPage();
    void StartEdit(int Kind);
    bool StorePointer(const QString& Name, bool DeleteOld, const QString& OldName);
    void FocusEnd(QLineEdit* Edit);
    void ShowError(const QString& Text);
    void ShowInfo(const QString& Text);
    bool DatePanelDate(const QLabel* Panel, QDate& Date) const;
    int CurrentPage() const;
    int FLastPage = 0;
    int FButtonsIndex = 1;
    bool FGuardingFocus = false;
    // Watches the mouse in the window and the pop-ups' closing for the pop-up tags.
    QObject* FPopupWatch = nullptr;
    // The answer of the focus guard for the move in progress.
    QWidget* FGuardSender = nullptr;
    QWidget* FGuardNext = nullptr;
    bool FGuardAnswer = true;
    bool FGuardAsked = false;
};

// The deletion queries' suppress state lasts until the program ends.
extern bool SuppressPointerDeleteQuery;
extern bool SuppressProtocolDeleteQuery;
void ResetDataBatchState();

// The open automation window; nullptr when it is closed.
extern QPointer<TQELDataBatch> QELDataBatch;
