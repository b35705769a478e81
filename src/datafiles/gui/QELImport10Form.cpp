/*
 * Lets the user name a version 1.0 file, look at its contents and choose where its data go. Each
 * change of the file name, typed or browsed, runs a check that switches View and OK on or off.
 * View reads and decodes the file and hands the text to a viewer callback. OK passes through done,
 * which checks the file again and keeps the dialog open on an error. The outcome is then read
 * through FileName, DataStore and ChosenFolder.
 */
#include "datafiles/gui/QELImport10Form.h"

#include "datafiles/DataFiles.h"
#include "datafiles/ImportParsing.h"
#include "datafiles/QEL10Import.h"
#include "datafiles/gui/ExportDialogFrame.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELImport10> QELImport10;

namespace {

// With a file name the path is joined, so that the dialog opens in the folder with that file
// already selected; without one it just opens in the folder.
QString DefaultOpenDialog(QWidget* parent, const QString& title, const QString& folder,
    const QString& fileName, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title,
        fileName.isEmpty() ? folder : folder + QLatin1Char('/') + fileName, filter, nullptr,
        QFileDialog::ReadOnly);
}

} // namespace

TQELImport10::TQELImport10(const qel::Import10Context& context, QWidget* owner)
    : QDialog(owner)
    , FContext(context)
    , FOpenDialog(DefaultOpenDialog)
{
    setWindowTitle(context.ListMode ? QStringLiteral(" Import QEL version 1.0 list file")
                                    : QStringLiteral(" Import QEL version 1.0 file"));
    FileLabel = new QLabel(QStringLiteral("&File Name:"), this);
    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileLabel->setBuddy(FileEdit);
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    ViewButton = new QPushButton(QStringLiteral("&View File"), this);
    ViewButton->setObjectName(QStringLiteral("ViewButton"));
    StoreGroupBox = new QGroupBox(QStringLiteral(" Storage Options "), this);
    NewRadioButton = new QRadioButton(QStringLiteral("&Create new file"), StoreGroupBox);
    NewRadioButton->setObjectName(QStringLiteral("NewRadioButton"));
    AddRadioButton = new QRadioButton(QStringLiteral("&Append to current file"), StoreGroupBox);
    AddRadioButton->setObjectName(QStringLiteral("AddRadioButton"));
    ReplaceRadioButton = new QRadioButton(QStringLiteral("Over&write current file"), StoreGroupBox);
    ReplaceRadioButton->setObjectName(QStringLiteral("ReplaceRadioButton"));
    NewRadioButton->setChecked(true);
    auto* store = new QVBoxLayout(StoreGroupBox);
    store->addWidget(NewRadioButton);
    store->addWidget(AddRadioButton);
    store->addWidget(ReplaceRadioButton);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // Buttons in a dialog are auto-default in Qt, so one of these with the focus would take the
    // Enter key away from OK.
    for (QPushButton* b : { BrowseButton, ViewButton, CancelButton, HelpButton })
        b->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(BrowseButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(StoreGroupBox);
    auto* side = new QVBoxLayout;
    side->addWidget(ViewButton);
    side->addStretch(1);
    middle->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* main = new QVBoxLayout(this);
    main->addWidget(FileLabel);
    main->addLayout(fileRow);
    main->addLayout(middle);
    main->addLayout(buttons);
    setMinimumWidth(480);

    // The edit starts empty and textChanged comes only with a change, so the starting state has to
    // be set by hand.
    ViewButton->setEnabled(false);
    OKButton->setEnabled(false);
    AddRadioButton->setEnabled(false);
    ReplaceRadioButton->setEnabled(false);
    // Overwriting needs a non-empty data document in editing mode; appending needs AppendFits as
    // well. The grid pointer is tested before its type is read, as it is null when no document is
    // open.
    if (FContext.EditingMode && !FContext.OpenDataEmpty && FContext.Grid
        && FContext.Grid->GridType == gtData) {
        ReplaceRadioButton->setEnabled(true);
        AddRadioButton->setEnabled(FContext.AppendFits);
    }

    const int viewTopic = FContext.ListMode ? 1194 : 1192;
    qel::SetHelpContext(FileEdit, 1120);
    qel::SetHelpContext(NewRadioButton, 1166);
    qel::SetHelpContext(AddRadioButton, 1168);
    qel::SetHelpContext(ReplaceRadioButton, 1170);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::SetHelpContext(BrowseButton, 3008);
    qel::SetHelpContext(ViewButton, viewTopic);
    const int topic = FContext.ListMode ? 1118 : 1116;
    qel::InstallContextHelp(this, topic);

    connect(FileEdit, &QLineEdit::textChanged, this, &TQELImport10::FileEditChange);
    // Blanks around the name are cut only when editing ends, so they do not vanish under the
    // cursor while typing. The new text fires textChanged, which repeats the usability check.
    connect(FileEdit, &QLineEdit::editingFinished, this, [this] {
        if (FileEdit->text() != FileEdit->text().trimmed())
            FileEdit->setText(FileEdit->text().trimmed());
    });
    connect(BrowseButton, &QPushButton::clicked, this, &TQELImport10::BrowseButtonClick);
    connect(ViewButton, &QPushButton::clicked, this, &TQELImport10::ViewButtonClick);
    // QDialog::accept calls the virtual done, so the checks there can still refuse to close.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this, topic] { qel::ShowHelpTopic(topic, this); });
    FileEdit->installEventFilter(new qel::DialogKeyFilter(OKButton, CancelButton, this));
    if (const QScreen* s = screen())
        FLastScreenWidth = s->geometry().width();
}

QString TQELImport10::FileName() const
{
    return qel::ExpandQEL10FileName(FileEdit->text());
}

QString TQELImport10::DataStore() const
{
    // A choice counts only while its button is enabled, so a checked but disabled button falls
    // through to "New".
    if (AddRadioButton->isEnabled() && AddRadioButton->isChecked())
        return QStringLiteral("Add");
    if (ReplaceRadioButton->isEnabled() && ReplaceRadioButton->isChecked())
        return QStringLiteral("Replace");
    return QStringLiteral("New");
}

void TQELImport10::FileEditChange()
{
    // Runs on each keystroke and therefore shows no message; the checks that explain a failure
    // wait for View or OK.
    const bool usable = qel::QEL10FileUsable(FileEdit->text(), FContext.ListMode);
    ViewButton->setEnabled(usable);
    OKButton->setEnabled(usable);
}

void TQELImport10::BrowseButtonClick()
{
    const QString full = FileName();
    // An existing file is offered again in its own folder. An empty or unknown name falls back to
    // StartFolder with nothing selected.
    const bool exists = !full.isEmpty() && QFileInfo(full).isFile();
    const QString folder = exists ? QFileInfo(full).absolutePath() : FContext.StartFolder;
    const QString name = exists ? QFileInfo(full).fileName() : QString();
    const QString chosen = FContext.ListMode
        ? FOpenDialog(this, QStringLiteral(" Select QEL version 1.0 list file"), folder, name,
            QStringLiteral("QEL version 1.0 list files (*.ASC);;Text list file (*.TXT);;Any file (*)"))
        : FOpenDialog(this, QStringLiteral(" Select QEL version 1.0 file"), folder, name,
            QStringLiteral("QEL version 1.0 files (*.OBS *.REP)"));
    // Cancel leaves the typed name and the button states untouched.
    if (chosen.isEmpty())
        return;
    FileEdit->setText(QFileInfo(chosen).absoluteFilePath());
    // Comes after the text is set, because that runs FileEditChange, which may enable OK; a
    // disabled button cannot take the focus.
    OKButton->setFocus();
}

void TQELImport10::ShowError(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, this, FContext.BeepOnError);
}

// Shows the message and returns to the file name. With disable set, View and OK stay off until the
// text changes again, since only FileEditChange turns them back on. The result is true in every
// case.
bool TQELImport10::Failed(const QString& text, bool disable)
{
    ShowError(text);
    if (disable) {
        ViewButton->setEnabled(false);
        OKButton->setEnabled(false);
    }
    FileEdit->setFocus();
    return true;
}

void TQELImport10::ViewButtonClick()
{
    // The file may have changed since the name was typed, so it is checked afresh here, this time
    // with a text to show.
    const qel::QEL10FileCheck check = qel::CheckQEL10File(FileEdit->text(), FContext.ListMode, true);
    if (!check.Text.isEmpty()) {
        Failed(check.Text, check.Disable);
        return;
    }
    const QString full = FileName();
    QString caption, text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Input is blocked while the file is read. Each way out below must enable the dialog and
    // restore the cursor, and must do so before Failed, which shows a message and sets the focus.
    setEnabled(false);
    bool readable = true;
    QByteArray bytes;
    if (FContext.ListMode) {
        caption = QStringLiteral(" Viewing List file ") + QFileInfo(full).fileName();
        // A list file that cannot be read and one that cannot be decoded both end in the same
        // message below.
        readable = qel::ReadFileBytes(full, bytes) && qel::DecodeImportText(bytes, text);
    } else {
        QString obs, rep;
        // Both names of the pair are derived from the one entered, and both files must be readable
        // before either is parsed.
        qel::QEL10PairNames(full, obs, rep);
        QByteArray repBytes;
        readable = qel::ReadFileBytes(rep, repBytes) && qel::ReadFileBytes(obs, bytes);
        qel::QEL10Data d;
        if (readable)
            qel::ReadQEL10Pair(repBytes, bytes, d);
        caption = QStringLiteral(" Viewing QEL version 1.0 file ") + QFileInfo(obs).fileName();
        text = readable ? qel::QEL10ViewText(d) : QString();
        // The files could be read but gave no sets. This has its own message and leaves the
        // buttons enabled, as the text itself passed the check.
        if (readable && d.NSet == 0) {
            setEnabled(true);
            QApplication::restoreOverrideCursor();
            Failed(
                QStringLiteral("Could not read valid data from the specified QEL version 1.0 file."), false);
            return;
        }
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!readable) {
        Failed(QStringLiteral("Could not read data from the specified file.  It might be locked by another "
                              "application or else contains data that cannot be interpreted."),
            false);
        return;
    }
    // Without a viewer nothing happens; if the viewer reports that it could not show the text, the
    // focus goes back to the file name.
    if (FViewer && !FViewer(this, caption, text))
        FileEdit->setFocus();
}

// Cancel and closing the window pass through unchecked. For OK, any error text keeps the dialog
// open, and the folder is recorded only after the check has passed, so ChosenFolder stays empty
// until then.
void TQELImport10::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const qel::QEL10FileCheck check = qel::CheckQEL10File(FileEdit->text(), FContext.ListMode, false);
    if (!check.Text.isEmpty()) {
        Failed(check.Text, check.Disable);
        return;
    }
    FChosenFolder = QFileInfo(FileName()).absolutePath();
    QDialog::done(result);
}

void TQELImport10::paintEvent(QPaintEvent* event)
{
    qel::RecentreOnScreenChange(this, FLastScreenWidth);
    QDialog::paintEvent(event);
}
