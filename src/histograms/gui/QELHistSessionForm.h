#pragma once

#include "settings/HistogramSchemes.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELHistPlot;

// " Session Options" of the plot type on show: shading (and the column style of the histograms),
// the six titles, label style and elements, the data table of the error and biological plots,
// restore from the user or program default, and the option to save the settings as the new
// defaults. The three members differ only in the rows of their kind's table.
class TQELSessionOptions : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Hist, Pred, BV };
    using Flag = qel::HistTypeOptionArrays::PerType<bool> qel::HistTypeOptionArrays::*;
    struct Element {
        QCheckBox* Box;
        Flag Of;
    };

    TQELSessionOptions(TQELHistPlot* Owner, Kind K);
    ~TQELSessionOptions() override;

    const Kind K;
    int Tag = 0; // the design code while the user works with the dialog
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;
    int TitleIndex = 0; // the title being edited

    void Fill();
    bool GraphChanged() const;
    void UpdateSettings();
    void UpdateHist();
    void ApplyButtonClick();
    void RestoreButtonClick();
    void UpdatePlotLabel();
    void UpdatePlotTable();
    void StyleRadioClick();
    void TitleEditComboBoxExit();
    void ApplyRule();
    void FocusCode(int Code);
    // The shading list's item of a stored shading and back.
    int ShadingItem(int Shading) const;
    int ShadingOf(int Item) const;
    // True when the options in force differ from Options and Titles in what this dialog edits
    // (the labels' positions and the pointers are the opener's).
    bool OptionsDiffer(const qel::HistTypeOptionArrays& Options, const QStringList& Titles) const;

    QScrollArea* SessionScrollBox = nullptr;
    QLabel* SessionTypeLabel = nullptr;
    QGroupBox* DataGroupBox = nullptr; // histograms only
    QRadioButton* TouchRadioButton = nullptr; // histograms only
    QRadioButton* SepRadioButton = nullptr; // histograms only
    QLabel* ShadingLabel = nullptr;
    QComboBox* ShadingComboBox = nullptr;
    QGroupBox* TitleGroupBox = nullptr;
    QComboBox* TitleEditComboBox = nullptr;
    QCheckBox* TitleCheckBox = nullptr;
    QGroupBox* LabelGroupBox = nullptr;
    std::array<QRadioButton*, 5> StyleRadios {}; // 1 numbers, 2 upper, 3 lower, 4 data details
    // Histograms: Set ID, N, Minimum, Maximum, Mean, SD, CV; error plots: SD, CV; biological
    // plots: Biological, Error.
    std::vector<Element> Elements;
    QCheckBox* LabelCheckBox = nullptr;
    QGroupBox* TableGroupBox = nullptr; // biological plots
    // Biological value, measurement errors, description (biological plots).
    std::array<Element, 3> TableBoxes {};
    QCheckBox* DataTableCheckBox = nullptr; // error and biological plots
    QGroupBox* RestoreGroupBox = nullptr;
    QRadioButton* UserRestoreButton = nullptr;
    QRadioButton* ProgramRestoreButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;
    // In the title's edit Esc presses Cancel and Enter is swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLabelGroup(QWidget* Content);
    void BuildTable(QWidget* Content);
    void Load(const QStringList& Titles, const qel::HistTypeOptionArrays& O);
    bool ElementAllowed(std::size_t i) const;
    QString DefaultFirstTitle() const;
    TQELHistPlot* FWindow;
};

class TQELHistSession : public TQELSessionOptions {
    Q_OBJECT
public:
    explicit TQELHistSession(TQELHistPlot* Owner)
        : TQELSessionOptions(Owner, Kind::Hist)
    {
    }
};

class TQELPredSession : public TQELSessionOptions {
    Q_OBJECT
public:
    explicit TQELPredSession(TQELHistPlot* Owner)
        : TQELSessionOptions(Owner, Kind::Pred)
    {
    }
};

class TQELBVSession : public TQELSessionOptions {
    Q_OBJECT
public:
    explicit TQELBVSession(TQELHistPlot* Owner)
        : TQELSessionOptions(Owner, Kind::BV)
    {
    }
};

extern QPointer<TQELHistSession> QELHistSession;
extern QPointer<TQELPredSession> QELPredSession;
extern QPointer<TQELBVSession> QELBVSession;
// The control the openers focus: 0 none, 1 title text, 2 title on/off, 3 label style,
// 4 labels on/off, 5 data table on/off (error and biological plots), 6 restore.
extern int HistSessionFocus;
extern int PredSessionFocus;
extern int BVSessionFocus;
