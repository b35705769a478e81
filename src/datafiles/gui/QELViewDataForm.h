#pragma once

#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QString>
#include <QPointer>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;
class TQELListBox;

namespace qel {

// Row k (1..N) of the sorted listing: rank in L characters, ".  ", "Repl " or "Pair ", the origin
// in O characters, three spaces, then the value in W characters with D decimals (D = 0: the
// rounded value in B characters).
QString SortedListingRow(int k, int L, bool regression, int origin, int O, double value, int W, int D, int B);

// The heading labels a listing shows: a set's five (set, N, mean, SD, CV), a set's first four with
// the SD label as high as the set label, or two (the set or variate and N, both 2.6 x size high).
enum class ListingHeading { Set, SetWithoutCV, TwoLabels };

struct VDataDesignOptions;

} // namespace qel

class TQELVDataDesign;

// The sorted listing of one set's values (or one variate of a regression file): rank, origin and
// value rows under a heading with the set's name, N, mean, SD and CV.
//
// Calling protocol: create it with the caller as owner and the listing design; set the captions
// of SetLabel() .. CVLabel(); set Tag (N), SetLabelTag (origin width O), NLabelTag (value width W),
// MeanLabelTag (decimals D), SDLabelTag (characters of the widest line); give the values in
// ascending order with their origins (SetValues); SetLabels(), MakeListBox(), CheckFormSize();
// exec(); a positive Tag afterwards is the rank of the chosen value (its origin SortIndex[Tag]).
class TQELViewData : public QDialog {
    Q_OBJECT
public:
    TQELViewData(QWidget* owner, const qel::DVDesignScheme& design, bool regressionGrid);
    ~TQELViewData() override;

    int Tag = 0;
    int SetLabelTag = 0;
    int NLabelTag = 0;
    int MeanLabelTag = 0;
    int SDLabelTag = 0;

    // Values 1..N ascending (index 0 unused) and the replicate or pair each came from.
    void SetValues(std::vector<double> sortValues, std::vector<int> sortIndex);
    const std::vector<double>& SortValues() const { return FValues; }
    const std::vector<int>& SortIndex() const { return FIndex; }

    void SetLabels();
    // The five heading labels in the design's heading font: 2.6 x size high (the set, a regression
    // file's N, the CV), else 2 x size; a regression file shows only the first two. The widest
    // caption and the height of the shown labels.
    // A preview's labels below the set label are 2 x size high, the CV label's excepted.
    static void LayOutHeadingLabels(QLabel* const (&labels)[5], const qel::DVDesignScheme& design,
        qel::ListingHeading heading, bool preview, int& width, int& height);
    qel::ListingHeading Heading() const { return FHeading; }
    // The designer that edits this listing's design.
    virtual std::unique_ptr<TQELVDataDesign> NewDesigner(
        const qel::DVDesignScheme& design, const qel::VDataDesignOptions& options);
    void MakeListBox();
    void CheckFormSize();
    void ReverseButtonClick();
    void DesignButtonClick();
    // The decimal separator changed from OldSeparator to NewSeparator.
    void UpdateDecimal(QChar OldSeparator, QChar NewSeparator);

    // Opens the listing's designer; null: the designer on the program folder with the user's beeps.
    static std::function<bool(TQELViewData* listing, qel::DVDesignScheme& design)> OpenDesigner;
    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

    const qel::DVDesignScheme& Design() const { return FDesign; }
    bool ListReversed() const { return FReversed; }
    TQELListBox* DVListBox() const { return FList; }
    QLabel* SetLabel() const { return FSetLabel; }
    QLabel* NLabel() const { return FNLabel; }
    QLabel* MeanLabel() const { return FMeanLabel; }
    QLabel* SDLabel() const { return FSDLabel; }
    QLabel* CVLabel() const { return FCVLabel; }
    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* ExitButton() const { return FExitButton; }
    QPushButton* ReverseButton() const { return FReverseButton; }
    QPushButton* DesignButton() const { return FDesignButton; }
    QPushButton* HelpButton() const { return FHelpButton; }
    int HeadingWidth() const { return FHeadWidth; }
    int HeadingHeight() const { return FHeadHeight; }

    void done(int result) override;

protected:
    // The listing's row k, showing value number at (1..N, ascending) of SetValues.
    virtual QString ListingRow(int k, int at) const;
    // Called by MakeListBox before the rows are made, with N in Tag.
    virtual void PrepareRows();
    // Value and origin number at (0 outside 1..N).
    double ValueAt(int at) const;
    int OriginAt(int at) const;
    // Widths of the rows: rank, origin, value; the decimals; the width of a rounded value.
    int RowRankWidth = 0, RowOriginWidth = 0, RowValueWidth = 0, RowDecimals = 0, RowIntegerWidth = 0;
    qel::ListingHeading FHeading = qel::ListingHeading::Set;
    int HelpTopic = 900;

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepSelectionInRange();
    void ListEnter();
    // With Alt the navigation keys scroll the list; without, they move the selection while the
    // list has the focus. True when handled.
    bool NavigationKey(QKeyEvent* event);
    void ApplyListColour();
    QSize ScreenSize() const;

    qel::DVDesignScheme FDesign;
    bool FRegression = false;
    std::vector<double> FValues;
    std::vector<int> FIndex;
    int FN = 0;
    bool FReversed = false;
    bool FClicked = false;
    int FSavedSelection = 1;
    int FSavedTop = -1;
    int FHeadWidth = 0;
    int FHeadHeight = 0;
    int FVisibleRows = 0;
    int FDesignWidth = 0;
    QLabel *FSetLabel = nullptr, *FNLabel = nullptr, *FMeanLabel = nullptr, *FSDLabel = nullptr,
           *FCVLabel = nullptr;
    QWidget* FLowerPanel = nullptr;
    QPushButton *FCloseButton = nullptr, *FDesignButton = nullptr, *FExitButton = nullptr,
                *FHelpButton = nullptr, *FReverseButton = nullptr;
    TQELListBox* FList = nullptr;
};

extern QPointer<TQELViewData> QELViewData;

// Gives OpenDesigner and ScreenSizeOverride back their start-up values (tests' fixtures).
void ResetViewDataHooks();
