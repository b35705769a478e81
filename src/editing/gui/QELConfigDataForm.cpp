/*
 * Shows a document's dates, data type, header, size and set names, and gathers the user's changes
 * into a ConfigRequest without touching the document's grid. The constructor builds the controls,
 * copies the set names into a separate small grid and derives the size limits from the document's
 * counts. From then on the check boxes and the size fields exclude each other, and the names grid
 * follows the number of sets. accept() settles the fields and asks about data loss, so Request()
 * should be read after it, while the dialog still exists.
 */
#include "editing/gui/QELConfigDataForm.h"

#include "datafiles/FileState.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/LabelMarkup.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QValidator>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qel {

LabelPreviewFactory g_labelPreviewFactory;
QEL_STATE_RESET(ResetLabelPreviewFactory, g_labelPreviewFactory)

void SetLabelPreviewFactory(LabelPreviewFactory factory)
{
    // The dialog's constructor reads the factory once, so it has to be set before a dialog is
    // made.
    g_labelPreviewFactory = std::move(factory);
}

} // namespace qel

namespace {

// Texts that go into the file's header scan and the undo records may hold no control character.
class StorableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid, rather than Intermediate, makes the edit refuse the change at once, so such a
        // character never shows.
        return qel::IsStorableText(input) ? Acceptable : Invalid;
    }
};

// The whole part counts days from 30 December 1899 and the fraction is the time of day. For
// example, 2.75 gives 2 days and 64800000 ms, which is 1 January 1900, 18:00. floor() keeps the
// fraction positive before the base date as well: -0.25 becomes day -1 and 18:00.
QDateTime FromDateTimeValue(double value)
{
    const double days = std::floor(value);
    const qint64 ms = std::llround((value - days) * 86400000.0);
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime(0, 0).addMSecs(int(ms)));
}

QString Caption(const TQELDataGrid& g)
{
    const QString kind = g.GridType == gtSD ? QStringLiteral(" Configure SD file ")
        : g.GridType == gtReg               ? QStringLiteral(" Configure Regression file ")
                                            : QStringLiteral(" Configure Data file ");
    return kind + QFileInfo(g.FileName).fileName();
}

} // namespace

// The grid is kept by reference and must outlive the dialog; the context is copied.
TQELConfigData::TQELConfigData(QWidget* Owner, const TQELDataGrid& grid, const qel::ConfigContext& context)
    : qel::EditingDialog(Owner, Caption(grid))
    , FGrid(grid)
    , FContext(context)
{
    setObjectName(QStringLiteral("QELConfigData"));
    qel::InstallContextHelp(this, 100);
    const bool data = grid.GridType == gtData;
    const bool sd = grid.GridType == gtSD;
    const bool reg = grid.GridType == gtReg;
    auto* v = new QVBoxLayout(this);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    CreatedLabel = NewLabel(top, QStringLiteral("CreatedLabel"), QStringLiteral("Created:"));
    CreateDateLabel = NewLabel(top, QStringLiteral("CreateDateLabel"),
        FormatTimeStamp(context.ClockHours, 1, context.DateStyle, FromDateTimeValue(grid.CreationDate)));
    ModifiedLabel = NewLabel(top, QStringLiteral("ModifiedLabel"), QStringLiteral("Last Modified:"));
    ModDateLabel = NewLabel(top, QStringLiteral("ModDateLabel"),
        FormatTimeStamp(context.ClockHours, 1, context.DateStyle, FromDateTimeValue(grid.LastModDate)));
    th->addWidget(CreatedLabel);
    th->addWidget(CreateDateLabel);
    th->addStretch(1);
    th->addWidget(ModifiedLabel);
    th->addWidget(ModDateLabel);
    v->addWidget(top);

    DataTypeGroupBox = new QGroupBox(this);
    DataTypeGroupBox->setObjectName(QStringLiteral("DataTypeGroupBox"));
    auto* dg = new QGridLayout(DataTypeGroupBox);
    QLabel* typeLabel = NewLabel(DataTypeGroupBox, QStringLiteral("DataTypeLabel"),
        QStringLiteral("Data &Type (max:  40 characters):"));
    DataTypeComboBox = new QComboBox(DataTypeGroupBox);
    DataTypeComboBox->setObjectName(QStringLiteral("DataTypeComboBox"));
    DataTypeComboBox->setEditable(true);
    // Typed text stays out of the list when Enter is pressed.
    DataTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    QStringList types = context.DataTypes;
    types.sort(Qt::CaseInsensitive);
    DataTypeComboBox->addItems(types);
    DataTypeComboBox->lineEdit()->setMaxLength(40);
    DataTypeComboBox->setValidator(new StorableTextValidator(DataTypeComboBox));
    // Must follow addItems(), which selects the first entry of a list that was empty and would
    // overwrite this text. The type need not be in the list.
    DataTypeComboBox->setEditText(grid.DataType);
    typeLabel->setBuddy(DataTypeComboBox);
    SymbolsButton = new QPushButton(QStringLiteral("Sym&bols"), DataTypeGroupBox);
    SymbolsButton->setObjectName(QStringLiteral("SymbolsButton"));
    PreviewButton = new QPushButton(QStringLiteral("&Preview"), DataTypeGroupBox);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    qel::SetHelpContext(DataTypeComboBox, 116);
    qel::SetHelpContext(SymbolsButton, 118);
    qel::SetHelpContext(PreviewButton, 120);
    dg->addWidget(typeLabel, 0, 0, 1, 3);
    dg->addWidget(DataTypeComboBox, 1, 0);
    dg->addWidget(SymbolsButton, 1, 1);
    dg->addWidget(PreviewButton, 1, 2);
    dg->setColumnStretch(0, 1);
    v->addWidget(DataTypeGroupBox);

    HeaderLabel = NewLabel(this, QStringLiteral("HeaderLabel"),
        QStringLiteral("&Descriptive File Header (max: 80 characters):"));
    FileHeaderEdit = new QLineEdit(grid.DataHeader, this);
    FileHeaderEdit->setObjectName(QStringLiteral("FileHeaderEdit"));
    // A stored header longer than 80 characters is cut here, and Request() then reports the header
    // as changed.
    FileHeaderEdit->setMaxLength(80);
    FileHeaderEdit->setValidator(new StorableTextValidator(FileHeaderEdit));
    HeaderLabel->setBuddy(FileHeaderEdit);
    qel::SetHelpContext(FileHeaderEdit, 122);
    v->addWidget(HeaderLabel);
    v->addWidget(FileHeaderEdit);

    auto* lower = new QHBoxLayout;
    auto* sizes = new QGridLayout;
    SetsLabel = NewLabel(
        this, QStringLiteral("SetsLabel"), reg ? QStringLiteral("&X, Y Pairs:") : QStringLiteral("&Sets:"));
    // Leaving the field rebuilds the names grid when its rows no longer fit: 12 sets need 13 rows,
    // one being the heading. On the way to OK or Cancel the rebuild is skipped; accept() makes up
    // for it if the user then declines the data loss. Regression files have no names grid, hence
    // the null test.
    SetsSpinEdit = AddIntegerField(QStringLiteral("SetsSpinEdit"), 6, [this] {
        qel::ClampField(SetsSpinEdit);
        QWidget* next = QApplication::focusWidget();
        if (next != OKButton && next != CancelButton && QELDataTypeGrid
            && QELDataTypeGrid->RowCount() != SetsSpinEdit->GetValue() + 1)
            UpdateSetNames();
    });
    ReplicatesLabel = NewLabel(this, QStringLiteral("ReplicatesLabel"), QStringLiteral("&Replicates:"));
    ReplSpinEdit = AddIntegerField(QStringLiteral("ReplSpinEdit"), 5);
    SetsLabel->setBuddy(SetsSpinEdit);
    ReplicatesLabel->setBuddy(ReplSpinEdit);
    SetsSpinEdit->setFixedWidth(80);
    ReplSpinEdit->setFixedWidth(80);
    qel::SetHelpContext(SetsSpinEdit, reg ? 125 : 124);
    qel::SetHelpContext(ReplSpinEdit, 126);
    sizes->addWidget(SetsLabel, 0, 0);
    sizes->addWidget(ReplicatesLabel, 0, 1);
    sizes->addWidget(SetsSpinEdit, 1, 0);
    sizes->addWidget(ReplSpinEdit, 1, 1);
    ReduceCheckBox = new QCheckBox(QStringLiteral("Reduce to &Minimum"), this);
    ReduceCheckBox->setObjectName(QStringLiteral("ReduceCheckBox"));
    TrimSetsCheckBox
        = new QCheckBox(reg ? QStringLiteral("Close &up Pairs") : QStringLiteral("Close &up Sets"), this);
    TrimSetsCheckBox->setObjectName(QStringLiteral("TrimSetsCheckBox"));
    TrimCellsCheckBox = new QCheckBox(QStringLiteral("Close up Replic&ates"), this);
    TrimCellsCheckBox->setObjectName(QStringLiteral("TrimCellsCheckBox"));
    qel::SetHelpContext(ReduceCheckBox, reg ? 128 : 127);
    qel::SetHelpContext(TrimSetsCheckBox, reg ? 130 : 129);
    qel::SetHelpContext(TrimCellsCheckBox, 131);
    sizes->addWidget(ReduceCheckBox, 2, 0, 1, 2);
    sizes->addWidget(TrimSetsCheckBox, 3, 0, 1, 2);
    sizes->addWidget(TrimCellsCheckBox, 4, 0, 1, 2);
    sizes->setRowStretch(5, 1);
    // clicked() is sent for user actions but not for setChecked(), so UpdateReduce() can clear a
    // box without coming back here.
    for (QCheckBox* box : { ReduceCheckBox, TrimSetsCheckBox, TrimCellsCheckBox })
        connect(box, &QCheckBox::clicked, this, [this, box] { BoxClicked(box); });
    lower->addLayout(sizes);

    auto* names = new QVBoxLayout;
    SetNamesLabel = NewLabel(this, QStringLiteral("SetNamesLabel"), QStringLiteral("Set &Names:"));
    names->addWidget(SetNamesLabel);
    // For regression files NamesView and QELDataTypeGrid stay null, so code that uses them has to
    // test for that.
    if (!reg) {
        SetUpNames();
        names->addWidget(NamesView, 1);
        SetNamesLabel->setBuddy(NamesView);
    } else {
        SetNamesLabel->hide();
    }
    lower->addLayout(names, 1);
    v->addLayout(lower, 1);
    v->addLayout(ButtonRow(100));

    if (sd || reg) {
        ReplicatesLabel->setEnabled(false);
        ReplicatesLabel->hide();
        ReplSpinEdit->setEnabled(false);
        ReplSpinEdit->hide();
        TrimCellsCheckBox->setEnabled(false);
        TrimCellsCheckBox->hide();
    }
    // Has to come before the locking below, because it switches check boxes on by the counts and
    // would undo the lock.
    SetUpSizes();

    // Blank specimens inside the data, or low means kept: no size change and no close-up.
    const bool blanks = BlankSpecimens.LoBMetric == 1;
    // Low means lock the sizes of data, SD and regression files alike; blank specimens do so for
    // data and SD files but not for regression files.
    FLocked = (data && (LowMeanAllowed || blanks)) || (sd && (LowMeanAllowed || blanks))
        || (reg && LowMeanAllowed);
    if (FLocked) {
        for (QWidget* w :
            std::initializer_list<QWidget*> { SetsLabel, SetsSpinEdit, ReduceCheckBox, TrimSetsCheckBox })
            w->setEnabled(false);
        if (data) {
            ReplicatesLabel->setEnabled(false);
            ReplSpinEdit->setEnabled(false);
        }
    }

    connect(SymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    QELSymbols = new TQELSymbols(this);
    // Without a factory, or when the factory returns null, the pointer stays empty and the button
    // is hidden below.
    if (qel::g_labelPreviewFactory)
        QELDataTypePreview = qel::g_labelPreviewFactory(this);
    PreviewButton->setVisible(static_cast<bool>(QELDataTypePreview));
    // AddIntegerField() has already installed this filter. Qt holds a filter object once per
    // watched object, so events do not arrive twice.
    SetsSpinEdit->installEventFilter(this);
    ReplSpinEdit->installEventFilter(this);

    // Focus goes to the first item that still needs text: the data type, then the header, and
    // otherwise the number of sets. With blank specimens the data type is chosen even when filled,
    // with the cursor put at its end.
    if (blanks) {
        DataTypeComboBox->setFocus();
        DataTypeComboBox->lineEdit()->end(false);
    } else if (grid.DataType.isEmpty()) {
        DataTypeComboBox->setFocus();
    } else if (grid.DataHeader.isEmpty()) {
        FileHeaderEdit->setFocus();
    } else {
        SetsSpinEdit->setFocus();
    }
    resize(std::max(sizeHint().width(), 560), std::max(sizeHint().height(), 420));
}

TQELConfigData::~TQELConfigData()
{
    // The view works on FNamesGrid, which is destroyed with the members. Left to Qt, the view
    // would be deleted later, by the QWidget destructor, and would outlive its grid.
    delete NamesView;
    // FNamesHost refers to this very pointer, so a message sent while the grid is being destroyed
    // finds null instead of a deleted view.
    NamesView = nullptr;
}

namespace {

// The names grid's notices beep by the information option; its entry messages stand over its view.
class NamesGridHost final : public qel::GridHost {
public:
    NamesGridHost(bool beep, TQELDataGridView*& view)
        : FBeep(beep)
        , FView(view)
    {
    }
    void GridNotice() override
    {
        if (FBeep)
            qel::Beep();
    }
    void ShowEntryBox(const QString& text) override
    {
        if (FView)
            FView->ShowEntryBox(text);
    }

private:
    bool FBeep;
    // A reference to the dialog's pointer, not a copy of it, so the host notices when the dialog
    // clears it.
    TQELDataGridView*& FView;
};

} // namespace

// Builds a grid of two columns, with the set number in column 0 and its name in column 1. Row 0 is
// the heading, so set k stands in row k and the grid has one row more than there are sets.
void TQELConfigData::SetUpNames()
{
    const int sets = qel::ConfigSetCount(FGrid);
    FNamesGrid = std::make_unique<TQELDataGrid>();
    TQELDataGrid& n = *FNamesGrid;
    n.GridType = gtSetNames;
    n.AllowedEntry = aeAnyText;
    n.MaxCharacter = 10;
    n.SetMinActiveCols(1);
    n.SetMinActiveRows(4);
    // Leaves room for as many sets as the document could hold at its smallest replicate count, and
    // at least for the present ones. With 1200 cells, 2 least replicates and 10 sets this is
    // max(600, 11) = 600. The inner max() prevents a division by zero.
    n.SetMaxActiveCells(std::max(FGrid.MaxActiveCells() / std::max(qel::LeastRepls(FGrid), 1), sets + 1));
    n.SetColCount(2);
    n.SetRowCount(sets + 1);
    n.Options = TGridOptions { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing,
        goThumbTracking };
    n.Color = qel::GridClWindow;
    n.FixedColor = qel::GridClBtnFace;
    n.SetNewGrid(0);
    for (int k = 1; k <= sets; ++k) {
        const QString name = qel::ConfigSetName(FGrid, k);
        n.SetCells(1, k, name);
        // The list starts at 0, so the name of set k is at k - 1. Request() compares the edited
        // names with it.
        FOriginalNames.append(name);
    }
    n.SetDefaultGridColWidth(24);
    n.SetCellIndexStyle(fsBold);
    n.SetTextFontStyle(fsBold);
    constexpr qel::GridColor clBtnText = 0xFF000012;
    constexpr qel::GridColor clWindowText = 0xFF000008;
    n.SetCellIndexColor(clBtnText);
    n.SetTextFontColor(clWindowText);
    n.SetClippedFontColor(clWindowText);
    n.SetGridLineColor(qel::GridClGray);
    n.SetFocusCellColor(qel::GridClBlack);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(12);
    n.SetFont(f);
    n.SetNewGrid(1);
    // Filling the grid is not an edit. Request() takes this flag as a sign of changed names, so it
    // has to start clear.
    n.SetDataModified(false);
    QELDataTypeGrid = FNamesGrid.get();
    NamesView = new TQELDataGridView(QELDataTypeGrid, this);
    FNamesHost = std::make_unique<NamesGridHost>(FContext.BeepOnInformation, NamesView);
    n.Host = FNamesHost.get();
    NamesView->setObjectName(QStringLiteral("QELDataTypeGrid"));
    qel::SetHelpContext(NamesView, 132);
}

// Sets may run along the rows or the columns of the document, so the minimum of each field comes
// from the matching direction.
void TQELConfigData::SetUpSizes()
{
    const bool rows = !qel::SetsAlongColumns(FGrid);
    const int sets = qel::ConfigSetCount(FGrid);
    const int repls = qel::ConfigReplCount(FGrid);
    SetsSpinEdit->SetMinValue(rows ? FGrid.MinActiveRows() : FGrid.MinActiveCols());
    ReplSpinEdit->SetMinValue(rows ? FGrid.MinActiveCols() : FGrid.MinActiveRows());
    // Each maximum is what the cell limit allows at the other field's present value: 1200 cells
    // with 4 replicates allow 300 sets. The ranges are set before the values because SetValue()
    // clamps to them.
    SetsSpinEdit->SetMaxValue(FGrid.MaxActiveCells() / std::max(repls, 1));
    ReplSpinEdit->SetMaxValue(FGrid.MaxActiveCells() / std::max(sets, 1));
    SetsSpinEdit->SetValue(sets);
    ReplSpinEdit->SetValue(repls);

    Counts = qel::CountSetValues(FGrid);
    // The two close-up boxes are judged by the counts as found. This must happen before the counts
    // are raised to the minimum sizes below, which could hide or invent a difference.
    TrimCellsCheckBox->setEnabled(Counts.HasGaps && BlankSpecimens.LoBMetric != 1);
    TrimSetsCheckBox->setEnabled(Counts.LastSet != Counts.FilledSets);
    const int leastSets = qel::LeastSets(FGrid);
    const int leastRepls = qel::LeastRepls(FGrid);
    // The document cannot shrink below its minimum size, so smaller counts are raised to it. With
    // data up to set 2 and a minimum of 3, LastSet becomes 3, and DataLoss() and the reduce test
    // work from 3.
    Counts.LastSet = std::max(Counts.LastSet, leastSets);
    Counts.FilledSets = std::max(Counts.FilledSets, leastSets);
    Counts.LastRepl = std::max(Counts.LastRepl, leastRepls);
    Counts.MaxFilled = std::max(Counts.MaxFilled, leastRepls);
    ReduceCheckBox->setEnabled(!(sets == Counts.LastSet && repls == Counts.LastRepl));
    // Kept apart from the box, since UpdateReduce() and the lock change the box's state later
    // while this answer about the original size must stay.
    CanReduce = ReduceCheckBox->isEnabled();
}

void TQELConfigData::SizeEditsEnabled(bool on)
{
    // In a locked dialog the fields stay disabled whatever the boxes say.
    if (FLocked)
        return;
    SetsLabel->setEnabled(on);
    SetsSpinEdit->setEnabled(on);
    if (FGrid.GridType == gtData) {
        ReplicatesLabel->setEnabled(on);
        ReplSpinEdit->setEnabled(on);
    }
}

// A checked box means the size is worked out from the counts, so the size fields are disabled
// until no box is checked. The close-up boxes can also change whether reducing makes sense, which
// the reduce box's own click cannot.
void TQELConfigData::BoxClicked(QCheckBox* box)
{
    const bool any
        = ReduceCheckBox->isChecked() || TrimSetsCheckBox->isChecked() || TrimCellsCheckBox->isChecked();
    SizeEditsEnabled(!any);
    if (box != ReduceCheckBox)
        UpdateReduce();
}

// Closing up gaps can leave empty room at the end that was not there before. Take 8 sets with
// LastSet 8, FilledSets 6 and nothing else to reduce: CanReduce is false, but checking the sets
// box enables reducing, as 6 sets would do. Unchecking it clears and disables the reduce box
// again.
void TQELConfigData::UpdateReduce()
{
    const bool on = CanReduce || (TrimSetsCheckBox->isChecked() && Counts.FilledSets != Counts.LastSet)
        || (TrimCellsCheckBox->isChecked() && Counts.MaxFilled != Counts.LastRepl);
    if (!on)
        ReduceCheckBox->setChecked(false);
    ReduceCheckBox->setEnabled(on && !FLocked);
    // Worked out after the reduce box may have been cleared, so that the size fields are released
    // in that case too.
    const bool any
        = ReduceCheckBox->isChecked() || TrimSetsCheckBox->isChecked() || TrimCellsCheckBox->isChecked();
    SizeEditsEnabled(!any);
}

void TQELConfigData::UpdateSetNames()
{
    if (!QELDataTypeGrid)
        return;
    const int sets = SetsSpinEdit->GetValue();
    SetNamesLabel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the disabled label and the wait cursor appear before the grid is resized.
    QApplication::processEvents();
    TQELDataGrid& n = *QELDataTypeGrid;
    n.SetRowCount(sets + 1);
    // Fills blank cells and leaves existing names alone. Going from 3 to 5 sets gives rows 4 and 5
    // their numbers and default names. The second condition stops the loop if the grid has fewer
    // rows than were asked for.
    for (int k = 1; k <= sets && k < n.RowCount(); ++k) {
        if (n.Cells(0, k).isEmpty())
            n.SetCells(0, k, QString::number(k));
        if (n.Cells(1, k).isEmpty())
            n.SetCells(1, k, qel::DefaultConfigSetName(k));
    }
    const QString last = QString::number(n.RowCount() - 1);
    // Takes the wider of the highest set number and the heading "No.", measured in the index
    // column's own style.
    n.MaxSetName
        = n.TextWidth(last, n.CellIndexStyle()) > n.TextWidth(QStringLiteral("No."), n.CellIndexStyle())
        ? last
        : QStringLiteral("No.");
    n.SetNewGrid(1);
    QApplication::restoreOverrideCursor();
    SetNamesLabel->setEnabled(true);
}

bool TQELConfigData::DataLoss() const
{
    // Counts hold the data's extent raised to the minimum size. With LastSet 8, choosing 7 sets
    // loses data and choosing 8 does not.
    return SetsSpinEdit->GetValue() < Counts.LastSet || ReplSpinEdit->GetValue() < Counts.LastRepl;
}

QString TQELConfigData::NewDataType() const
{
    return ValidateLabelMarkup(DataTypeComboBox->currentText());
}

// Reads the controls and changes nothing, so it can be called more than once. NewSets and NewRepl
// are filled in by ConfigNewSize(), which gets both the boxes and the size fields.
qel::ConfigRequest TQELConfigData::Request() const
{
    qel::ConfigRequest r;
    qel::ConfigNewSize(FGrid, Counts, ReduceCheckBox->isChecked(), TrimSetsCheckBox->isChecked(),
        TrimCellsCheckBox->isChecked(), SetsSpinEdit->GetValue(), ReplSpinEdit->GetValue(), r.NewSets,
        r.NewRepl);
    r.CloseUpSets = TrimSetsCheckBox->isChecked();
    r.CloseUpRepls = TrimCellsCheckBox->isChecked();
    // An empty entry at index 0 lets Names be indexed by set number. For regression files it is
    // the sole entry.
    r.Names.append(QString());
    bool differs = false;
    if (QELDataTypeGrid) {
        // Rows the names grid does not have count as empty names.
        for (int k = 1; k < QELDataTypeGrid->RowCount(); ++k) {
            // The name is cut to 10 characters first and then loses its control characters, so it
            // may come out shorter. Such a cleaned name counts as a change if it no longer equals
            // the original.
            QString name = QELDataTypeGrid->Cells(1, k).left(10);
            name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F-\\x9F]")));
            r.Names.append(name);
            // The size test comes before at(), which must not be called for sets added since the
            // dialog opened.
            differs = differs || k > FOriginalNames.size() || name != FOriginalNames.at(k - 1);
        }
        // Fewer rows than original names is a change as well, even if the remaining names are the
        // same.
        differs = differs || QELDataTypeGrid->RowCount() - 1 < FOriginalNames.size();
    }
    r.NamesChanged = QELDataTypeGrid && (QELDataTypeGrid->DataModified() || differs);
    r.DataType = NewDataType();
    r.TypeChanged = r.DataType != FGrid.DataType;
    r.DataHeader = FileHeaderEdit->text().trimmed();
    r.HeaderChanged = r.DataHeader != FGrid.DataHeader;
    r.DataLossAccepted = DataLossAccepted;
    return r;
}

void TQELConfigData::accept()
{
    DataLossAccepted = false;
    qel::ClampField(SetsSpinEdit);
    qel::ClampField(ReplSpinEdit);
    if (NamesView)
        NamesView->CleanUpEdit();
    const bool boxes
        = ReduceCheckBox->isChecked() || TrimSetsCheckBox->isChecked() || TrimCellsCheckBox->isChecked();
    // With a box checked the size fields do not carry the user's choice, so their values are not
    // tested for data loss.
    if (!boxes && DataLoss()) {
        const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation, qel::DataLossQuestionText,
            QMessageBox::Yes | QMessageBox::No, this, FContext.BeepOnWarning);
        // Declining keeps the dialog open with DataLossAccepted false. If OK was given from the
        // keyboard in the sets field, the focus returns there for a correction.
        if (answer != QMessageBox::Yes) {
            if (OKFromSetsEdit)
                SetsSpinEdit->setFocus();
            OKFromSetsEdit = false;
            // The sets field leaves the names grid alone when the focus moves to OK, so the rows
            // are brought into line here now that the dialog stays open.
            if (QELDataTypeGrid && QELDataTypeGrid->RowCount() != SetsSpinEdit->GetValue() + 1)
                UpdateSetNames();
            return;
        }
        DataLossAccepted = true;
    }
    QApplication::processEvents();
    QELSymbols->Dismiss();
    if (QELDataTypePreview)
        QELDataTypePreview->Hide();
    qel::EditingDialog::accept();
}

void TQELConfigData::paintEvent(QPaintEvent* event)
{
    // A changed screen width re-centres the dialog.
    if (const QScreen* s = screen()) {
        const int width = s->geometry().width();
        // A stored width of 0 means nothing has been painted yet; the first paint just records the
        // width.
        if (SeenScreenWidth != 0 && width != SeenScreenWidth)
            CentreOnScreen();
        SeenScreenWidth = width;
    }
    qel::EditingDialog::paintEvent(event);
}

void TQELConfigData::SymbolsButtonClick()
{
    if (QELSymbols->Tag == 1 && QELSymbols->isVisible()) {
        QELSymbols->Dismiss();
        SymbolsButton->setText(QStringLiteral("Sym&bols"));
        return;
    }
    // Centring comes first because the pop-up's position is taken from where the dialog stands on
    // the screen.
    CentreOnScreen();
    // The pop-up is centred across the dialog, and its top lies 6/5 of the combo box's height
    // below the box's top. For a box 30 pixels high that is 36 pixels, or 6 below its lower edge.
    const QPoint origin = mapToGlobal(QPoint((width() - TQELSymbols::PictureWidth) / 2,
        DataTypeComboBox->mapTo(this, QPoint(0, 0)).y() + DataTypeComboBox->height() * 6 / 5));
    QELSymbols->move(origin);
    QELSymbols->show();
    SymbolsButton->setText(QStringLiteral("&Close"));
}

void TQELConfigData::PreviewButtonClick()
{
    if (!QELDataTypePreview)
        return;
    if (QELDataTypePreview->Tag() == 1) {
        QELDataTypePreview->Hide();
        QELDataTypePreview->SetTag(0);
        PreviewButton->setText(QStringLiteral("&Preview"));
        return;
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(20);
    int w = 0, h = 0;
    // The picture is drawn from the validated type, the same text Request() returns, rather than
    // from the raw input.
    const QImage picture = MeasureMarkupLabel(f, Qt::black, QColor(0xFF, 0xFF, 0x80), NewDataType(), w, h);
    CentreOnScreen();
    QELDataTypePreview->ShowPreview(picture, DataTypeComboBox);
    PreviewButton->setText(QStringLiteral("&Close"));
}

// Runs when the dialog becomes the active window again, and closes pop-ups left open. The "&Close"
// caption serves as the record that a pop-up was opened from its button. A Tag of 2 means it is
// closed already, so it is not closed again and the tag goes back to 0.
void TQELConfigData::FormActivate()
{
    if (SymbolsButton->text() == QLatin1String("&Close")) {
        SymbolsButton->setText(QStringLiteral("Sym&bols"));
        if (QELSymbols->Tag == 2)
            QELSymbols->Tag = 0;
        else
            QELSymbols->Dismiss();
    }
    if (QELDataTypePreview && PreviewButton->text() == QLatin1String("&Close")) {
        PreviewButton->setText(QStringLiteral("&Preview"));
        if (QELDataTypePreview->Tag() != 2)
            QELDataTypePreview->Hide();
        QELDataTypePreview->SetTag(0);
    }
}

void TQELConfigData::keyPressEvent(QKeyEvent* event)
{
    // Alt with a navigation key scrolls the names without moving the focus to them. Other keys,
    // and dialogs without a names grid, go to the base class.
    if (NamesView && (event->modifiers() & Qt::AltModifier)) {
        const TQELDataGrid& n = *QELDataTypeGrid;
        // At least 1, so that the page keys still move the list when no row counts as visible.
        const int page = std::max(NamesView->VisibleRowCount(), 1);
        int rows = 0;
        switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            rows = qel::PageRows(event->key(), page);
            break;
        case Qt::Key_Home:
            // Overshoots on purpose; ScrollDialogGrid() stops at the first row below the heading.
            rows = -n.RowCount();
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            rows = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            rows = 1;
            break;
        case Qt::Key_End:
            // The step that brings the last page into view. With 31 rows, a page of 10 and top row
            // 1 it is 20, so the top row becomes 21 and rows 21 to 30 show.
            rows = (n.RowCount() - page) - n.TopRow();
            break;
        default:
            qel::EditingDialog::keyPressEvent(event);
            return;
        }
        qel::ScrollDialogGrid(NamesView, rows);
        event->accept();
        return;
    }
    qel::EditingDialog::keyPressEvent(event);
}

void TQELConfigData::wheelEvent(QWheelEvent* event)
{
    // While the data type box has the focus, the wheel does not scroll the names. Otherwise an
    // event moves them by 3 rows, whatever the size of its delta.
    if (NamesView && QApplication::focusWidget() != DataTypeComboBox->lineEdit()
        && QApplication::focusWidget() != DataTypeComboBox && event->angleDelta().y() != 0)
        qel::ScrollDialogGrid(NamesView, event->angleDelta().y() < 0 ? 3 : -3);
    event->accept();
}

void TQELConfigData::changeEvent(QEvent* event)
{
    qel::EditingDialog::changeEvent(event);
    // Qt sends ActivationChange on losing activation too, so isActiveWindow() picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TQELConfigData::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == SetsSpinEdit || watched == ReplSpinEdit) && event->type() == QEvent::FocusIn) {
        // Entering a size field: its maximum follows the other field's value.
        const int other = watched == SetsSpinEdit ? ReplSpinEdit->GetValue() : SetsSpinEdit->GetValue();
        // The limit set at the start goes out of date once the other field is edited. With 1200
        // cells and replicates changed from 4 to 5, the sets maximum drops from 300 to 240.
        static_cast<TQELSpinEdit*>(watched)->SetMaxValue(FGrid.MaxActiveCells() / std::max(other, 1));
    }
    if (watched == SetsSpinEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || (key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier)))
            OKFromSetsEdit = true;
    }
    return qel::EditingDialog::eventFilter(watched, event);
}
