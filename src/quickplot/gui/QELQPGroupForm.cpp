/*
 * Runs the modal dialog that edits the quick plot settings shared by the variance, SD and CV
 * graphs: axis scales, title, data style, variance function and X label. GroupDialog takes a
 * snapshot of QPWork, fills the controls while Tag is 0, sets Tag to 1 and runs the dialog.
 * Changes then go through GraphChanged, which compares the controls with QPWork, and
 * UpdateSettings, which stores them there before the plot window redraws. Choosing another graph
 * type stores and redraws at once. Title typing and Apply also write to QPWork while the dialog is
 * open, so a cancelled dialog needs the snapshot to go back.
 */
#include "quickplot/gui/QELQPGroupForm.h"

#include "graphdialogs/gui/LabelPopups.h"
#include "grid/QELDataGrids.h"
#include "numeric/LabelMarkup.h"
#include "numeric/SymbolGeometry.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/gui/ContextHelp.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QPointer>

// Set by GroupDialog for the time the dialog exists; as a QPointer it turns null by itself when
// the dialog is deleted.
QPointer<TQELQPGroup> QELQPGroup;

namespace {

// The comma expression gives the registration call a value, so that it can run during static
// initialisation. Nothing reads the constant.
[[maybe_unused]] const bool GroupResetRegistered
    = (qel::RegisterStateReset([] { QELQPGroup = nullptr; }), true);

// The symbol of a style centred in the rectangle, in the function's colour on the background.
void DrawStyleSymbol(QPainter& p, const QRect& r, int style)
{
    // The colours come from WorkingTemplate at the moment of drawing, so an icon made earlier
    // keeps the colours it was made with.
    const TGraphTemplate& t = WorkingTemplate;
    p.fillRect(r, qel::ToQColor(t.BGColor));
    // The function's colour needs both a template that is not mono and DataColors switched on;
    // otherwise the graph colour is used.
    const QColor c = qel::ToQColor(!t.Mono && t.DataColors ? qel::QPPaint().VFColor : t.GraphColor);
    p.setPen(QPen(c, 1));
    // Odd styles are filled and even ones are outlines: style 3 gets a solid brush, style 4 none.
    p.setBrush(style % 2 == 1 ? QBrush(c) : QBrush(Qt::NoBrush));
    // The centre is taken from the rectangle's own corner, because a list row does not start at
    // 0,0. A 16 by 16 icon at the origin has its centre at 8,8.
    const qel::SymbolShape s = qel::DataSymbolShape(style, qel::SymbolSizesForArea(r.width(), r.height()),
        r.left() + r.width() / 2, r.top() + r.height() / 2);
    // A QRect built from two points includes both corners, so Left 4 and Right 12 make a shape 9
    // wide. Kinds other than polygon and ellipse are drawn as rectangles.
    if (s.Kind == qel::SymbolKind::Polygon)
        p.drawPolygon(s.Points.data(), static_cast<int>(s.Points.size()));
    else if (s.Kind == qel::SymbolKind::Ellipse)
        p.drawEllipse(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)));
    else
        p.drawRect(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)));
}

// The data-style items of the drop-down list.
class DataStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Replaces the standard item painting altogether, so the list shows the symbol and not the
    // item's number.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // DrawStyleSymbol changes the pen and brush of the view's painter, which is also used for
        // the following rows.
        p->save();
        // Rows count from 0 and styles from 1, so row 0 shows style 1.
        DrawStyleSymbol(*p, option.rect, index.row() + 1);
        // The selection is a strip 4 pixels wide at the left edge. It is painted after the symbol,
        // whose background fill would otherwise cover it.
        if (option.state & QStyle::State_Selected)
            p->fillRect(QRect(option.rect.left(), option.rect.top(), 4, option.rect.height()),
                option.palette.highlight());
        p->restore();
    }
    // The row height is 18 pixels at 96 dpi and grows with the screen: 144 dpi gives 18 * 144 / 96
    // = 27.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(60, 18 * qApp->primaryScreen()->logicalDotsPerInch() / 96);
    }
};

// The symbol of a style on the template's background, for the closed box.
QIcon StyleIcon(int style)
{
    // A new pixmap has undefined content; DrawStyleSymbol fills the whole rectangle first, so no
    // separate clearing is needed.
    QPixmap pm(16, 16);
    QPainter p(&pm);
    DrawStyleSymbol(p, QRect(0, 0, 16, 16), style);
    return QIcon(pm);
}

void CentreOnScreen(QWidget* w)
{
    // Adding the screen's own origin keeps the window on its screen when several are joined. With
    // the 1024 by 768 fallback, a 645 by 332 dialog lands at 189,218.
    const QRect s = w->screen() ? w->screen()->geometry() : QRect(0, 0, 1024, 768);
    w->move(s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2);
}

} // namespace

// Builds the controls at fixed positions and connects them, but loads no settings; GroupDialog
// does that afterwards, with Tag at 0 so that the change handlers stay quiet.
TQELQPGroup::TQELQPGroup(TQELQVFPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Quick Plot Group Options"));
    setFixedSize(645, 332);
    GraphTypeBox = new QGroupBox(QStringLiteral(" Graph Type "), this);
    GraphTypeBox->setGeometry(10, 8, 150, 96);
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"), GraphTypeBox);
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"), GraphTypeBox);
    CVRadioButton = new QRadioButton(QStringLiteral("&CV (%)"), GraphTypeBox);
    VarRadioButton->setGeometry(12, 22, 130, 20);
    SDRadioButton->setGeometry(12, 44, 130, 20);
    CVRadioButton->setGeometry(12, 66, 130, 20);

    XScaleBox = new QGroupBox(QStringLiteral(" X-Axis Scale "), this);
    XScaleBox->setGeometry(170, 8, 180, 96);
    LogCheckBox = new QCheckBox(QStringLiteral("&Logarithmic"), XScaleBox);
    LogCheckBox->setGeometry(12, 24, 160, 20);
    OriginCheckBox = new QCheckBox(QStringLiteral("&Zero Origin"), XScaleBox);
    OriginCheckBox->setGeometry(12, 52, 160, 20);

    LogVarScaleCheckBox = new QCheckBox(QStringLiteral("Loga&rithmic Variance, SD scale"), this);
    LogVarScaleCheckBox->setGeometry(364, 14, 270, 20);
    QLabel* titleLabel = new QLabel(QStringLiteral("&Title:"), this);
    titleLabel->setGeometry(364, 44, 60, 20);
    TitleEdit = new QLineEdit(this);
    TitleEdit->setGeometry(364, 64, 270, 24);
    TitleEdit->setMaxLength(60);
    titleLabel->setBuddy(TitleEdit);

    QLabel* styleLabel = new QLabel(QStringLiteral("Data Styl&e:"), this);
    styleLabel->setGeometry(10, 118, 80, 20);
    DataStyleComboBox = new QComboBox(this);
    DataStyleComboBox->setGeometry(92, 114, 68, 26);
    // The item's index plus 1 is the style number throughout, so the order of the 14 items must
    // not change.
    for (int i = 1; i <= 14; ++i)
        DataStyleComboBox->addItem(QString::number(i));
    DataStyleComboBox->setItemDelegate(new DataStyleDelegate(DataStyleComboBox));
    DataStyleComboBox->setIconSize(QSize(16, 16));
    for (int i = 0; i < 14; ++i)
        DataStyleComboBox->setItemIcon(i, StyleIcon(i + 1));
    DataStyleComboBox->setMaxVisibleItems(14);
    styleLabel->setBuddy(DataStyleComboBox);

    ModelBox = new QGroupBox(QStringLiteral(" Plotted Variance Function "), this);
    ModelBox->setGeometry(170, 110, 464, 78);
    ModelLabel = new QLabel(
        QStringLiteral("Default is alternative 3-parameter function:  V = B1 + B2*(U**J)"), ModelBox);
    ModelLabel->setGeometry(12, 22, 440, 20);
    ModelCheckBox
        = new QCheckBox(QStringLiteral("&Plot standard 3-parameter function;  V = (B1 + B2*U)**J"), ModelBox);
    ModelCheckBox->setGeometry(12, 46, 440, 22);

    XLabelBox = new QGroupBox(QStringLiteral(" &X-Axis Label (max: 40 characters) "), this);
    XLabelBox->setGeometry(10, 196, 624, 70);
    XLabelEdit = new QLineEdit(XLabelBox);
    XLabelEdit->setGeometry(12, 28, 400, 26);
    XLabelEdit->setMaxLength(40);
    SymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"), XLabelBox);
    SymbolsButton->setGeometry(424, 27, 90, 28);
    PreviewButton = new QPushButton(QStringLiteral("Previe&w"), XLabelBox);
    PreviewButton->setGeometry(522, 27, 90, 28);

    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    int x = 120;
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton }) {
        b->setGeometry(x, 284, 90, 30);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // could then press one of them.
        b->setAutoDefault(false);
        x += 110;
    }

    FLabelPopups = new qel::LabelPopups(
        this, XLabelBox, XLabelEdit, SymbolsButton, PreviewButton, [this] { CentreOnScreen(this); });
    Symbols = FLabelPopups->Symbols;
    Preview = FLabelPopups->Preview;
    FLabelPopups->Wire({ VarRadioButton, SDRadioButton, CVRadioButton, SymbolsButton, PreviewButton,
                           ApplyButton, OKButton, CancelButton, HelpButton },
        { SymbolsButton, PreviewButton, VarRadioButton, SDRadioButton, CVRadioButton, ApplyButton, OKButton,
            CancelButton, HelpButton },
        true);

    qel::SetHelpContext(VarRadioButton, 454);
    qel::SetHelpContext(SDRadioButton, 456);
    qel::SetHelpContext(CVRadioButton, 458);
    qel::SetHelpContext(LogCheckBox, 482);
    qel::SetHelpContext(OriginCheckBox, 484);
    qel::SetHelpContext(LogVarScaleCheckBox, 486);
    qel::SetHelpContext(TitleEdit, 488);
    qel::SetHelpContext(DataStyleComboBox, 490);
    qel::SetHelpContext(ModelCheckBox, 492);
    qel::SetHelpContext(XLabelEdit, 494);
    qel::SetHelpContext(ApplyButton, 496);
    qel::SetHelpContext(SymbolsButton, 1834);
    qel::SetHelpContext(PreviewButton, 1836);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::InstallContextHelp(this, 480);

    // One change of type toggles two radio buttons, one off and one on. Reacting to the one that
    // goes on makes it a single switch.
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    // The check boxes use clicked, which setChecked does not emit. The radio buttons, combo box
    // and edits use signals that also fire on changes made by code, so their handlers depend on
    // Tag.
    connect(LogCheckBox, &QCheckBox::clicked, this, [this] { LogCheckBoxClick(); });
    for (QCheckBox* b : { OriginCheckBox, LogVarScaleCheckBox, ModelCheckBox })
        connect(b, &QCheckBox::clicked, this, [this] { EditChanged(); });
    connect(DataStyleComboBox, &QComboBox::currentIndexChanged, this, [this] { EditChanged(); });
    connect(TitleEdit, &QLineEdit::textChanged, this, [this] { TitleEditChange(); });
    connect(TitleEdit, &QLineEdit::editingFinished, this, [this] { TitleEditExit(); });
    connect(XLabelEdit, &QLineEdit::textChanged, this, [this] { EditChanged(); });
    connect(XLabelEdit, &QLineEdit::editingFinished, this, [this] { XLabelEditExit(); });
    connect(SymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    qel::ConnectClosingButtons(this, OKButton, CancelButton, HelpButton, 480, [this] { ClosePopups(); });
    new qel::DialogEnterKeys(this);
}

TQELQPGroup::~TQELQPGroup() = default;

// Returns 1 for variance, 2 for SD and 3 for CV, the numbering QPGraphType uses; 3 is also the
// answer while no button is checked.
int TQELQPGroup::DialogType() const
{
    return VarRadioButton->isChecked() ? 1 : SDRadioButton->isChecked() ? 2 : 3;
}

// Tells whether storing the controls would alter the graph on show. Differences that this graph
// type does not draw are passed over, so they do not enable Apply.
bool TQELQPGroup::GraphChanged() const
{
    // A failed redraw has already stored its settings, so the comparisons below would find no
    // difference although the plot is out of date.
    if (FRedrawFailed)
        return true;
    const qel::TQPSettings& S = QPWork;
    if (LogCheckBox->isChecked() != !S.QPLinear)
        return true;
    // The zero origin counts on a linear axis alone. The test above has already returned if the
    // dialog and the settings disagree about the axis.
    if (S.QPLinear && OriginCheckBox->isChecked() != S.QPZeroOrigin)
        return true;
    const int T = DialogType();
    if ((T == 1 || T == 2) && LogVarScaleCheckBox->isChecked() != !S.QPVarLinear)
        return true;
    // Typing in the title changes the flags in QPWork directly, so they are compared with Applied,
    // the flags last stored. If the title was off and a letter is typed, live is true and Applied
    // false, and that alone makes a change.
    const bool live = T == 1 ? S.QPVarPlotTitle : T == 2 ? S.QPSDPlotTitle : S.QPCVPlotTitle;
    if (live != Applied.Of(T))
        return true;
    if (live && S.QPTitle != TitleEdit->text().trimmed())
        return true;
    // The style matters when this type draws its data; the CV graph also needs data within its
    // range.
    const bool dataDrawn = T == 1 ? S.QPVarData
        : T == 2                  ? S.QPSDData
                                  : S.QPCVData && qel::QPPaint().DataInRange;
    if (dataDrawn && DataStyleComboBox->currentIndex() + 1 != S.QPDataStyle)
        return true;
    if (ModelCheckBox->isChecked() != (CurrentVF.SelModel == 2))
        return true;
    // Both labels are put through the same validation, so markup that reduces to the same label is
    // no change.
    return ValidateLabelMarkup(S.QPDataXLabel) != ValidateLabelMarkup(XLabelEdit->text());
}

void TQELQPGroup::EditChanged()
{
    if (Tag == 1)
        ApplyButton->setEnabled(GraphChanged());
}

// The zero origin is offered according to the axis type and the range of U, so it must be worked
// out again whenever the logarithmic box changes.
void TQELQPGroup::LogCheckBoxClick()
{
    OriginCheckBox->setEnabled(qel::ZeroOriginAllowed(!LogCheckBox->isChecked(),
        qel::QPSource().MeansReachZero, qel::QPSource().UMin, qel::QPSource().UMax));
    EditChanged();
}

// A title with text switches the title on for all three graph types and a blank one switches it
// off. The flags go to QPWork at once, before Apply; the text itself waits for UpdateSettings.
void TQELQPGroup::TitleEditChange()
{
    // While GroupDialog fills the edit, the stored flags must survive: a title may be hidden and
    // still have its text.
    if (Tag != 1)
        return;
    const bool on = !TitleEdit->text().trimmed().isEmpty();
    QPWork.QPVarPlotTitle = QPWork.QPSDPlotTitle = QPWork.QPCVPlotTitle = on;
    EditChanged();
}

void TQELQPGroup::TitleEditExit()
{
    const QString t = TitleEdit->text().trimmed();
    if (t != TitleEdit->text()) {
        // With Tag at 0, setText does not run the change handling again; the old value is put back
        // because the caller may itself have set 0.
        const int saved = Tag;
        Tag = 0;
        TitleEdit->setText(t);
        Tag = saved;
    }
    QPWork.QPVarPlotTitle = QPWork.QPSDPlotTitle = QPWork.QPCVPlotTitle = !t.isEmpty();
}

// Replaces the text by its validated form, and an empty label by the data type of the window's
// grid, if there is one.
void TQELQPGroup::XLabelEditExit()
{
    QString t = ValidateLabelMarkup(XLabelEdit->text());
    if (t.isEmpty() && FWindow->DataGrid())
        t = FWindow->DataGrid()->DataType;
    if (t != XLabelEdit->text()) {
        const int saved = Tag;
        Tag = 0;
        XLabelEdit->setText(t);
        Tag = saved;
    }
}

// Stores every control in QPWork, whether or not the present graph type draws it. It does not
// redraw; the caller does.
void TQELQPGroup::UpdateSettings()
{
    // The two exit handlers come first because they tidy the texts that are read further down.
    TitleEditExit();
    XLabelEditExit();
    qel::TQPSettings& S = QPWork;
    S.QPLinear = !LogCheckBox->isChecked();
    S.QPZeroOrigin = OriginCheckBox->isChecked();
    S.QPVarLinear = !LogVarScaleCheckBox->isChecked();
    S.QPTitle = TitleEdit->text();
    S.QPDataStyle = DataStyleComboBox->currentIndex() + 1;
    // Remembered so that the copying and recalculation below run only when the selected model
    // really changes.
    const int before = CurrentVF.SelModel;
    if (ModelCheckBox->isChecked() && CurrentVF.SelModel != 2)
        CurrentVF.SelModel = 2;
    else if (!ModelCheckBox->isChecked() && CurrentVF.SelModel != CurrentVF.DefModel)
        CurrentVF.SelModel = CurrentVF.DefModel;
    if (CurrentVF.SelModel != before) {
        // The plot source holds its own copy of the function, which must be renewed before the
        // means and CV are updated from it.
        qel::QPSource().VF = CurrentVF;
        if (CVLineSettings.RetainOnExit) {
            qel::UpdateMeans(S, qel::QPSource());
            qel::UpdateCV(S, qel::QPSource());
        }
    }
    S.QPDataXLabel = XLabelEdit->text();
    // From here on GraphChanged measures the title flags against the values just stored.
    Applied = { S.QPVarPlotTitle, S.QPSDPlotTitle, S.QPCVPlotTitle };
}

// An edit that still has the focus may not have sent editingFinished, so its exit handling is run
// by hand. Tag ends at 1 whatever it was before, so this must not be called while the dialog is
// being filled.
void TQELQPGroup::ExitFocusedEdit()
{
    Tag = 0;
    if (TitleEdit->hasFocus())
        TitleEditExit();
    else if (XLabelEdit->hasFocus())
        XLabelEditExit();
    Tag = 1;
}

// Stores and redraws if something changed. UpdateSettings has to precede DisplayQP, and a failure
// of the guarded redraw is kept in FRedrawFailed so that Apply can be used again.
void TQELQPGroup::ApplyButtonClick()
{
    ClosePopups();
    ExitFocusedEdit();
    if (GraphChanged()) {
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            qel::RunWithWindowBusy(this, [this] {
                UpdateSettings();
                FWindow->DisplayQP();
            });
        });
    }
    // The focus moves on before Apply is disabled, since a disabled button cannot keep it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
}

// Ignores the checking of the initial radio button, which GroupDialog does with Tag at 0.
void TQELQPGroup::VarRadioButtonClick()
{
    if (Tag == 0)
        return;
    qel::GuardRedraw(this, [this] { SwitchGraphType(); });
}

// Stores all the dialog's choices along with the new type, so pending edits are drawn by the
// switch without Apply.
void TQELQPGroup::SwitchGraphType()
{
    ClosePopups();
    // Must be created before the dialog is disabled, because disabling takes the focus from the
    // current control.
    const qel::FocusKeeper focus(this);
    setEnabled(false);
    // Runs on each way out, the early return and exceptions included. Events are processed while
    // the dialog is still disabled, so clicks made during the drawing are dropped; the focus can
    // return once the dialog is enabled.
    struct Ending {
        TQELQPGroup* d;
        const qel::FocusKeeper& focus;
        ~Ending()
        {
            QApplication::processEvents();
            d->setEnabled(true);
            focus.Restore();
            d->ApplyButton->setEnabled(d->GraphChanged());
        }
    } ending { this, focus };
    const int type = DialogType();
    LogVarScaleCheckBox->setEnabled(type != 3);
    QRadioButton* own = type == 1 ? FWindow->VarRadioButton
        : type == 2               ? FWindow->SDRadioButton
                                  : FWindow->CVRadioButton;
    // The window already shows this type, so there is nothing to store or redraw.
    if (own->isChecked())
        return;
    own->setChecked(true);
    FWindow->CVmaxLabel->setEnabled(type == 3);
    FWindow->CVmaxComboBox->setEnabled(type == 3);
    FWindow->CVCalcButton->setEnabled(type == 3);
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The settings are stored before the drawing: until it succeeds they stay offered to Apply.
    FRedrawFailed = true;
    UpdateSettings();
    // The type is held in three places, and all are set before DisplayQP draws.
    QPGraphType = type;
    qel::QPGeometry().BaseType = type;
    FWindow->Tag = type;
    FWindow->DisplayQP();
    FRedrawFailed = false;
    QApplication::restoreOverrideCursor();
}

void TQELQPGroup::ClosePopups()
{
    FLabelPopups->Close();
}

void TQELQPGroup::SymbolsButtonClick()
{
    FLabelPopups->ToggleSymbols(false);
}

void TQELQPGroup::PreviewButtonClick()
{
    FLabelPopups->TogglePreview(true);
}

// On OK the focused edit is tidied first, so that GroupDialog compares and stores the finished
// text. The dialog object outlives this call, as GroupDialog still reads it after exec.
void TQELQPGroup::done(int r)
{
    if (r == QDialog::Accepted)
        ExitFocusedEdit();
    FLabelPopups->Hide();
    QDialog::done(r);
}

// --- the window's driver ---

void TQELQVFPlot::GroupDialog(int Focus)
{
    GroupDialogFocus = Focus;
    BeginDialog(GroupButton);
    // Taken before the dialog exists, since title typing, Apply and a type switch all change
    // QPWork.
    const qel::TQPGroupSnapshot snapshot = qel::SnapshotGroupSettings(QPWork);
    FormCentre();
    TQELQPGroup* d = nullptr;
    // Cleans up on every exit. It holds d by reference, so it sees the dialog created later, and
    // deleting the null pointer is harmless if construction fails.
    struct Ending {
        TQELQVFPlot* w;
        TQELQPGroup*& d;
        ~Ending()
        {
            delete d;
            QELQPGroup = nullptr;
            QApplication::processEvents();
            w->EndDialog();
        }
    } ending { this, d };
    d = new TQELQPGroup(this);
    QELQPGroup = d;
    // Stays 0 until the controls are filled; otherwise loading the title would alter the title
    // flags and checking a radio button would start a redraw.
    d->Tag = 0;
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    d->move(s.x() + (s.width() - d->width()) / 2, s.y() + (s.height() - d->height()) / 2);
    const qel::TQPSettings& S = QPWork;
    const qel::QuickPlotSource& D = qel::QPSource();
    d->OriginCheckBox->setChecked(S.QPZeroOrigin);
    if (S.QPLinear) {
        d->OriginCheckBox->setEnabled(qel::ZeroOriginAllowed(true, D.MeansReachZero, D.UMin, D.UMax));
        d->LogCheckBox->setChecked(false);
    } else {
        d->OriginCheckBox->setEnabled(false);
        d->LogCheckBox->setChecked(true);
    }
    d->LogVarScaleCheckBox->setChecked(!S.QPVarLinear);
    d->LogVarScaleCheckBox->setEnabled(QPGraphType == 1 || QPGraphType == 2);
    d->TitleEdit->setText(S.QPTitle);
    const qel::QPModelDescription model = qel::QuickPlotModelDescription(CurrentVF);
    if (model.Known)
        d->ModelLabel->setText(model.Text);
    d->ModelCheckBox->setEnabled(model.CheckBoxEnabled);
    d->ModelCheckBox->setChecked(CurrentVF.SelModel == 2);
    d->Applied = { S.QPVarPlotTitle, S.QPSDPlotTitle, S.QPCVPlotTitle };
    // A style outside 1 to 14 is brought to the nearest end: 0 selects index 0 and 20 selects
    // index 13.
    d->DataStyleComboBox->setCurrentIndex(std::clamp(S.QPDataStyle, 1, 14) - 1);
    d->XLabelEdit->setText(S.QPDataXLabel);
    (QPGraphType == 1          ? d->VarRadioButton
            : QPGraphType == 2 ? d->SDRadioButton
                               : d->CVRadioButton)
        ->setChecked(true);
    QWidget* focus[6] = { d->LogCheckBox, d->LogVarScaleCheckBox, d->TitleEdit, d->ModelCheckBox,
        d->DataStyleComboBox, d->XLabelEdit };
    // Focus is an index into the array. A disabled control is skipped: 1 on a CV graph means the
    // SD scale box, which is off there, so the focus is left alone.
    if (Focus >= 0 && Focus <= 5 && focus[Focus]->isEnabled())
        focus[Focus]->setFocus();
    d->Tag = 1;
    d->ApplyButton->setEnabled(false);
    QApplication::processEvents();
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    FormCentre();
    repaint();
    QApplication::processEvents();
    // OK compares the controls with QPWork, so changes already drawn by Apply do not count again.
    if (r == QDialog::Accepted) {
        FinishOptionDialog(d->GraphChanged(), [d] { d->UpdateSettings(); });
        return;
    }
    // Cancel compares the snapshot with QPWork instead, because Apply or a type switch may have
    // stored settings. Applied is passed since the flags in QPWork may reflect title typing that
    // was not stored by UpdateSettings.
    FinishOptionDialog(
        qel::GroupSnapshotDiffers(snapshot, QPWork, QPGraphType, d->Applied, qel::QPPaint().DataInRange),
        [&] { qel::RestoreGroupSettings(snapshot, QPWork); });
}
