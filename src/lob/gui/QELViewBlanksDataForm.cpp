/*
 * Fills a dialog with blank values and formats its rows. The constructor chooses the heading style
 * from the parametric flag and records the dialog in a global pointer. Prepare copies captions and
 * layout numbers from its input into labels and tags before the list is built. The row hooks read
 * those tags back: PrepareRows settles the value width and zero padding, and ListingRow makes one
 * line from them. The designer class at the end gives its controls their help contexts.
 */
#include "lob/gui/QELViewBlanksDataForm.h"

#include "lob/BlankListing.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/QELListBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>

QPointer<TQELViewBlanksData> QELViewBlanksData;

TQELViewBlanksData::TQELViewBlanksData(QWidget* owner, const qel::DVDesignScheme& design, bool parametric)
    : TQELViewData(owner, design, false)
{
    QELViewBlanksData = this;
    FHeading = parametric ? qel::ListingHeading::SetWithoutCV : qel::ListingHeading::TwoLabels;
    HelpTopic = 942;
    qel::InstallContextHelp(this, 942);
    qel::SetHelpContext(DVListBox(), parametric ? 944 : 946);
    const std::pair<QWidget*, int> contexts[] = { { ReverseButton(), 904 }, { DesignButton(), 906 },
        { CloseButton(), 908 }, { ExitButton(), 910 }, { HelpButton(), 912 } };
    for (const auto& [control, context] : contexts)
        qel::SetHelpContext(control, context);
    if (!parametric) {
        SetLabel()->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        NLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (QLabel* l : { MeanLabel(), SDLabel(), CVLabel() })
            l->clear();
    }
    CVLabel()->clear();
}

TQELViewBlanksData::~TQELViewBlanksData()
{
    // Another listing may have taken over the global pointer in its constructor, so only the
    // instance still recorded there clears it.
    if (QELViewBlanksData == this)
        QELViewBlanksData = nullptr;
}

void TQELViewBlanksData::Prepare(const qel::lob::BlankListingInput& In)
{
    SetLabel()->setText(In.SetText);
    NLabel()->setText(In.NText);
    if (FHeading != qel::ListingHeading::TwoLabels) {
        MeanLabel()->setText(In.MeanText);
        SDLabel()->setText(In.SDText);
    }
    // These numbers must be stored before the list is built, because PrepareRows and ListingRow
    // work from them. The tag names do not tell their use: NLabelTag, for instance, holds the
    // value width.
    Tag = In.N;
    SetLabelTag = In.ReplicateDigits;
    DesignButtonTag = In.SetDigits;
    NLabelTag = In.Width;
    MeanLabelTag = In.Decimals;
    SDLabelTag = In.LineLength;
    ReverseButtonTag = In.SmallestSign;
    SetValues(In.Values, In.Codes);
    qel::FailurePoint("blank listing");
    SetLabels();
    MakeListBox();
    CheckFormSize();
}

void TQELViewBlanksData::FormPaint()
{
    CheckFormSize();
}

std::unique_ptr<TQELVDataDesign> TQELViewBlanksData::NewDesigner(
    const qel::DVDesignScheme& design, const qel::VDataDesignOptions& options)
{
    return std::make_unique<TQELVBDataDesign>(this, design, options);
}

void TQELViewBlanksData::PrepareRows()
{
    TQELViewData::PrepareRows();
    RowValueWidth = NLabelTag;
    // Worked out once, from the value at position N, and used for each row. It is -1 when the rows
    // have no decimals or the smallest value does not count as zero.
    FZeroPad = RowDecimals > 0 && ReverseButtonTag == 0
        ? qel::lob::BlankListingZeroPad(ValueAt(Tag), NLabelTag, RowDecimals)
        : -1;
}

QString TQELViewBlanksData::ListingRow(int k, int at) const
{
    return qel::lob::BlankListingRow(k, RowRankWidth, OriginAt(at), RowOriginWidth, DesignButtonTag,
        ValueAt(at), RowValueWidth, RowDecimals, RowIntegerWidth, FZeroPad);
}

TQELVBDataDesign::TQELVBDataDesign(
    TQELViewBlanksData* listing, const qel::DVDesignScheme& scheme, const qel::VDataDesignOptions& options)
    : TQELVDataDesign(listing, scheme, options, QStringLiteral("TQELVBDataDesign"))
{
    const std::pair<QWidget*, int> contexts[] = { { PreviewGroup, 922 }, { BGColorButton, 924 },
        { TColorButton, 926 }, { SumFontButton, 928 }, { TextFontButton, 930 }, { UserRestoreButton, 932 },
        { ProgramRestoreButton, 934 }, { RestoreButton, 936 }, { SaveCheckBox, 938 }, { OKButton, 3000 },
        { CancelButton, 3002 }, { HelpButton, 3004 } };
    for (const auto& [control, context] : contexts)
        qel::SetHelpContext(control, context);
}
