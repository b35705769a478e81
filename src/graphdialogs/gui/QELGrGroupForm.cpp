/*
 * Edits the texts, IDs, function replacements, data styles, X-axis label and type of the graph
 * shown in the owning window. Load copies the current settings into the controls and into two
 * working ID lists with FTag at 0, which keeps the handlers idle, and FocusStart then sets FTag to
 * 1 to arm them. From there edits stay in the dialog: Choices gathers them, GraphChanged compares
 * them with the settings and UpdateSettings writes them. Apply commits the focused edit, checks
 * the texts, writes and redraws; a change of graph type goes through the same path at once. The
 * symbol chart and label preview are pop-ups that DismissPopups closes before other actions.
 */
#include "graphdialogs/gui/QELGrGroupForm.h"

#include "graph/GraphState.h"
#include "graph/gui/BusyCursor.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/DataStyleDelegate.h"
#include "graphdialogs/gui/GraphOptionHooks.h"
#include "platform/gui/CommandGuard.h"
#include "numeric/LabelMarkup.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QPointer>

// Set at the end of the constructor. As a QPointer it also turns null by itself when the dialog is
// destroyed.
QPointer<TQELGrGroup> QELGrGroup;
// A default QSize is invalid, so ScreenSize asks the real screen until a valid size is assigned
// here.
QSize TQELGrGroup::ScreenSizeOverride;

namespace {

// The clamp keeps loops over the shown functions within the per-function arrays: a negative count
// becomes 0, and those loops then do nothing.
int ShownCount()
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, qel::MaxGraphFunctions);
}

// The length limit holds for setText as well as for typing and pasting, so a longer stored text
// would appear cut in the edit.
QLineEdit* LimitedEdit(QWidget* parent, const char* name, int length)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

// The buddy must exist already, which is why each edit is made before its label. An ampersand in
// the caption gives a shortcut that moves the focus to the buddy.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// BuildControls has to come first, since the scroller, the pop-up handling and the title flags
// loop after it run on a dialog whose widgets exist. The controls hold no settings until Load
// runs.
TQELGrGroup::TQELGrGroup(TQELGraph* owner)
    : TQELScrollingOptionDialog(owner, "QELGrGroup", QStringLiteral(" Group Options"))
    , FOwner(owner)
{
    BuildControls();
    // The title flags are copied once, when the dialog is made, and Load does not refresh them.
    // GraphChanged and UpdateSettings both pass this copy on.
    for (int t = 1; t <= qel::GraphProfileTypes; ++t)
        GroupTitleFlags[t] = qel::TypeTitleFlag(t);
    WatchControls();
    new qel::DialogScroller(this, GroupScrollBox);
    FSymbols = new TQELSymbols(this);
    FPreview = new TQELDataTypePreview(this);
    FPopups = new qel::DialogPopups(this, [this] { PlaceDialog(); });
    // A Tag of 1 is what the click handlers and DismissPopups read as an open pop-up. The captions
    // given here must match the ones DismissPopups puts back.
    FPopups->Add(SymbolsButton, FSymbols, &FSymbols->Tag, QStringLiteral("Sy&mbols"), true);
    FPopups->Add(PreviewButton, FPreview, &FPreview->Tag, QStringLiteral("Previe&w"), true);
    // Each control listed here calls DismissPopups in its own click handler once the dialog is
    // armed, so a control added to the list needs a handler that does the same.
    FPopups->DismissOnReleaseOutside(
        { OKButton, CancelButton, HelpButton, ApplyButton, SymbolsButton, PreviewButton, VarRadioButton,
            SDRadioButton, CVRadioButton, BUCheckBox },
        [this] { DismissPopups(); });
    FPopups->SettleByClickOn({ SymbolsButton, PreviewButton, VarRadioButton, SDRadioButton, CVRadioButton,
        BUCheckBox, ApplyButton, OKButton, CancelButton, HelpButton });
    // The signal covers the whole application, so FocusChanged has to sort out widgets that do not
    // belong to this dialog.
    connect(qApp, &QApplication::focusChanged, this, &TQELGrGroup::FocusChanged);
    qel::InstallContextHelp(this, 1800);
    new qel::DialogEnterKeys(this);
    QELGrGroup = this;
}

// The comparison keeps a dying dialog from clearing the pointer when a newer dialog has already
// taken it over.
TQELGrGroup::~TQELGrGroup()
{
    if (QELGrGroup == this)
        QELGrGroup = nullptr;
}

void TQELGrGroup::BuildControls()
{
    QVBoxLayout* col = nullptr;
    GroupScrollBox = MakeScrollBox("GroupScrollBox", col);
    QWidget* content = GroupScrollBox->widget();
    // The cast is unchecked: it relies on the base class having given the dialog a QVBoxLayout.
    auto* outer = static_cast<QVBoxLayout*>(layout());

    DescEdit = LimitedEdit(content, "DescEdit", 80);
    DescLabel = BuddyLabel(QStringLiteral("&Graph Description (max: 80 characters):"), DescEdit, content);
    TitleEdit = LimitedEdit(content, "TitleEdit", 60);
    TitleLabel = BuddyLabel(QStringLiteral("Graph &Title (max: 60 characters):"), TitleEdit, content);
    for (QWidget* w : std::initializer_list<QWidget*> { TitleLabel, TitleEdit, DescLabel, DescEdit })
        col->addWidget(w);

    IDGroupBox = new QGroupBox(QStringLiteral(" Variance F&unction long ID (max: 25 characters) "), content);
    IDGroupBox->setObjectName(QStringLiteral("IDGroupBox"));
    auto* idGrid = new QGridLayout(IDGroupBox);
    // Two columns of six, each a label and an edit. For i = 7 the row is 7 % 6 = 1 and the columns
    // are 2 and 3, under the caption 8.
    for (int i = 0; i < 12; ++i) {
        IDEdits[std::size_t(i)] = LimitedEdit(IDGroupBox, "", 25);
        IDEdits[std::size_t(i)]->setObjectName(QStringLiteral("ID%1Edit").arg(i + 1));
        IDLabels[std::size_t(i)]
            = BuddyLabel(QStringLiteral("%1:").arg(i + 1), IDEdits[std::size_t(i)], IDGroupBox);
        idGrid->addWidget(IDLabels[std::size_t(i)], i % 6, (i / 6) * 2);
        idGrid->addWidget(IDEdits[std::size_t(i)], i % 6, (i / 6) * 2 + 1);
    }
    col->addWidget(IDGroupBox);

    CharIDGroupBox = new QGroupBox(QStringLiteral(" Va&riance Function character ID "), content);
    CharIDGroupBox->setObjectName(QStringLiteral("CharIDGroupBox"));
    auto* cid = new QGridLayout(CharIDGroupBox);
    // The clicked signal comes from the user's clicks and not from setChecked, so Load can select
    // a scheme without running the handler.
    const auto radio = [this](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, CharIDGroupBox);
        r->setObjectName(QString::fromLatin1(name));
        connect(r, &QRadioButton::clicked, this, &TQELGrGroup::NumIDRadioButtonClick);
        return r;
    };
    NumIDRadioButton = radio("NumIDRadioButton", QStringLiteral("1, 2, 3, . . ."));
    UCIDRadioButton = radio("UCIDRadioButton", QStringLiteral("A, B, C, . . ."));
    LCIDRadioButton = radio("LCIDRadioButton", QStringLiteral("a, b, c, . . ."));
    UserIDRadioButton = radio("UserIDRadioButton", QStringLiteral("User defined"));
    cid->addWidget(NumIDRadioButton, 0, 0, 1, 6);
    cid->addWidget(UCIDRadioButton, 0, 6, 1, 6);
    cid->addWidget(LCIDRadioButton, 1, 0, 1, 6);
    cid->addWidget(UserIDRadioButton, 1, 6, 1, 6);
    // The character edits take two rows of six below the two rows of radio buttons. For i = 8 the
    // row is 2 + 8 / 6 = 3 and the columns are 4 and 5, under the caption 9.
    for (int i = 0; i < 12; ++i) {
        QLineEdit* e = LimitedEdit(CharIDGroupBox, "", 1);
        e->setObjectName(QStringLiteral("CID%1Edit").arg(i + 1));
        e->setFixedWidth(28);
        CIDEdits[std::size_t(i)] = e;
        CIDLabels[std::size_t(i)] = BuddyLabel(QStringLiteral("%1:").arg(i + 1), e, CharIDGroupBox);
        cid->addWidget(CIDLabels[std::size_t(i)], 2 + i / 6, (i % 6) * 2, Qt::AlignRight);
        cid->addWidget(e, 2 + i / 6, (i % 6) * 2 + 1);
    }
    TableEdit = LimitedEdit(CharIDGroupBox, "TableEdit", 5);
    TableEdit->setFixedWidth(60);
    TableLabel
        = BuddyLabel(QStringLiteral("&ID Table separator characters (max: 5):"), TableEdit, CharIDGroupBox);
    cid->addWidget(TableLabel, 4, 0, 1, 9);
    cid->addWidget(TableEdit, 4, 9, 1, 3);
    col->addWidget(CharIDGroupBox);

    FunctGroupBox = new QGroupBox(QStringLiteral(" Plotted Varia&nce Function "), content);
    FunctGroupBox->setObjectName(QStringLiteral("FunctGroupBox"));
    auto* fv = new QVBoxLayout(FunctGroupBox);
    const auto wrapped = [this](const QString& text) {
        auto* l = new QLabel(text, FunctGroupBox);
        l->setWordWrap(true);
        return l;
    };
    ModelLabel1 = wrapped(QStringLiteral(
        "The plotted function is either fixed as a simple 1 or 2-parameter function defined by the user "
        "(indicated by *), or a flexible 3 or 4-parameter function, typically the standard 3-parameter "
        "function, V = (B1 + B2*U)**J.  However, the standard function might occasionally be replaced by a "
        "better fitting alternative, indicated by codes;"));
    DefLabel1 = wrapped(QStringLiteral("**  Replacement is V = B1 + B2*U"));
    DefLabel2 = wrapped(QStringLiteral("***  Replacement is V = B1 + B2*(U**J)"));
    DefLabel3 = wrapped(QStringLiteral("****  Replacement is V = B1 + B2*U + B3*(U**J)"));
    ModelLabel3 = wrapped(QStringLiteral(
        "Check the appropriate box to override the replacement and revert to the standard function."));
    for (QLabel* l : { ModelLabel1, DefLabel1, DefLabel2, DefLabel3, ModelLabel3 })
        fv->addWidget(l);
    auto* boxes = new QGridLayout;
    // Three rows of four pairs, marker then box. For i = 6 the row is 6 / 4 = 1 and the columns
    // are 4 and 5, under the caption 7.
    for (int i = 0; i < 12; ++i) {
        auto* f = new QLabel(FunctGroupBox);
        f->setObjectName(QStringLiteral("F%1").arg(i + 1));
        f->setFixedWidth(30);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* c = new QCheckBox(QStringLiteral("%1:").arg(i + 1), FunctGroupBox);
        c->setObjectName(QStringLiteral("L%1CheckBox").arg(i + 1));
        connect(c, &QCheckBox::clicked, this, &TQELGrGroup::UpdateApply);
        FLabels[std::size_t(i)] = f;
        LCheckBoxes[std::size_t(i)] = c;
        boxes->addWidget(f, i / 4, (i % 4) * 2);
        boxes->addWidget(c, i / 4, (i % 4) * 2 + 1);
    }
    fv->addLayout(boxes);
    col->addWidget(FunctGroupBox);

    DataStyleGroupBox = new QGroupBox(QStringLiteral(" Gra&ph Data Styles "), content);
    DataStyleGroupBox->setObjectName(QStringLiteral("DataStyleGroupBox"));
    auto* ds = new QHBoxLayout(DataStyleGroupBox);
    GDataStyleComboBox = qel::MakeDataStyleComboBox(DataStyleGroupBox);
    GDataStyleComboBox->setObjectName(QStringLiteral("GDataStyleComboBox"));
    DataStyleButton = new QPushButton(QStringLiteral("Modi&fy"), DataStyleGroupBox);
    DataStyleButton->setObjectName(QStringLiteral("DataStyleButton"));
    connect(DataStyleButton, &QPushButton::clicked, this, &TQELGrGroup::DataStyleButtonClick);
    GDataStyleComboBox->setFixedWidth(140);
    ds->addWidget(GDataStyleComboBox);
    ds->addWidget(DataStyleButton);
    ds->addStretch(1);
    col->addWidget(DataStyleGroupBox);

    XLabelGroupBox = new QGroupBox(QStringLiteral(" &X-Axis Label (max: 40 characters) "), content);
    XLabelGroupBox->setObjectName(QStringLiteral("XLabelGroupBox"));
    auto* xl = new QGridLayout(XLabelGroupBox);
    XLabelEdit = LimitedEdit(XLabelGroupBox, "XLabelEdit", 40);
    SymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"), XLabelGroupBox);
    PreviewButton = new QPushButton(QStringLiteral("Previe&w"), XLabelGroupBox);
    SymbolsButton->setObjectName(QStringLiteral("SymbolsButton"));
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    // A pop-up that fails to show is reported over the dialog, which stands as it did without it.
    connect(SymbolsButton, &QPushButton::clicked, this, [this] {
        // The recovery places the dialog itself because DismissPopups does so only while the
        // chart's Tag is 1, and the failed click may already have moved the dialog.
        qel::GuardRedraw(
            this, [this] { SymbolsButtonClick(); },
            [this] {
                DismissPopups();
                PlaceDialog();
            });
    });
    connect(PreviewButton, &QPushButton::clicked, this, [this] {
        qel::GuardRedraw(
            this, [this] { PreviewButtonClick(); }, [this] { DismissPopups(); });
    });
    xl->addWidget(XLabelEdit, 0, 0, 1, 2);
    xl->addWidget(SymbolsButton, 1, 0);
    xl->addWidget(PreviewButton, 1, 1);
    col->addWidget(XLabelGroupBox);
    col->addStretch(1);

    // This row goes into the outer layout and not into the scroll box, so the graph type and the
    // buttons stay in view however far the content is scrolled.
    auto* lower = new QHBoxLayout;
    TypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), this);
    TypeGroupBox->setObjectName(QStringLiteral("TypeGroupBox"));
    auto* tg = new QGridLayout(TypeGroupBox);
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"), TypeGroupBox);
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"), TypeGroupBox);
    CVRadioButton = new QRadioButton(QStringLiteral("&CV (%)"), TypeGroupBox);
    BUCheckBox = new QCheckBox(QStringLiteral("&Blow-up"), TypeGroupBox);
    VarRadioButton->setObjectName(QStringLiteral("VarRadioButton"));
    SDRadioButton->setObjectName(QStringLiteral("SDRadioButton"));
    CVRadioButton->setObjectName(QStringLiteral("CVRadioButton"));
    BUCheckBox->setObjectName(QStringLiteral("BUCheckBox"));
    tg->addWidget(VarRadioButton, 0, 0);
    tg->addWidget(SDRadioButton, 1, 0);
    tg->addWidget(CVRadioButton, 0, 1);
    tg->addWidget(BUCheckBox, 1, 1);
    // The four share one handler because the type follows from their combined state, which
    // DialogType reads.
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*> { VarRadioButton, SDRadioButton, CVRadioButton, BUCheckBox })
        connect(b, &QAbstractButton::clicked, this, &TQELGrGroup::VarRadioButtonClick);
    lower->addWidget(TypeGroupBox);
    auto* buttons = new QGridLayout;
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton* b : { OKButton, CancelButton, HelpButton, ApplyButton })
        b->setAutoDefault(false);
    buttons->addWidget(ApplyButton, 0, 1);
    buttons->addWidget(OKButton, 1, 0);
    buttons->addWidget(CancelButton, 1, 1);
    buttons->addWidget(HelpButton, 1, 2);
    lower->addLayout(buttons);
    outer->addLayout(lower);
    connect(OKButton, &QPushButton::clicked, this, &TQELGrGroup::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TQELGrGroup::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TQELGrGroup::ApplyButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        DismissPopups();
        qel::ShowHelpTopic(1800, this);
    });

    // The textEdited signal is sent for the user's edits and not for setText, so filling or
    // tidying an edit from code does not come back here.
    for (QLineEdit* e : { DescEdit, XLabelEdit, TableEdit })
        connect(e, &QLineEdit::textEdited, this, &TQELGrGroup::UpdateApply);
    connect(TitleEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FTag == 0)
            return;
        // The flags follow the text at each keystroke; CommitEdit sets them again from the trimmed
        // text when the edit is left.
        qel::SetTitleFlagsFromText(text);
        UpdateApply();
    });
    for (int i = 0; i < 12; ++i) {
        connect(IDEdits[std::size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (FTag == 0)
                return;
            // Pads the list so that index i exists: with 3 entries and i = 4, two empty strings
            // are added before entry 4 is written.
            while (GroupLongIDs.size() <= i)
                GroupLongIDs << QString();
            // Only the stored copy is trimmed while typing. Trimming the edit itself here would
            // remove a space as soon as it was typed at the end, so that waits for CommitEdit.
            GroupLongIDs[i] = text.trimmed();
            UpdateApply();
        });
        connect(CIDEdits[std::size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (FTag == 0)
                return;
            while (GroupCharIDs.size() <= i)
                GroupCharIDs << QString();
            GroupCharIDs[i] = text.trimmed();
            UpdateApply();
        });
    }
    // Every ID, model and data-style control starts disabled; the opener enables what applies.
    for (QWidget* w :
        std::initializer_list<QWidget*> { IDGroupBox, CharIDGroupBox, FunctGroupBox, DataStyleGroupBox })
        w->setEnabled(false);
    // Each child is disabled by itself as well as its group box. Qt keeps such a child disabled
    // when the box is enabled, so Load can open a group and still enable only the functions shown.
    for (std::size_t i = 0; i < 12; ++i)
        for (QWidget* w : std::initializer_list<QWidget*> {
                 IDLabels[i], IDEdits[i], CIDLabels[i], CIDEdits[i], FLabels[i], LCheckBoxes[i] })
            w->setEnabled(false);
}

QSize TQELGrGroup::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    // Only the size of the available area is used, not its origin, so positions worked out from it
    // count from 0, 0. The fixed size serves when there is no screen at all.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

// Fills the dialog from the current settings, the owner's buttons included. FTag goes to 0 first
// and stays there until FocusStart, so handlers that test it ignore everything that happens in
// between.
void TQELGrGroup::Load()
{
    FTag = 0;
    const int n = ShownCount();
    GroupCharIDs.clear();
    GroupLongIDs.clear();
    for (int k = 1; k <= n; ++k) {
        // QStringList::value gives an empty string past the end, so ID lists shorter than the
        // number of shown functions still yield one entry per function.
        GroupCharIDs << GraphCharIDs.value(k - 1);
        GroupLongIDs << GraphLongIDs.value(k - 1);
    }
    DescEdit->setText(GraphDescription);
    TitleEdit->setText(QPTitle);
    for (QWidget* w : std::initializer_list<QWidget*> { CharIDGroupBox, IDGroupBox, NumIDRadioButton,
             UCIDRadioButton, LCIDRadioButton, UserIDRadioButton, TableLabel, TableEdit })
        w->setEnabled(true);
    TableEdit->setText(GraphIDSeparator);
    const std::array<QRadioButton*, 4> schemes { NumIDRadioButton, UCIDRadioButton, LCIDRadioButton,
        UserIDRadioButton };
    // A style outside 1 to 4 selects the nearest end: 0 gives the first button and 7 the fourth.
    schemes[std::size_t(std::clamp(GraphIDStyle, 1, 4) - 1)]->setChecked(true);
    for (int k = 1; k <= n; ++k) {
        IDLabels[std::size_t(k - 1)]->setEnabled(true);
        IDEdits[std::size_t(k - 1)]->setEnabled(true);
        IDEdits[std::size_t(k - 1)]->setText(GroupLongIDs.value(k - 1));
    }
    // Has to follow the choice of radio button and the filling of GroupCharIDs, since it reads
    // both.
    ShowCharIDs();
    bool models = false;
    // Runs over all twelve boxes and not just the shown ones, so markers and ticks from an earlier
    // Load with more functions are cleared.
    for (int j = 1; j <= 12; ++j) {
        QLabel* f = FLabels[std::size_t(j - 1)];
        QCheckBox* c = LCheckBoxes[std::size_t(j - 1)];
        if (j > n) {
            f->clear();
            f->setEnabled(false);
            c->setEnabled(false);
            c->setChecked(false);
            continue;
        }
        const TVarFunParams& vf = CurrentGraphFunctions.Functions[j];
        f->setText(qel::ModelMarker(vf.DefModel));
        // A function can be switched only when more than one form is available for it. The tick
        // stands for SelModel 2, and Choices hands it on as Revert.
        const bool offered = vf.NVFAvail > 1;
        models = models || offered;
        f->setEnabled(offered);
        c->setEnabled(offered);
        c->setChecked(vf.SelModel == 2);
    }
    // The group opens when at least one shown function offers a choice; otherwise it stays
    // disabled as a whole.
    FunctGroupBox->setEnabled(models);
    GDataStyleComboBox->clear();
    // All twelve codes are added whatever the number shown, because Choices and
    // DataStyleButtonClick read the codes back from the item texts. Only the number on show is
    // then limited to n.
    for (int k = 1; k <= 12; ++k)
        GDataStyleComboBox->addItem(QString::number(GraphSymbolStyles[k]));
    GDataStyleComboBox->setCurrentIndex(0);
    qel::SetDataStyleComboShown(GDataStyleComboBox, n);
    for (QWidget* w :
        std::initializer_list<QWidget*> { DataStyleGroupBox, GDataStyleComboBox, DataStyleButton })
        w->setEnabled(GraphRawData);
    XLabelEdit->setText(GraphXLabel);
    VarRadioButton->setChecked(FOwner->VarRadioButton->isChecked());
    SDRadioButton->setChecked(FOwner->SDRadioButton->isChecked());
    CVRadioButton->setChecked(FOwner->CVRadioButton->isChecked());
    CVRadioButton->setEnabled(FOwner->CVRadioButton->isEnabled());
    BUCheckBox->setEnabled(FOwner->BUCheckBox->isEnabled());
    BUCheckBox->setChecked(FOwner->BUCheckBox->isChecked());
    // The controls have just been filled from the settings, so there is nothing to apply yet.
    ApplyButton->setEnabled(false);
}

// Shows the character IDs of the selected scheme. Only scheme 4 can be edited; for the others the
// edits are disabled and just display. GroupCharIDs is not changed here, so the user's own
// characters can be shown again after a look at another scheme.
void TQELGrGroup::ShowCharIDs()
{
    const int scheme = Choices().Scheme;
    for (int k = 1; k <= ShownCount(); ++k) {
        QLineEdit* e = CIDEdits[std::size_t(k - 1)];
        const bool user = scheme == 4;
        e->setEnabled(user);
        CIDLabels[std::size_t(k - 1)]->setEnabled(user);
        e->setText(qel::SchemeCharID(scheme, k, GroupCharIDs));
    }
}

// Takes the height the content asks for, but at most seven eighths of the screen, and the scroll
// box absorbs the difference. With content 1200, lower part 140 and a screen 1080 high, the height
// is min(1340, 945) = 945.
void TQELGrGroup::PlaceDialog()
{
    const QSize screenSize = ScreenSize();
    const int contentHeight = GroupScrollBox->widget()->sizeHint().height();
    const int lowerHeight = TypeGroupBox->sizeHint().height() + 40;
    const int h = std::min(contentHeight + lowerHeight, screenSize.height() * 7 / 8);
    // The width of the vertical scroll bar is counted in, so the bar does not cover the content
    // when it appears.
    const int w = GroupScrollBox->widget()->sizeHint().width()
        + GroupScrollBox->verticalScrollBar()->sizeHint().width() + 30;
    resize(w, h);
    Centre();
}

// Centres by the frame, title bar and borders included: a frame 500 wide on a screen 1920 wide
// goes to x = 710. The screen width is kept so that paintEvent can tell when it changes.
void TQELGrGroup::Centre()
{
    const QSize screenSize = ScreenSize();
    const QSize frame = frameGeometry().size();
    move((screenSize.width() - frame.width()) / 2, (screenSize.height() - frame.height()) / 2);
    FGroupScreenWidth = screenSize.width();
}

// A changed screen width is noticed at the next paint. Centre stores the new width, so the
// following paint does not move the dialog again. A change in height alone has no effect here.
void TQELGrGroup::paintEvent(QPaintEvent* event)
{
    if (ScreenSize().width() != FGroupScreenWidth)
        Centre();
    TQELScrollingOptionDialog::paintEvent(event);
}

// Puts the focus on the control the code stands for, prepares the scroll position and arms the
// dialog. Codes other than 1 to 6 start in the title edit without scrolling. Call it after Load,
// which leaves the handlers switched off.
void TQELGrGroup::FocusStart(int code)
{
    QWidget* target = TitleEdit;
    QWidget* scrollTo = nullptr;
    int offset = -10;
    switch (code) {
    case 1:
        target = DescEdit;
        break;
    case 2: {
        const std::array<QRadioButton*, 4> schemes { NumIDRadioButton, UCIDRadioButton, LCIDRadioButton,
            UserIDRadioButton };
        target = schemes[std::size_t(std::clamp(GraphIDStyle, 1, 4) - 1)];
        scrollTo = CharIDGroupBox;
        break;
    }
    case 3:
        target = IDEdits[0];
        scrollTo = IDGroupBox;
        break;
    case 4:
        // Picks the first shown function that offers a choice; the break leaves only this loop. If
        // there is none, the target stays the title edit, but the view still scrolls to the group.
        for (int k = 1; k <= ShownCount(); ++k)
            if (CurrentGraphFunctions.Functions[k].NVFAvail > 1) {
                target = LCheckBoxes[std::size_t(k - 1)];
                break;
            }
        scrollTo = FunctGroupBox;
        // The label's own offset inside the box replaces the usual 10 pixels of margin, so the
        // view starts at the explanation and not at the box's caption.
        offset = ModelLabel1->y();
        break;
    case 5:
        target = GDataStyleComboBox;
        scrollTo = DataStyleGroupBox;
        break;
    case 6:
        target = XLabelEdit;
        scrollTo = XLabelGroupBox;
        offset = 0;
        break;
    default:
        break;
    }
    // The title edit takes the focus first, so it remains there when the real target is disabled.
    TitleEdit->setFocus();
    if (target->isEnabled())
        target->setFocus();
    // The scroll is stored and not carried out here. It captures its values by copy, since it runs
    // after this call has returned, and reads the box position and the bar's maximum only then.
    // QScrollBar limits the value, so a negative position becomes the top.
    FPendingScroll = [this, scrollTo, offset, code] {
        QScrollBar* bar = GroupScrollBox->verticalScrollBar();
        if (code == 6)
            bar->setValue(bar->maximum());
        else if (scrollTo)
            bar->setValue(scrollTo->y() + offset);
    };
    // From here on focus changes, clicks and edits are acted on. It comes last so that the focus
    // moves above do not count as the user's on a freshly loaded dialog.
    FTag = 1;
}

// Gives 1 for variance, 2 for SD, 3 for CV, 4 for variance blown up, 5 for SD blown up, and 0 when
// no type is selected. CV is tested first and takes no notice of the blow-up box.
int TQELGrGroup::DialogType() const
{
    if (CVRadioButton->isChecked())
        return 3;
    if (VarRadioButton->isChecked())
        return BUCheckBox->isChecked() ? 4 : 1;
    if (SDRadioButton->isChecked())
        return BUCheckBox->isChecked() ? 5 : 2;
    return 0;
}

// Takes a snapshot of the dialog without changing anything. The IDs come from the working lists
// and not from the edits, which under schemes 1 to 3 show generated characters.
qel::GroupChoices TQELGrGroup::Choices() const
{
    qel::GroupChoices c;
    c.Type = DialogType();
    c.Description = DescEdit->text().trimmed();
    c.Title = TitleEdit->text();
    c.Scheme = NumIDRadioButton->isChecked() ? 1
        : UCIDRadioButton->isChecked()       ? 2
        : LCIDRadioButton->isChecked()       ? 3
                                             : 4;
    c.CharIDs = GroupCharIDs;
    c.LongIDs = GroupLongIDs;
    c.Separator = TableEdit->text();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    c.StylesEnabled = GDataStyleComboBox->isEnabledTo(this);
    // Before Load the combo box is empty, and the codes in force stand in for the missing items.
    for (int k = 1; k <= 12; ++k)
        c.Styles[k] = k <= GDataStyleComboBox->count() ? GDataStyleComboBox->itemText(k - 1).toInt()
                                                       : GraphSymbolStyles[k];
    c.XLabel = XLabelEdit->text();
    for (int k = 1; k <= 12; ++k)
        c.Revert[k] = LCheckBoxes[std::size_t(k - 1)]->isChecked();
    return c;
}

// After a failed redraw the settings have already been written, so a comparison alone would find
// no difference. The flag keeps the answer true until a redraw succeeds.
bool TQELGrGroup::GraphChanged()
{
    return FRedrawFailed || qel::GroupChoicesChanged(Choices(), GroupTitleFlags);
}

// Writes the settings but draws nothing; the caller has to redraw afterwards.
void TQELGrGroup::UpdateSettings()
{
    qel::WriteGroupChoices(Choices(), GroupTitleFlags);
}

QString TQELGrGroup::DescriptionText() const
{
    return DescEdit->text().trimmed();
}

void TQELGrGroup::EnableCVType(bool on)
{
    CVRadioButton->setEnabled(on);
}

void TQELGrGroup::UpdateApply()
{
    // While Apply has the focus its state is left alone, as disabling a focused button would push
    // the focus elsewhere. ApplyButtonClick moves the focus away before it disables the button.
    if (FTag == 0 || ApplyButton->hasFocus())
        return;
    // The description is compared separately because Apply stores it by itself, without a redraw.
    ApplyButton->setEnabled(DescEdit->text().trimmed() != GraphDescription || GraphChanged());
}

// The rule applied when an edit is left, or when Apply or OK is used while it still has the focus.
// Other widgets, and a null pointer, match none of the edits and nothing happens.
void TQELGrGroup::CommitEdit(QWidget* edit)
{
    if (edit == DescEdit)
        DescEdit->setText(DescEdit->text().trimmed());
    else if (edit == TitleEdit) {
        TitleEdit->setText(TitleEdit->text().trimmed());
        qel::SetTitleFlagsFromText(TitleEdit->text());
    } else if (edit == XLabelEdit) {
        const QString label = ValidateLabelMarkup(XLabelEdit->text());
        // The X-axis label cannot be left empty: the data type takes its place.
        XLabelEdit->setText(label.isEmpty() ? GraphDataType : label);
    } else if (edit == TableEdit) {
        // An empty separator becomes a colon and two spaces. Since setText does not send
        // textEdited, Apply is brought up to date explicitly below.
        if (TableEdit->text().isEmpty())
            TableEdit->setText(QStringLiteral(":  "));
        UpdateApply();
    } else
        for (int i = 0; i < 12; ++i) {
            // Finds which list the edit belongs to, if any. The trimmed text is written to the
            // list directly because setText does not run the textEdited handler.
            QStringList* list = edit == IDEdits[std::size_t(i)] ? &GroupLongIDs
                : edit == CIDEdits[std::size_t(i)]              ? &GroupCharIDs
                                                                : nullptr;
            if (!list)
                continue;
            auto* e = static_cast<QLineEdit*>(edit);
            e->setText(e->text().trimmed());
            while (list->size() <= i)
                *list << QString();
            (*list)[i] = e->text();
        }
}

void TQELGrGroup::FocusChanged(QWidget* old, QWidget* now)
{
    // The edit being left is committed even when now is null, as when another application takes
    // the focus.
    if (old && isAncestorOf(old) && FTag != 0)
        CommitEdit(old);
    if (!now || !isAncestorOf(now) || FTag == 0)
        return;
    QScrollBar* bar = GroupScrollBox->verticalScrollBar();
    // The title is at the top of the scrolled content and the X-axis label with its buttons at the
    // bottom, so going to either end of the bar is enough.
    if (now == TitleEdit)
        bar->setValue(0);
    else if (now == XLabelEdit || now == SymbolsButton || now == PreviewButton)
        bar->setValue(bar->maximum());
}

void TQELGrGroup::NumIDRadioButtonClick()
{
    if (FTag == 0)
        return;
    ShowCharIDs();
    UpdateApply();
    // Comes after ShowCharIDs, which is what enables the edits. With no function shown the first
    // edit stays disabled and the focus does not move.
    if (UserIDRadioButton->isChecked() && CIDEdits[0]->isEnabled())
        CIDEdits[0]->setFocus();
}

// A new graph type takes effect at once and does not wait for Apply. The owner's buttons are
// brought in line first, then the type is set, then ApplyButtonClick does the checking, writing
// and drawing.
void TQELGrGroup::VarRadioButtonClick()
{
    if (FTag == 0)
        return;
    DismissPopups();
    GroupTypeChanged = false;
    const int t = DialogType();
    if (t == 0)
        return;
    // The CV graph has no blow-up, so the box is cleared as well as disabled; going back to
    // variance then starts with type 1 and not 4.
    if (t == 3) {
        BUCheckBox->setChecked(false);
        BUCheckBox->setEnabled(false);
    } else
        BUCheckBox->setEnabled(true);
    if (t != GraphType) {
        // Updates are held back so that the owner repaints its buttons once, in their final state.
        // For t = 5, for instance, SD and blow-up end up checked.
        FOwner->setUpdatesEnabled(false);
        FOwner->VarRadioButton->setChecked(t == 1 || t == 4);
        FOwner->SDRadioButton->setChecked(t == 2 || t == 5);
        FOwner->CVRadioButton->setChecked(t == 3);
        FOwner->BUCheckBox->setEnabled(t != 3);
        FOwner->BUCheckBox->setChecked(t == 4 || t == 5);
        FOwner->VFButton->setEnabled(true);
        FOwner->XRangeButton->setEnabled(true);
        FOwner->YRangeButton->setEnabled(true);
        FOwner->CVCalcButton->setEnabled(t == 3);
        FOwner->setUpdatesEnabled(true);
        // Lets the changed buttons be painted before the redraw starts.
        QApplication::processEvents();
        GraphType = ProfileGraphType = t;
        FOwner->SetTag(t);
        // GraphType already equals the dialog's type when Apply looks for changes, so this flag is
        // what tells it that a redraw is due.
        GroupTypeChanged = true;
    }
    if (GroupTypeChanged)
        ApplyButtonClick();
}

// Returns true when the texts can be stored. Otherwise the message is shown over the dialog and
// the caller must stop, leaving the dialog open for correction.
bool TQELGrGroup::TextsStorable()
{
    const QString message = qel::GroupTextsMessage(Choices());
    if (message.isEmpty())
        return true;
    const auto& hooks = qel::OptionShellHooks();
    qel::ShowMessage(
        qel::MessageIcon::Error, message, QMessageBox::Ok, this, hooks.BeepOnError && hooks.BeepOnError());
    return false;
}

// Order matters: the focused edit is committed, the texts are checked, and only then is anything
// written. A refused text therefore leaves the settings as they were.
void TQELGrGroup::ApplyButtonClick()
{
    DismissPopups();
    // The button is disabled at the end, so the focus goes to OK first; UpdateApply also does
    // nothing while Apply holds it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    {
        // With FTag at 0 the UpdateApply call inside CommitEdit returns at once. Afterwards the
        // tag is restored, and a 0 becomes 1, so the dialog is armed in either case.
        const int tag = FTag;
        FTag = 0;
        CommitEdit(focusWidget());
        FTag = tag == 0 ? 1 : tag;
    }
    if (!TextsStorable())
        return;
    if (DescEdit->text() != GraphDescription) {
        GraphDescription = DescEdit->text();
        FOwner->GraphPanelMouseMove();
    }
    // Settings are written before the graph is drawn from them. GroupTypeChanged is cleared as the
    // last step, so a failure on the way leaves it set.
    if (GroupTypeChanged || GraphChanged())
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            qel::BusyWidget busy(this);
            UpdateSettings();
            FOwner->DisplayGraph();
            QApplication::processEvents();
            GroupTypeChanged = false;
        });
    // Apply goes off after a good redraw and stays on after a failed one, so the user can try
    // again.
    ApplyButton->setEnabled(FRedrawFailed);
}

// Passes the twelve codes to the style chooser and puts the result into the combo box only. The
// settings change when Choices is next written. Without a chooser installed the button does
// nothing.
void TQELGrGroup::DataStyleButtonClick()
{
    const auto& hooks = qel::OptionShellHooks();
    if (!hooks.ChooseDataStyles)
        return;
    qel::PerFunction<int> codes;
    for (int k = 1; k <= 12; ++k)
        codes[k] = GDataStyleComboBox->itemText(k - 1).toInt();
    const std::optional<QStringList> chosen = hooks.ChooseDataStyles(this, ShownCount(), codes);
    // No value means that nothing was chosen, and the styles stay as they are. A list that cannot
    // be read also leaves the combo box unchanged, with a message.
    if (chosen) {
        if (qel::ReadChosenDataStyles(*chosen, codes)) {
            for (int k = 1; k <= 12; ++k)
                GDataStyleComboBox->setItemText(k - 1, QString::number(codes[k]));
            GDataStyleComboBox->setCurrentIndex(0);
            GDataStyleComboBox->update();
        } else
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral(
                    "An error has occurred with the data style specifications.  The original "
                    "specifications will be retained.  Contact the program author if the problem persists."),
                QMessageBox::Ok, this, hooks.BeepOnError && hooks.BeepOnError());
    }
    UpdateApply();
}

// Closes whichever pop-up is open and gives its button the original caption; with none open it
// does nothing. Only the chart needs PlaceDialog, because opening it moves the dialog, while the
// preview is placed around the dialog.
void TQELGrGroup::DismissPopups()
{
    if (FSymbols->Tag == 1) {
        FSymbols->Dismiss();
        SymbolsButton->setText(QStringLiteral("Sy&mbols"));
        PlaceDialog();
    }
    if (FPreview->Tag == 1) {
        FPreview->hide();
        FPreview->Tag = 0;
        PreviewButton->setText(QStringLiteral("Previe&w"));
    }
}

// Opens the chart, or closes it when it is already open, as the button then reads Close.
void TQELGrGroup::SymbolsButtonClick()
{
    if (FSymbols->Tag == 1) {
        DismissPopups();
        return;
    }
    DismissPopups();
    QScrollBar* bar = GroupScrollBox->verticalScrollBar();
    // Must come before the edit's position is measured, since mapTo depends on how far the content
    // is scrolled.
    bar->setValue(bar->maximum());
    const QSize s = ScreenSize();
    // The chart and the dialog from the X-label edit down are centred together, the edit just
    // under the chart.
    const QRect frame = frameGeometry();
    // The distance from the top of the frame to the edit; the first difference adds the title bar,
    // which mapTo does not count.
    const int editTop = geometry().top() - frame.top() + XLabelEdit->mapTo(this, QPoint(0, 0)).y();
    const int chartHeight = FSymbols->frameGeometry().height();
    // With a screen 1000 high, chart 200, frame 600 and editTop 450, h is 350 and top is 325. The
    // chart covers 325 to 525, the dialog goes to 325 + 350 - 600 = 75, and the edit lies at 75 +
    // 450 = 525, directly below the chart. The dialog's top may become negative on a low screen.
    const int h = chartHeight + frame.height() - editTop;
    const int top = (s.height() - h) / 2;
    FSymbols->move((s.width() - FSymbols->frameGeometry().width()) / 2, top);
    move((s.width() - frame.width()) / 2, top + h - frame.height());
    FSymbols->show();
    SymbolsButton->setText(QStringLiteral("&Close"));
}

void TQELGrGroup::PreviewButtonClick()
{
    if (FPreview->Tag == 1) {
        // DismissPopups does not move the dialog for the preview, so it is placed here.
        DismissPopups();
        PlaceDialog();
        return;
    }
    DismissPopups();
    QScrollBar* bar = GroupScrollBox->verticalScrollBar();
    bar->setValue(bar->maximum());
    qel::FailurePoint("label preview");
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(20);
    int w = 0, h = 0;
    // Draws the label as it stands in the edit, trimmed but not yet put through
    // ValidateLabelMarkup, in black on white.
    QImage image = MeasureMarkupLabel(font, Qt::black, Qt::white, XLabelEdit->text().trimmed(), w, h);
    QImage tinted(image.size(), QImage::Format_RGB32);
    tinted.fill(QColor(255, 255, 128));
    {
        QPainter p(&tinted);
        // A bitwise AND of the label with the yellow ground: white leaves the ground as it is (255
        // AND 128 = 128 in blue) and black stays black. The painter's scope ends before the image
        // is turned into a pixmap.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(0, 0, image);
    }
    FPreview->DTImage->setPixmap(QPixmap::fromImage(tinted));
    FPreview->DTImage->setFixedSize(tinted.size());
    FPreview->adjustSize();
    // Brings the dialog to its normal place before the edit's screen position is read below.
    PlaceDialog();
    FPreview->show();
    // Placed once shown, when its frame is known.
    const QPoint at = XLabelEdit->mapToGlobal(QPoint(0, 0));
    // Leaves a gap of a fifth of the edit's height above the edit. With the edit at y = 500 and 25
    // high and a preview frame of 80, the preview goes to 500 - 80 - 5 = 415 and ends at 495.
    FPreview->move(at.x(), at.y() - FPreview->frameGeometry().height() - XLabelEdit->height() / 5);
    PreviewButton->setText(QStringLiteral("&Close"));
}

// Commits and checks as Apply does, and stays open when a text is refused. It neither writes nor
// draws; it closes with the accepted result.
void TQELGrGroup::accept()
{
    DismissPopups();
    {
        const int tag = FTag;
        FTag = 0;
        CommitEdit(focusWidget());
        FTag = tag == 0 ? 1 : tag;
    }
    if (!TextsStorable())
        return;
    QDialog::accept();
}

// Closes without committing the focused edit. What Apply or a change of type has already written
// is not taken back.
void TQELGrGroup::reject()
{
    DismissPopups();
    QDialog::reject();
}

bool TQELGrGroup::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the X-label edit brings it into view also when it holds the focus already.
    if (watched == XLabelEdit && event->type() == QEvent::MouseButtonPress && FTag != 0) {
        QScrollBar* bar = GroupScrollBox->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    // The event is passed on, so the click still sets the cursor in the edit.
    return TQELScrollingOptionDialog::eventFilter(watched, event);
}

// Enter is swallowed here, since QDialog would use it to press the default button. Other keys go
// on to QDialog, so Escape still ends in reject.
void TQELGrGroup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
