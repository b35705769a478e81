#pragma once

#include <QDialog>
#include <QString>
#include <QPointer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TQELSpinEdit;
class TQELStyleComboBox;

// The general options dialog: start-up, dates and times, alerts, tool bars and hints, reopen
// counts, default folders, default data styles and the initial view of quick plots and graphs.
// The command loads it from the option variables and stores it back after OK.
class TQELOptions : public QDialog {
    Q_OBJECT
public:
    explicit TQELOptions(QWidget* Parent = nullptr);
    ~TQELOptions() override;

    // The controls from the option variables (the folders through the program defaults).
    void LoadOptions();
    // The controls into the option variables; true when ShowGraphToolBar changed.
    bool StoreOptions() const;

    // The folder chooser of the Browse buttons: caption in, chosen folder out (empty: none).
    using FolderChooser = std::function<QString(QWidget* Parent, const QString& Caption)>;
    static FolderChooser SetFolderChooser(FolderChooser Chooser);

    // Whether a path edit holds a folder that can be kept: not empty, storable, existing.
    static bool ValidFolderText(const QString& Text);

    QTabWidget* OptionsPageControl = nullptr;
    QWidget* GlobalSheet = nullptr;
    QWidget* DataSheet = nullptr;
    QWidget* QuickPlotSheet = nullptr;
    QWidget* GraphSheet = nullptr;

    QRadioButton* StartData = nullptr;
    QRadioButton* StartGraphs = nullptr;
    QRadioButton* NZDate = nullptr;
    QRadioButton* USADate = nullptr;
    QRadioButton* Hour12 = nullptr;
    QRadioButton* Hour24 = nullptr;
    QCheckBox* EBeep = nullptr;
    QCheckBox* WBeep = nullptr;
    QCheckBox* IBeep = nullptr;

    QRadioButton* DataStartLast = nullptr;
    QRadioButton* DataStartNewData = nullptr;
    QRadioButton* DataStartNewSD = nullptr;
    QRadioButton* DataStartNewReg = nullptr;
    QRadioButton* DataStartNone = nullptr;
    QCheckBox* DataToolBar = nullptr;
    QCheckBox* DataHints = nullptr;
    TQELSpinEdit* FReopenSpinEdit = nullptr;
    QGroupBox* DataPathGroupBox = nullptr;
    QLineEdit* DataOSPathEdit = nullptr;
    QLineEdit* ImpExpPathEdit = nullptr;
    QPushButton* DataBrowseButton = nullptr;
    QCheckBox* DataPathMaintain = nullptr;
    QCheckBox* DFilterReopenCB = nullptr;

    TQELStyleComboBox* DataStyleComboBox = nullptr;
    QCheckBox* RegRefLineCB = nullptr;
    QCheckBox* VarDataCB = nullptr;
    QCheckBox* VarCICB = nullptr;
    QCheckBox* SDDataCB = nullptr;
    QCheckBox* SDCICB = nullptr;
    QCheckBox* CVDataCB = nullptr;
    QCheckBox* CVCICB = nullptr;

    QRadioButton* GraphStartLast = nullptr;
    QRadioButton* GraphStartNone = nullptr;
    QGroupBox* GDataStyleGroupBox = nullptr;
    TQELStyleComboBox* GDataStyleComboBox = nullptr;
    QPushButton* DataStyleButton = nullptr;
    QCheckBox* GraphToolBar = nullptr;
    QCheckBox* GraphHints = nullptr;
    TQELSpinEdit* GReopenSpinEdit = nullptr;
    QGroupBox* GraphPathGroupBox = nullptr;
    QLineEdit* GraphOSPathEdit = nullptr;
    QLineEdit* ExpPathEdit = nullptr;
    QPushButton* GraphBrowseButton = nullptr;
    QCheckBox* GraphPathMaintain = nullptr;
    QCheckBox* GFilterReopenCB = nullptr;

    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Which edit a Browse button serves: 0 none, 1 Open/Save, 2 Import/Export or Export.
    int DataBrowseTag = 0;
    int GraphBrowseTag = 0;

    void DataBrowseButtonClick();
    void GraphBrowseButtonClick();
    void DataStyleButtonClick();
    void HelpButtonClick();
    // Asks about invalid folders when the dialog closes with OK; false keeps it open.
    bool FormCloseQuery();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void done(int Result) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void BuildGlobalPage();
    void BuildDataPage();
    void BuildQuickPlotPage();
    void BuildGraphPage();
    void SetHelpContexts();
    void FocusChanged(QWidget* Old, QWidget* Now);
    void BrowseFor(QPushButton* Button, int Tag, QLineEdit* OpenEdit, QLineEdit* OtherEdit,
        const QString& OpenCaption, const QString& OtherCaption);
    bool SpinEditKeyDown(TQELSpinEdit* Edit, QKeyEvent* Event);

    int m_screenWidth = 0;
};

extern QPointer<TQELOptions> QELOptions;
