#pragma once

#include "datafiles/gui/QELVDataDesignForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "lob/BlankListing.h"
#include <QPointer>

// The sorted listing of blank-specimen values: one parametric set, or every nonparametric
// replicate, with "Repl r" or "Set s Repl r" origins. Zero values of a listing whose smallest value
// is zero stand as a lone "0" under the units digits.
//
// Calling protocol: as TQELViewData, plus DesignButtonTag (digits of the number of sets,
// nonparametric with several sets, else 0) and ReverseButtonTag (sign of the smallest value, 0 when
// its magnitude is below 1e-14); SetLabelTag is the digits of the largest replicate number and the
// rows take NLabelTag + 1 characters for a value.
class TQELViewBlanksData : public TQELViewData {
    Q_OBJECT
public:
    // Nonparametric: the set (or "Combined replicates") and N labels only.
    TQELViewBlanksData(QWidget* owner, const qel::DVDesignScheme& design, bool parametric);
    ~TQELViewBlanksData() override;

    int DesignButtonTag = 0;
    int ReverseButtonTag = 0;

    // The captions, Tags and values of In, then SetLabels, MakeListBox and CheckFormSize.
    void Prepare(const qel::lob::BlankListingInput& In);
    // The main window was resized.
    void FormPaint();

    std::unique_ptr<TQELVDataDesign> NewDesigner(
        const qel::DVDesignScheme& design, const qel::VDataDesignOptions& options) override;

protected:
    QString ListingRow(int k, int at) const override;
    void PrepareRows() override;

private:
    int FZeroPad = -1;
};

// The designer of the blank listing (the colour chooser knows it as "TQELVBDataDesign").
class TQELVBDataDesign : public TQELVDataDesign {
    Q_OBJECT
public:
    TQELVBDataDesign(TQELViewBlanksData* listing, const qel::DVDesignScheme& scheme,
        const qel::VDataDesignOptions& options);
};

// The open blank listing, if any.
extern QPointer<TQELViewBlanksData> QELViewBlanksData;
