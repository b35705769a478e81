/*
 * Builds the dialog that picks a text file with its field separator and text delimiter, and reads
 * the file when the user accepts. Typing or browsing ends in FileEditChange, which turns View and
 * OK on or off by whether the name leads to a file. OK goes through done to FormCloseQuery, which
 * repeats the file checks, tests the separator and delimiter choices, and loads the lines; a
 * failed check keeps the dialog open. An event filter hands key presses in the three line edits to
 * EditKey first. TextOptions gathers the choices for the caller.
 */
#include "datafiles/gui/QELImportTextForm.h"

#include "datafiles/TextImport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataViewerForm.h"
#include "datafiles/gui/SeparatorChoice.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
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

// Set by the constructor and cleared by the destructor, so it is null whenever no such dialog
// exists.
QPointer<TQELImportText> QELImportText;

namespace {

// The chooser is a function-local static, created on first use and empty until SetFileChooser
// fills it. While it is empty, BrowseClick uses the standard Qt file dialog.
TQELImportText::FileChooser& Chooser()
{
    static TQELImportText::FileChooser chooser;
    return chooser;
}

// The button's parent is the group box, and Qt keeps radio buttons with the same parent exclusive,
// so checking one clears the others in its group.
QRadioButton* AddRadio(
    QGroupBox* g, QGridLayout* l, int row, const char* name, const QString& caption, int help)
{
    auto* r = new QRadioButton(caption, g);
    r->setObjectName(QString::fromLatin1(name));
    qel::SetHelpContext(r, help);
    l->addWidget(r, row, 0);
    return r;
}

// The box starts disabled because "Other:" is not the initial choice in either group.
// SeparatorEntered and DelimiterEntered enable it later.
QLineEdit* OneCharEdit(QWidget* parent, const char* name, int help)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(1);
    e->setFixedWidth(32);
    e->setEnabled(false);
    qel::SetHelpContext(e, help);
    return e;
}

// Walks the set up to its terminating zero, so the zero character itself never matches.
bool CodeIn(QChar c, const char* set)
{
    for (const char* p = set; *p; ++p)
        if (c == QLatin1Char(*p))
            return true;
    return false;
}

} // namespace

void TQELImportText::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

TQELImportText::TQELImportText(const OpenDocument& open, QWidget* owner)
    : ImportOptionsDialog(
        open, QStringLiteral(" Import "), QStringLiteral("S&ets of N, Mean, SD"), false, owner)
{
    setObjectName(QStringLiteral("QELImportText"));
    setWindowTitle(QStringLiteral(" Import Text (Ascii) file"));
    QELImportText = this;

    auto* source = new QHBoxLayout;
    FileLabel = new QLabel(QStringLiteral("F&ile Name:"), this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->setMaxLength(32767);
    FileLabel->setBuddy(FileEdit);
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    ViewButton = new QPushButton(QStringLiteral("&View File"), this);
    ViewButton->setObjectName(QStringLiteral("ViewButton"));
    qel::SetHelpContext(FileEdit, 1120);
    qel::SetHelpContext(ViewButton, 1121);
    qel::SetHelpContext(BrowseButton, 3008);
    source->addWidget(FileLabel);
    source->addWidget(FileEdit, 1);
    source->addWidget(BrowseButton);
    source->addWidget(ViewButton);
    Grid()->addLayout(source, 0, 0, 1, 2);

    SeparatorGroupBox = new QGroupBox(QStringLiteral(" Fie&ld Separator "), this);
    SeparatorGroupBox->setObjectName(QStringLiteral("SeparatorGroupBox"));
    auto* sl = new QGridLayout(SeparatorGroupBox);
    CommaRadioButton = AddRadio(SeparatorGroupBox, sl, 0, "CommaRadioButton", QStringLiteral("Comma"), 1144);
    TabRadioButton = AddRadio(SeparatorGroupBox, sl, 1, "TabRadioButton", QStringLiteral("Tab"), 1146);
    SpaceRadioButton = AddRadio(SeparatorGroupBox, sl, 2, "SpaceRadioButton", QStringLiteral("Space"), 1148);
    SemiRadioButton
        = AddRadio(SeparatorGroupBox, sl, 3, "SemiRadioButton", QStringLiteral("Semicolon"), 1150);
    SOtherRadioButton
        = AddRadio(SeparatorGroupBox, sl, 4, "SOtherRadioButton", QStringLiteral("Other:"), 1152);
    SeparatorEdit = OneCharEdit(SeparatorGroupBox, "SeparatorEdit", 1154);
    sl->addWidget(SeparatorEdit, 4, 1);
    // Checked before the toggled signals are connected, so SeparatorEntered does not run here;
    // SeparatorEdit is already empty and disabled, which fits the Comma choice.
    CommaRadioButton->setChecked(true);

    DelimiterGroupBox = new QGroupBox(QStringLiteral(" &Text Delimiter "), this);
    DelimiterGroupBox->setObjectName(QStringLiteral("DelimiterGroupBox"));
    auto* dl = new QGridLayout(DelimiterGroupBox);
    QuotRadioButton
        = AddRadio(DelimiterGroupBox, dl, 0, "QuotRadioButton", QStringLiteral("\"Quotation\""), 1156);
    ApostRadioButton
        = AddRadio(DelimiterGroupBox, dl, 1, "ApostRadioButton", QStringLiteral("'Apostrophe'"), 1158);
    NoneRadioButton = AddRadio(DelimiterGroupBox, dl, 2, "NoneRadioButton", QStringLiteral("None"), 1160);
    DOtherRadioButton
        = AddRadio(DelimiterGroupBox, dl, 3, "DOtherRadioButton", QStringLiteral("Other:"), 1162);
    DelimiterEdit = OneCharEdit(DelimiterGroupBox, "DelimiterEdit", 1164);
    dl->addWidget(DelimiterEdit, 3, 1);
    QuotRadioButton->setChecked(true);
    Grid()->addWidget(SeparatorGroupBox, 4, 0);
    Grid()->addWidget(DelimiterGroupBox, 4, 1);

    // The file name is still empty, so both buttons start off. FileEditChange enables them once
    // the name leads to an existing file.
    OKButton->setEnabled(false);
    ViewButton->setEnabled(false);

    connect(FileEdit, &QLineEdit::textChanged, this, &TQELImportText::FileEditChange);
    // Trims what was typed once the field is left. If that changes the text, textChanged fires and
    // FileEditChange checks the name again.
    connect(FileEdit, &QLineEdit::editingFinished, this,
        [this] { FileEdit->setText(FileEdit->text().trimmed()); });
    connect(BrowseButton, &QPushButton::clicked, this, &TQELImportText::BrowseClick);
    connect(ViewButton, &QPushButton::clicked, this, &TQELImportText::ViewClick);
    // accept calls done with Accepted, and that is where the checks and the load take place.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1104, this); });
    // A change of choice makes two buttons emit toggled, one going off and one going on. Reacting
    // only to the one going on runs the handler once, for the new choice.
    for (QRadioButton* r :
        { CommaRadioButton, TabRadioButton, SpaceRadioButton, SemiRadioButton, SOtherRadioButton })
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                SeparatorEntered(r);
        });
    for (QRadioButton* r : { QuotRadioButton, ApostRadioButton, NoneRadioButton, DOtherRadioButton })
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                DelimiterEntered(r);
        });
    // clicked is not emitted when code changes a check box through setChecked, so such code has to
    // call UpdateDelimiterGroupBox itself.
    connect(NamesCheckBox, &QCheckBox::clicked, this, &TQELImportText::UpdateDelimiterGroupBox);
    connect(CasesCheckBox, &QCheckBox::clicked, this, &TQELImportText::UpdateDelimiterGroupBox);
    for (QLineEdit* e : { FileEdit, SeparatorEdit, DelimiterEdit })
        e->installEventFilter(this);

    // With a comma as decimal separator, a comma between fields could not be told from one inside
    // a number: "1,5" might be one value or two. Comma is therefore disabled and the choice moves
    // to Tab. With any other decimal separator, the setting is put to a period.
    if (qel::DecimalSeparator() == QLatin1Char(',')) {
        CommaRadioButton->setEnabled(false);
        if (CommaRadioButton->isChecked())
            TabRadioButton->setChecked(true);
    } else {
        qel::SetDecimalSeparator(QLatin1Char('.'));
    }
    if (StorageChoice)
        UpdateStoreGroupBox();
    UpdateDelimiterGroupBox();
    UpdateSDOrder();
    qel::InstallContextHelp(this, 1104);
}

TQELImportText::~TQELImportText()
{
    // The pointer is cleared only if it still refers to this dialog, so destroying an older one
    // does not wipe out the entry of a newer one.
    if (QELImportText == this)
        QELImportText = nullptr;
}

void TQELImportText::UpdateDelimiterGroupBox()
{
    // A check box counts only when it is both enabled and checked. With Names checked but disabled
    // and Cases unchecked, the result is false and the delimiter group is switched off.
    const bool on = (NamesCheckBox->isEnabled() && NamesCheckBox->isChecked())
        || (CasesCheckBox->isEnabled() && CasesCheckBox->isChecked());
    DelimiterGroupBox->setEnabled(on);
    for (QRadioButton* r : { QuotRadioButton, ApostRadioButton, NoneRadioButton, DOtherRadioButton })
        r->setEnabled(on);
    // The character box needs both conditions, an active group and "Other:" as the choice. Its
    // text is kept while the group is off, so it is there again when the group comes back.
    DelimiterEdit->setEnabled(on && DOtherRadioButton->isChecked());
}

QString TQELImportText::ExpandedFileName() const
{
    // A relative name is resolved against the current working directory. Empty input returns an
    // empty string, which the callers test for.
    const QString text = FileEdit->text().trimmed();
    return text.isEmpty() ? QString() : QFileInfo(text).absoluteFilePath();
}

void TQELImportText::FileEditChange()
{
    const QString name = ExpandedFileName();
    // isFile rejects folders, so a valid folder path leaves both buttons off.
    const bool exists = !name.isEmpty() && QFileInfo(name).isFile();
    ViewButton->setEnabled(exists);
    OKButton->setEnabled(exists);
}

void TQELImportText::BrowseClick()
{
    const QString current = ExpandedFileName();
    // The test accepts folders as well as files, so a typed folder is also a valid starting point.
    // An empty or unknown name falls back to BrowseStartFolder.
    const QString start = !current.isEmpty() && QFileInfo::exists(current) ? current : BrowseStartFolder;
    const QString title = QStringLiteral(" Select Text file");
    QString chosen;
    if (Chooser())
        chosen = Chooser()(this, title, start);
    else
        chosen = QFileDialog::getOpenFileName(
            this, title, start, QStringLiteral("Text files (*.TXT *.txt);;Any file (*)"));
    // An empty result means the choice was cancelled, and the typed name stays. Otherwise setText
    // triggers FileEditChange, which updates View and OK.
    if (!chosen.isEmpty())
        FileEdit->setText(QFileInfo(chosen).absoluteFilePath());
    BrowseButton->setFocus();
}

void TQELImportText::Error(const QString& text, QWidget* focus)
{
    qel::ShowMessage(
        qel::MessageIcon::Error, text, QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
    // A null focus leaves the focus where it is, for callers that place it themselves.
    if (focus)
        focus->setFocus();
}

namespace {

// The file checks of View and OK: empty name, missing file, unreadable size, empty file.
QString FileProblem(const QString& typed, const QString& expanded, bool& disable)
{
    // disable becomes true only for problems of the name itself, an empty or unknown one. An
    // unreadable or empty file may become usable under the same name, so it leaves the flag false.
    disable = false;
    if (typed.trimmed().isEmpty()) {
        disable = true;
        return qel::NoFileNameText;
    }
    const QFileInfo info(expanded);
    if (!info.exists()) {
        disable = true;
        return qel::FileNotFoundText;
    }
    // A folder passes the exists test and is caught here, so the size test below sees only
    // readable files.
    if (!info.isFile() || !info.isReadable())
        return qel::FileNoAccessText;
    if (info.size() == 0)
        return qel::FileEmptyText;
    return QString();
}

} // namespace

void TQELImportText::ViewClick()
{
    bool disable = false;
    const QString problem = FileProblem(FileEdit->text(), ExpandedFileName(), disable);
    if (!problem.isEmpty()) {
        // The file may have disappeared since the name was typed, because FileEditChange runs only
        // when the text changes. The buttons then stay off until the name is edited.
        if (disable) {
            ViewButton->setEnabled(false);
            OKButton->setEnabled(false);
        }
        Error(problem, FileEdit);
        return;
    }
    if (!qel::ViewTextFile(this, ExpandedFileName()))
        FileEdit->setFocus();
}

QString TQELImportText::Separator() const
{
    return qel::ChosenSeparator(
        CommaRadioButton, TabRadioButton, SpaceRadioButton, SemiRadioButton, SeparatorEdit);
}

qel::ImportOptions TQELImportText::TextOptions() const
{
    qel::ImportOptions o = Options();
    o.OpenFileName = ExpandedFileName();
    o.Separator = Separator();
    // The delimiter is filled in only when names are read. With "None", or without names, it keeps
    // the value that Options returned.
    if (o.ReadNames) {
        if (QuotRadioButton->isChecked())
            o.Delimiter = QStringLiteral("\"");
        else if (ApostRadioButton->isChecked())
            o.Delimiter = QStringLiteral("'");
        else if (DOtherRadioButton->isChecked())
            o.Delimiter = DelimiterEdit->text();
    }
    return o;
}

bool TQELImportText::FormCloseQuery()
{
    bool disable = false;
    const QString problem = FileProblem(FileEdit->text(), ExpandedFileName(), disable);
    if (!problem.isEmpty()) {
        Error(problem, FileEdit);
        return false;
    }
    // The constructor rules out Comma only for the setting it finds at that moment. This catches a
    // decimal separator that became a comma while the dialog was open.
    if (qel::DecimalSeparator() == QLatin1Char(',') && CommaRadioButton->isChecked()) {
        Error(QStringLiteral(
                  "The system decimal separator was changed to a comma which invalidates a comma as the "
                  "Field Separator.  Make another selection."),
            nullptr);
        // Tab is checked before Comma is disabled, so the group does not end up with a disabled
        // button as its choice.
        TabRadioButton->setChecked(true);
        TabRadioButton->setFocus();
        CommaRadioButton->setEnabled(false);
        return false;
    }
    const bool sepMissing = SOtherRadioButton->isChecked() && SeparatorEdit->text().isEmpty();
    // The isEnabled test skips a delimiter that is not in use: with "Other:" chosen and its box
    // empty but the group switched off, nothing is missing.
    const bool delimMissing
        = DOtherRadioButton->isEnabled() && DOtherRadioButton->isChecked() && DelimiterEdit->text().isEmpty();
    // The double case comes first so that one message covers both boxes; after the single tests it
    // could never be reached.
    if (sepMissing && delimMissing) {
        Error(QStringLiteral(
                  "User defined Field Separator and Text Delimiter characters were specified.  Please "
                  "enter the characters."),
            SOtherRadioButton);
        return false;
    }
    if (sepMissing) {
        Error(QStringLiteral(
                  "A user defined Field Separator character was specified.  Please enter the character."),
            SOtherRadioButton);
        return false;
    }
    if (delimMissing) {
        Error(QStringLiteral(
                  "A user defined Text Delimiter character was specified.  Please enter the character."),
            DOtherRadioButton);
        return false;
    }
    // OK can be pressed again after a failed read, so each attempt starts with an empty list.
    TextLines.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const qel::TextLoad load = qel::LoadTextFile(ExpandedFileName(), TextLines);
    QApplication::restoreOverrideCursor();
    // Clicks and keys that piled up during the read are delivered while the dialog is still
    // disabled, and so are dropped. Enabling it first would let a second click on OK start another
    // load.
    QApplication::processEvents();
    setEnabled(true);
    // The focus goes to OK so that the user can simply try again, as the message asks.
    if (load == qel::TextLoad::NoLine) {
        Error(QStringLiteral(
                  "The program was unable to open and read the specified file.  This is an intermittent "
                  "problem that occurs mainly with very large files.  Continue clicking the OK button; "
                  "the read process will succeed eventually."),
            OKButton);
        return false;
    }
    // Lines read before the failure are thrown away, so no partial file stays in TextLines.
    if (load == qel::TextLoad::Failed) {
        TextLines.clear();
        Error(qel::FileNoAccessText, FileEdit);
        return false;
    }
    LoadedFolder = QFileInfo(ExpandedFileName()).absolutePath();
    return true;
}

// Both accept and reject end here. Only Accepted has to pass the checks, so Cancel closes the
// dialog even with an invalid file name.
void TQELImportText::done(int r)
{
    if (r == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(r);
}

void TQELImportText::SeparatorEntered(QRadioButton* r)
{
    if (r == SOtherRadioButton) {
        SeparatorEdit->setEnabled(true);
        SeparatorEdit->setFocus();
        return;
    }
    // Clearing the box also releases its character for the delimiter, because EditKey refuses a
    // character that the other box holds.
    SeparatorEdit->clear();
    SeparatorEdit->setEnabled(false);
}

void TQELImportText::DelimiterEntered(QRadioButton* r)
{
    if (r == DOtherRadioButton) {
        // The box is enabled before it gets the focus, since a disabled widget cannot take it.
        // With the group off it stays disabled.
        DelimiterEdit->setEnabled(DelimiterGroupBox->isEnabled());
        DelimiterEdit->setFocus();
        return;
    }
    DelimiterEdit->clear();
    DelimiterEdit->setEnabled(false);
}

// Returns true when the key has been dealt with and must not reach the line edit. Enter and Escape
// act as OK and Cancel in all three edits; click does nothing on a disabled button, but the key is
// still used up.
bool TQELImportText::EditKey(QLineEdit* edit, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OKButton->click();
        return true;
    case Qt::Key_Escape:
        CancelButton->click();
        return true;
    default:
        break;
    }
    if (edit == FileEdit)
        return false;
    const bool separator = edit == SeparatorEdit;
    QRadioButton* next = nullptr;
    // Arrow keys leave the one-character box as they would move within the radio group. "Other:"
    // is the last entry, so Right or Down wraps to the first one and Left or Up goes to the one
    // before. With Comma disabled, the first separator is Tab.
    if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
        next = separator ? (CommaRadioButton->isEnabled() ? CommaRadioButton : TabRadioButton)
                         : QuotRadioButton;
    else if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
        next = separator ? SemiRadioButton : NoneRadioButton;
    if (next) {
        edit->clear();
        edit->setEnabled(false);
        next->setChecked(true);
        next->setFocus();
        return true;
    }
    const QString text = key->text();
    // Keys without text, such as Shift alone, and codes below 9, such as Backspace with 8, go on
    // to the line edit.
    if (text.size() != 1 || text[0].unicode() < 9)
        return false;
    const QChar c = text[0];
    const QLineEdit* other = separator ? DelimiterEdit : SeparatorEdit;
    // A separator may not be a character that has its own button, a quote mark, or one that occurs
    // in numbers: digits, signs and the period. The delimiter's list is shorter and allows digits.
    // Neither box accepts the character in the other: with "|" as separator, "|" is refused as
    // delimiter.
    const bool refused = CodeIn(c, separator ? "\t \"'+,-.0123456789;" : "\t \"',.;")
        || (!other->text().isEmpty() && other->text()[0] == c);
    if (refused) {
        qel::Beep();
        return true;
    }
    return false;
}

bool TQELImportText::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true ends the handling of the key here, so a refused character never reaches the
    // box.
    if (e->type() == QEvent::KeyPress)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            if (EditKey(edit, static_cast<QKeyEvent*>(e)))
                return true;
    return ImportOptionsDialog::eventFilter(watched, e);
}
