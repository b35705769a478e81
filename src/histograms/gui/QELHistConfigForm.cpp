/*
 * Runs the dialog that picks the sets, mean values, error sources, plot type and X axis of the
 * histogram window. Choices gather in the Config members; UpdateGraphType turns them into a design
 * code, and FollowApply enables Apply when they differ from what the window shows. Apply, OK and
 * the range buttons copy them out through UpdateSettings, while moving a set edits the unit's
 * shared set lists at once. Tag steers the handlers: 1 is live, 0 quiet, and -1 also stops the
 * value edits from updating their boxes. Means typed out of order are put in order later, by
 * SortIfNeeded.
 */
#include "histograms/gui/QELHistConfigForm.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/DataWindowHost.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserChoice.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistBinDefaults.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

#include "histograms/gui/HistBusy.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QPointer>

#include <vector>

// A QPointer, so it becomes null by itself when the dialog is destroyed by whoever owns it.
QPointer<TQELHistConfig> QELHistConfig;
int ConfigFocus = 0;
// The comparison file as UpdateSettings last copied it from a dialog's Comp. A file chosen in the
// dialog but not yet applied is not in here.
THistConfigComp HistWindowComp;

namespace {

// The comma expression registers the reset and then yields true, so the registration runs as this
// constant is initialised. The reset only drops the pointer to the dialog; it does not delete the
// dialog.
[[maybe_unused]] const bool ConfigResetRegistered = (qel::RegisterStateReset([] {
    QELHistConfig = nullptr;
    ConfigFocus = 0;
    HistWindowComp = {};
}),
    true);

// Text of the blank rows that Fill puts before and after the entries.
const QString BlankItem(300, QLatin1Char(' '));

// The name is taken by position, ten characters from index 12, so set lines must keep that column
// layout. A line that is too short gives a shorter or empty name, not an error.
QString SetName(const QString& line)
{
    return line.mid(12, 10);
}

// Runs with the dialog's Tag at Value and puts it back, also on a failure.
struct TagScope {
    int& tag;
    int saved;
    TagScope(int& t, int value)
        : tag(t)
        , saved(t)
    {
        tag = value;
    }
    ~TagScope() { tag = saved; }
};

// With entries, the blank head puts entry i (counted from 1) on row i: three entries make five
// rows, with the entries on rows 1 to 3. The row arithmetic throughout the dialog relies on this.
// Without entries the list has no rows at all, not even the blank ones, so loops up to count() - 2
// do not run.
void Fill(TQELListBox* list, const QStringList& entries)
{
    list->clear();
    if (entries.isEmpty())
        return;
    list->addItem(BlankItem);
    list->addItems(entries);
    list->addItem(BlankItem);
}

} // namespace

QString TQELHistConfig::ConvReal(const QString& Str)
{
    return LocalizeDecimalSeparator(Str);
}

namespace {

// Marks drags that start in one of the two set lists; a drag without this format is refused. Its
// data is "1" for Available and "2" for Selected, the same numbers as ConfigActiveList.
const QString SetListMime = QStringLiteral("application/x-qel-histogram-sets");

// The dialog previews every key and wheel turn of its controls for the set lists.
class SetListEvents : public QObject {
public:
    explicit SetListEvents(TQELHistConfig* Dialog)
        : QObject(Dialog)
        , FDialog(Dialog)
    {
    }

protected:
    // Returning true stops the event before the control sees it. A key is stopped only if
    // SetListKey used it, so typing in the edits still works.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return FDialog->SetListKey(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Wheel) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (dy != 0)
                FDialog->SetListWheel(dy < 0);
            // Wheel events are swallowed even when nothing scrolls, so a turn over a spin edit
            // cannot change its value by accident. A purely horizontal turn has dy 0 and is
            // dropped too.
            return true;
        }
        return false;
    }

private:
    TQELHistConfig* FDialog;
};

} // namespace

// Builds the controls, widens them for the font, loads the values from the unit and only then
// connects most signals, so that filling the controls does not run the handlers. Tag is still 0 at
// the end, which keeps the handlers that test it quiet until it is raised.
TQELHistConfig::TQELHistConfig(TQELHistPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setFixedSize(615, 484);
    setWindowTitle(QStringLiteral(" Configure Histogram Plot"));
    // Left: the sets, the means and the error sources.
    SelSetGroupBox = new QGroupBox(QStringLiteral(" Specify Sets "), this);
    SelSetGroupBox->setGeometry(8, 4, 340, 172);
    AvailLBLabel = new QLabel(QStringLiteral("A&vailable:"), SelSetGroupBox);
    AvailLBLabel->setGeometry(10, 18, 120, 18);
    SelLBLabel = new QLabel(QStringLiteral("&Selected:"), SelSetGroupBox);
    SelLBLabel->setGeometry(212, 18, 120, 18);
    AvailListBox = new TQELListBox(SelSetGroupBox);
    AvailListBox->setGeometry(10, 36, 120, 126);
    SelListBox = new TQELListBox(SelSetGroupBox);
    SelListBox->setGeometry(212, 36, 120, 126);
    QFont listFont(QStringLiteral("Arial"), 10);
    listFont.setBold(true);
    for (TQELListBox* l : { AvailListBox, SelListBox }) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setFont(listFont);
        l->installEventFilter(this);
        // Clearing a blank row changes the selection again, so this handler is re-entered once for
        // it; the second pass finds the row cleared and goes on.
        connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, l] {
            // The blank head and tail are never selected.
            if (l->count() > 0) {
                if (l->RowSelected(0))
                    l->SetRowSelected(0, false);
                if (l->RowSelected(l->count() - 1))
                    l->SetRowSelected(l->count() - 1, false);
            }
            // Only the focused list may become the active one. When focus moves, eventFilter
            // clears the other list's selection, and that change must not take the active role
            // back.
            if (l->hasFocus())
                ConfigActiveList = l == AvailListBox ? 1 : 2;
            UpdateMoveControls();
        });
        connect(l, &TQELListBox::rowClicked, this, [this, l](int row) { ListClick(l, row); });
        // Tells eventFilter that the coming focus change is from a click, so it leaves the choice
        // of row to the click instead of selecting one itself.
        l->OnMouseDown = [this] { ConfigListClicked = true; };
    }
    AvailListBox->FOnScroll = [this](TQELListBox*, int, int) { AvailListBoxScroll(); };
    AvailLBLabel->setBuddy(AvailListBox);
    SelLBLabel->setBuddy(SelListBox);
    AddButton = new QPushButton(QStringLiteral("A&dd"), SelSetGroupBox);
    AddAllButton = new QPushButton(QStringLiteral("Add A&ll"), SelSetGroupBox);
    RemoveButton = new QPushButton(QStringLiteral("Re&move"), SelSetGroupBox);
    ClearAllButton = new QPushButton(QStringLiteral("&Clear All"), SelSetGroupBox);
    int y = 40;
    for (QPushButton* b : { AddButton, AddAllButton, RemoveButton, ClearAllButton }) {
        b->setGeometry(138, y, 66, 26);
        b->setAutoDefault(false);
        y += 30;
    }

    SelMeanGroupBox = new QGroupBox(this);
    SelMeanGroupBox->setGeometry(8, 180, 340, 140);
    // The arrays of value controls are used from index 1 to 5, matching the digit shown in front
    // of each edit; slot 0 stays unused. The same counting holds for ConfigMeans, ConfigSetNumbers
    // and ConfigSetMeans.
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        ValLabel[k] = new QLabel(QStringLiteral("&%1:").arg(i), SelMeanGroupBox);
        ValLabel[k]->setGeometry(12, 18 + (i - 1) * 23, 20, 20);
        ValSpinEdit[k] = new TQELRealSpinEdit(SelMeanGroupBox);
        ValSpinEdit[k]->setGeometry(34, 17 + (i - 1) * 23, 120, 22);
        ValSpinEdit[k]->SetMaxLength(12);
        ValSpinEdit[k]->SetMinValue(0);
        ValSpinEdit[k]->SetMaxValue(10000000);
        ValSpinEdit[k]->installEventFilter(this);
        ValCheckBox[k] = new QCheckBox(SelMeanGroupBox);
        ValCheckBox[k]->setGeometry(162, 18 + (i - 1) * 23, 20, 20);
        qel::SetHelpContext(ValSpinEdit[k], 2166);
        qel::SetHelpContext(ValCheckBox[k], 2164);
    }
    CopySetsButton = new QPushButton(QStringLiteral("&Transfer Set Mean Values"), SelMeanGroupBox);
    CopySetsButton->setGeometry(200, 52, 126, 30);
    CopySetsButton->setAutoDefault(false);

    ErrorGroupBox = new QGroupBox(QStringLiteral(" Specify E&rror as CV(%) "), this);
    ErrorGroupBox->setGeometry(8, 324, 340, 154);
    User1CheckBox = new QCheckBox(QStringLiteral("User Defined 1"), ErrorGroupBox);
    User1CheckBox->setGeometry(10, 20, 112, 22);
    User1SpinEdit = new TQELRealSpinEdit(ErrorGroupBox);
    User1SpinEdit->setGeometry(122, 19, 44, 22);
    User2CheckBox = new QCheckBox(QStringLiteral("User Defined 2"), ErrorGroupBox);
    User2CheckBox->setGeometry(176, 20, 112, 22);
    User2SpinEdit = new TQELRealSpinEdit(ErrorGroupBox);
    User2SpinEdit->setGeometry(288, 19, 44, 22);
    CurrFileCheckBox = new QCheckBox(QStringLiteral("Current File Error"), ErrorGroupBox);
    CurrFileCheckBox->setGeometry(10, 46, 150, 22);
    OtherFileCheckBox = new QCheckBox(QStringLiteral("Comparison File Error"), ErrorGroupBox);
    OtherFileCheckBox->setGeometry(176, 46, 160, 22);
    FileLabel = new QLabel(QStringLiteral("Comparison File Name:"), ErrorGroupBox);
    FileLabel->setGeometry(10, 72, 200, 18);
    FileEdit = new QLineEdit(ErrorGroupBox);
    FileEdit->setGeometry(10, 90, 322, 24);
    FileEdit->setReadOnly(true);
    FileEdit->setFocusPolicy(Qt::ClickFocus);
    BrowseButton = new QPushButton(QStringLiteral("File Bro&wser..."), ErrorGroupBox);
    BrowseButton->setGeometry(10, 120, 156, 26);
    OpenButton = new QPushButton(QStringLiteral("Op&en Dialog..."), ErrorGroupBox);
    OpenButton->setGeometry(176, 120, 156, 26);

    // Right: the notes, the plot type, the X axis and the buttons.
    DataTransLabel = new QLabel(
        QStringLiteral(
            "Note: Histogram plots are permitted for sets with zero or negative mean values, but mean "
            "values for Predicted Error and Biological plots must be > 0, ie. clicking the \"Transfer "
            "Set Mean Values\" button ignores any \"Selected\" sets which have a zero or negative mean "
            "value."),
        this);
    SDTransLabel = new QLabel(
        QStringLiteral(
            "Note: Plots are restricted to various types of error distribution and set mean values must "
            "be > 0, ie. sets in the underlying file with zero or negative mean values have been "
            "excluded from the dialog."),
        this);
    // Both notes share one place, which also overlaps the plot type box. They stay hidden unless
    // MeansReachZero, when one of them is shown and the boxes below are moved down.
    for (QLabel* l : { DataTransLabel, SDTransLabel }) {
        l->setWordWrap(true);
        l->setGeometry(356, 4, 250, 96);
        l->hide();
    }
    PlotTypeBox = new QGroupBox(QStringLiteral("Plot Type "), this);
    PlotTypeBox->setGeometry(356, 8, 250, 146);
    HistRadioButton = new QRadioButton(QStringLiteral("H&istogram"), PlotTypeBox);
    HistRadioButton->setGeometry(12, 20, 200, 20);
    ErrorRadioButton = new QRadioButton(QStringLiteral("&Predicted Error"), PlotTypeBox);
    ErrorRadioButton->setGeometry(12, 42, 200, 20);
    BiologicalRadioButton = new QRadioButton(QStringLiteral("&Biological"), PlotTypeBox);
    BiologicalRadioButton->setGeometry(12, 64, 200, 20);
    HistRadioButton->setChecked(true);
    BVLabel = new QLabel(QStringLiteral("Biolo&gical CV(%):"), PlotTypeBox);
    BVLabel->setGeometry(30, 90, 120, 22);
    BVSpinEdit = new TQELRealSpinEdit(PlotTypeBox);
    BVSpinEdit->setGeometry(152, 89, 60, 22);
    BVLabel->setBuddy(BVSpinEdit);
    BVSaveCheckBox = new QCheckBox(QStringLiteral("Save Val&ue"), PlotTypeBox);
    BVSaveCheckBox->setGeometry(30, 116, 160, 22);
    RangeGroupBox = new QGroupBox(QStringLiteral(" X-Axis "), this);
    RangeGroupBox->setGeometry(356, 162, 250, 116);
    NeatRadioButton = new QRadioButton(QStringLiteral("&Neat Range"), RangeGroupBox);
    NeatRadioButton->setGeometry(12, 20, 140, 20);
    ExpRadioButton = new QRadioButton(QStringLiteral("E&xpanded"), RangeGroupBox);
    ExpRadioButton->setGeometry(12, 44, 140, 20);
    FullRadioButton = new QRadioButton(QStringLiteral("&Full Range"), RangeGroupBox);
    FullRadioButton->setGeometry(12, 68, 140, 20);
    NeatRadioButton->setChecked(true);
    ManualButton = new QPushButton(QStringLiteral("Specif&y..."), RangeGroupBox);
    ManualButton->setGeometry(150, 42, 88, 28);
    ManualButton->setAutoDefault(false);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    ApplyButton->setGeometry(380, 402, 96, 30);
    OKButton->setGeometry(488, 402, 96, 30);
    CancelButton->setGeometry(380, 442, 96, 30);
    HelpButton->setGeometry(488, 442, 96, 30);
    // In a QDialog a focused auto-default button takes over the Enter key. With this off, Enter
    // keeps pressing OK, the one default button.
    for (QPushButton* b :
        { ApplyButton, OKButton, CancelButton, HelpButton, CopySetsButton, BrowseButton, OpenButton })
        b->setAutoDefault(false);
    OKButton->setDefault(true);
    // Four characters is also what FitToFont measures ("88.8"), so a longer limit here needs a
    // wider sample there.
    for (TQELRealSpinEdit* e : { BVSpinEdit, User1SpinEdit, User2SpinEdit }) {
        e->SetMaxLength(4);
        e->installEventFilter(this);
    }
    // Must follow the creation of every control, because it shifts the direct children right of
    // the left column and would miss those made later.
    FitToFont();
    BVSpinEdit->SetMinValue(BVCVMin);
    BVSpinEdit->SetMaxValue(BVCVMax);
    for (TQELRealSpinEdit* e : { User1SpinEdit, User2SpinEdit }) {
        e->SetMinValue(UserCVMin);
        e->SetMaxValue(UserCVMax);
    }

    const std::pair<QWidget*, int> help[] = { { HistRadioButton, 2186 }, { ErrorRadioButton, 2188 },
        { BiologicalRadioButton, 2190 }, { BVSpinEdit, 2192 }, { BVSaveCheckBox, 2194 },
        { NeatRadioButton, 2196 }, { ExpRadioButton, 2198 }, { FullRadioButton, 2200 },
        { ManualButton, 2202 }, { ApplyButton, 2226 }, { OKButton, 3000 }, { CancelButton, 3002 },
        { HelpButton, 3004 }, { AddButton, 2152 }, { AddAllButton, 2154 }, { RemoveButton, 2156 },
        { ClearAllButton, 2158 }, { CopySetsButton, 2162 }, { User1CheckBox, 2168 }, { User2CheckBox, 2170 },
        { User1SpinEdit, 2172 }, { User2SpinEdit, 2174 }, { CurrFileCheckBox, 2176 },
        { OtherFileCheckBox, 2178 }, { FileEdit, 2180 }, { BrowseButton, 2182 }, { OpenButton, 2184 },
        { AvailListBox, 2150 }, { SelListBox, 2160 } };
    for (const auto& [w, context] : help)
        qel::SetHelpContext(w, context);
    qel::InstallContextHelp(this, 2140);
    qel::InstallHistDialogRules(this);

    // Creation with the handlers inert.
    Tag = 0;
    const TQELDataGrid* grid = qel::HistUnit().Grid;
    const bool replicate = HistReplicateFile;
    // Makes room for the note. With the fixed sizes above, the plot type box goes to 4 + 96 = 100
    // and the X axis box to 100 + 146 + 4 = 250.
    if (MeansReachZero) {
        QLabel* note = replicate ? DataTransLabel : SDTransLabel;
        note->show();
        const int down = replicate ? RangeGroupBox->height() / 2 : RangeGroupBox->height() * 5 / 12;
        for (QWidget* w : { static_cast<QWidget*>(PlotTypeBox), static_cast<QWidget*>(RangeGroupBox) })
            w->move(w->x(), w->y() + down + 96);
        for (QWidget* w : { ApplyButton, OKButton, CancelButton, HelpButton })
            w->move(w->x(), w->y() + down / 3);
        PlotTypeBox->move(PlotTypeBox->x(), note->y() + note->height());
        RangeGroupBox->move(RangeGroupBox->x(), PlotTypeBox->y() + PlotTypeBox->height() + 4);
    }
    BVSpinEdit->SetValue(qel::HistBVCVRef());
    // Stored user CVs can lie outside the edits' limits, so they are clamped first. The Config
    // copies are then read from the edits, which makes them equal to what is displayed.
    User1SpinEdit->SetValue(std::clamp(HistUserCV1, UserCVMin, UserCVMax));
    User2SpinEdit->SetValue(std::clamp(HistUserCV2, UserCVMin, UserCVMax));
    ConfigBVCV = qel::HistBVCVRef();
    ConfigUserCV1 = User1SpinEdit->Value();
    ConfigUserCV2 = User2SpinEdit->Value();
    qel::HistPlotHost().UpdateProgressBar();
    MakeSetsList();
    NeatRadioButton->setChecked(true);
    // Only the first mean is loaded. UpdateValueStatus then sets each box from its edit's text,
    // and as Tag is 0 it does not go on to collect the means.
    ValSpinEdit[1]->SetValue(HistSelMeans[1]);
    for (int i = 1; i <= 5; ++i)
        UpdateValueStatus(i);
    // A replicate file opens as a histogram, with the mean and error groups switched off. Any
    // other file opens as a predicted error plot and cannot choose a histogram, so its mean and
    // error groups are usable from the start.
    if (replicate) {
        HistRadioButton->setChecked(true);
        (HistVFEstimated ? CurrFileCheckBox : User1CheckBox)->setChecked(true);
        DisableSelMeans();
        for (int i = 1; i <= 5; ++i)
            ValCheckBox[std::size_t(i)]->setChecked(false);
    } else {
        ErrorRadioButton->setChecked(true);
        HistRadioButton->setEnabled(false);
        // The last two digits of a design code name the error sources, numbered as in ErrorBox:
        // 210 carries source 1, the first user CV, and 330 carries source 3, the current file.
        if (qel::HistDesignCodeRef() == 210)
            User1CheckBox->setChecked(true);
        if (qel::HistDesignCodeRef() == 330)
            CurrFileCheckBox->setChecked(true);
        CopySetsButton->setEnabled(ConfigSelCount > 0);
        FileEdit->clear();
        for (QWidget* w : { static_cast<QWidget*>(CurrFileCheckBox), static_cast<QWidget*>(OtherFileCheckBox),
                 static_cast<QWidget*>(FileLabel), static_cast<QWidget*>(FileEdit),
                 static_cast<QWidget*>(BrowseButton), static_cast<QWidget*>(OpenButton) })
            w->setEnabled(HistVFEstimated);
        // Stays off whatever the file is, until TakeComparison has a comparison file to offer.
        OtherFileCheckBox->setEnabled(false);
    }
    ShowTypeCaptions();
    UpdateValidRange();
    OKButton->setEnabled(true);
    qel::HistPlotHost().UpdateProgressBar();
    // Nothing has been typed yet, so no later click may start by rewriting the edits.
    MeansNeedSorting = false;
    ApplyButton->setEnabled(false);
    (void)grid;

    connect(HistRadioButton, &QRadioButton::clicked, this, [this] { HistRadioButtonClick(); });
    connect(ErrorRadioButton, &QRadioButton::clicked, this, [this] { HistRadioButtonClick(); });
    connect(BiologicalRadioButton, &QRadioButton::clicked, this, [this] { HistRadioButtonClick(); });
    for (QRadioButton* r : { NeatRadioButton, ExpRadioButton, FullRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { NeatRadioButtonClick(); });
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        // At Tag 0 the box still follows the text, but the means are not collected; only -1 stops
        // both. SortMeans depends on this: it writes the edits at 0 and sets each box afterwards.
        connect(ValSpinEdit[k], &QLineEdit::textChanged, this, [this, i] {
            if (Tag != -1)
                UpdateValueStatus(i);
        });
        connect(ValSpinEdit[k], &QLineEdit::editingFinished, this, [this, i] { SpinEditExit(i); });
        // Uses toggled, which also fires when code sets the box, so every place that sets these
        // boxes quietly must hold Tag at 0.
        connect(ValCheckBox[k], &QCheckBox::toggled, this, [this] {
            if (Tag != 0)
                UpdateSelMeans();
        });
    }
    connect(CopySetsButton, &QPushButton::clicked, this, [this] { CopySetsButtonClick(); });
    // Uses clicked, which does not fire for setChecked, so UpdateErrorCheckBox can drop a box
    // without coming back here.
    for (int s = 1; s <= 4; ++s)
        connect(ErrorBox(s), &QCheckBox::clicked, this, [this, s] { ErrorCheckBoxClick(s); });
    connect(User1SpinEdit, &QLineEdit::textChanged, this, [this] { CVEditChange(1); });
    connect(User2SpinEdit, &QLineEdit::textChanged, this, [this] { CVEditChange(2); });
    connect(BVSpinEdit, &QLineEdit::textChanged, this, [this] { CVEditChange(0); });
    for (TQELRealSpinEdit* e : { BVSpinEdit, User1SpinEdit, User2SpinEdit })
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CVEditExit(e); });
    connect(ManualButton, &QPushButton::clicked, this, [this] { ManualButtonClick(); });
    // Reading a comparison file: a failure is reported over this dialog.
    connect(OpenButton, &QPushButton::clicked, this,
        [this] { qel::GuardCommand(this, windowTitle(), [this] { OpenButtonClick(); }); });
    connect(BrowseButton, &QPushButton::clicked, this,
        [this] { qel::GuardCommand(this, windowTitle(), [this] { BrowseButtonClick(); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(AddAllButton, &QPushButton::clicked, this, [this] { AddAllButtonClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { ClearAllButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(2140, this); });
    auto* keys = new SetListEvents(this);
    // The filter sits on the dialog and on every child widget, so the list keys and the wheel are
    // seen first wherever the focus or pointer is. Widgets created after this loop would not be
    // covered.
    installEventFilter(keys);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(keys);
    // An item view gets its mouse and drag events on its viewport, so that is where ListMouse has
    // to listen.
    for (TQELListBox* l : { AvailListBox, SelListBox }) {
        l->setAcceptDrops(true);
        l->viewport()->setAcceptDrops(true);
        l->viewport()->installEventFilter(this);
    }
}

// Clears the shared pointers only if they point into this dialog, so that destroying it cannot cut
// off another one. A left-over HistConfigCompTarget would point into freed memory.
TQELHistConfig::~TQELHistConfig()
{
    if (QELHistConfig == this)
        QELHistConfig = nullptr;
    if (HistConfigCompTarget == &Comp)
        HistConfigCompTarget = nullptr;
}

void TQELHistConfig::FitToFont()
{
    // The user CV edits show four characters beside their spin buttons, their boxes their whole
    // captions and the transfer button its one line: the left column widens as the font needs.
    const int frame
        = User1SpinEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, User1SpinEdit);
    // The 24 leaves room for the spin buttons beside the text and the frame; 44 is the least width
    // used.
    const int edit = std::max(
        44, User1SpinEdit->fontMetrics().horizontalAdvance(QStringLiteral("88.8")) + 2 * frame + 24);
    const int box1 = User1CheckBox->sizeHint().width(), box2 = User2CheckBox->sizeHint().width();
    const int transfer = std::max(126, CopySetsButton->sizeHint().width());
    const int column = SelMeanGroupBox->width();
    // The wider of the two rows decides: the row with both user CVs, or the transfer button, which
    // starts 190 from the left. With captions of 112 and edits of 44 the first needs
    // 10+112+2+44+10+112+2+44+8 = 344, so a column of 340 grows by 4.
    const int needed = std::max(10 + box1 + 2 + edit + 10 + box2 + 2 + edit + 8, 190 + transfer + 8);
    const int extra = std::max(0, needed - column);
    if (extra > 0) {
        // Only direct children are moved, since controls inside a group box travel with it. This
        // compares x with the old column width, so it has to use the value taken before the boxes
        // grow.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->x() > column)
                w->move(w->x() + extra, w->y());
        for (QWidget* w : { SelSetGroupBox, SelMeanGroupBox, ErrorGroupBox })
            w->resize(w->width() + extra, w->height());
        for (QWidget* w : { static_cast<QWidget*>(SelLBLabel), static_cast<QWidget*>(SelListBox) })
            w->move(w->x() + extra, w->y());
        // Half the growth keeps the four buttons centred between Available, which stays, and
        // Selected, which moves by all of it.
        for (QPushButton* b : { AddButton, AddAllButton, RemoveButton, ClearAllButton })
            b->move(b->x() + extra / 2, b->y());
        FileEdit->resize(FileEdit->width() + extra, FileEdit->height());
        OpenButton->move(OpenButton->x() + extra, OpenButton->y());
        setFixedSize(width() + extra, height());
    }
    // Read after the resize, so the second CV edit and its box are laid out from the new right
    // edge inwards.
    const int right = ErrorGroupBox->width() - 8;
    User1CheckBox->setGeometry(10, 20, box1, 22);
    User1SpinEdit->setGeometry(12 + box1, 19, edit, 22);
    User2SpinEdit->setGeometry(right - edit, 19, edit, 22);
    User2CheckBox->setGeometry(right - edit - 2 - box2, 20, box2, 22);
    OtherFileCheckBox->move(User2CheckBox->x(), OtherFileCheckBox->y());
    CopySetsButton->setGeometry(SelMeanGroupBox->width() - 8 - transfer, 52, transfer, 30);
}

// Gives the source numbers 1 to 4 their boxes; these numbers are also the digits UpdateXAxis reads
// from the design code. Any other value yields the comparison box, so callers must stay within 1
// to 4.
QCheckBox* TQELHistConfig::ErrorBox(int Source) const
{
    return Source == 1 ? User1CheckBox
        : Source == 2  ? User2CheckBox
        : Source == 3  ? CurrFileCheckBox
                       : OtherFileCheckBox;
}

// Handles three things in turn: mouse and drag events of the list viewports, closing keys pressed
// in a spin edit, and focus arriving at a list or an edit. Focus events are always passed on, so
// the widgets still react to them.
bool TQELHistConfig::eventFilter(QObject* watched, QEvent* event)
{
    for (TQELListBox* l : { AvailListBox, SelListBox })
        if (watched == l->viewport())
            return ListMouse(l, event) || QDialog::eventFilter(watched, event);
    if (qobject_cast<TQELRealSpinEdit*>(watched) && qel::EditClosingKey(event, CancelButton))
        return true;
    if (event->type() == QEvent::FocusIn) {
        // Read before it is reset below: the flag belongs to this one focus change.
        const bool clicked = ConfigListClicked;
        if (watched == AvailListBox || watched == SelListBox)
            ConfigListClicked = false;
        if (watched == AvailListBox) {
            ConfigActiveList = 1;
            SelListBox->clearSelection();
            // Focus that came by keyboard needs a selected entry to act on. The clamp keeps the
            // caret off the blank rows: with 4 entries, row 0 becomes 1 and row 5 becomes 4.
            if (!clicked && ConfigAvailCount > 0 && SelectedEntries(AvailListBox) == 0)
                AvailListBox->SetItemIndex(std::clamp(AvailListBox->ItemIndex(), 1, ConfigAvailCount));
            UpdateMoveControls();
        } else if (watched == SelListBox) {
            ConfigActiveList = 2;
            AvailListBox->clearSelection();
            if (!clicked && ConfigSelCount > 0 && SelectedEntries(SelListBox) == 0)
                SelListBox->SetItemIndex(std::clamp(SelListBox->ItemIndex(), 1, ConfigSelCount));
            // Focus has left the value edits for another filtered edit, such as a CV, so the means
            // can now be rewritten without disturbing the typing. The buttons do not pass here;
            // their handlers call SortIfNeeded.
            UpdateMoveControls();
        } else if (MeansNeedSorting && !SelMeanGroupBox->isAncestorOf(static_cast<QWidget*>(watched))) {
            SortMeans();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns 0 for a histogram, 1 for predicted error and 2 for biological variation; the rest of the
// dialog tests these numbers.
int TQELHistConfig::ChosenType() const
{
    return HistRadioButton->isChecked() ? 0 : ErrorRadioButton->isChecked() ? 1 : 2;
}

void TQELHistConfig::ShowTypeCaptions()
{
    const int t = ChosenType();
    setWindowTitle(t == 0 ? QStringLiteral(" Configure Histogram Plot")
            : t == 1      ? QStringLiteral(" Configure Predicted Error Plot")
                          : QStringLiteral(" Configure Biological Variation Plot"));
    ErrorGroupBox->setTitle(
        t == 2 ? QStringLiteral(" Add E&rror as CV(%) ") : QStringLiteral(" Specify E&rror as CV(%) "));
}

// Works out the design code from the plot type, the number of sets, the number of means and the
// ticked error sources. A code of 0 means that the choices do not make a plot, and callers then
// switch OK off. HistErrorSources is written straight away, not at Apply, and is 0 for every type
// except the histogram.
void TQELHistConfig::UpdateGraphType()
{
    std::array<bool, 5> checked {};
    for (int s = 1; s <= 4; ++s)
        checked[std::size_t(s)] = ErrorBox(s)->isChecked();
    const int digits = qel::HistSourceDigits(checked);
    const int t = ChosenType();
    const qel::HistConfigType type = t == 0 ? qel::HistConfigType::Histogram
        : t == 1                            ? qel::HistConfigType::PredictedError
                                            : qel::HistConfigType::Biological;
    ConfigDesignCode = qel::HistConfigDesignCode(type, ConfigSelCount, ConfigNumMeans, digits);
    HistErrorSources = t == 0 ? digits : 0;
}

// Builds the same structure twice, from the dialog's choices and from the globals behind the
// window, and compares them. A new choice must be added to both halves. After a failed redraw the
// answer stays true even when both agree, because the window does not show them yet.
bool TQELHistConfig::GraphChanged() const
{
    qel::HistConfigChoice pending, shown;
    pending.DesignCode = ConfigDesignCode;
    pending.NumSets = ConfigSelCount;
    pending.SetNumbers = ConfigSetNumbers;
    pending.NumMeans = ConfigNumMeans;
    pending.Means = ConfigMeans;
    pending.UserCV1 = ConfigUserCV1;
    pending.UserCV2 = ConfigUserCV2;
    pending.BVCV = ConfigBVCV;
    pending.CompFileName = Comp.ConfigCompFileName;
    shown.DesignCode = qel::HistDesignCodeRef();
    shown.NumSets = HistNumSets;
    shown.SetNumbers = HistCurrentSet;
    shown.NumMeans = HistNumMeans;
    shown.Means = HistSelMeans;
    shown.UserCV1 = HistUserCV1;
    shown.UserCV2 = HistUserCV2;
    shown.BVCV = qel::HistBVCVRef();
    shown.CompFileName = HistCompFileName;
    return RedrawFailed || qel::HistConfigChanged(pending, shown);
}

void TQELHistConfig::SetOKAndRanges(bool On)
{
    OKButton->setEnabled(On);
    On ? EnableRanges() : DisableRanges();
}

// Reads OK's state, so it has to run after SetOKAndRanges; called before it, Apply would follow
// the previous choice.
void TQELHistConfig::FollowApply()
{
    ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
}

// Index 1 to 5 sets the box to match the validity of the text, ticking it when valid. Index 101 to
// 105 means the same values but leaves a valid value's box as the user had it: 103 checks value 3
// without ticking it. Either way an invalid value is unticked and its box disabled. Other indexes
// are ignored.
void TQELHistConfig::UpdateValueStatus(int Index)
{
    const bool keepChecked = Index > 100;
    const int i = keepChecked ? Index - 100 : Index;
    if (i < 1 || i > 5)
        return;
    const std::size_t k = std::size_t(i);
    double v = 0;
    const bool valid
        = qel::TryStrToFloat(ValSpinEdit[k]->text().trimmed(), v) && ValidMeanMin <= v && v <= ValidMeanMax;
    {
        // Setting the boxes fires toggled; at Tag 0 that does nothing, so the means are collected
        // once, after the scope has restored Tag, and not for each change.
        TagScope quiet(Tag, 0);
        ValCheckBox[k]->setEnabled(valid);
        if (!keepChecked)
            ValCheckBox[k]->setChecked(valid);
        if (!valid)
            ValCheckBox[k]->setChecked(false);
    }
    // The digit's shortcut goes to the box when there is something to tick, and to the edit when
    // the value has to be typed first.
    ValLabel[k]->setBuddy(valid ? static_cast<QWidget*>(ValCheckBox[k]) : ValSpinEdit[k]);
    if (Tag > 0)
        UpdateSelMeans();
}

// Collects the ticked means in their order from OrderHistMeans and renews everything that depends
// on them: design code, OK, ranges and Apply. The edits keep what was typed; only MeansNeedSorting
// records that they differ, so values do not jump about while the user is still typing.
void TQELHistConfig::UpdateSelMeans()
{
    std::array<QString, 6> texts;
    std::array<bool, 6> checked {};
    for (int i = 1; i <= 5; ++i) {
        texts[std::size_t(i)] = ValSpinEdit[std::size_t(i)]->text().trimmed();
        checked[std::size_t(i)] = ValCheckBox[std::size_t(i)]->isChecked();
    }
    const qel::HistMeanOrder o = qel::OrderHistMeans(texts, checked);
    ConfigNumMeans = o.NumMeans;
    ConfigMeans = o.Means;
    UpdateGraphType();
    SetOKAndRanges(ConfigDesignCode != 0);
    FollowApply();
    MeansNeedSorting = o.NeedsSorting;
}

void TQELHistConfig::SortIfNeeded()
{
    if (MeansNeedSorting)
        SortMeans();
}

// Writes the ordered means back into the edits, ticking the first ConfigNumMeans boxes and
// clearing the rest. Always ends with Tag at 1, whatever it was before, so a caller must not rely
// on a quiet Tag lasting across it.
void TQELHistConfig::SortMeans()
{
    // The destructor runs on the early return as well, so the flag is cleared and Tag made live
    // even when there is no mean to sort.
    struct Done {
        TQELHistConfig* d;
        ~Done()
        {
            d->Tag = 1;
            d->MeansNeedSorting = false;
        }
    } done { this };
    if (ConfigNumMeans < 1)
        return;
    // Focus is moved only if it was already among the values. The transfer button is in the same
    // group but keeps its focus.
    QWidget* f = focusWidget();
    const bool inMeans = f && SelMeanGroupBox->isAncestorOf(f) && f != CopySetsButton;
    Tag = 0;
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        // Writing the text ticks the box through textChanged when the value is valid, so the box
        // must be set after it: with two means, boxes 3 to 5 have to end unticked.
        ValSpinEdit[k]->SetValue(ConfigMeans[k]);
        ValCheckBox[k]->setChecked(i <= ConfigNumMeans);
    }
    if (inMeans) {
        TQELRealSpinEdit* e = ValSpinEdit[std::size_t(ConfigNumMeans)];
        e->setFocus();
        e->setCursorPosition(20);
    }
}

// Uses the 100 + i form, so values the user had unticked stay unticked when coming back from a
// histogram. The file controls depend on HistVFEstimated, and the comparison box also needs a
// chosen file.
void TQELHistConfig::EnableSelMeans()
{
    for (int i = 1; i <= 5; ++i) {
        ValLabel[std::size_t(i)]->setEnabled(true);
        UpdateValueStatus(100 + i);
        ValSpinEdit[std::size_t(i)]->setEnabled(true);
    }
    CopySetsButton->setEnabled(ConfigSelCount > 0);
    MeansNeedSorting = false;
    for (QWidget* w : { static_cast<QWidget*>(User1CheckBox), static_cast<QWidget*>(User2CheckBox),
             static_cast<QWidget*>(User1SpinEdit), static_cast<QWidget*>(User2SpinEdit) })
        w->setEnabled(true);
    for (QWidget* w : { static_cast<QWidget*>(FileLabel), static_cast<QWidget*>(FileEdit),
             static_cast<QWidget*>(BrowseButton), static_cast<QWidget*>(OpenButton),
             static_cast<QWidget*>(CurrFileCheckBox) })
        w->setEnabled(HistVFEstimated);
    FileEdit->setText(Comp.ConfigCompFileName);
    OtherFileCheckBox->setEnabled(HistVFEstimated && !Comp.ConfigCompFileName.isEmpty());
    ErrorGroupBox->setEnabled(true);
    SelMeanGroupBox->setEnabled(true);
}

void TQELHistConfig::DisableSelMeans()
{
    SelMeanGroupBox->setEnabled(false);
    ErrorGroupBox->setEnabled(false);
}

void TQELHistConfig::EnableRanges()
{
    RangeGroupBox->setEnabled(true);
}

void TQELHistConfig::DisableRanges()
{
    RangeGroupBox->setEnabled(false);
}

// Brings the value into 0 to 10000000 when its edit is left. The text is rewritten only if its
// number changes, because a rewrite fires textChanged and would tick a box the user had cleared.
void TQELHistConfig::SpinEditExit(int Index)
{
    if (Tag == 0)
        return;
    TQELRealSpinEdit* e = ValSpinEdit[std::size_t(Index)];
    const double v = qel::HistClampedEditValue(e->text(), 0, 10000000);
    double now = 0;
    if (!qel::TryStrToFloat(e->text().trimmed(), now) || now != v)
        e->SetValue(v);
    UpdateSelMeans();
}

// The CV counterpart of SpinEditExit, using the edit's own limits. Writing the value reaches the
// Config copy through textChanged and CVEditChange, so nothing is stored here.
void TQELHistConfig::CVEditExit(TQELRealSpinEdit* Edit)
{
    const double v = qel::HistClampedEditValue(Edit->text(), Edit->MinValue(), Edit->MaxValue());
    double now = 0;
    if (!qel::TryStrToFloat(Edit->text().trimmed(), now) || now != v)
        Edit->SetValue(v);
}

void TQELHistConfig::CVEditChange(int Which)
{
    if (Tag == 0)
        return;
    TQELRealSpinEdit* e = Which == 0 ? BVSpinEdit : Which == 1 ? User1SpinEdit : User2SpinEdit;
    if (Which != 0)
        SortIfNeeded();
    double v = 0;
    // Text that is not a number, such as an emptied edit, counts as the least allowed CV for now;
    // CVEditExit puts a proper value in the edit once it is left.
    if (!qel::TryStrToFloat(e->text().trimmed(), v))
        v = e->MinValue();
    (Which == 0 ? ConfigBVCV : Which == 1 ? ConfigUserCV1 : ConfigUserCV2) = v;
    FollowApply();
}

void TQELHistConfig::ErrorCheckBoxClick(int Index)
{
    if (Tag == 0)
        return;
    SortIfNeeded();
    if (Tag > 0)
        UpdateErrorCheckBox(Index);
}

// Drops a box if the new tick does not fit with the others, then renews the range, the means and
// the design code.
void TQELHistConfig::UpdateErrorCheckBox(int Index)
{
    if (!qel::IsHistogramCode(ConfigDesignCode) && ChosenType() != 0) {
        std::array<bool, 5> checked {};
        for (int s = 1; s <= 4; ++s)
            checked[std::size_t(s)] = ErrorBox(s)->isChecked();
        // Returns the number of the box to clear, or 0 when the ticked boxes can stay as they are.
        if (const int drop = qel::HistErrorBoxToUncheck(Index, checked)) {
            TagScope quiet(Tag, -1);
            ErrorBox(drop)->setChecked(false);
        }
        Tag = 1;
    }
    // Comes before UpdateGraphType: a new file source can narrow the valid range and untick means,
    // and the design code depends on how many are left.
    UpdateValidRange();
    SortIfNeeded();
    UpdateGraphType();
    SetOKAndRanges(ConfigDesignCode != 0);
    FollowApply();
}

// A histogram needs at least one selected set, the other types a valid design code. The mean and
// error groups are switched to match. FollowApply comes last because it reads the OK state set
// before it.
void TQELHistConfig::HistRadioButtonClick()
{
    if (Tag == 0)
        return;
    SortIfNeeded();
    if (ChosenType() == 0) {
        SetOKAndRanges(ConfigSelCount > 0);
        DisableSelMeans();
        UpdateGraphType();
    } else {
        EnableSelMeans();
        UpdateGraphType();
        SetOKAndRanges(ConfigDesignCode != 0);
    }
    ShowTypeCaptions();
    FollowApply();
}

void TQELHistConfig::CopySetsButtonClick()
{
    if (ConfigSelCount == 0) {
        CancelButton->setFocus();
        CopySetsButton->setEnabled(false);
        return;
    }
    // The list of means comes from TransferredMeans, which is given the number of selected sets,
    // as the slots after it hold 0.
    const std::array<double, 6> means = qel::TransferredMeans(ConfigSetMeans, ConfigSelCount);
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        ValSpinEdit[k]->SetValue(means[k]);
        // Ticks each valid value explicitly: if the edit already showed the same text, no
        // textChanged fires and a cleared box would stay cleared. An enabled box stands for a
        // valid value here.
        ValCheckBox[k]->setChecked(ValCheckBox[k]->isEnabled());
    }
    SortIfNeeded();
    if (ConfigNumMeans == 0) {
        CopySetsButton->setFocus();
    } else {
        ValSpinEdit[std::size_t(ConfigNumMeans)]->setFocus();
        ValSpinEdit[std::size_t(ConfigNumMeans)]->setCursorPosition(20);
    }
}

// Finds the means allowed by the ticked file sources and shows them in the group's caption. When
// the limits moved and the handlers are live, every value is checked again, keeping the user's
// ticks where they are still valid.
void TQELHistConfig::UpdateValidRange()
{
    const qel::HistMeanRange r = qel::HistValidMeanRange(CurrFileCheckBox->isChecked(), HistMeanLow,
        HistMeanHigh, OtherFileCheckBox->isChecked(), Comp.ConfigCompUMin, Comp.ConfigCompUMax);
    const bool changed = r.Low != ValidMeanMin || r.High != ValidMeanMax;
    ValidMeanMin = r.Low;
    ValidMeanMax = r.High;
    SelMeanGroupBox->setTitle(qel::HistMeansCaption(r));
    if (Tag != 0 && changed) {
        // With Tag at 0 the five checks do not each collect the means; the single call after them
        // does it for all.
        TagScope quiet(Tag, 0);
        for (int i = 1; i <= 5; ++i)
            UpdateValueStatus(100 + i);
        UpdateSelMeans();
    }
}

// Works out the X axis for the chosen range mode into ConfigXScale, without touching the window,
// and tells whether it differs from the one shown. A mode outside 1 to 3 changes nothing and
// returns false.
bool TQELHistConfig::UpdateXAxis()
{
    if (ConfigXRangeMode < 1 || ConfigXRangeMode > 3)
        return false;
    if (qel::IsHistogramCode(ConfigDesignCode)) {
        qel::GetHistRange(qel::HistUnit().HistSelSetList, ConfigHistXMin, ConfigHistXMax);
        ConfigXScale
            = qel::HistXAxisForMode(ConfigXRangeMode, ConfigHistXMin, ConfigHistXMax, HistAllMin, HistAllMax);
    } else {
        // Takes the two source digits from the code: 234 gives s1 = 3 and s2 = 4. Digits 3 and 4
        // are the current and the comparison file, the sources with a variance function.
        const int s1 = ConfigDesignCode / 10 % 10, s2 = ConfigDesignCode % 10;
        const bool vf = s1 == 3 || s1 == 4 || s2 == 3 || s2 == 4;
        // The full range can only be drawn from a file's valid limits; with user CVs alone the
        // axis runs from the first mean to the last.
        const bool full = FullRadioButton->isChecked() && vf;
        const double lo = full ? ValidMeanMin : ConfigMeans[1];
        // The clamp keeps the index inside the array when there are no means: 0 becomes 1.
        const double hi = full ? ValidMeanMax : ConfigMeans[std::size_t(std::clamp(ConfigNumMeans, 1, 5))];
        GetErrorPlotRange(CurrentVF, ComparisonVF, ConfigDesignCode, lo, hi, ConfigBVCV, ConfigUserCV1,
            ConfigUserCV2, ConfigErrXMin, ConfigErrXMax);
        ConfigXScale = qel::ScaleHistXAxis(ConfigErrXMin, ConfigErrXMax, ConfigXRangeMode != 1);
    }
    return ConfigXScale != HistXScale;
}

// Redraws at once. If other choices are waiting, they are applied together with the new range;
// otherwise only the axis changes, and not even that when the new axis equals the shown one.
void TQELHistConfig::NeatRadioButtonClick()
{
    if (Tag == 0)
        return;
    SortIfNeeded();
    ConfigXRangeMode = NeatRadioButton->isChecked() ? 1 : ExpRadioButton->isChecked() ? 2 : 3;
    ConfigXAxisSet = true;
    if (ApplyButton->isEnabled()) {
        UpdateHEGraph(2);
        return;
    }
    if (UpdateXAxis()) {
        qel::THistPlotUnit& U = qel::HistUnit();
        // UpdateSettings resets the user's Y scale, labels and pointers only while Apply is
        // enabled. It is not on this path, so they are reset here, as they belong to the old axis.
        U.UserY = {};
        FWindow->ResetLabelPos();
        FWindow->ResetTablePos();
        U.NumPointers = 0;
        UpdateHEGraph(1);
    }
}

// Index 2 has UpdateSettings work out the axis again; 1 keeps the one already in ConfigXScale.
void TQELHistConfig::UpdateHEGraph(int Index)
{
    SortIfNeeded();
    // Apply goes off once the graph shows the choices; after a failure OK draws them.
    RedrawFailed = !qel::RedrawHistFrom(
        this, [this, Index] { UpdateSettings(Index); }, FWindow);
    ApplyButton->setEnabled(RedrawFailed);
}

// Copies every choice of the dialog to the unit and its globals, without drawing. UpdateHEGraph
// runs it as part of a redraw, while done calls it alone.
void TQELHistConfig::UpdateSettings(int Index)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    HistNumSets = ConfigSelCount;
    HistNumMeans = ConfigNumMeans;
    qel::HistDesignCodeRef() = ConfigDesignCode;
    if (Index == 2) {
        // Has to precede the copying below, which takes the X limits and the scale that this call
        // sets.
        UpdateXAxis();
        ConfigXAxisSet = true;
    }
    // Enabled within the dialog: Apply redraws with the dialog disabled.
    if (ApplyButton->isEnabledTo(this)) {
        U.UserY = {};
        FWindow->ResetLabelPos();
        FWindow->ResetTablePos();
        U.NumPointers = 0;
        U.MaxRelFrequency = 0.9;
        FWindow->ResetMeanArrows();
    }
    if (qel::IsHistogramCode(ConfigDesignCode)) {
        HistXMin = ConfigHistXMin;
        HistXMax = ConfigHistXMax;
    } else {
        ErrXMin = ConfigErrXMin;
        ErrXMax = ConfigErrXMax;
    }
    qel::HistBVCVRef() = ConfigBVCV;
    HistUserCV1 = ConfigUserCV1;
    HistUserCV2 = ConfigUserCV2;
    HistXRangeMode = ConfigXRangeMode;
    HistXAxisSet = ConfigXAxisSet;
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        HistCurrentSet[k] = ConfigSetNumbers[k];
        HistSetMeans[k] = ConfigSetMeans[k];
        HistSelMeans[k] = ConfigMeans[k];
    }
    // Compared before HistCompFileName is overwritten two steps below; afterwards the names would
    // always be equal and the table text would never be reset.
    if (HistCompFileName != Comp.ConfigCompFileName)
        U.CompTableText = QStringLiteral("Comparison file error");
    HistWindowComp = Comp;
    HistCompFileName = Comp.ConfigCompFileName;
    HistCompAdjustRep = Comp.ConfigCompAdjustRep;
    HistXScale = ConfigXScale;
    // Follows the HistXScale assignment, so the bins are reset when the new axis is already in
    // place.
    if (qel::IsHistogramCode(ConfigDesignCode))
        qel::ResetHistBinsToAxis(U);
}

void TQELHistConfig::ApplyButtonClick()
{
    // Apply can be pressed while a CV edit still holds unfinished text, so all three are brought
    // within their limits first. done does the same.
    for (TQELRealSpinEdit* e : { BVSpinEdit, User1SpinEdit, User2SpinEdit })
        CVEditExit(e);
    UpdateHEGraph(2);
}

// Takes OK as well as Cancel. OK with nothing to plot does not close the dialog: it switches the
// buttons off, puts the focus on Cancel and returns before QDialog::done.
void TQELHistConfig::done(int r)
{
    for (TQELRealSpinEdit* e : { BVSpinEdit, User1SpinEdit, User2SpinEdit })
        CVEditExit(e);
    if (r == QDialog::Accepted) {
        const int t = ChosenType();
        const bool nothing = t == 0 ? ConfigSelCount == 0 : ConfigNumMeans == 0;
        if (nothing) {
            DisableRanges();
            t == 0 ? DisableSelMeans() : EnableSelMeans();
            ShowTypeCaptions();
            CancelButton->setFocus();
            OKButton->setEnabled(false);
            ApplyButton->setEnabled(false);
            UpdateGraphType();
            return;
        }
        SortIfNeeded();
        // Apply being enabled means that choices are still waiting, so the axis is worked out
        // again and Tag is left at -1. Otherwise the settings are copied with the axis as it is
        // and Tag is not touched.
        if (ApplyButton->isEnabled()) {
            UpdateSettings(2);
            Tag = -1;
        } else {
            UpdateSettings(1);
        }
        ApplyButton->setEnabled(false);
    }
    QDialog::done(r);
}

// --- comparison file -----------------------------------------------------------------------

void TQELHistConfig::TakeComparison()
{
    FileEdit->setText(Comp.ConfigCompFileName);
    OtherFileCheckBox->setEnabled(true);
    if (OtherFileCheckBox->isChecked()) {
        UpdateValidRange();
        SortIfNeeded();
        UpdateGraphType();
    }
    FollowApply();
}

// Checks the chosen file in steps: extension, not the open file, valid predicted error, then the
// user's choice in HistogramChoice. Success ends in TakeComparison; any other outcome sets a
// message number and falls through to the end.
void TQELHistConfig::OpenButtonClick()
{
    SortIfNeeded();
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const QString chosen = host.OpenFileDialog(this, QStringLiteral(" Specify QEL Data or SD file"),
        QLatin1Char('D'), QStringLiteral("QEL Data/SD files (*.KXD, *.KXS)|*.KXD;*.KXS"));
    if (chosen.isEmpty())
        return;
    setEnabled(false);
    // Enables the dialog again on every way out, including the early return after success and an
    // exception.
    struct Ending {
        QWidget* w;
        ~Ending() { w->setEnabled(true); }
    } ending { this };
    const QString name = QFileInfo(chosen).absoluteFilePath();
    const QString ext = qel::UpperFileExtension(name);
    const qel::THistPlotUnit& U = qel::HistUnit();
    QString dt = U.Grid ? U.Grid->DataType : QString();
    // The message to show: 0 none, 1 to 3 from VFPredErrorValid, 4 wrong extension, 5 the file
    // that is already open, 6 the text from the choice. 1 to 4 are shown as errors, 5 and 6 as
    // information.
    int index = 0;
    qel::BrowserChoiceResult choice;
    if (ext != QLatin1String(".KXD") && ext != QLatin1String(".KXS")) {
        index = 4;
    } else {
        host.FolderChosen(QLatin1Char('D'), QFileInfo(name).absolutePath());
        const QString open = U.Grid ? U.Grid->FileName : QString();
        // Canonical paths are compared, so another spelling of the path or a link to the open file
        // is recognised too.
        if (!open.isEmpty() && QFileInfo(name).canonicalFilePath() == QFileInfo(open).canonicalFilePath()) {
            index = 5;
        } else {
            double CUMin = 0, CUMax = 0;
            int CAdjustRep = 0, message = 0;
            if (VFPredErrorValid(name, dt, CUMin, CUMax, CAdjustRep, message)) {
                {
                    // The accepted file is written to this dialog's comparison only while the
                    // choice runs, also when it fails.
                    HistConfigCompTarget = &Comp;
                    const auto untarget = qScopeGuard([] { HistConfigCompTarget = nullptr; });
                    qel::FailurePoint("histogram comparison file");
                    choice = qel::HistogramChoice(name, CUMin, CUMax, CAdjustRep);
                }
                if (choice.CanClose) {
                    TakeComparison();
                    return;
                }
                index = 6;
            } else {
                index = message >= 1 && message <= 3 ? message : 0;
            }
        }
    }
    // The new file was not taken, so ComparisonVF goes back to the function of the file this
    // dialog already holds, if it has one.
    if (!Comp.ConfigCompFileName.isEmpty())
        ComparisonVF = Comp.ConfigCompVF;
    QString text;
    switch (index) {
    case 1:
        text = QStringLiteral("Invalid file selection.  The Data Type;\r\r\"") + dt
            + QStringLiteral("\"\r\rdoes not match the Data Type of the currently open file.");
        break;
    case 2:
        text = QStringLiteral("Invalid file selection.  The variance function has not been estimated.");
        break;
    case 3:
        text = QStringLiteral("Could not read the selected file.  Either it is not a valid variance function "
                              "file or it is corrupted.");
        break;
    case 4:
        text = QStringLiteral(
            "Invalid file type selected.  Files must be a variance function Data or SD file.");
        break;
    case 5:
        text = QStringLiteral(
            "It is invalid to select the currently open file.  The aim is to compare predicted error "
            "from another file with predicted error for the current file.");
        break;
    case 6:
        text = choice.Text;
        break;
    default:
        return;
    }
    const bool error = index < 5;
    qel::ShowMessage(error ? qel::MessageIcon::Error : qel::MessageIcon::Information, text, QMessageBox::Ok,
        this,
        error ? qel::CurrentDataWindowHost().BeepOnError()
              : qel::CurrentDataWindowHost().BeepOnInformation());
}

// Same result as OpenButtonClick, but by way of the data browser, which writes its choice to Comp
// through HistConfigCompTarget. A result tag above 0 means that a file was taken.
void TQELHistConfig::BrowseButtonClick()
{
    SortIfNeeded();
    setEnabled(false);
    TQELDataBrowse* browser = nullptr;
    struct Ending {
        TQELHistConfig* d;
        // A reference, so the destructor sees the browser created after it. If collecting the
        // files fails, the pointer is still null and the delete does nothing.
        TQELDataBrowse*& b;
        ~Ending()
        {
            delete b;
            HistConfigCompTarget = nullptr;
            d->setEnabled(true);
        }
    } ending { this, browser };
    const qel::THistPlotUnit& U = qel::HistUnit();
    const QString dt = U.Grid ? U.Grid->DataType : QString();
    qel::CurrentGraphDocumentsHost().CollectDataFiles(QStringLiteral("Constructing data browser"), 5, dt);
    browser = new TQELDataBrowse(this, 3, dt);
    // The browser is made: the collecting's progress panel closes before it shows.
    qel::CurrentDataWindowHost().FinaliseProgressBar(24, 0);
    HistConfigCompTarget = &Comp;
    // The dialog was disabled only for collecting the files; it is enabled again before the
    // browser runs.
    setEnabled(true);
    browser->exec();
    HistConfigCompTarget = nullptr;
    if (browser->ResultTag() > 0)
        TakeComparison();
    else if (!Comp.ConfigCompFileName.isEmpty())
        ComparisonVF = Comp.ConfigCompVF;
}

void TQELHistConfig::ManualButtonClick()
{
    qel::GuardRedraw(this, [this] { XRangeDialog(); });
}

// Waiting choices are applied first, so that the range dialog starts from a window that shows
// them. The state it can change is then saved, and put back if it is cancelled.
void TQELHistConfig::XRangeDialog()
{
    SortIfNeeded();
    if (ApplyButton->isEnabled())
        ApplyButtonClick();
    ManualButton->setFocus();
    qel::THistPlotUnit& U = qel::HistUnit();
    const std::array<int, 8> scale = HistXScale;
    const int bins = HistNumBins, index = HistBinIndex, intervals = HistNumIntervals;
    const bool axisSet = ConfigXAxisSet;
    const qel::HistLabelState labels = U.L;
    const int pointers = U.NumPointers;
    const auto pointerRecords = U.Pointers;
    const qel::HistUserYScale userY = U.UserY;
    // A copy of the whole data, though only the three automatic Y values are put back from it.
    const qel::HistData data = U.D;
    double eMin = 0, eMax = 0;
    if (!qel::IsHistogramCode(qel::HistDesignCodeRef()))
        GetErrorPlotRange(CurrentVF, ComparisonVF, qel::HistDesignCodeRef(), ConfigMeans[1],
            ConfigMeans[std::size_t(std::clamp(ConfigNumMeans, 1, 5))], ConfigBVCV, ConfigUserCV1,
            ConfigUserCV2, eMin, eMax);
    const bool hist = qel::IsHistogramCode(qel::HistDesignCodeRef());
    TQELHistXRange* x = nullptr;
    struct Ending {
        TQELHistConfig* d;
        TQELHistXRange*& x;
        ~Ending()
        {
            delete x;
            QELHistXRange = nullptr;
            d->setEnabled(true);
        }
    } ending { this, x };
    x = new TQELHistXRange(this, FWindow);
    QELHistXRange = x;
    // Declared after ending, so it is destroyed first, while the range dialog whose edits it
    // points to still exists.
    const qel::HistDecimalScope decimals(FWindow, qel::HistDecimalStep::XRange,
        { &x->Tag, 0, { x->XmaxEdit, x->XminEdit }, { x->TickComboBox }, {} });
    x->SetLimits(hist ? HistXMin : eMin, hist ? HistXMax : eMax);
    x->UpdateControls();
    x->ApplyButton->setEnabled(false);
    x->Tag = 1;
    PlaceXRange(x);
    if (x->exec() == QDialog::Accepted) {
        if (x->GraphChanged()) {
            // Cleared before the redraw writes the new settings. The value it has afterwards is
            // taken over by the dialog, also when nothing changed.
            HistXAxisSet = false;
            qel::RedrawHistFrom(
                this, [x] { x->UpdateSettings(); }, FWindow);
        }
        ConfigXAxisSet = HistXAxisSet;
    } else {
        // Has to be worked out before the values are put back, since they would all match
        // afterwards. It saves a redraw when the cancelled dialog had changed nothing.
        const bool differs = HistXScale != scale || HistNumBins != bins || HistBinIndex != index
            || HistNumIntervals != intervals || U.L.LabelPosX != labels.LabelPosX
            || U.L.LabelPosY != labels.LabelPosY || U.L.TablePosX != labels.TablePosX
            || U.L.TablePosY != labels.TablePosY || U.NumPointers != pointers;
        HistXScale = scale;
        HistNumBins = bins;
        HistBinIndex = index;
        HistNumIntervals = intervals;
        ConfigXAxisSet = axisSet;
        U.L = labels;
        U.NumPointers = pointers;
        U.Pointers = pointerRecords;
        U.UserY = userY;
        U.D.AutoYIntervals = data.AutoYIntervals;
        U.D.AutoYStep = data.AutoYStep;
        U.D.AutoYMinor = data.AutoYMinor;
        if (differs) {
            // The saved state is already back in place, so the settings step is empty and this
            // only draws.
            qel::RedrawHistFrom(
                this, [] {}, FWindow);
        }
    }
    // Both outcomes may have changed the shown axis, so the dialog's copy follows it; otherwise a
    // later range click would compare with an outdated one.
    ConfigXScale = HistXScale;
}

// Centres the range dialog over the plot type box horizontally and over this dialog vertically.
// The margin is 6/5 of a button height, 36 for a button of 30.
void TQELHistConfig::PlaceXRange(QDialog* x) const
{
    qel::PlaceWithinMargin(x, this,
        geometry().x() + PlotTypeBox->x() + (PlotTypeBox->width() - x->width()) / 2,
        geometry().y() + (height() - x->height()) / 2, ApplyButton->height() * 6 / 5);
}

// --- set lists -----------------------------------------------------------------------------

int TQELHistConfig::SelectedEntries(const TQELListBox* List) const
{
    int n = 0;
    for (int r = 1; r < List->count() - 1; ++r)
        n += List->RowSelected(r) ? 1 : 0;
    return n;
}

// Fills both lists from the shared set lists at the start; after a move UpdateDragDrop takes over.
// Available entries get a leading space, selected ones their number, as in "1: ".
void TQELHistConfig::MakeSetsList()
{
    const QStringList& sel = qel::HistUnit().HistSelSetList;
    ConfigAvailCount = int(HistSetList.size());
    ConfigSelCount = int(sel.size());
    QStringList avail, chosen;
    for (const QString& l : HistSetList)
        avail << QStringLiteral(" ") + SetName(l);
    for (int i = 0; i < sel.size(); ++i)
        chosen << QStringLiteral("%1: ").arg(i + 1) + SetName(sel[i]);
    Fill(AvailListBox, avail);
    Fill(SelListBox, chosen);
    AvailListBox->setEnabled(ConfigAvailCount > 0);
    AvailLBLabel->setEnabled(ConfigAvailCount > 0);
    SelListBox->setEnabled(ConfigSelCount > 0);
    SelLBLabel->setEnabled(ConfigSelCount > 0);
    if (ConfigAvailCount > 0)
        AvailListBox->setCurrentRow(1);
    if (ConfigSelCount > 0)
        SelListBox->setCurrentRow(1);
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        // Slot i belongs to line i - 1 of the list. Slots beyond the selection are set to 0,
        // because GraphChanged compares whole arrays and old numbers would count as a change.
        ConfigSetNumbers[k] = i <= ConfigSelCount ? qel::SetLineNumber(sel[i - 1]) : 0;
        ConfigSetMeans[k] = i <= ConfigSelCount ? qel::SetLineMean(sel[i - 1]) : 0;
    }
}

// Renews counts, the Selected list, set numbers and means after sets have moved. It does not
// refill Available, so the move functions do that before calling it.
void TQELHistConfig::UpdateDragDrop()
{
    const QStringList& sel = qel::HistUnit().HistSelSetList;
    ConfigAvailCount = int(HistSetList.size());
    AvailListBox->setEnabled(ConfigAvailCount > 0);
    AvailLBLabel->setEnabled(ConfigAvailCount > 0);
    if (ConfigAvailCount == 0)
        AvailListBox->clear();
    ConfigSelCount = int(sel.size());
    QStringList chosen;
    for (int i = 0; i < sel.size(); ++i)
        chosen << QStringLiteral("%1: ").arg(i + 1) + SetName(sel[i]);
    Fill(SelListBox, chosen);
    if (ChosenType() == 0)
        SetOKAndRanges(ConfigSelCount > 0);
    SelListBox->setEnabled(ConfigSelCount > 0);
    SelLBLabel->setEnabled(ConfigSelCount > 0);
    CopySetsButton->setEnabled(SelMeanGroupBox->isEnabled() && ConfigSelCount > 0);
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        // Set numbers are filled only for a replicate file; for any other they are 0, while the
        // means are filled in both cases.
        ConfigSetNumbers[k] = i <= ConfigSelCount && HistReplicateFile ? qel::SetLineNumber(sel[i - 1]) : 0;
        ConfigSetMeans[k] = i <= ConfigSelCount ? qel::SetLineMean(sel[i - 1]) : 0;
    }
    UpdateGraphType();
    FollowApply();
}

// Only the buttons of the active list can be enabled. The limit counts the sets already selected
// as well: with 2 selected and 3 marked, Add needs MaxHistSets to be at least 5. Add All and Clear
// All need more than one set, as Add and Remove do for a single one.
void TQELHistConfig::UpdateMoveControls()
{
    if (ConfigAvailCount == 0 && ConfigSelCount == 0) {
        for (QPushButton* b : { AddButton, AddAllButton, RemoveButton, ClearAllButton })
            b->setEnabled(false);
        return;
    }
    if (ConfigActiveList == 1) {
        AddButton->setEnabled(
            ConfigAvailCount > 0 && SelectedEntries(AvailListBox) + ConfigSelCount <= MaxHistSets);
        AddAllButton->setEnabled(ConfigAvailCount > 1 && ConfigAvailCount + ConfigSelCount <= MaxHistSets);
        RemoveButton->setEnabled(false);
        ClearAllButton->setEnabled(false);
    } else {
        AddButton->setEnabled(false);
        AddAllButton->setEnabled(false);
        RemoveButton->setEnabled(ConfigSelCount > 0);
        ClearAllButton->setEnabled(ConfigSelCount > 1);
    }
}

// Moves the marked sets from the Available list to the selection and sorts that by mean. Both are
// the unit's own lists, changed at once and not at Apply. Callers check the limit of MaxHistSets
// beforehand; there is no check here.
void TQELHistConfig::MoveToSelected(bool Keyboard)
{
    QStringList& sel = qel::HistUnit().HistSelSetList;
    const int remembered = AvailListBox->ItemIndex();
    QString rememberedLine;
    // Goes from the bottom up, so removing a line does not shift the rows still to be visited. Row
    // r is line r - 1: removing row 4 leaves rows 1 to 3 where they were.
    for (int r = AvailListBox->count() - 2; r >= 1; --r) {
        if (!AvailListBox->RowSelected(r))
            continue;
        const QString line = HistSetList[r - 1];
        if (r == remembered)
            rememberedLine = line;
        sel.append(line);
        HistSetList.removeAt(r - 1);
    }
    sel = qel::SortSetLinesByMean(sel);
    QStringList avail;
    for (const QString& l : HistSetList)
        avail << QStringLiteral(" ") + SetName(l);
    Fill(AvailListBox, avail);
    UpdateDragDrop();
    if (ConfigAvailCount > 0)
        AvailListBox->SetItemIndex(std::clamp(remembered, 1, ConfigAvailCount));
    if (ConfigSelCount > 0) {
        // Sorting may have put the line anywhere, so it is looked up by its text. If the caret row
        // was not among the moved ones, nothing is found and the first entry is chosen.
        const int at = int(sel.indexOf(rememberedLine));
        SelListBox->clearSelection();
        SelListBox->SetItemIndex(at >= 0 ? at + 1 : 1);
    }
    // After a button press the focus stays on Available while it has entries, so more sets can be
    // added; after a drop it goes to the list that received them.
    ConfigActiveList = Keyboard && ConfigAvailCount > 0 ? 1 : 2;
    (ConfigActiveList == 1 ? AvailListBox : SelListBox)->setFocus();
    UpdateMoveControls();
}

// The way back: the same bottom-up removal, but Available is kept in plain text order instead of
// order by mean. FocusAvailable puts the focus there even when the sets were moved by keyboard.
void TQELHistConfig::MoveToAvailable(bool Keyboard, bool FocusAvailable)
{
    QStringList& sel = qel::HistUnit().HistSelSetList;
    const int remembered = SelListBox->ItemIndex();
    QString rememberedLine;
    for (int r = SelListBox->count() - 2; r >= 1; --r) {
        if (!SelListBox->RowSelected(r))
            continue;
        const QString line = sel[r - 1];
        if (r == remembered)
            rememberedLine = line;
        HistSetList.append(line);
        sel.removeAt(r - 1);
    }
    HistSetList.sort();
    QStringList avail;
    for (const QString& l : HistSetList)
        avail << QStringLiteral(" ") + SetName(l);
    Fill(AvailListBox, avail);
    UpdateDragDrop();
    if (ConfigSelCount > 0)
        SelListBox->SetItemIndex(std::clamp(remembered, 1, ConfigSelCount));
    AvailListBox->clearSelection();
    const int at = int(HistSetList.indexOf(rememberedLine));
    if (ConfigAvailCount > 0)
        AvailListBox->SetItemIndex(at >= 0 ? at + 1 : 1);
    ConfigActiveList = Keyboard && !FocusAvailable && ConfigSelCount > 0 ? 2 : 1;
    (ConfigActiveList == 1 ? AvailListBox : SelListBox)->setFocus();
    UpdateMoveControls();
}

// Repeats the conditions of UpdateMoveControls and adds that something is marked, as the button
// can be enabled with no entry marked.
void TQELHistConfig::AddButtonClick()
{
    const int n = SelectedEntries(AvailListBox);
    if (ConfigAvailCount > 0 && n > 0 && n + ConfigSelCount <= MaxHistSets)
        MoveToSelected(true);
}

void TQELHistConfig::AddAllButtonClick()
{
    if (ConfigAvailCount == 0)
        return;
    for (int r = 1; r <= ConfigAvailCount; ++r)
        AvailListBox->SetRowSelected(r, true);
    MoveToSelected(true);
}

void TQELHistConfig::RemoveButtonClick()
{
    if (ConfigSelCount > 0 && SelectedEntries(SelListBox) > 0)
        MoveToAvailable(true, false);
}

// Marks every set and uses the ordinary move, so nothing about removing sets is repeated here.
// Focus goes to Available, as Selected ends up empty.
void TQELHistConfig::ClearAllButtonClick()
{
    if (ConfigSelCount == 0)
        return;
    for (int r = 1; r <= ConfigSelCount; ++r)
        SelListBox->SetRowSelected(r, true);
    MoveToAvailable(false, true);
}

// A count above 2 means at least one entry between the two blank rows. A list refuses its own
// drags, as only the other list is accepted as the source.
bool TQELHistConfig::AvailListBoxDragOver(const QObject* Source) const
{
    return Source == SelListBox && SelListBox->count() > 2;
}

bool TQELHistConfig::SelListBoxDragOver(const QObject* Source) const
{
    return Source == AvailListBox && AvailListBox->count() > 2
        && SelectedEntries(AvailListBox) + ConfigSelCount <= MaxHistSets;
}

// An empty list is disabled and would not accept a drop, so it is enabled while the drag lasts.
// ListEndDrag disables it again if it is still empty.
void TQELHistConfig::ListStartDrag(TQELListBox* List)
{
    TQELListBox* other = List == AvailListBox ? SelListBox : AvailListBox;
    other->setEnabled(true);
}

void TQELHistConfig::ListEndDrag(TQELListBox* List)
{
    TQELListBox* other = List == AvailListBox ? SelListBox : AvailListBox;
    if ((other == AvailListBox ? ConfigAvailCount : ConfigSelCount) == 0)
        other->setEnabled(false);
}

void TQELHistConfig::ListDragDrop(TQELListBox* Target)
{
    if (Target == SelListBox)
        MoveToSelected(false);
    else
        MoveToAvailable(false, false);
}

// Gives the lists dragging between them. Presses and releases return false, so the list still does
// its own selecting; drag and drop events return true, so the view's own drop handling stays out.
bool TQELHistConfig::ListMouse(TQELListBox* List, QEvent* Event)
{
    const auto source = [this](const QMimeData* m) -> QObject* {
        if (!m || !m->hasFormat(SetListMime))
            return nullptr;
        // Must match the data set when the drag starts. A foreign drag gives null, which both
        // DragOver tests refuse because it is neither list.
        return m->data(SetListMime) == "1" ? static_cast<QObject*>(AvailListBox) : SelListBox;
    };
    const auto accepts = [&](const QMimeData* m) {
        return List == AvailListBox ? AvailListBoxDragOver(source(m)) : SelListBoxDragOver(source(m));
    };
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        FPressList = e->button() == Qt::LeftButton ? List : nullptr;
        FPressPoint = e->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease:
        FPressList = nullptr;
        return false;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(Event);
        // A drag starts only from a left press in this same list, once the pointer has gone the
        // system's drag distance and at least one set is marked.
        if (FPressList != List || !(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - FPressPoint).manhattanLength() < QApplication::startDragDistance()
            || SelectedEntries(List) == 0)
            return false;
        // Forgotten before the drag runs, so later moves of the same press do not start a second
        // one.
        FPressList = nullptr;
        auto* drag = new QDrag(List);
        auto* data = new QMimeData;
        data->setData(SetListMime, List == AvailListBox ? "1" : "2");
        drag->setMimeData(data);
        ListStartDrag(List);
        drag->exec(Qt::MoveAction);
        ListEndDrag(List);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter events are a kind of move event in Qt, so one cast serves both.
        auto* e = static_cast<QDragMoveEvent*>(Event);
        if (accepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        if (!accepts(e->mimeData())) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        ListDragDrop(List);
        return true;
    }
    default:
        return false;
    }
}

// Returns true when the key was used for a list and must go no further. Shift+Alt scrolls
// Available from any control; other Alt combinations are left alone. Without Alt, the list that
// has the focus moves its caret and selection.
bool TQELHistConfig::SetListKey(const QKeyEvent& Event)
{
    const int key = Event.key();
    const bool move = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home
        || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!move)
        return false;
    const Qt::KeyboardModifiers m = Event.modifiers();
    if ((m & Qt::ShiftModifier) && (m & Qt::AltModifier) && !(m & Qt::ControlModifier)) {
        // Scrolls the Available list, its selection left alone.
        if (ConfigAvailCount > 0)
            BrowserListKey(*AvailListBox, Event, ConfigAvailCount);
        return true;
    }
    if (m & Qt::AltModifier)
        return false;
    // The modifiers are removed, so Shift or Ctrl with an arrow moves a single selection instead
    // of extending it.
    const QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier);
    if (AvailListBox->hasFocus() && ConfigAvailCount > 0) {
        AvailListBox->clearSelection();
        BrowserListKey(*AvailListBox, plain, ConfigAvailCount);
        AvailListBox->SetRowSelected(AvailListBox->ItemIndex(), true);
        UpdateMoveControls();
        return true;
    }
    // Page keys are not handled for Selected, which falls through and returns false.
    if (SelListBox->hasFocus() && ConfigSelCount > 0 && key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
        SelListBox->clearSelection();
        BrowserListKey(*SelListBox, plain, ConfigSelCount);
        SelListBox->SetRowSelected(SelListBox->ItemIndex(), true);
        UpdateMoveControls();
        return true;
    }
    return false;
}

// A click on a blank row counts as one on the nearest entry: with 4 entries, row 0 becomes 1 and
// row 5 becomes 4.
void TQELHistConfig::ListClick(TQELListBox* List, int Row)
{
    if (!List->hasFocus())
        return;
    ConfigListClicked = false;
    const int entries = List == AvailListBox ? ConfigAvailCount : ConfigSelCount;
    if (entries > 0 && (Row <= 0 || Row > entries)) {
        const int to = Row <= 0 ? 1 : entries;
        if (to == 1 && List == AvailListBox && List->TopIndex() > 0)
            List->SetTopIndex(0);
        // Entries a shift or ctrl click chose stay chosen.
        std::vector<int> chosen;
        for (int r = 1; r <= entries; ++r)
            if (List->RowSelected(r))
                chosen.push_back(r);
        List->SetItemIndex(to);
        for (int r : chosen)
            List->SetRowSelected(r, true);
        List->SetRowSelected(to, true);
    }
    UpdateMoveControls();
}

// Scrolling by keys can leave the caret on a blank row. It is moved to the nearest entry with
// NoUpdate, which leaves the selection as it is.
void TQELHistConfig::AvailListBoxScroll()
{
    TQELListBox* a = AvailListBox;
    if (!a->hasFocus() || ConfigAvailCount == 0)
        return;
    const int caret = a->ItemIndex();
    if (caret != 0 && caret != a->count() - 1)
        return;
    const int to = caret == 0 ? 1 : ConfigAvailCount;
    a->selectionModel()->setCurrentIndex(a->model()->index(to, 0), QItemSelectionModel::NoUpdate);
}

// Moves by three rows a turn. Near the top the result is held at 0: from top row 2 upwards, -1
// becomes 0.
void TQELHistConfig::SetListWheel(bool Down)
{
    if (!AvailListBox->hasFocus())
        return;
    AvailListBox->SetTopIndex(std::max(0, AvailListBox->TopIndex() + (Down ? 3 : -3)));
}
