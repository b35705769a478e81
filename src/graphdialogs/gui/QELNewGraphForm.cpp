/*
 * Runs the dialog that starts a new graph in one of four ways: from the last Data/SD file, from a
 * chosen Data/SD file, blank, or borrowed from an existing graph. Each way has its own global file
 * name, data type and description; switching ways reloads the controls from them, and the edit
 * handlers write back to whichever way is checked. FLoading must be true while code fills the
 * controls, or those handlers would store half-filled values. Accepting goes through done, which
 * validates again by way and turns a numeric code into a message, keeping the dialog open on
 * failure. The symbols and preview pop-ups share button captions and a Tag with the activation and
 * mouse handlers.
 */
#include "graphdialogs/gui/QELNewGraphForm.h"

#include "datafiles/DataFiles.h"
#include "platform/gui/CommandGuard.h"
#include "datafiles/gui/DataWindowHost.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphState.h"
#include "graph/VFFileChecks.h"
#include "graph/VFGraph.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "grid/DataGridStream.h"
#include "numeric/LabelMarkup.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

#include <memory>

// These three outlive the dialog: the constructor leaves them alone, and ShowCodeMessage empties
// them once the file they name proves unusable. An empty LastDataType makes PresetWay disable the
// first way.
QString LastFileName, LastDataType, LastDescription;
// The name is kept as typed, only trimmed; FullPath resolves it where the file is opened. The data
// type is empty whenever the last name read was not a usable file, and that is what disables OK
// when the user returns to this way.
QString SourceFileName, SourceDataType, SourceDescription;
// Kept by the same rules as the Source values, but read from a graph file. After a refused borrow
// they are emptied only if the user has the graph deleted.
QString BorrowFileName, BorrowDataType, BorrowDescription;
// A blank graph has no file, so only these two are kept. The data type is held after
// ValidateLabelMarkup, not as the raw typed text.
QString BlankDataType, BlankDescription;
QPointer<TQELNewGraph> QELNewGraph;

QEL_STATE_RESET(ResetNewGraphValues, LastFileName, LastDataType, LastDescription, SourceFileName,
    SourceDataType, SourceDescription, BorrowFileName, BorrowDataType, BorrowDescription, BlankDataType,
    BlankDescription, QELNewGraph)

namespace {

const QString CRCR = QStringLiteral("\r\r");
const QString DataFilter = QStringLiteral("QEL Data/SD files (*.KXD, *.KXS)|*.KXD;*.KXS");
const QString GraphFilter = QStringLiteral("QEL Graph files (*.KXG)|*.KXG");

// Anything that is not one of the first three counts as BorrowWay in Way(), while the switches
// here treat BlankWay as their default case.
enum WayIndex { LastWay = 1, DataWay = 2, BlankWay = 3, BorrowWay = 4 };

// Indexed by the code from CloseCode, so the order is fixed: 1 to 3 for the last file, 4 to 6 for
// the chosen data file, 7 and 8 for the graph, 10 for a missing data type. 0 means no error, and 9
// is empty because ShowCodeMessage asks a question for it instead.
const char* const CodeTexts[] = {
    "",
    "Could not find the most recently open Data/SD file.",
    "Could not read the most recently open Data/SD file.  It appears to be corrupted.",
    "The most recently open Data/SD file is invalid.  The variance function has not been estimated.",
    "Could not find the selected Data/SD file.",
    "Could not read the selected Data/SD file.  It appears to be corrupted.",
    "The selected Data/SD file is invalid.  The variance function has not been estimated.",
    "Could not find the selected Graph file.",
    "Could not read the selected Graph file.  It appears to be corrupted.",
    "",
    "Please specify a Data Type for the new graph.",
};

bool BeepOnError()
{
    return qel::CurrentDataWindowHost().BeepOnError();
}

void ErrorBox(QWidget* parent, const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, parent, BeepOnError());
}

// Blank text gives an empty result, which callers test for or which fails the isFile check. A
// relative name is resolved against the current directory.
QString FullPath(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : QFileInfo(text.trimmed()).absoluteFilePath();
}

// 0 when the data file is usable; else 1 missing, 2 unreadable (no data type), 3 not estimated.
int DataFileCode(const QString& name)
{
    // A folder or an empty name also counts as missing here.
    if (!QFileInfo(name).isFile())
        return 1;
    QString dt, header;
    int sets = 0;
    if (VFFileValid(name, dt, header, sets))
        return 0;
    // VFFileValid can fail and still have filled in a data type; that tells a readable file
    // without an estimated function (3) from one that could not be read (2).
    return dt.isEmpty() ? 2 : 3;
}

} // namespace

// Starts every new dialog with empty Source, Borrow and Blank values, so nothing typed in an
// earlier one carries over. The Last values are left as they are, since PresetWay needs them.
TQELNewGraph::TQELNewGraph(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QELNewGraph"));
    setWindowTitle(QStringLiteral(" Create new graph"));
    // Remembered so that paintEvent can notice a change of screen width and centre the dialog
    // again.
    FScreenWidth = QApplication::primaryScreen() ? QApplication::primaryScreen()->size().width() : 0;
    SourceFileName.clear();
    SourceDataType.clear();
    SourceDescription.clear();
    BorrowFileName.clear();
    BorrowDataType.clear();
    BorrowDescription.clear();
    BlankDataType.clear();
    BlankDescription.clear();
    BuildForm();
    QELSymbols = new TQELSymbols(this);
    QELSymbols->hide();
    // As a Qt::Popup window this frame is closed by Qt on a click outside it, without
    // DismissPopups running. The button caption can then still read Close, which FormActivate puts
    // right.
    QELDataTypePreview = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    QELDataTypePreview->setFrameShape(QFrame::Box);
    PreviewImage = new QLabel(QELDataTypePreview);
    QELDataTypePreview->hide();
    QELDataTypePreview->setProperty("qelTag", 0);
    qel::InstallContextHelp(this, 1560);
}

TQELNewGraph::~TQELNewGraph() = default;

// Creates the controls and connects them, but selects no way and fills in no values; PresetWay and
// LastRadioButtonClick do that.
void TQELNewGraph::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    CreateGroupBox = new QGroupBox(QStringLiteral(" Graph Creation Options "), this);
    auto* ways = new QGridLayout(CreateGroupBox);
    LastRadioButton = new QRadioButton(QStringLiteral("Create from la&st open Data, SD file"));
    DataRadioButton = new QRadioButton(QStringLiteral("Create fro&m Data, SD file"));
    NewRadioButton = new QRadioButton(QStringLiteral("Create &new blank graph"));
    BorrowRadioButton = new QRadioButton(QStringLiteral("Borrow from e&xisting graph"));
    ways->addWidget(LastRadioButton, 0, 0);
    ways->addWidget(DataRadioButton, 1, 0);
    ways->addWidget(NewRadioButton, 0, 1);
    ways->addWidget(BorrowRadioButton, 1, 1);
    // The clicked signal comes only from the user, not from setChecked, so code that checks a
    // button must call LastRadioButtonClick itself, as PresetWay and ShowCodeMessage do.
    for (QRadioButton* r : { LastRadioButton, DataRadioButton, NewRadioButton, BorrowRadioButton })
        connect(r, &QRadioButton::clicked, this, &TQELNewGraph::LastRadioButtonClick);
    layout->addWidget(CreateGroupBox);

    auto* fileRow = new QGridLayout;
    FileLabel = new QLabel(QStringLiteral("File N&ame:"));
    FileEdit = new QLineEdit;
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileLabel->setBuddy(FileEdit);
    BrowseButton = new QPushButton(QStringLiteral("File Bro&wser..."));
    OpenButton = new QPushButton(QStringLiteral("Op&en Dialog..."));
    fileRow->addWidget(FileLabel, 0, 0, 1, 2);
    fileRow->addWidget(FileEdit, 1, 0, 1, 2);
    fileRow->addWidget(BrowseButton, 2, 0);
    fileRow->addWidget(OpenButton, 2, 1);
    layout->addLayout(fileRow);
    // The file's header is read at every change of the name: a failure is reported once.
    connect(FileEdit, &QLineEdit::textChanged, this, [this] {
        qel::GuardRepeatedUpdate(
            this, windowTitle(), QStringLiteral("new graph file"), [this] { FileEditChange(); });
    });
    // Trimming waits until editing ends, so that a space typed in the middle of a name is not
    // removed at once. The new text fires textChanged, and the file is read again.
    connect(FileEdit, &QLineEdit::editingFinished, this, [this] {
        if (FileEdit->text() != FileEdit->text().trimmed())
            FileEdit->setText(FileEdit->text().trimmed());
    });
    qel::ConnectGuardedClick(BrowseButton, this, [this] { BrowseButtonClick(); });
    qel::ConnectGuardedClick(OpenButton, this, [this] { OpenButtonClick(); });

    DataTypeGroupBox = new QGroupBox(this);
    auto* dt = new QGridLayout(DataTypeGroupBox);
    DataTypeLabel = new QLabel(QStringLiteral("Data &Type (max:  40 characters):"));
    DataTypeComboBox = new QComboBox;
    DataTypeComboBox->setObjectName(QStringLiteral("DataTypeComboBox"));
    DataTypeComboBox->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list of known data types.
    DataTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    DataTypeComboBox->lineEdit()->setMaxLength(40);
    DataTypeLabel->setBuddy(DataTypeComboBox);
    SymbolsButton = new QPushButton(QStringLiteral("Sym&bols"));
    PreviewButton = new QPushButton(QStringLiteral("&Preview"));
    dt->addWidget(DataTypeLabel, 0, 0, 1, 3);
    dt->addWidget(DataTypeComboBox, 1, 0);
    dt->addWidget(SymbolsButton, 1, 1);
    dt->addWidget(PreviewButton, 1, 2);
    dt->setColumnStretch(0, 1);
    layout->addWidget(DataTypeGroupBox);
    connect(DataTypeComboBox, &QComboBox::editTextChanged, this, &TQELNewGraph::DataTypeComboBoxChange);
    qel::ConnectGuardedClick(SymbolsButton, this, [this] { SymbolsButtonClick(); });
    qel::ConnectGuardedClick(PreviewButton, this, [this] { PreviewButtonClick(); });

    DescriptionLabel = new QLabel(QStringLiteral("Graph &Description (max: 80 characters):"));
    DescriptionEdit = new QLineEdit;
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    DescriptionEdit->setMaxLength(80);
    DescriptionLabel->setBuddy(DescriptionEdit);
    layout->addWidget(DescriptionLabel);
    layout->addWidget(DescriptionEdit);
    connect(DescriptionEdit, &QLineEdit::editingFinished, this, &TQELNewGraph::DescriptionEditExit);

    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("&OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    GDetailsButton = new QPushButton(QStringLiteral("GDetails"), this);
    GDetailsButton->hide();
    buttons->addStretch();
    // With autoDefault on, whichever of these buttons had the focus would take over the Enter key
    // from OK.
    for (QPushButton* b : { OKButton, CancelButton, HelpButton }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    OKButton->setDefault(true);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The pop-ups go first so that none covers a message. accept() then calls done, which may
    // still refuse to close.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        DismissPopups();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        DismissPopups();
        reject();
    });
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        DismissPopups();
        qel::ShowHelpTopic(1560, this);
    });
    qel::ConnectGuardedClick(GDetailsButton, this, [this] { GDetailsButtonClick(); });
    // The filter lets eventFilter see a mouse release outside the button, for which Qt sends no
    // clicked signal.
    for (QPushButton* b : { OKButton, CancelButton, HelpButton, SymbolsButton, PreviewButton })
        b->installEventFilter(this);
    setFixedWidth(540);
}

int TQELNewGraph::Way() const
{
    if (LastRadioButton->isChecked())
        return LastWay;
    if (DataRadioButton->isChecked())
        return DataWay;
    if (NewRadioButton->isChecked())
        return BlankWay;
    return BorrowWay;
}

// Picks the starting way: the last file if a data type is known for it, otherwise a chosen data
// file with the first way disabled. It gives the focus to the field the user is likely to fill in
// next.
void TQELNewGraph::PresetWay()
{
    if (!LastDataType.isEmpty()) {
        LastRadioButton->setChecked(true);
        LastRadioButtonClick();
        DescriptionEdit->setFocus();
    } else {
        LastRadioButton->setEnabled(false);
        DataRadioButton->setChecked(true);
        LastRadioButtonClick();
        FileEdit->setFocus();
    }
}

// Serves all four radio buttons, and is also called from code after a way is set or its stored
// values change. It enables the controls the way needs and shows that way's stored values; no file
// is read here.
void TQELNewGraph::LastRadioButtonClick()
{
    // Way() already returns the new way, so without this flag the clear() below would make
    // DataTypeComboBoxChange store an empty data type for it. With LastWay, LastDataType would be
    // lost before it is added to the list.
    FLoading = true;
    DataTypeComboBox->hidePopup();
    DataTypeComboBox->clear();
    const int way = Way();
    const bool fileWay = way == DataWay || way == BorrowWay;
    FileLabel->setEnabled(fileWay);
    FileEdit->setEnabled(fileWay);
    BrowseButton->setEnabled(fileWay);
    OpenButton->setEnabled(fileWay);
    DataTypeGroupBox->setEnabled(way == BlankWay);
    for (QWidget* w :
        std::initializer_list<QWidget*> { DataTypeLabel, DataTypeComboBox, SymbolsButton, PreviewButton })
        w->setEnabled(way == BlankWay);
    FileLabel->setText(way == BorrowWay ? QStringLiteral("Graph N&ame:") : QStringLiteral("File N&ame:"));
    BrowseButton->setText(
        way == BorrowWay ? QStringLiteral("Graph Bro&wser...") : QStringLiteral("Data Bro&wser..."));
    const int help = way == BorrowWay ? 1580 : 1578;
    qel::SetHelpContext(FileEdit, help);
    qel::SetHelpContext(BrowseButton, help + 4);
    qel::SetHelpContext(OpenButton, help + 8);
    switch (way) {
    case LastWay:
        FileEdit->setText(LastFileName);
        DataTypeComboBox->addItem(LastDataType);
        DataTypeComboBox->setCurrentIndex(0);
        DescriptionEdit->setText(LastDescription);
        // Enabled without looking at the file, which is first checked by CloseCode when the user
        // presses OK.
        OKButton->setEnabled(true);
        DescriptionEdit->setFocus();
        break;
    case DataWay:
        FileEdit->setText(SourceFileName);
        DataTypeComboBox->addItem(SourceDataType);
        DataTypeComboBox->setCurrentIndex(0);
        DescriptionEdit->setText(SourceDescription);
        OKButton->setEnabled(!SourceDataType.isEmpty());
        FileEdit->setFocus();
        break;
    case BorrowWay:
        FileEdit->setText(BorrowFileName);
        DataTypeComboBox->addItem(BorrowDataType);
        DataTypeComboBox->setCurrentIndex(0);
        DescriptionEdit->setText(BorrowDescription);
        OKButton->setEnabled(!BorrowDataType.isEmpty());
        FileEdit->setFocus();
        break;
    default: {
        FileEdit->clear();
        QStringList types = qel::CurrentGraphDocumentsHost().DataTypes();
        types.sort(Qt::CaseInsensitive);
        DataTypeComboBox->addItems(types);
        // indexOf gives -1 for a data type that is not in the list, which leaves no item selected;
        // the text is then put in the edit field as typed text.
        DataTypeComboBox->setCurrentIndex(int(types.indexOf(BlankDataType)));
        if (DataTypeComboBox->currentIndex() < 0)
            DataTypeComboBox->setEditText(BlankDataType);
        DescriptionEdit->setText(BlankDescription);
        // The validated text decides, so input that ValidateLabelMarkup reduces to nothing keeps
        // OK disabled.
        OKButton->setEnabled(!ValidateLabelMarkup(DataTypeComboBox->currentText()).isEmpty());
        DataTypeComboBox->setFocus();
        break;
    }
    }
    FLoading = false;
}

// Reads the header of the named file at each change of the text, stores the result for the current
// way and shows it. While a name is being typed most readings fail, which just leaves the data
// type empty and OK disabled, with no message.
void TQELNewGraph::FileEditChange()
{
    if (FLoading)
        return;
    const int way = Way();
    if (way != DataWay && way != BorrowWay)
        return;
    const QString text = FileEdit->text().trimmed();
    const QString name = FullPath(text);
    QString dt, description;
    bool valid = false;
    if (way == DataWay) {
        int sets = 0;
        valid = !name.isEmpty() && VFFileValid(name, dt, description, sets);
        // A failed read may leave one of these filled, as with a file whose function is not
        // estimated. Clearing both keeps the rule that a stored data type means a usable file.
        if (!valid)
            dt.clear(), description.clear();
        SourceFileName = text;
        SourceDataType = dt;
        SourceDescription = description;
    } else {
        valid = !name.isEmpty() && qel::VFGraphValid(name, dt, description);
        if (!valid)
            dt.clear(), description.clear();
        BorrowFileName = text;
        BorrowDataType = dt;
        BorrowDescription = description;
    }
    // Showing the values must not run DataTypeComboBoxChange, which would replace the data type
    // just stored, first with empty text and then with its validated form.
    FLoading = true;
    DataTypeComboBox->clear();
    DataTypeComboBox->addItem(dt);
    DataTypeComboBox->setCurrentIndex(0);
    DescriptionEdit->setText(description);
    FLoading = false;
    OKButton->setEnabled(valid);
}

// Stores the edited text for the current way. Only the blank way ties OK to it; in the file ways
// OK depends on the file.
void TQELNewGraph::DataTypeComboBoxChange()
{
    if (FLoading)
        return;
    const QString dt = ValidateLabelMarkup(DataTypeComboBox->currentText());
    switch (Way()) {
    case LastWay:
        LastDataType = dt;
        break;
    case DataWay:
        SourceDataType = dt;
        break;
    case BorrowWay:
        BorrowDataType = dt;
        break;
    default:
        BlankDataType = dt;
        OKButton->setEnabled(!dt.isEmpty());
        break;
    }
}

// Stores the description when editing ends rather than at each key, so text set by code reaches
// the stored value only through the code that set it.
void TQELNewGraph::DescriptionEditExit()
{
    const QString text = DescriptionEdit->text().trimmed();
    if (text != DescriptionEdit->text())
        DescriptionEdit->setText(text);
    switch (Way()) {
    case LastWay:
        LastDescription = text;
        break;
    case DataWay:
        SourceDescription = text;
        break;
    case BorrowWay:
        BorrowDescription = text;
        break;
    default:
        BlankDescription = text;
        break;
    }
}

// Lets the user pick a file in the host's browser. The dialog is disabled meanwhile, so the way
// cannot be changed before the result is stored.
void TQELNewGraph::BrowseButtonClick()
{
    const int way = Way();
    if (way != DataWay && way != BorrowWay)
        return;
    setEnabled(false);
    // A browser that fails is reported by the button's guard, which enables this dialog again and
    // closes the progress panel the browser opened.
    const QString chosen = way == DataWay
        ? qel::CurrentGraphDocumentsHost().BrowseDataFiles(this)
        : qel::CurrentGraphDocumentsHost().BrowseGraphFiles(this, QStringLiteral("Borro&w Graph"), 1516);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A new name fires textChanged, so FileEditChange has read the file and updated the stored
    // values before setText returns. An empty result means nothing was chosen, and the old name
    // stays.
    if (!chosen.trimmed().isEmpty())
        FileEdit->setText(chosen.trimmed());
    // Shows the stored values again, which also covers a cancelled choice or the same name chosen
    // twice, when textChanged does not fire.
    FLoading = true;
    DataTypeComboBox->clear();
    DataTypeComboBox->addItem(way == DataWay ? SourceDataType : BorrowDataType);
    DataTypeComboBox->setCurrentIndex(0);
    DescriptionEdit->setText(way == DataWay ? SourceDescription : BorrowDescription);
    FLoading = false;
}

// Unlike typing a name, choosing a file here explains a refusal. The name reaches FileEdit only
// after the extension and contents pass, so a refused file leaves the earlier choice untouched.
void TQELNewGraph::OpenButtonClick()
{
    const int way = Way();
    if (way != DataWay && way != BorrowWay)
        return;
    qel::GraphDocumentsHost& host = qel::CurrentGraphDocumentsHost();
    const bool data = way == DataWay;
    const QString chosen = host.OpenFileDialog(this,
        data ? QStringLiteral(" Specify QEL Data or SD file") : QStringLiteral(" Specify QEL Graph file"),
        data ? QLatin1Char('D') : QLatin1Char('G'), data ? DataFilter : GraphFilter);
    if (chosen.isEmpty())
        return;
    const QString name = QFileInfo(chosen).absoluteFilePath();
    const QString ext = qel::UpperFileExtension(name);
    setEnabled(false);
    QString dt, description;
    QString refusal;
    if (data) {
        if (ext != QLatin1String(".KXD") && ext != QLatin1String(".KXS")) {
            refusal = QStringLiteral(
                "Invalid file type selected.  Files must have either a .KXD or .KXS extension.");
        } else {
            // The folder is passed on as soon as the extension fits, even if the file then turns
            // out to be unusable.
            host.FolderChosen(QLatin1Char('D'), QFileInfo(name).absolutePath());
            int sets = 0;
            if (!VFFileValid(name, dt, description, sets))
                refusal = dt.isEmpty()
                    ? QStringLiteral("Could not read the selected file.  Either it is not a valid "
                                     "variance function file or it is corrupted.")
                    : QStringLiteral(
                        "Invalid file selection.  The variance function has not been estimated.");
        }
    } else {
        if (ext != QLatin1String(".KXG")) {
            refusal = QStringLiteral("Invalid file type selected.  Graph files must have a .KXG extension.");
        } else {
            host.FolderChosen(QLatin1Char('G'), QFileInfo(name).absolutePath());
            if (!qel::VFGraphValid(name, dt, description))
                refusal
                    = QStringLiteral("Could not read the selected file.  Either it is not a valid variance "
                                     "function graph file or it is corrupted.");
        }
    }
    // The dialog is enabled again before any message is shown with it as parent.
    setEnabled(true);
    if (!refusal.isEmpty()) {
        ErrorBox(this, refusal);
        return;
    }
    // The data type and description read above served only the check; this change makes
    // FileEditChange read the file again and store them.
    FileEdit->setText(name);
}

// Opens or closes the symbols pop-up. When opening, it places the pop-up and the dialog as one
// block, centred on the screen, with the pop-up ending where the data type field begins.
void TQELNewGraph::SymbolsButtonClick()
{
    if (QELSymbols->Tag == 1) {
        QELSymbols->Dismiss();
        SymbolsButton->setText(QStringLiteral("Sym&bols"));
        CentreOnScreen();
        return;
    }
    DismissPopups();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // The pop-up's height plus the part of the dialog from the data type field down. With a pop-up
    // of 200, a dialog of 400, the group box at 220 and the field 30 inside it, h is 200 + 400 -
    // 220 - 30 = 350. On a screen 1000 high, top is 325 and the dialog goes to 325 + 350 - 400 =
    // 275. The field is then at 275 + 250 = 525, just where the pop-up ends.
    const int h = QELSymbols->height() + height() - DataTypeGroupBox->y() - DataTypeComboBox->y();
    const int top = (screen.height() - h) / 2;
    QELSymbols->move(screen.x() + (screen.width() - QELSymbols->width()) / 2, screen.y() + top);
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + top + h - height());
    // Tag 1 marks the pop-up as open for this method, FormActivate and eventFilter.
    QELSymbols->Tag = 1;
    QELSymbols->show();
    SymbolsButton->setText(QStringLiteral("&Close"));
}

// Draws the data type with its markup into an image and shows it just above the field; a second
// click closes it. The text is validated first, so the preview matches what would be stored.
void TQELNewGraph::PreviewButtonClick()
{
    if (QELDataTypePreview->isVisible()) {
        DismissPopups();
        CentreOnScreen();
        return;
    }
    DismissPopups();
    CentreOnScreen();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(20);
    int w = 0, h = 0;
    QImage image = MeasureMarkupLabel(
        font, Qt::black, Qt::white, ValidateLabelMarkup(DataTypeComboBox->currentText()), w, h);
    // Combining the picture bit by bit with this colour tints only the background: white 255, 255,
    // 255 becomes 255, 255, 128, while black text stays 0, 0, 0.
    QImage tint(image.size(), image.format());
    tint.fill(QColor(255, 255, 128));
    QPainter p(&image);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(0, 0, tint);
    // Painting has to end before the image is turned into a pixmap, as p is still in scope there.
    p.end();
    PreviewImage->setPixmap(QPixmap::fromImage(image));
    // Leaves 2 pixels for the frame on each side, hence the 4 added below: an image of 300 by 40
    // gives a window of 304 by 44.
    PreviewImage->setGeometry(2, 2, image.width(), image.height());
    QELDataTypePreview->resize(image.width() + 4, image.height() + 4);
    const QPoint at = DataTypeComboBox->mapToGlobal(QPoint(0, 0));
    // Leaves a gap of a fifth of the field's height. With the field at y 500 and 25 high, and a
    // preview 44 high, the preview goes to 500 - 5 - 44 = 451.
    QELDataTypePreview->move(at.x(), at.y() - DataTypeComboBox->height() / 5 - QELDataTypePreview->height());
    QELDataTypePreview->show();
    PreviewButton->setText(QStringLiteral("&Close"));
}

// Closes both pop-ups and resets both captions, and may be called when neither is open. The dialog
// is centred again only after the symbols pop-up, since opening that one had moved it.
void TQELNewGraph::DismissPopups()
{
    if (QELSymbols && QELSymbols->isVisible()) {
        QELSymbols->Dismiss();
        CentreOnScreen();
    }
    if (QELDataTypePreview)
        QELDataTypePreview->hide();
    SymbolsButton->setText(QStringLiteral("Sym&bols"));
    PreviewButton->setText(QStringLiteral("&Preview"));
}

void TQELNewGraph::CentreOnScreen()
{
    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

// Shows the list of variance functions for the graph to be borrowed. ShowCodeMessage offers it for
// code 9, after GraphValid has called MakeDiagDetails.
void TQELNewGraph::GDetailsButtonClick()
{
    // Declared before the dialog, so it runs after the dialog is destroyed and clears the global
    // pointer however the method ends.
    const auto clear = qScopeGuard([] { QELGraphDetails = nullptr; });
    const auto details = std::make_unique<TQELGraphDetails>(this, GraphDetailsLines);
    QELGraphDetails = details.get();
    details->setWindowTitle(QStringLiteral(" Variance functions assigned to Unlocked graph ")
        + qel::FileNameOnly(FullPath(BorrowFileName)));
    details->CloseButton->setFocus();
    details->exec();
}

// Returns 0 if the graph can be borrowed, 7 if the file is missing, 8 if it cannot be read and 9
// if it has no valid variance functions. It replaces the global LoadedGraph values as it goes.
int TQELNewGraph::GraphValid()
{
    const QString name = FullPath(BorrowFileName);
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return 7;
    // Cleared first, so that values from an earlier graph cannot pass for this one's if the read
    // stops early.
    LoadedGraphDataType.clear();
    LoadedGraphFiles.clear();
    LoadedGraphLocked = false;
    GraphNotesOnly = true;
    GraphNotesRead = false;
    bool read = false;
    {
        // Every way out, a failure of the reader included, leaves the next read a whole one.
        const auto whole = qScopeGuard([] {
            GraphNotesOnly = false;
            GraphNotesRead = false;
        });
        // Neither exception decides the outcome: GraphNotesRead tells whether the reader got far
        // enough. Any other exception leaves the method, with the flags still reset by the guard.
        try {
            qel::ReadGraphFile(name);
        } catch (const qel::GraphReadStopped&) {
        } catch (const qel::StreamReadError&) {
        }
        // Copied inside the block, because the guard sets GraphNotesRead back to false when the
        // block ends.
        read = GraphNotesRead;
    }
    // A graph that could not be read as far as its notes cannot be borrowed.
    if (!read || LoadedGraphDataType.isEmpty())
        return 8;
    // A locked graph is accepted without checking its data files.
    if (LoadedGraphLocked)
        return 0;
    if (!qel::CheckLoadedGraphFiles()) {
        qel::MakeDiagDetails(LoadedGraphLocked);
        return 9;
    }
    return 0;
}

// Checks the current way's source again when OK is pressed, as a file may have changed or gone
// since its name was entered. Returns 0 or an index into CodeTexts.
int TQELNewGraph::CloseCode()
{
    switch (Way()) {
    case LastWay: {
        const int code = DataFileCode(FullPath(LastFileName));
        return code;
    }
    case DataWay: {
        const int code = DataFileCode(FullPath(SourceFileName));
        // Moves the codes 1 to 3 to this way's messages 4 to 6: a function not estimated is 3 from
        // DataFileCode and becomes 6.
        return code ? code + 3 : 0;
    }
    case BorrowWay:
        return GraphValid();
    default:
        return ValidateLabelMarkup(DataTypeComboBox->currentText()).isEmpty() ? 10 : 0;
    }
}

bool TQELNewGraph::FormCloseQuery()
{
    // Data type and description go into graph files and record lists split at U+007F.
    const QString unstorable
        = qel::StoredTextMessage(DataTypeComboBox->currentText(), QStringLiteral("The data type"));
    const QString badDescription
        = qel::StoredTextMessage(DescriptionEdit->text(), QStringLiteral("The graph description"));
    // Only one message is shown at a time: if both texts are refused, the data type comes first
    // and gets the focus.
    if (!unstorable.isEmpty() || !badDescription.isEmpty()) {
        ErrorBox(this, unstorable.isEmpty() ? badDescription : unstorable);
        (unstorable.isEmpty() ? static_cast<QWidget*>(DescriptionEdit) : DataTypeComboBox)->setFocus();
        return false;
    }
    const int code = CloseCode();
    if (code == 0)
        return true;
    ShowCodeMessage(code);
    return false;
}

// Reports a code from 1 to 10 and leaves the dialog ready for another try, with the focus on the
// field to correct.
void TQELNewGraph::ShowCodeMessage(int code)
{
    // The last file cannot be used, so its values are dropped, its button is disabled and the
    // dialog moves to the data file way before the message appears. That way is then the one the
    // user returns to.
    if (code >= 1 && code <= 3) {
        LastRadioButton->setEnabled(false);
        LastFileName.clear();
        LastDataType.clear();
        LastDescription.clear();
        DataRadioButton->setChecked(true);
        LastRadioButtonClick();
    }
    if (code != 9) {
        ErrorBox(this, QString::fromLatin1(CodeTexts[code]));
        (code == 10 ? static_cast<QWidget*>(DataTypeComboBox) : FileEdit)->setFocus();
        return;
    }
    if (BeepOnError())
        qel::Beep();
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Confirmation;
    request.text
        = QStringLiteral("The selected graph has no valid variance functions and cannot be used to borrow "
                         "from.  Do you want to delete this graph file from disk?");
    request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Help;
    // No is the default, so pressing Enter does not delete the file.
    request.defaultButton = QMessageBox::No;
    request.parent = this;
    request.beep = qel::CurrentDataWindowHost().BeepOnInformation();
    request.details = [this] { GDetailsButtonClick(); };
    if (qel::ShowMessage(request) == QMessageBox::Yes) {
        // Once the file is gone its stored values are emptied, and reloading the way clears the
        // fields and disables OK. If deletion fails, the name stays in place.
        if (QFile::remove(FullPath(BorrowFileName))) {
            BorrowFileName.clear();
            BorrowDataType.clear();
            BorrowDescription.clear();
            LastRadioButtonClick();
        } else {
            ErrorBox(this,
                QStringLiteral("Unable to delete graph file;") + CRCR + FullPath(BorrowFileName)
                    + QStringLiteral("\r"));
        }
    }
    FileEdit->setFocus();
}

// OK, Cancel, Escape and the window's close button all end here in Qt. Only acceptance is
// validated, and returning before QDialog::done keeps the dialog open.
void TQELNewGraph::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QApplication::processEvents();
    DismissPopups();
    QDialog::done(result);
}

// Tidies up after a pop-up when the dialog becomes active again. The captions serve as the record
// of what was open, since a pop-up may have closed without DismissPopups.
void TQELNewGraph::FormActivate()
{
    if (SymbolsButton->text() == QLatin1String("&Close")) {
        SymbolsButton->setText(QStringLiteral("Sym&bols"));
        // With Tag 2 the dialog only has to go back to the centre; otherwise the pop-up is hidden
        // here, and its Tag is left for the test below.
        if (QELSymbols->Tag == 2) {
            QELSymbols->Tag = 0;
            CentreOnScreen();
        } else {
            QELSymbols->hide();
        }
    }
    if (PreviewButton->text() == QLatin1String("&Close")) {
        PreviewButton->setText(QStringLiteral("&Preview"));
        QELDataTypePreview->hide();
    }
    // If the click that activated the dialog is on an enabled button, Tag stays 1 and the dialog
    // stays put. Moving it now would take the button from under the mouse before the release and
    // lose the click. SymbolsButtonClick then also sees Tag 1 and closes the pop-up instead of
    // opening it again.
    if (QELSymbols->Tag == 1) {
        const QPoint at = QCursor::pos();
        bool over = false;
        for (QWidget* w : std::initializer_list<QWidget*> {
                 SymbolsButton, PreviewButton, OKButton, CancelButton, HelpButton })
            over = over || (w->isEnabled() && w->rect().contains(w->mapFromGlobal(at)));
        if (!over) {
            QELSymbols->Tag = 0;
            QELSymbols->hide();
            CentreOnScreen();
        }
    }
}

bool TQELNewGraph::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TQELNewGraph::paintEvent(QPaintEvent* event)
{
    // The new width is stored before moving, so each change centres the dialog once and later
    // repaints leave it where the user puts it.
    if (const QScreen* s = QApplication::primaryScreen(); s && s->size().width() != FScreenWidth) {
        FScreenWidth = s->size().width();
        CentreOnScreen();
    }
    QDialog::paintEvent(event);
}

bool TQELNewGraph::eventFilter(QObject* watched, QEvent* event)
{
    // A button released outside itself dismisses a shown pop-up.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* e = static_cast<QMouseEvent*>(event);
        const bool shown
            = (QELSymbols && QELSymbols->Tag == 1) || (QELDataTypePreview && QELDataTypePreview->isVisible());
        // Qt sends the release to the button that was pressed, even when the mouse has left it. A
        // release inside is left to the button's own click handler.
        if (button && shown && !button->rect().contains(e->position().toPoint()))
            DismissPopups();
    }
    // The event is passed on, so the button still gets its release and does not stay pressed.
    return QDialog::eventFilter(watched, event);
}
