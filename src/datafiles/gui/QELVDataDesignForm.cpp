/*
 * Lets the user design the fonts and colors of the sorted data listing while watching a small
 * preview. Changes go into Work, a copy of the caller's scheme, and the preview is drawn from it.
 * RunVDataDesign creates the dialog, sets the row count, builds the preview, and copies Work back
 * only if the user accepts. A rebuild has to lay out the heading labels first, then the rows, then
 * the scroll area, because the last step uses the sizes found by the other two. Alt keys and the
 * wheel scroll the preview wherever the focus is.
 */
#include "datafiles/gui/QELVDataDesignForm.h"

#include "datafiles/gui/QELViewDataForm.h"
#include "grid/GridFontMetrics.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "settings/SettingsFiles.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

// Refers to the designer while RunVDataDesign runs and is null otherwise.
QPointer<TQELVDataDesign> QELVDataDesign;

namespace {

constexpr int MaxPreviewRows = 20;
// These captions serve both as color dialog titles and as keys: ApplySlotColor compares its
// argument with them to find the color to change. The leading space is part of the key.
const QString BackgroundSlot = QStringLiteral(" Sorted data background");
const QString TextSlot = QStringLiteral(" Sorted data text");

QRect ScreenArea(const QWidget* w)
{
    // Falls back to the primary screen, and without any screen to a fixed area, so the centring
    // code always has a rectangle to work with.
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The preview rows in the working list font on the working background, never focused.
class PreviewList : public QWidget {
public:
    // Keeps a reference to the designer and reads its scheme, rows and row height at each paint.
    // After a change of text color an update call is therefore enough; a new font also needs
    // MakePrevListBox for the row height.
    explicit PreviewList(const TQELVDataDesign& designer)
        : d(designer)
    {
        setObjectName(QStringLiteral("DVPrevListBox"));
        setFocusPolicy(Qt::NoFocus);
        // Qt fills the widget with its palette's Window color before painting, which is how the
        // background color gets into the preview.
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(qel::SchemeFont(d.Work.DVTextFont, d.Work.DVTextSize, d.Work.DVTextStyle));
        p.setPen(qel::ToQColor(d.Work.DVTextColor));
        // Row i starts at i times RowHeight, so with a height of 16 row 3 is drawn at 48. The very
        // wide rectangle keeps long rows from being clipped by it; the widget's own width decides
        // what is visible.
        for (qsizetype i = 0; i < d.PreviewRows.size(); ++i)
            p.drawText(QRect(0, int(i) * d.RowHeight, 100000, d.RowHeight), Qt::AlignLeft | Qt::AlignTop,
                d.PreviewRows.at(i) + QString(16, QLatin1Char(' ')));
    }

private:
    const TQELVDataDesign& d;
};

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Builds the controls but not the preview: Tag, the rows and the sizes are set afterwards by
// RunVDataDesign. A null listing is allowed and gives empty heading labels.
TQELVDataDesign::TQELVDataDesign(TQELViewData* listing, const qel::DVDesignScheme& scheme,
    const qel::VDataDesignOptions& options, const QString& ChooserName)
    : QDialog(listing)
    , Work(scheme)
    , FListing(listing)
    , FOptions(options)
    , FChooserName(ChooserName)
{
    setObjectName(QStringLiteral("QELVDataDesign"));
    setWindowTitle(QStringLiteral(" Sorted data listing designer"));
    qel::InstallContextHelp(this, 920);
    if (listing)
        FHeading = listing->Heading();

    PreviewGroup = new QGroupBox(QStringLiteral(" Preview "), this);
    PreviewGroup->setObjectName(QStringLiteral("PreviewGroup"));
    PrevScrollBox = new QScrollArea(PreviewGroup);
    PrevScrollBox->setObjectName(QStringLiteral("PrevScrollBox"));
    PrevScrollBox->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport but never below its minimum size, so scroll bars appear
    // when the minimum set by UpdateScrollBars no longer fits.
    PrevScrollBox->setWidgetResizable(true);
    PrevScrollBox->setFocusPolicy(Qt::NoFocus);
    auto* pg = new QVBoxLayout(PreviewGroup);
    pg->addWidget(PrevScrollBox);
    auto* content = new QWidget;
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    // Holds the addresses of the label members so that one loop can create all five. The order
    // must match names and sources, as the index ties the three together.
    QLabel** labels[] = { &SetPrevLabel, &NPrevLabel, &MeanPrevLabel, &SDPrevLabel, &CVPrevLabel };
    const char* names[] = { "SetPrevLabel", "NPrevLabel", "MeanPrevLabel", "SDPrevLabel", "CVPrevLabel" };
    QLabel* sources[] = { nullptr, nullptr, nullptr, nullptr, nullptr };
    if (listing) {
        sources[0] = listing->SetLabel();
        sources[1] = listing->NLabel();
        sources[2] = listing->MeanLabel();
        sources[3] = listing->SDLabel();
        sources[4] = listing->CVLabel();
    }
    for (int i = 0; i < 5; ++i) {
        *labels[i] = new QLabel(sources[i] ? sources[i]->text() : QString(), content);
        (*labels[i])->setObjectName(QString::fromLatin1(names[i]));
        if (sources[i])
            (*labels[i])->setAlignment(sources[i]->alignment());
        cv->addWidget(*labels[i]);
    }
    DVPrevListBox = new PreviewList(*this);
    cv->addWidget(DVPrevListBox, 1);
    PrevScrollBox->setWidget(content);

    auto* colors = new QGroupBox(QStringLiteral(" Colors "), this);
    colors->setObjectName(QStringLiteral("DataDisplayGroup"));
    auto* cl = new QVBoxLayout(colors);
    BGColorButton = NewButton(colors, "BGColorButton", "&BackGround");
    TColorButton = NewButton(colors, "TColorButton", "Te&xt");
    cl->addWidget(BGColorButton);
    cl->addWidget(TColorButton);
    auto* fonts = new QGroupBox(QStringLiteral(" Fonts "), this);
    fonts->setObjectName(QStringLiteral("FontGroupBox"));
    auto* fl = new QVBoxLayout(fonts);
    TextFontButton = NewButton(fonts, "TextFontButton", "&Text");
    SumFontButton = NewButton(fonts, "SumFontButton", "Su&mmary");
    fl->addWidget(TextFontButton);
    fl->addWidget(SumFontButton);
    auto* restore = new QGroupBox(QStringLiteral(" Restore "), this);
    restore->setObjectName(QStringLiteral("RestoreGroupBox"));
    auto* rg = new QGridLayout(restore);
    UserRestoreButton = new QRadioButton(QStringLiteral("&User default"), restore);
    UserRestoreButton->setObjectName(QStringLiteral("UserRestoreButton"));
    ProgramRestoreButton = new QRadioButton(QStringLiteral("&Program default"), restore);
    ProgramRestoreButton->setObjectName(QStringLiteral("ProgramRestoreButton"));
    RestoreButton = NewButton(restore, "RestoreButton", "&Restore");
    UserRestoreButton->setChecked(true);
    rg->addWidget(UserRestoreButton, 0, 0);
    rg->addWidget(ProgramRestoreButton, 1, 0);
    rg->addWidget(RestoreButton, 0, 1, 2, 1);
    SaveCheckBox = new QCheckBox(QStringLiteral(" &Save scheme as the new defaults"), this);
    SaveCheckBox->setObjectName(QStringLiteral("SaveCheckBox"));
    OKButton = NewButton(this, "OKButton", "&OK");
    OKButton->setDefault(true);
    CancelButton = NewButton(this, "CancelButton", "&Cancel");
    HelpButton = NewButton(this, "HelpButton", "&Help");

    auto* side = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(colors);
    top->addWidget(fonts);
    side->addLayout(top);
    side->addWidget(restore);
    side->addWidget(SaveCheckBox);
    side->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    side->addLayout(buttons);
    auto* sidePanel = new QWidget(this);
    sidePanel->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);
    sidePanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* h = new QHBoxLayout(this);
    h->addWidget(PreviewGroup, 1);
    h->addWidget(sidePanel);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(920, this); });
    connect(BGColorButton, &QPushButton::clicked, this, &TQELVDataDesign::BGColorButtonClick);
    connect(TColorButton, &QPushButton::clicked, this, &TQELVDataDesign::TColorButtonClick);
    connect(TextFontButton, &QPushButton::clicked, this, &TQELVDataDesign::TextFontButtonClick);
    connect(SumFontButton, &QPushButton::clicked, this, &TQELVDataDesign::SumFontButtonClick);
    connect(RestoreButton, &QPushButton::clicked, this, &TQELVDataDesign::RestoreButtonClick);
    // Registers this dialog under its chooser name; the destructor takes the entry out again.
    qel::RegisterColorChooserClient(FChooserName, this);
    resize(640, 460);
    FormCentre();
    BGColorButton->setFocus();
    // The designer sees the keys and the wheel before the control with the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TQELVDataDesign::~TQELVDataDesign()
{
    // Removes the entry only if it still belongs to this dialog, so a later one registered under
    // the same name keeps its own.
    if (qel::OpenColorChooserClient(FChooserName) == this)
        qel::RegisterColorChooserClient(FChooserName, nullptr);
}

void TQELVDataDesign::FormCentre()
{
    const QRect area = ScreenArea(this);
    const QRect frame = frameGeometry();
    // Half of the free space goes on each side: a 640 wide frame in a 1920 wide area starts (1920
    // - 640) / 2 = 640 from the left.
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void TQELVDataDesign::SetPrevLabels()
{
    // HeadWidth and HeadHeight belong to this layout and are read by UpdateScrollBars, which
    // therefore has to run later.
    TQELViewData::LayOutHeadingLabels({ SetPrevLabel, NPrevLabel, MeanPrevLabel, SDPrevLabel, CVPrevLabel },
        Work, FHeading, true, HeadWidth, HeadHeight);
}

void TQELVDataDesign::MakePrevListBox()
{
    const QFont list = qel::SchemeFont(Work.DVTextFont, Work.DVTextSize, Work.DVTextStyle);
    RowHeight = QFontMetrics(list).height();
    PreviewRows.clear();
    const QString blank(100, QLatin1Char(' '));
    PreviewRows << blank;
    TQELListBox* rows = FListing ? FListing->DVListBox() : nullptr;
    // Starts at item 1, so the listing's item 0 is not shown, and stops at the end of a short
    // list. With Tag 3 and ten items, items 1 to 3 appear between the two blank rows.
    for (int k = 1; k <= Tag && rows && k < rows->count(); ++k)
        PreviewRows << rows->item(k)->text();
    PreviewRows << blank;
    QPalette p = DVPrevListBox->palette();
    p.setColor(QPalette::Window, qel::ToQColor(Work.DVBGColor));
    DVPrevListBox->setPalette(p);
    // Counts Tag rows plus the two blank ones: Tag 3 and a row height of 16 give 80. The height
    // follows Tag even if the listing has fewer items.
    ListHeight = RowHeight * (Tag + 2);
    DVPrevListBox->setMinimumHeight(ListHeight);
    DVPrevListBox->update();
}

void TQELVDataDesign::UpdateScrollBars()
{
    const QFontMetrics list(qel::SchemeFont(Work.DVTextFont, Work.DVTextSize, Work.DVTextStyle));
    // A negative tag, or no listing, counts as zero letters, and the heading alone then sets the
    // width.
    const int letters = FListing ? std::max(FListing->SDLabelTag, 0) : 0;
    // The row width is estimated as that many letters "A" in the list font, and the wider of
    // heading and rows wins.
    ContentWidth = std::max(HeadWidth, list.horizontalAdvance(QString(letters, QLatin1Char('A'))));
    const int edge = std::max(style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 1);
    // With an edge of 1, a heading of 60 and a list of 80, the content is 2 + 60 + 80 = 142 high.
    const int contentHeight = 2 * edge + HeadHeight + ListHeight;
    PrevScrollBox->widget()->setMinimumSize(ContentWidth, contentHeight);
    PrevScrollBox->verticalScrollBar()->setValue(0);
    PrevScrollBox->horizontalScrollBar()->setValue(0);
}

void TQELVDataDesign::ResetScrollBox()
{
    PrevScrollBox->horizontalScrollBar()->setValue(0);
    PrevScrollBox->verticalScrollBar()->setValue(0);
}

void TQELVDataDesign::Rebuild()
{
    // Painting is held back until all three steps are done, so no half-built preview shows.
    setUpdatesEnabled(false);
    SetPrevLabels();
    MakePrevListBox();
    UpdateScrollBars();
    setUpdatesEnabled(true);
}

void TQELVDataDesign::ShowBox(bool error, const QString& text)
{
    qel::ShowMessage(error ? qel::MessageIcon::Error : qel::MessageIcon::Information, text, QMessageBox::Ok,
        this, error ? FOptions.BeepOnError : FOptions.BeepOnInformation);
}

// Moves the designer and returns the global position for a font dialog beside the preview. With a
// preview 300 wide, a dialog of 400 and the group at y 10, total is 700 and gap is 20, so the
// dialog starts 320 from the designer's left edge.
QPoint TQELVDataDesign::PlaceFontDialog(const QSize& size)
{
    const QRect area = ScreenArea(this);
    const int w = PreviewGroup->contentsRect().width();
    int total = w + size.width();
    int gap = 2 * PreviewGroup->y();
    if (total > area.width()) {
        // When both do not fit, gap turns negative and the dialog overlaps the preview. In an area
        // 640 wide with a total of 700, gap is -60: the designer starts at the left edge, and the
        // dialog covers 240 to 640.
        gap = area.width() - total;
        total = area.width();
    }
    move(area.left() + (area.width() - total) / 2,
        area.top() + (area.height() - frameGeometry().height()) / 2);
    return mapToGlobal(QPoint(w + gap, 0));
}

// Serves both font buttons; heading picks the scheme fields and the button that gets the focus
// back. Only the list font is limited to fixed pitch. The callbacks capture this designer, so run
// must not outlive it.
void TQELVDataDesign::FontButtonClick(bool heading)
{
    ResetScrollBox();
    qel::DesignFontDialogRun run;
    run.FixedPitch = !heading;
    run.Beep = FOptions.BeepOnInformation;
    run.Placement = [this](const QSize& s) { return PlaceFontDialog(s); };
    run.Runner = RunFontDialog;
    run.Rebuild = [this] { Rebuild(); };
    run.Inform = [this](const QString& text) { ShowBox(false, text); };
    run.Centre = [this] { FormCentre(); };
    if (heading)
        qel::RunDesignFontDialog(this, { Work.DVHeadFont, Work.DVHeadSize, Work.DVHeadStyle }, run);
    else
        qel::RunDesignFontDialog(this, { Work.DVTextFont, Work.DVTextSize, Work.DVTextStyle }, run);
    (heading ? SumFontButton : TextFontButton)->setFocus();
}

void TQELVDataDesign::SumFontButtonClick()
{
    FontButtonClick(true);
}

void TQELVDataDesign::TextFontButtonClick()
{
    FontButtonClick(false);
}

// SavedColor must hold the present color before the call, since it becomes the dialog's initial
// selection.
bool TQELVDataDesign::ColorDialogExecute(const QString& Heading)
{
    TQELFullColorDialog dialog(this);
    dialog.setWindowTitle(Heading);
    dialog.SelectInitialColor(SavedColor);
    // The designer is centred first because the dialog's position is worked out from the
    // designer's. The other way round, the dialog would be placed beside the old position.
    FormCentre();
    dialog.move(
        mapToGlobal(QPoint(PreviewGroup->y() + PreviewGroup->contentsRect().width(), PreviewGroup->y())));
    // A RunColorDialog function, if set, takes the place of exec and supplies the result code.
    const int result = RunColorDialog ? RunColorDialog(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

// Puts a color into Work and shows it at once. The background needs only a new palette, while the
// text color goes through MakePrevListBox, which requests a repaint. An unknown caption changes
// nothing.
void TQELVDataDesign::ApplySlotColor(const QString& slotCaption, TColor color)
{
    if (slotCaption == BackgroundSlot) {
        Work.DVBGColor = color;
        QPalette p = DVPrevListBox->palette();
        p.setColor(QPalette::Window, qel::ToQColor(color));
        DVPrevListBox->setPalette(p);
    } else if (slotCaption == TextSlot) {
        Work.DVTextColor = color;
        MakePrevListBox();
    }
}

void TQELVDataDesign::BGColorButtonClick()
{
    ResetScrollBox();
    SavedColor = Work.DVBGColor;
    // Work may have changed while the dialog was open. If it was not accepted, the saved color is
    // put back; if it was, Work stays as it is. The comparison avoids a needless repaint.
    if (!ColorDialogExecute(BackgroundSlot) && Work.DVBGColor != SavedColor)
        ApplySlotColor(BackgroundSlot, SavedColor);
    BGColorButton->setFocus();
}

void TQELVDataDesign::TColorButtonClick()
{
    ResetScrollBox();
    SavedColor = Work.DVTextColor;
    if (!ColorDialogExecute(TextSlot) && Work.DVTextColor != SavedColor)
        ApplySlotColor(TextSlot, SavedColor);
    TColorButton->setFocus();
}

void TQELVDataDesign::RestoreButtonClick()
{
    // Filled separately from Work, so a failed read leaves the present design untouched.
    qel::DVDesignScheme read;
    if (ProgramRestoreButton->isChecked()) {
        qel::SetSchemeDefaults(read);
    } else {
        int status = 0;
        if (!qel::ReadScheme(FOptions.ProgramFolder, read, status)) {
            // Keeps the message number within 1 to 4: a status of 0 becomes 1 and a status of 9
            // becomes 4.
            const int k = std::clamp(status, 1, 4);
            ShowBox(!qel::RestoreFailureIsInformation(k), qel::RestoreFailureMessage(k));
            return;
        }
    }
    Work = read;
    Rebuild();
}

void TQELVDataDesign::UpdateDecimal(QChar OldSeparator, QChar NewSeparator)
{
    for (QLabel* l : { MeanPrevLabel, SDPrevLabel, CVPrevLabel }) {
        QString t = l->text();
        // Only the first separator in each label is replaced, so "5.25" becomes "5,25" and a label
        // without one stays as it is.
        const qsizetype at = t.indexOf(OldSeparator);
        if (at >= 0) {
            t[at] = NewSeparator;
            l->setText(t);
        }
    }
    // The rows are copied again from the listing, so the listing must already show the new
    // separator when this method is called.
    MakePrevListBox();
}

bool TQELVDataDesign::AltScrollKey(QKeyEvent* event)
{
    // Without Alt the scroll call is not even made. Returning false lets the key go on to its
    // usual handling, so only keys that scrolled the preview are used up.
    if (!(event->modifiers() & Qt::AltModifier)
        || !qel::ScrollPreviewKey(
            PrevScrollBox, event->key(), PrevScrollBox->viewport()->height(), RowHeight, ContentWidth / 18))
        return false;
    event->accept();
    return true;
}

void TQELVDataDesign::keyPressEvent(QKeyEvent* event)
{
    if (!AltScrollKey(event))
        QDialog::keyPressEvent(event);
}

bool TQELVDataDesign::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && AltScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Wheel) {
        // A wheel turn over any filtered control scrolls the preview and ends here, so the control
        // itself does not react to it.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELVDataDesign::wheelEvent(QWheelEvent* event)
{
    qel::ScrollPreviewWheel(PrevScrollBox, event->angleDelta().y(), RowHeight);
    event->accept();
}

namespace qel {

// Returns true only when the user accepts; in all other cases scheme is left unchanged.
bool RunVDataDesign(TQELViewData* listing, DVDesignScheme& scheme, const VDataDesignOptions& options)
{
    // A listing creates its own designer through NewDesigner; without one, a plain designer is
    // made here. Either way the unique_ptr owns it until this function returns.
    const std::unique_ptr<TQELVDataDesign> designer = listing
        ? listing->NewDesigner(scheme, options)
        : std::make_unique<TQELVDataDesign>(listing, scheme, options);
    TQELVDataDesign& d = *designer;
    QELVDataDesign = &d;
    // Declared after the designer, so it is destroyed before it. The global pointer is thus
    // already null when the dialog goes away, whichever return is taken.
    struct Clear {
        ~Clear() { QELVDataDesign = nullptr; }
    } clear;
    // Has to come before MakePrevListBox, which takes its row count from Tag. A listing tag of 50
    // is cut to 20, and without a listing only the two blank rows remain.
    d.Tag = listing ? std::min(listing->Tag, MaxPreviewRows) : 0;
    d.BGColorButton->setFocus();
    d.UserRestoreButton->setChecked(true);
    d.SetPrevLabels();
    d.MakePrevListBox();
    d.UpdateScrollBars();
    d.ResetScrollBox();
    if (d.exec() != QDialog::Accepted)
        return false;
    scheme = d.Work;
    // The caller's scheme is already updated at this point, so a failed write only brings up a
    // message. The design still applies and the result is still true.
    if (d.SaveCheckBox->isChecked() && !WriteScheme(options.ProgramFolder, scheme))
        ShowMessage(MessageIcon::Error, QStringLiteral("Error writing user preferences to disk.  Disk full?"),
            QMessageBox::Ok, listing, options.BeepOnError);
    return true;
}

} // namespace qel
