/*
 * Shows the variance function files recorded in DataFileDetails and lets the user sort, limit and
 * refresh the list, read a file's notes and choose a file. ExtractFileDetails splits the records
 * into parallel columns numbered from 1, LimitFileDetails picks the entries to show, and
 * MakeFileList or UpdateList puts them in order. The checked buttons hold what the user asks for,
 * while FSortKind, FSortOrder and the limit fields hold what is in force; Apply turns the first
 * into the second. Accepting the window goes through done, which keeps it open when FormCloseQuery
 * refuses the file.
 */
#include "graphdialogs/gui/QELDataBrowseForm.h"

#include "datafiles/DataFiles.h"
#include "platform/gui/CommandGuard.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/DataWindowHost.h"
#include "graphdialogs/gui/BrowserWindow.h"
#include "estimation/QELEstSummary.h"
#include "graphdialogs/BrowserChoice.h"
#include "graphdialogs/BrowserHandOver.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "grid/GridHost.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelFit.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

QPointer<TQELDataBrowse> QELDataBrowse;
// Rebuilds DataFileDetails for the given list index and data type. It may be empty;
// RefreshButtonClick then just reads the present records again.
std::function<void(int, const QString&)> TQELDataBrowse::RefreshDetails;
int TQELDataBrowse::ClockHours = 24;
QString TQELDataBrowse::DateStyle = QStringLiteral("NZ");
// Built by a lambda called on the spot, because SetSchemeDefaults fills an existing object.
qel::NotesFontScheme TQELDataBrowse::NotesScheme = [] {
    qel::NotesFontScheme s;
    qel::SetSchemeDefaults(s);
    return s;
}();

namespace {

// The list of DataFileDetails each Tag shows (GetDataFileDetails index).
int DetailsIndex(int tag)
{
    switch (tag) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 5;
    // Tags 4 and above share one list.
    default:
        return 4;
    }
}

// Stops a data-file read after the notes.
class NotesOnlyHost final : public qel::GridHost {
public:
    // NotesButtonClick accepts the notes only when the read reports that it stopped at 2.
    int GridReadQuery(int query) override { return qel::DataReadStopReply({ false, true, false }, query); }
};

QLabel* Caption(QWidget* parent, const QString& text, int x, int y)
{
    return qel::browser::CaptionLabel(parent, text, x, y, 80);
}

using qel::browser::RadioButton;
using qel::browser::ValueLabel;

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int help)
{
    return qel::browser::PushButton(parent, text, x, y, 90, help);
}

} // namespace

TQELDataBrowse::TQELDataBrowse(QWidget* owner, int Tag, const QString& OpenDataType)
    : BrowserWindow(owner)
    , FTag(Tag)
    , FOpenDataType(OpenDataType)
{
    QELDataBrowse = this;
    BuildForm();
    const bool functions = FTag >= 4;
    setWindowTitle(functions ? QStringLiteral(" Variance Function browser")
                             : QStringLiteral(" Variance Function data browser"));
    FOpen->setText(FTag == 1 ? QStringLiteral("&Open File") : QStringLiteral("Select F&ile"));
    const int listHelp[] = { 1408, 1409, 1410, 1410, 1410, 1410 };
    const int openHelp[] = { 1414, 1415, 1413, 1417, 1417, 1417 };
    // Clamping keeps the index inside both six-entry arrays: tag 9 uses the last entry, tag 0 the
    // first.
    const int t = std::clamp(FTag, 1, 6) - 1;
    qel::SetHelpContext(FList, listHelp[t]);
    qel::SetHelpContext(FOpen, openHelp[t]);
    if (FTag == 1)
        FDF->setText(QStringLiteral("No. Se&ts or X, Y pairs"));

    // Both counts are set before the extraction, which returns at once on zero and resets both to
    // zero when a record cannot be read.
    FFileCount = FShownCount = static_cast<int>(::DataFileDetails.size());
    ExtractFileDetails();
    ShowEntries();
    // From tag 3 on the data type is fixed by the caller, so its controls only display it. This
    // has to follow ExtractFileDetails, which clears FLimitType and FTypeInForce.
    if (FTag >= 3) {
        FDTCheck->setChecked(true);
        FDTCheck->setEnabled(false);
        FDTCombo->clear();
        FDTCombo->addItem(FOpenDataType);
        FDTCombo->setCurrentIndex(0);
        FDTCombo->setEnabled(false);
        FLimitType = true;
        FTypeInForce = FOpenDataType;
    }
    FinishCreation(FRefresh, FApply, 1400);
}

TQELDataBrowse::~TQELDataBrowse()
{
    // Leaves the pointer alone if another browser has registered itself since.
    if (QELDataBrowse == this)
        QELDataBrowse = nullptr;
}

void TQELDataBrowse::BuildForm()
{
    setFixedSize(580, 560);
    // Captions and value labels are matched by position, so both arrays must keep the same order
    // and length.
    const char* captions[] = { "Data Type:", "Header:", "File Type:", "Created:", "Last Mod:" };
    QLabel** values[] = { &FDTValue, &FHeaderValue, &FFileTypeValue, &FCreatedValue, &FLastModValue };
    qel::browser::MakeDetailRows(this, captions, values, 80, 92, 476);
    FSetsLabel = Caption(this, QStringLiteral("Valid Sets:"), 12, 110);
    FSetsValue = ValueLabel(this, 92, 110, 90);
    FObsLabel = Caption(this, QStringLiteral("Valid Obs:"), 200, 110);
    FObsValue = ValueLabel(this, 280, 110, 90);
    FDFLabel = Caption(this, QStringLiteral("Valid df:"), 390, 110);
    FDFValue = ValueLabel(this, 470, 110, 90);

    NewBrowserList(QRect(10, 138, 560, 190));

    FNotes = Button(this, QStringLiteral("&View Notes"), 370, 334, 1412);
    FOpen = Button(this, QStringLiteral("&Open File"), 470, 334, 1414);
    qel::ConnectGuardedClick(FNotes, this, [this] { NotesButtonClick(); });
    // accept ends in done, where the chosen file is checked, so this click can leave the window
    // open.
    connect(FOpen, &QPushButton::clicked, this, &QDialog::accept);

    // Carries the sort, show and limit controls, so that ApplyButtonClick can disable them
    // together.
    FLowerPanel = new QWidget(this);
    FLowerPanel->setGeometry(0, 368, 580, 192);
    Caption(FLowerPanel, QStringLiteral("Files found:"), 12, 6);
    FFoundPanel = new QLabel(FLowerPanel);
    FFoundPanel->setGeometry(92, 4, 60, 22);
    FFoundPanel->setFrameShape(QFrame::Panel);
    FFoundPanel->setFrameShadow(QFrame::Sunken);
    qel::SetHelpContext(FFoundPanel, 1442);
    const QString folder = QDir::toNativeSeparators(qel::WithoutTrailingSlash(qel::UserFilesFolder()));
    FFolderPanel = new QLabel(FLowerPanel);
    FFolderPanel->setGeometry(160, 4, 410, 22);
    FFolderPanel->setToolTip(folder);
    // A long folder name is shortened in the middle to fit; the tooltip set above shows it whole.
    FFolderPanel->setText(
        QFontMetrics(FFolderPanel->font())
            .elidedText(QStringLiteral("in ") + folder + QStringLiteral(" and its subfolders"),
                Qt::ElideMiddle, FFolderPanel->width()));

    // Radio buttons exclude each other within one parent, so each group box makes its set of
    // choices independent of the other two.
    auto* sortBox = new QGroupBox(QStringLiteral(" Sort Criterion "), FLowerPanel);
    sortBox->setGeometry(10, 32, 200, 114);
    FAlpha = RadioButton(sortBox, QStringLiteral("Alpha&betically"), 10, 20, 180, 1426);
    FCD = RadioButton(sortBox, QStringLiteral("&Creation Date"), 10, 42, 180, 1428);
    FLMD = RadioButton(sortBox, QStringLiteral("&Last Modified Date"), 10, 64, 180, 1430);
    FDF = RadioButton(sortBox, QStringLiteral("No. Se&ts"), 10, 86, 180, 1432);
    FAlpha->setChecked(true);
    auto* orderBox = new QGroupBox(QStringLiteral(" Sort Order "), FLowerPanel);
    orderBox->setGeometry(220, 32, 130, 70);
    FAsc = RadioButton(orderBox, QStringLiteral("Ascendin&g"), 10, 20, 110, 1434);
    FDes = RadioButton(orderBox, QStringLiteral("Desce&nding"), 10, 42, 110, 1436);
    FAsc->setChecked(true);
    auto* showBox = new QGroupBox(QStringLiteral(" Show "), FLowerPanel);
    showBox->setGeometry(360, 32, 210, 114);
    FAll = RadioButton(showBox, QStringLiteral("All &Files"), 10, 20, 190, 1420);
    FData = RadioButton(showBox, QStringLiteral("&Data Files only"), 10, 42, 190, 1422);
    FSD = RadioButton(showBox, QStringLiteral("&SD Files only"), 10, 64, 190, 1424);
    FReg = RadioButton(showBox, QStringLiteral("Regress&ion only"), 10, 86, 190, 1425);
    FAll->setChecked(true);
    // UpdateControls enables this for tag 1 once there are files.
    FReg->setEnabled(false);
    FDTCheck = new QCheckBox(QStringLiteral("Li&mit by Data Type"), FLowerPanel);
    FDTCheck->setGeometry(220, 108, 136, 20);
    qel::SetHelpContext(FDTCheck, 1416);
    FDTCombo = new QComboBox(FLowerPanel);
    FWheelKeeper = FDTCombo;
    FDTCombo->setGeometry(220, 128, 130, 24);
    qel::SetHelpContext(FDTCombo, 1418);

    FApply = Button(FLowerPanel, QStringLiteral("&Apply"), 10, 156, 1438);
    FRefresh = Button(FLowerPanel, QStringLiteral("&Refresh"), 115, 156, 1440);
    FClose = Button(FLowerPanel, QStringLiteral("Close"), 370, 156, 3006);
    FHelp = Button(FLowerPanel, QStringLiteral("&Help"), 470, 156, 1444);
    qel::ConnectGuardedClick(FApply, this, [this] { ApplyButtonClick(); });
    qel::ConnectGuardedClick(FRefresh, this, [this] { RefreshButtonClick(); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(1400); });
    // clicked comes from the user and not from setChecked, so the resets in RefreshButtonClick do
    // not run the handler.
    for (QRadioButton* r : { FAlpha, FCD, FLMD, FDF, FAsc, FDes, FAll, FData, FSD, FReg })
        connect(r, &QRadioButton::clicked, this, &TQELDataBrowse::AllRadioButtonClick);
    // activated likewise reports only the user's choice, not the setCurrentIndex calls made in
    // this class.
    connect(FDTCombo, &QComboBox::activated, this, &TQELDataBrowse::AllRadioButtonClick);
    connect(FDTCheck, &QCheckBox::clicked, this, &TQELDataBrowse::DTCheckBoxClick);
}

void TQELDataBrowse::ExtractFileDetails()
{
    if (FFileCount <= 0)
        return;
    // Slot 0 of each column is a placeholder, which makes file numbers start at 1 and leaves 0
    // free to mean no file.
    for (QStringList* l :
        { &FPaths, &FTypes, &FFullTypes, &FHeaders, &FKinds, &FSetsText, &FObsText, &FDFText })
        *l = QStringList { QStringLiteral(" ") };
    // The date columns need the same placeholder to stay in step with the text columns.
    FCreated.assign(1, 0.0);
    FModified.assign(1, 0.0);
    QStringList dataTypes;
    const QStringList records = qel::browser::RecordsByPath(::DataFileDetails);
    try {
        const QString sep(QChar(127));
        for (int k = 1; k <= FFileCount; ++k) {
            // Each NextField call takes the next field off the front of the record, so the calls
            // must follow the order in which the fields are stored: path, type, header, kind,
            // sets, observations, df, created, modified. Record k - 1 becomes file k.
            QString record = records.at(k - 1);
            const QString path = NextField(record, sep);
            const QString type = NextField(record, sep);
            const QString header = NextField(record, sep);
            const QString kind = NextField(record, sep);
            const QString sets = NextField(record, sep);
            const QString obs = NextField(record, sep);
            const QString df = NextField(record, sep);
            const double created = StrToFloat(NextField(record, sep));
            const double modified = StrToFloat(NextField(record, sep));
            FPaths << QStringLiteral(" ") + path;
            // Two forms are kept: the fitted text for the label and the full type for
            // LimitFileDetails, since two long types could look alike once shortened.
            FTypes << FitTextToLabel(FDTValue, type);
            FFullTypes << type;
            // Files without a data type add nothing to the choice, and a type met again is not
            // added twice.
            if (!type.isEmpty() && !dataTypes.contains(type)) {
                dataTypes << type;
                // The data types the program knows take those of the files found.
                qel::CurrentDataWindowHost().AddDataType(type);
            }
            FHeaders << FitTextToLabel(FHeaderValue, header);
            FKinds << kind;
            FSetsText << sets;
            FObsText << obs;
            FDFText << df;
            FCreated.push_back(created);
            FModified.push_back(modified);
        }
    } catch (const std::exception&) {
        // A single unreadable record gives up the whole list, not just that file.
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral(
                "The list of Variance Function files is corrupted.  Try restoring the list by clicking the "
                "Refresh button.  Contact the program author if the problem persists."),
            QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
        // The columns may be filled only in part by now; zero counts keep the other methods from
        // reading them.
        FFileCount = FShownCount = 0;
        FShown.clear();
        return;
    }
    // The list offers every data type the program knows, also those of no file listed here.
    for (const QString& known : qel::CurrentDataWindowHost().DataTypes())
        if (!dataTypes.contains(known))
            dataTypes << known;
    // The order ignores case but the duplicate check above does not, so "Abc" and "ABC" both stay
    // and end up side by side.
    std::sort(dataTypes.begin(), dataTypes.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    // From tag 3 on the combo holds just the caller's type and must not be refilled.
    if (FTag <= 2) {
        FDTCombo->clear();
        FDTCombo->addItems(dataTypes);
        FDTCombo->setCurrentIndex(-1);
    }
    ShowAllEntries(FFileCount);
    // All files are shown again, so no limit is in force any more. A caller with a fixed data type
    // has to set it again afterwards.
    FLimitType = FLimitKind = false;
    FTypeInForce.clear();
    FKindInForce.clear();
}

void TQELDataBrowse::LimitFileDetails()
{
    if (FFileCount <= 0)
        return;
    const bool limitType = FDTCheck->isChecked();
    const QString type = limitType ? FDTCombo->currentText() : QString();
    const QString kind = CheckedKind();
    // the full data type, not the fitted display text, decides
    ShowEntriesWhere(FFileCount, [&](int k) {
        // A limit that is not set lets each file pass: with the type box unchecked and "SD"
        // checked, the kind alone decides.
        return (!limitType || FFullTypes[k] == type) && (kind.isEmpty() || FKinds[k] == kind);
    });
}

int TQELDataBrowse::CheckedSortKind() const
{
    // MakeFileList picks its sort key by these same numbers, so both must change together.
    return FAlpha->isChecked() ? 1 : FCD->isChecked() ? 2 : FLMD->isChecked() ? 3 : 4;
}

int TQELDataBrowse::CheckedSortOrder() const
{
    return FAsc->isChecked() ? 1 : 2;
}

QString TQELDataBrowse::CheckedKind() const
{
    // These texts are compared with the kind field of the records and must match it exactly; an
    // empty result means no limit.
    if (FData->isChecked())
        return QStringLiteral("Data");
    if (FSD->isChecked())
        return QStringLiteral("SD");
    if (FReg->isChecked())
        return QStringLiteral("Regression");
    return QString();
}

void TQELDataBrowse::MakeFileList()
{
    qel::CurrentDataWindowHost().UpdateProgressBar();
    if (!ClearList())
        return;
    // Set before ListSorted runs, because the key function below reads FSortKind.
    FSortKind = CheckedSortKind();
    FSortOrder = CheckedSortOrder();
    ListSorted(FSortKind, [this](int f) {
        // The number of sets is stored as text and compared as a number, so 9 comes before 10;
        // text that is not a number counts as 0.
        return FSortKind == 2 ? FCreated[static_cast<std::size_t>(f)]
            : FSortKind == 3  ? FModified[static_cast<std::size_t>(f)]
                              : FSetsText[f].trimmed().toDouble();
    });
}

void TQELDataBrowse::UpdateList()
{
    // Nothing to sort: the list is emptied and disabled, which also tells ApplyButtonClick not to
    // give it the focus.
    if (FShownCount == 0) {
        FList->clear();
        FList->setEnabled(false);
        return;
    }
    const int order = FDes->isChecked() ? 2 : 1;
    const int kind = CheckedSortKind();
    if (kind == FSortKind && order == FSortOrder)
        return;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    // When the criterion stays the same, only the direction can differ here, so the rows are
    // reversed instead of sorted again. Going from ascending to descending dates is such a case;
    // going from dates to names is not.
    const bool reverse = kind == FSortKind;
    FLastListAction = reverse ? QStringLiteral("Reversing files") : QStringLiteral("Sorting files");
    qel::browser::StartListAction(this, FLastListAction);
    const qel::browser::ProgressClosedOnFailure progress;
    setUpdatesEnabled(false);
    // A failure leaves the list and its order apart: the next Apply makes the list again.
    auto forget = qScopeGuard([this] { FSortKind = 0; });
    // Turns painting on again on each way out, also when reordering throws.
    const auto updates = qScopeGuard([this] { setUpdatesEnabled(true); });
    ReorderList(reverse, order);
    // Reached only when the reordering went through. Otherwise FSortKind becomes 0, which no
    // button stands for, so the next comparison finds a change.
    forget.dismiss();
    host.FinaliseProgressBar(24, 10);
    QApplication::processEvents();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

bool TQELDataBrowse::SortCritChange() const
{
    if (CheckedSortKind() != FSortKind || CheckedSortOrder() != FSortOrder)
        return true;
    // From tag 3 on the data type cannot be changed, so only sorting and kind are compared.
    if (FTag <= 2) {
        if (FDTCheck->isChecked() != FLimitType)
            return true;
        if (FDTCheck->isChecked() && FDTCombo->currentText() != FTypeInForce)
            return true;
    }
    const QString kind = CheckedKind();
    // With SD in force, checking "All Files" is a change and checking "SD Files only" is not; with
    // no kind in force it is the other way round.
    return kind.isEmpty() ? FLimitKind : (!FLimitKind || kind != FKindInForce);
}

void TQELDataBrowse::AllRadioButtonClick()
{
    // Clicking back to the settings in force turns Apply off again.
    FApply->setEnabled(SortCritChange());
}

void TQELDataBrowse::DTCheckBoxClick()
{
    if (FTag > 2)
        return;
    if (FDTCheck->isChecked()) {
        // Offers the type in force again if there is one in the list, else the first type; an
        // empty list keeps -1.
        int i = FDTCombo->findText(FTypeInForce);
        FDTCombo->setCurrentIndex(i >= 0 ? i : (FDTCombo->count() > 0 ? 0 : -1));
        FDTCombo->setFocus();
    } else {
        // An unchecked box shows no type, so the combo does not suggest a limit that is not
        // applied.
        FDTCombo->setCurrentIndex(-1);
    }
    FApply->setEnabled(SortCritChange());
}

void TQELDataBrowse::UpdateControls()
{
    // The limiting controls depend on the files found, not on those shown. Otherwise a limit that
    // matches nothing would disable the very controls needed to lift it.
    const bool any = FFileCount > 0;
    if (FTag <= 2) {
        FDTCheck->setEnabled(any);
        FDTCombo->setEnabled(any);
        if (!any)
            FDTCombo->setCurrentIndex(-1);
    }
    FAll->setEnabled(any);
    FData->setEnabled(any);
    FSD->setEnabled(any);
    FReg->setEnabled(any && FTag == 1);
    // Enabled for any files here, whether or not a setting differs; ApplyButtonClick and
    // RefreshButtonClick turn it off when they finish.
    FApply->setEnabled(any);
    // Sorting needs at least two rows to make a difference.
    for (QRadioButton* r : { FAlpha, FCD, FLMD, FDF, FAsc, FDes })
        r->setEnabled(FShownCount > 1);
    FNotes->setEnabled(FShownCount > 0);
    FOpen->setEnabled(FShownCount > 0);
    FFoundPanel->setText(QStringLiteral(" ") + QString::number(FShownCount));
}

int TQELDataBrowse::SelectedFile() const
{
    // Returns a file number for the columns, not a row; 0 is the placeholder slot and means that
    // nothing is selected.
    return FShownCount > 0 ? EntryOfRow(FList->ItemIndex()) : 0;
}

std::vector<int> TQELDataBrowse::ListedFiles() const
{
    return FSortIndex;
}

void TQELDataBrowse::UpdateFileDetails()
{
    const int f = SelectedFile();
    // Both tests guard the column reads below, which would otherwise show the placeholder's
    // blanks.
    if (FShownCount == 0 || f == 0) {
        for (QLabel* l : { FDTValue, FHeaderValue, FFileTypeValue, FCreatedValue, FLastModValue, FSetsValue,
                 FObsValue, FDFValue })
            l->clear();
        return;
    }
    // The dates are kept as numbers so that they can be sorted, and become text only here, in the
    // clock and date style in force.
    const auto stamp
        = [](double v) { return FormatTimeStamp(ClockHours, 3, DateStyle, qel::DateTimeFromValue(v)); };
    FFileTypeValue->setText(FKinds[f]);
    FCreatedValue->setText(stamp(FCreated[static_cast<std::size_t>(f)]));
    FLastModValue->setText(stamp(FModified[static_cast<std::size_t>(f)]));
    // For a regression file the sets field holds the number of X, Y pairs, and observations and df
    // do not apply. The labels are set on each call, because the previous selection may have been
    // of the other sort.
    const bool reg = FKinds[f] == QLatin1String("Regression");
    FSetsLabel->setText(reg ? QStringLiteral("Valid X, Y:") : QStringLiteral("Valid Sets:"));
    FObsLabel->setVisible(!reg);
    FDFLabel->setVisible(!reg);
    FSetsValue->setText(FSetsText[f]);
    FObsValue->setText(reg ? QString() : FObsText[f]);
    FDFValue->setText(reg ? QString() : FDFText[f]);
    FDTValue->setText(FTypes[f]);
    FHeaderValue->setText(FHeaders[f]);
}

void TQELDataBrowse::ApplyButtonClick()
{
    FLowerPanel->setEnabled(false);
    // Enables the panel again on each way out, also after an exception.
    const auto lower = qScopeGuard([this] { FLowerPanel->setEnabled(true); });
    // From tag 3 on the type settings are taken from those in force, so only the kind can make the
    // comparison below differ.
    const bool limitType = FTag <= 2 ? FDTCheck->isChecked() : FLimitType;
    const QString type = FTag <= 2 ? (limitType ? FDTCombo->currentText() : QString()) : FTypeInForce;
    const QString kind = CheckedKind();
    const bool limitKind = !kind.isEmpty();
    // A changed limit changes which files are listed, so the list is selected and built anew. If
    // only the sorting changed, UpdateList reorders the rows already there.
    if (limitType != FLimitType || type != FTypeInForce || limitKind != FLimitKind || kind != FKindInForce) {
        qel::DataWindowHost& host = qel::CurrentDataWindowHost();
        host.SetupProgressBar(QStringLiteral("Updating display"), 100, 4);
        const qel::browser::ProgressClosedOnFailure progress;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        LimitFileDetails();
        ShowEntries();
        // Taken over only after the list has been built: if that throws, the old values stay and
        // the next Apply sees the change again.
        FLimitType = limitType;
        FTypeInForce = type;
        FLimitKind = limitKind;
        FKindInForce = kind;
        FLastListAction = QStringLiteral("Sorting files");
        host.FinaliseProgressBar(24, 10);
        // Runs while the window is still disabled, so that clicks made during the work are dropped
        // instead of acted on.
        QApplication::processEvents();
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    } else {
        UpdateList();
    }
    FApply->setEnabled(false);
    // The list is disabled when no file matches and could not take the focus.
    if (FList->isEnabled())
        FList->setFocus();
}

void TQELDataBrowse::RefreshButtonClick()
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    host.SetupProgressBar(QStringLiteral("Updating file details"), 100, 4);
    const qel::browser::ProgressClosedOnFailure progress;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // From tag 3 on only files of the caller's data type are asked for; the other tags pass an
    // empty type.
    if (RefreshDetails)
        RefreshDetails(DetailsIndex(FTag), FTag >= 3 ? FOpenDataType : QString());
    FFileCount = FShownCount = static_cast<int>(::DataFileDetails.size());
    // The old selection holds numbers of the previous records, which may now belong to other files
    // or to none.
    FShown.clear();
    // A refresh goes back to all files in ascending alphabetical order. The buttons are set before
    // ShowEntries, so that the list is built from these choices.
    FAll->setChecked(true);
    FAlpha->setChecked(true);
    FAsc->setChecked(true);
    ExtractFileDetails();
    // ExtractFileDetails has cleared the limits. Tags 1 and 2 start without one, while the others
    // get the caller's type back, without which the next Apply would see no type in force.
    if (FTag <= 2)
        FDTCheck->setChecked(false);
    else
        FLimitType = true, FTypeInForce = FOpenDataType;
    ShowEntries();
    host.FinaliseProgressBar(24, 10);
    setEnabled(true);
    FApply->setEnabled(false);
    // An empty list leaves Refresh as the useful next step.
    if (FShownCount < 1)
        FRefresh->setFocus();
    else
        FList->setFocus();
    QApplication::restoreOverrideCursor();
}

void TQELDataBrowse::NotesButtonClick()
{
    if (FShownCount <= 0)
        return;
    const QString path = ChosenPath();
    NotesViewFile = path;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    // The list may be older than the folder, so a file can have been moved or deleted since it was
    // recorded.
    if (!QFileInfo(path).isFile()) {
        qel::ShowMessage(qel::MessageIcon::Error, qel::BrowserFileMissingText(path), QMessageBox::Ok, this,
            host.BeepOnError());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    bool taken = false;
    try {
        // A hidden grid serves as the target of the read, so the user's own data windows are not
        // touched.
        TQELDataGrid grid;
        grid.Visible = false;
        grid.SetMinActiveCols(1);
        grid.SetMinActiveRows(1);
        grid.SetMaxActiveCells(600000);
        NotesOnlyHost readHost;
        grid.Host = &readHost;
        int stoppedAt = 0;
        qel::ReadDataFile(path, grid, nullptr, &stoppedAt);
        // readHost is declared after the grid and so destroyed before it; the pointer is cleared
        // once the read is done.
        grid.Host = nullptr;
        // The notes count only if the read stopped at 2 with a data type already found. Any other
        // outcome, exceptions included, leaves taken false and leads to the message about a
        // corrupted file.
        if (stoppedAt == 2 && !grid.DataType.isEmpty()) {
            NotesViewKind = grid.GridType == gtData ? QStringLiteral("Data")
                : grid.GridType == gtSD             ? QStringLiteral("SD")
                                                    : QStringLiteral("Regression");
            NotesViewLines = grid.Notes;
            taken = true;
        }
    } catch (const std::exception&) {
        taken = false;
    }
    if (taken) {
        TQELNotesView view(this, NotesScheme);
        view.setWindowTitle(QStringLiteral(" Notes for ") + NotesViewKind + QStringLiteral(" file ")
            + QFileInfo(path).fileName());
        view.CloseButton()->setFocus();
        // The window and cursor are restored before exec, which does not return until the notes
        // are closed.
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        view.exec();
    } else {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral("File ") + path + QStringLiteral(" is corrupted."), QMessageBox::Ok, this,
            host.BeepOnError());
    }
}

bool TQELDataBrowse::FormCloseQuery()
{
    // With no file shown there is nothing to check, so the window may close; done then reports -1.
    if (FShownCount <= 0)
        return true;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    qel::BrowserChoiceResult r;
    try {
        r = qel::CheckBrowserChoice(FTag, ChosenPath(), FOpenDataType, qel::DateTimeNow());
    } catch (const std::exception&) {
        // A file that cannot be read becomes a refusal with a message, so the user stays in the
        // browser and can choose another.
        r = { false, qel::ChoiceMessage::Error,
            QStringLiteral(
                "Error reading the selected file.  File corrupted?  Click the Refresh button to update the "
                "list of valid files.") };
    }
    // A refusal of kind None keeps the window open without a message.
    if (!r.CanClose && r.Kind != qel::ChoiceMessage::None) {
        const bool error = r.Kind == qel::ChoiceMessage::Error;
        qel::ShowMessage(error ? qel::MessageIcon::Error : qel::MessageIcon::Information, r.Text,
            QMessageBox::Ok, this, error ? host.BeepOnError() : host.BeepOnInformation());
    }
    return r.CanClose;
}

void TQELDataBrowse::done(int result)
{
    // Returning without calling QDialog::done keeps the window open. Cancelling skips the check,
    // so the user can leave whatever file is selected.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    // The caller finds the chosen row here, counted as the list counts it, or -1 after cancelling
    // or with an empty list.
    FResultTag = result == QDialog::Accepted && FShownCount > 0 ? FList->ItemIndex() : -1;
    QDialog::done(result);
}

// These statics are shared by successive browser windows and outlive each of them, so closing a
// window does not reset them.
QEL_STATE_RESET(ResetDataBrowseSettings, TQELDataBrowse::RefreshDetails, TQELDataBrowse::ClockHours,
    TQELDataBrowse::DateStyle, TQELDataBrowse::NotesScheme)
