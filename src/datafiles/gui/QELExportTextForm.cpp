/*
 * Lets the user choose a text file, a field separator and a text delimiter for an export, and lets
 * the dialog close only when the three fit together. The constructor builds the controls, proposes
 * a file name and then brings the button states in line with it. After that, signal handlers keep
 * each one-character edit in step with its radio buttons, and key filters refuse unsuitable
 * characters as they are typed. CheckBeforeClose repeats the checks as a whole, since the settings
 * can change while the dialog is open, and records the chosen folder only when everything passes.
 */
#include "datafiles/gui/QELExportTextForm.h"

#include "datafiles/DataExport.h"
#include "datafiles/DataFiles.h"
#include "datafiles/gui/SeparatorChoice.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELExportText> QELExportText;

namespace {

// Characters that SeparatorKey refuses. Digits, signs, the point and the comma can occur inside
// numbers, so a field boundary made of one of them would be ambiguous.
const QString SeparatorRefused = QStringLiteral("\t \"'+,-.0123456789;");
// Shorter than the separator list: digits, plus and minus are accepted as a delimiter.
const QString DelimiterRefused = QStringLiteral("\t \"',.;");

QString DefaultSaveDialog(QWidget* parent, const QString& title, const QString& folder,
    const QString& fileName, const QString& filter)
{
    // The dialog's own overwrite prompt is turned off because CheckBeforeClose asks that question;
    // otherwise the user would be asked twice.
    return QFileDialog::getSaveFileName(parent, title, folder + QLatin1Char('/') + fileName, filter, nullptr,
        QFileDialog::DontConfirmOverwrite);
}

QString FolderPart(const QString& fullName)
{
    // The test for <= 0 covers both a missing slash (-1) and a slash in first place (0), so
    // "/b.TXT" gives "/" and not an empty string, while "/a/b.TXT" gives "/a".
    const qsizetype slash = fullName.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : fullName.left(slash);
}

QRadioButton* Radio(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* OneCharacterEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(1);
    e->setFixedWidth(28);
    // Starts closed; only choosing the matching Other button opens it.
    e->setEnabled(false);
    return e;
}

} // namespace

// The order matters: the controls must exist before a name is proposed, and the last two calls set
// the states that depend on the finished controls.
TQELExportText::TQELExportText(const qel::ExportDialogContext& context, const QString& StartFolder,
    const QString& DataFileName, QWidget* owner)
    : ExportDialogFrame(context, false, owner)
    , FStartFolder(StartFolder)
    , FDataFileName(DataFileName)
    , FSaveDialog(DefaultSaveDialog)
{
    setWindowTitle(QStringLiteral(" Export as Text (Ascii) file"));
    BuildControls();
    ProposeDefaultFile();
    // With a decimal comma, a comma between fields could not be told from one inside a number.
    // BuildControls has checked Comma, so the initial choice moves to Tab here.
    if (qel::DecimalSeparator() == QLatin1Char(',')) {
        const bool wasChecked = CommaRadioButton->isChecked();
        CommaRadioButton->setEnabled(false);
        if (wasChecked)
            TabRadioButton->setChecked(true);
    }
    UpdateDelimiterGroup();
    // Called directly so that the OK button matches the proposed name even if setting the text
    // raised no change signal.
    FileEditChange();
}

QString TQELExportText::DefaultFileName() const
{
    return qel::WithExtension(qel::FileNameOnly(FDataFileName), QStringLiteral(".TXT"));
}

QString TQELExportText::ReplaceQuestion(const QString& Full) const
{
    return Full + QStringLiteral(" already exists.") + QStringLiteral("  Do you want to replace it?");
}

void TQELExportText::ProposeDefaultFile()
{
    QString start = FStartFolder;
    // Adds the slash only when it is missing, so "/data" and "/data/" lead to the same proposal.
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    FileEdit->setText(start + DefaultFileName());
}

void TQELExportText::BuildControls()
{
    FileLabel = new QLabel(QStringLiteral("Export Location and File &Name:"), this);
    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileLabel->setBuddy(FileEdit);
    SaveButton = new QPushButton(QStringLiteral("Sa&ve Dialog"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setAutoDefault(false);
    // Stays off until FileEditChange has accepted a name.
    OKButton->setEnabled(false);

    SeparatorGroupBox = new QGroupBox(QStringLiteral(" Fiel&d Separator "), this);
    SeparatorGroupBox->setObjectName(QStringLiteral("SeparatorGroupBox"));
    CommaRadioButton = Radio(QStringLiteral("Comma"), "CommaRadioButton", SeparatorGroupBox);
    TabRadioButton = Radio(QStringLiteral("Tab"), "TabRadioButton", SeparatorGroupBox);
    SpaceRadioButton = Radio(QStringLiteral("Space"), "SpaceRadioButton", SeparatorGroupBox);
    SemiRadioButton = Radio(QStringLiteral("Semicolon"), "SemiRadioButton", SeparatorGroupBox);
    SOtherRadioButton = Radio(QStringLiteral("Other:"), "SOtherRadioButton", SeparatorGroupBox);
    SeparatorEdit = OneCharacterEdit("SeparatorEdit", SeparatorGroupBox);
    // Checked before the handlers are connected below, so this default does not run them.
    CommaRadioButton->setChecked(true);
    auto* sep = new QGridLayout(SeparatorGroupBox);
    sep->addWidget(CommaRadioButton, 0, 0);
    sep->addWidget(TabRadioButton, 1, 0);
    sep->addWidget(SpaceRadioButton, 2, 0);
    sep->addWidget(SemiRadioButton, 3, 0);
    sep->addWidget(SOtherRadioButton, 4, 0);
    sep->addWidget(SeparatorEdit, 4, 1);

    DelimiterGroupBox = new QGroupBox(QStringLiteral(" &Text Delimiter "), this);
    DelimiterGroupBox->setObjectName(QStringLiteral("DelimiterGroupBox"));
    QuotRadioButton = Radio(QStringLiteral("Quotation (\")"), "QuotRadioButton", DelimiterGroupBox);
    ApostRadioButton = Radio(QStringLiteral("Apostrophe (')"), "ApostRadioButton", DelimiterGroupBox);
    NoneRadioButton = Radio(QStringLiteral("None"), "NoneRadioButton", DelimiterGroupBox);
    DOtherRadioButton = Radio(QStringLiteral("Other:"), "DOtherRadioButton", DelimiterGroupBox);
    DelimiterEdit = OneCharacterEdit("DelimiterEdit", DelimiterGroupBox);
    QuotRadioButton->setChecked(true);
    auto* del = new QGridLayout(DelimiterGroupBox);
    del->addWidget(QuotRadioButton, 0, 0);
    del->addWidget(ApostRadioButton, 1, 0);
    del->addWidget(NoneRadioButton, 2, 0);
    del->addWidget(DOtherRadioButton, 3, 0);
    del->addWidget(DelimiterEdit, 3, 1);
    del->setRowStretch(4, 1);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(SaveButton);
    auto* groups = new QHBoxLayout;
    groups->addWidget(SeparatorGroupBox);
    groups->addWidget(OrientGroupBox);
    groups->addWidget(DelimiterGroupBox);
    auto* main = new QVBoxLayout(this);
    main->addWidget(FileLabel);
    main->addLayout(fileRow);
    main->addSpacing(4);
    main->addLayout(groups);
    main->addLayout(MakeExcelBlock());
    main->addSpacing(6);
    main->addLayout(MakeButtonRow());
    setMinimumWidth(560);

    // A switch raises toggled twice, for the button going off and for the one coming on; only the
    // latter acts. Clearing the edit also releases its character, which DelimiterKey would
    // otherwise go on refusing as a delimiter.
    for (QRadioButton* b : { CommaRadioButton, TabRadioButton, SpaceRadioButton, SemiRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            SeparatorEdit->clear();
            SeparatorEdit->setEnabled(false);
        });
    connect(SOtherRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        // Enabling has to come first, because a disabled widget cannot take the focus.
        SeparatorEdit->setEnabled(true);
        SeparatorEdit->setFocus();
    });
    for (QRadioButton* b : { QuotRadioButton, ApostRadioButton, NoneRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            // The same release in the other direction: SeparatorKey compares typed characters with
            // this edit's text.
            DelimiterEdit->clear();
            DelimiterEdit->setEnabled(false);
        });
    connect(DOtherRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        DelimiterEdit->setEnabled(true);
        DelimiterEdit->setFocus();
    });
    connect(FileEdit, &QLineEdit::textChanged, this, &TQELExportText::FileEditChange);
    connect(SaveButton, &QPushButton::clicked, this, &TQELExportText::SaveButtonClick);

    // Qt runs the filter installed last first, so for the two one-character edits this key filter
    // sees a key before the dialog's own eventFilter does. Swapping the calls would reverse that.
    auto* keys = new qel::DialogKeyFilter(OKButton, CancelButton, this);
    FileEdit->installEventFilter(keys);
    SeparatorEdit->installEventFilter(this);
    DelimiterEdit->installEventFilter(this);
    SeparatorEdit->installEventFilter(keys);
    DelimiterEdit->installEventFilter(keys);
}

QString TQELExportText::Separator() const
{
    return qel::ChosenSeparator(
        CommaRadioButton, TabRadioButton, SpaceRadioButton, SemiRadioButton, SeparatorEdit);
}

// An empty result means either that names are not exported or that None is chosen; callers cannot
// tell the two apart from the result.
QString TQELExportText::Delimiter() const
{
    if (!NamesCheckBox->isChecked())
        return QString();
    if (QuotRadioButton->isChecked())
        return QStringLiteral("\"");
    if (ApostRadioButton->isChecked())
        return QStringLiteral("'");
    if (NoneRadioButton->isChecked())
        return QString();
    return DelimiterEdit->text();
}

QString TQELExportText::FileName() const
{
    return qel::ExpandExportFileName(FileEdit->text());
}

void TQELExportText::FileEditChange()
{
    OKButton->setEnabled(qel::CheckExportFileName(FileEdit->text()) == qel::ExportNameCheck::Ok);
}

void TQELExportText::SaveButtonClick()
{
    const QString full = qel::ExpandExportFileName(FileEdit->text());
    // The typed folder is used only if it exists, and the typed name only if it is an existing
    // file. With "/data/new.TXT" where only "/data" exists, the dialog opens in "/data" with the
    // default name.
    const QString folder
        = !full.isEmpty() && QFileInfo(FolderPart(full)).isDir() ? FolderPart(full) : FStartFolder;
    const QString name
        = !full.isEmpty() && QFileInfo(full).isFile() ? qel::FileNameOnly(full) : DefaultFileName();
    const QString chosen = FSaveDialog(this, QStringLiteral(" Specify Text file path and name"), folder, name,
        QStringLiteral("Text files (*.TXT)"));
    // An empty answer means the user cancelled, so the typed name stays as it was.
    if (chosen.isEmpty())
        return;
    // Changing the text runs FileEditChange, which updates the OK button for the chosen name.
    FileEdit->setText(QFileInfo(chosen).absoluteFilePath());
    OrientGroupBox->setFocus();
}

void TQELExportText::UpdateDelimiterGroup()
{
    SetDelimiterGroupEnabled(NamesCheckBox->isEnabled() && NamesCheckBox->isChecked());
}

void TQELExportText::SetDelimiterGroupEnabled(bool on)
{
    DelimiterGroupBox->setEnabled(on);
    for (QRadioButton* b : { QuotRadioButton, ApostRadioButton, NoneRadioButton, DOtherRadioButton })
        b->setEnabled(on);
    // The edit also needs Other to be selected, so switching the group back on does not open it
    // while Quotation is chosen. Selection and typed character survive being disabled.
    DelimiterEdit->setEnabled(on && DOtherRadioButton->isChecked());
}

void TQELExportText::ShowError(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, this, FContext.BeepOnError);
}

void TQELExportText::FileNameFailure(qel::ExportNameCheck check)
{
    ShowError(qel::ExportNameCheckText(check, FileEdit->text()));
    // The button comes back only through FileEditChange, that is, once the text is changed to an
    // acceptable name.
    OKButton->setEnabled(false);
    FileEdit->setFocus();
    // Puts the cursor at the start of the name part: for "/a/.txt" the last slash is at 2, so the
    // cursor goes to 3. Without a slash, -1 + 1 gives 0.
    if (check == qel::ExportNameCheck::DotName)
        FileEdit->setCursorPosition(static_cast<int>(FileEdit->text().lastIndexOf(QLatin1Char('/')) + 1));
}

// Stops at the first failure, shows one message, moves the focus to a control that can correct it
// and returns false to keep the dialog open.
bool TQELExportText::CheckBeforeClose()
{
    const qel::ExportNameCheck check = qel::CheckExportFileName(FileEdit->text());
    if (check != qel::ExportNameCheck::Ok) {
        FileNameFailure(check);
        return false;
    }
    // The constructor rules out this pair at the start, but the decimal separator may have changed
    // since then.
    if (qel::DecimalSeparator() == QLatin1Char(',') && CommaRadioButton->isChecked()) {
        ShowError(
            QStringLiteral("The system decimal separator was changed to a comma which invalidates a comma as "
                           "the Field Separator.  Make another selection."));
        TabRadioButton->setChecked(true);
        CommaRadioButton->setEnabled(false);
        TabRadioButton->setFocus();
        return false;
    }
    const bool separatorMissing = SOtherRadioButton->isChecked() && SeparatorEdit->text().isEmpty();
    // A disabled Other button does not count: without exported names no delimiter is needed, so an
    // empty edit is acceptable.
    const bool delimiterMissing
        = DOtherRadioButton->isEnabled() && DOtherRadioButton->isChecked() && DelimiterEdit->text().isEmpty();
    // Tested before the single cases; after them it could never be reached, and the user would
    // learn of the two gaps one at a time.
    if (separatorMissing && delimiterMissing) {
        ShowError(
            QStringLiteral("User defined Field Separator and Text Delimiter characters were specified.  "
                           "Please enter the characters."));
        SOtherRadioButton->setFocus();
        return false;
    }
    if (separatorMissing) {
        ShowError(QStringLiteral(
            "A user defined Field Separator character was specified.  Please enter the character."));
        SeparatorEdit->setFocus();
        return false;
    }
    if (delimiterMissing) {
        ShowError(QStringLiteral(
            "A user defined Text Delimiter character was specified.  Please enter the character."));
        DOtherRadioButton->setFocus();
        return false;
    }
    const bool namesExported = NamesCheckBox->isEnabled() && NamesCheckBox->isChecked();
    // Runs after the missing-character tests, so a chosen Other has its character by now. The
    // default choices pass a quotation mark followed by a comma. Without a grid the test is
    // skipped.
    if (namesExported && FContext.Grid && qel::SetNamesContain(*FContext.Grid, Delimiter() + Separator())) {
        qel::ShowMessage(qel::MessageIcon::Information, qel::ExportNameClashText(Delimiter(), Separator()),
            QMessageBox::Ok, this, FContext.BeepOnInformation);
        SOtherRadioButton->setFocus();
        return false;
    }
    const QString full = qel::ExpandExportFileName(FileEdit->text());
    // Comes last so that the user is asked about replacing a file only when nothing else stands in
    // the way. Any answer but Yes keeps the dialog open.
    if (QFileInfo::exists(full)
        && qel::ShowMessage(qel::MessageIcon::Confirmation, ReplaceQuestion(full),
               QMessageBox::Yes | QMessageBox::No, this, FContext.BeepOnWarning)
            != QMessageBox::Yes) {
        FileEdit->setFocus();
        return false;
    }
    FChosenFolder = FolderPart(full);
    return true;
}

// Returns true when the key is used up and must not reach the edit. Arrow keys leave the edit as
// if it were the last entry of the radio list: Right and Down wrap to the first usable button,
// Left and Up go to Semicolon just above. Checking either button also clears and disables the edit
// through its toggled handler.
bool TQELExportText::SeparatorKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        (CommaRadioButton->isEnabled() ? CommaRadioButton : TabRadioButton)->setChecked(true);
        (CommaRadioButton->isEnabled() ? CommaRadioButton : TabRadioButton)->setFocus();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        SemiRadioButton->setChecked(true);
        SemiRadioButton->setFocus();
        return true;
    default:
        break;
    }
    const QString t = key->text();
    // Codes below 32, such as Backspace (8), pass through so that editing still works. A character
    // already used as the delimiter is refused too: with "|" in the other edit, "|" beeps here.
    if (t.size() == 1 && t[0].unicode() >= 32
        && (SeparatorRefused.contains(t[0])
            || (!DelimiterEdit->text().isEmpty() && DelimiterEdit->text() == t))) {
        qel::Beep();
        return true;
    }
    return false;
}

// Counterpart of SeparatorKey for the delimiter list, where None is the button above Other.
// Quotation needs no fallback, as it is not disabled on its own.
bool TQELExportText::DelimiterKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        QuotRadioButton->setChecked(true);
        QuotRadioButton->setFocus();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        NoneRadioButton->setChecked(true);
        NoneRadioButton->setFocus();
        return true;
    default:
        break;
    }
    const QString t = key->text();
    if (t.size() == 1 && t[0].unicode() >= 32
        && (DelimiterRefused.contains(t[0])
            || (!SeparatorEdit->text().isEmpty() && SeparatorEdit->text() == t))) {
        qel::Beep();
        return true;
    }
    return false;
}

// Keys that neither handler uses, and all other events, go on to the base class, so its own
// filtering keeps working.
bool TQELExportText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == SeparatorEdit && SeparatorKey(key))
            return true;
        if (watched == DelimiterEdit && DelimiterKey(key))
            return true;
    }
    return ExportDialogFrame::eventFilter(watched, event);
}
