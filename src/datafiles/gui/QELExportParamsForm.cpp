/*
 * Exports the parameters of an estimated variance function to a viewer window, the clipboard or a
 * text file. ExportButtonClick checks the file name, copies the check boxes into the shared
 * VFExportParams, has MakeSummary turn the estimate into FTextLines, and then sends those lines to
 * the chosen destination. The viewer, TQELViewParams, shows them in a one-column grid and can ask
 * the export dialog, through the QELExportParams pointer, to make them again. VFExportParams must
 * therefore be filled before MakeSummary runs, and closing the dialog stores the remaining
 * settings there if they are to be retained.
 */
#include "datafiles/gui/QELExportParamsForm.h"

#include "platform/FailurePoints.h"

#include "datafiles/DataFiles.h"
#include "datafiles/gui/DataWindowHost.h"
#include "grid/GridFontMetrics.h"
#include "grid/gui/AutoGridScrolling.h"
#include "grid/gui/QELAutoGrids.h"
#include "numeric/gui/FontsGui.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>
#include <exception>

QPointer<TQELExportParams> QELExportParams;
QPointer<TQELViewParams> QELViewParams;
// Stands in for the system's file dialog when set; while it is empty, BrowseButtonClick uses
// QFileDialog.
std::function<QString(QWidget*, const QString&, const QString&, const QString&, const QString&, int)>
    TQELExportParams::SaveDialog;
// A default QSize is invalid, which ScreenSize takes to mean that the real screen counts.
QSize TQELViewParams::ScreenSizeOverride;

namespace {

const QString SummaryFailedText
    = QStringLiteral("Error organising data.  Contact the program author if the problem persists.");

QFont SchemeFont(const QString& name, int size, TFontStyles styles)
{
    QFont f(name);
    // QFont refuses point sizes of 0 or less, so the smallest accepted size is 1.
    f.setPointSize(std::max(size, 1));
    return qel::FontWithStyles(f, styles);
}

QCheckBox* Check(QWidget* parent, const QString& text, int x, int y)
{
    auto* c = new QCheckBox(text, parent);
    c->setGeometry(x, y, 250, 22);
    return c;
}

} // namespace

namespace qel {

// Cuts the name at the last slash and the last dot. "/data/out.txt" gives Dir "/data", File
// "out.txt" and Ext ".txt", with the dot kept in Ext.
ExportFileName SplitExportFileName(const QString& Name)
{
    ExportFileName n;
    const qsizetype slash = Name.lastIndexOf(QLatin1Char('/'));
    // A slash in first place is itself the directory, so "/out.txt" gives "/" and not an empty
    // Dir. Without a slash Dir stays empty.
    n.Dir = slash >= 0 ? Name.left(slash == 0 ? 1 : slash) : QString();
    // With no slash the index is -1 and the cut starts at 0, which takes the whole name.
    n.File = Name.mid(slash + 1);
    // The dot is looked for in the file part, so a dot in a folder name cannot pass for an
    // extension. "a.b.txt" has the extension ".txt".
    const qsizetype dot = n.File.lastIndexOf(QLatin1Char('.'));
    n.Ext = dot >= 0 ? n.File.mid(dot) : QString();
    return n;
}

bool ReservedExportExtension(const QString& Ext)
{
    static const QStringList reserved = { ".KXR", ".HLP", ".KXD", ".KXS", ".KXT", ".KXG", ".USR", ".FTS",
        ".DPL", ".DPC", ".DLL", ".EXE", ".BPL", ".CHM", ".GID" };
    // The list is in capitals and includes the dot, as Ext does, so ".exe" matches after
    // conversion. An empty extension is not reserved.
    return reserved.contains(Ext.toUpper());
}

// Returns the message for the first check that fails, or an empty string for a usable name. The
// order matters: later checks rely on a file part being present and on the name not being a
// directory.
QString ExportFileNameProblem(const QString& Name)
{
    const ExportFileName n = SplitExportFileName(Name);
    if (Name.isEmpty())
        return QStringLiteral("Please specify a path and filename.");
    if (n.File.isEmpty())
        return QStringLiteral("Please specify a filename.");
    if (n.File.startsWith(QLatin1Char('.')))
        return QStringLiteral("The specified file name is invalid.");
    if (QFileInfo(Name).isDir())
        return QLatin1Char('"') + Name + QStringLiteral("\" is a directory.  Please add a filename.");
    // A bare file name has an empty Dir and is refused here, so a relative name does not end up in
    // the current folder.
    if (n.Dir.isEmpty() || !QFileInfo(n.Dir).isDir())
        return QStringLiteral("The specified path does not exist.");
    if (ReservedExportExtension(n.Ext))
        return QStringLiteral("The specified file extension \"") + n.Ext
            + QStringLiteral(
                "\" is a reserved extension and cannot be used.  Specify an alternative extension.");
    // Directories were turned away above, so what is caught here exists but is not a regular file,
    // such as a device.
    const QFileInfo target(Name);
    if (target.exists() && !target.isFile())
        return QStringLiteral("The specified file is a system file and cannot be overwritten.");
    return QString();
}

} // namespace qel

TQELExportParams::TQELExportParams(QWidget* owner, const TVarFunParams& Estimate, const QString& DataType,
    const TEstimationSets& Sets, const qel::SummaryDesignScheme& Design)
    : QDialog(owner)
    , FEstimate(Estimate)
    , FDataType(DataType)
    , FSets(Sets)
    , FDesign(Design)
{
    qel::FailurePoint("export dialog");
    QELExportParams = this;
    setWindowTitle(QStringLiteral(" Export variance function parameters"));
    setFixedSize(520, 330);
    auto* dest = new QGroupBox(QStringLiteral(" Destination "), this);
    dest->setGeometry(10, 10, 500, 56);
    FView = new QRadioButton(QStringLiteral("&Viewer"), dest);
    FView->setGeometry(20, 24, 120, 22);
    FCB = new QRadioButton(QStringLiteral("&Clipboard"), dest);
    FCB->setGeometry(180, 24, 120, 22);
    FFile = new QRadioButton(QStringLiteral("&Text File"), dest);
    FFile->setGeometry(340, 24, 120, 22);
    FView->setChecked(true);
    // The clicked signal comes from a press and not from setChecked, so checking the viewer above
    // does not run the handler.
    for (QRadioButton* r : { FView, FCB, FFile })
        connect(r, &QRadioButton::clicked, this, &TQELExportParams::CBRadioButtonClick);
    FFileLabel = new QLabel(QStringLiteral("&File Name:"), this);
    FFileLabel->setGeometry(10, 78, 80, 22);
    FFileEdit = new QLineEdit(this);
    FFileEdit->setGeometry(90, 76, 320, 24);
    FFileEdit->setMaxLength(4096);
    FFileLabel->setBuddy(FFileEdit);
    // The filter lets this dialog see Enter, Alt+O and Escape before the edit does.
    FFileEdit->installEventFilter(this);
    connect(FFileEdit, &QLineEdit::textChanged, this, &TQELExportParams::FileEditChange);
    connect(FFileEdit, &QLineEdit::editingFinished, this,
        [this] { FFileEdit->setText(FFileEdit->text().trimmed()); });
    FBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    FBrowse->setGeometry(420, 75, 90, 26);
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter would then
    // press one of them.
    FBrowse->setAutoDefault(false);
    connect(FBrowse, &QPushButton::clicked, this, &TQELExportParams::BrowseButtonClick);
    FOverwrite = Check(this, QStringLiteral("&Automatically overwrite existing file"), 90, 106);
    FData = Check(this, QStringLiteral("I&nclude data points"), 20, 144);
    FDesc = Check(this, QStringLiteral("Include para&meter descriptions"), 20, 170);
    FFormat = Check(this, QStringLiteral("&Scientific format"), 20, 196);
    FRetain = Check(this, QStringLiteral("&Retain current settings"), 20, 222);
    FExport = new QPushButton(QStringLiteral("E&xport"), this);
    FClose = new QPushButton(QStringLiteral("Close"), this);
    FHelp = new QPushButton(QStringLiteral("&Help"), this);
    FExport->setGeometry(110, 286, 90, 28);
    FClose->setGeometry(215, 286, 90, 28);
    FHelp->setGeometry(320, 286, 90, 28);
    for (QPushButton* b : { FExport, FClose, FHelp })
        b->setAutoDefault(false);
    connect(FExport, &QPushButton::clicked, this, &TQELExportParams::ExportButtonClick);
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    // The topic is chosen at the click: a DefModel below 5 opens 1270, and 5 or above opens 1272.
    connect(FHelp, &QPushButton::clicked, this,
        [this] { qel::ShowHelpTopic(FEstimate.DefModel < 5 ? 1270 : 1272); });
    // Nothing has been typed yet, so the button is not held back. ExportButtonClick checks the
    // name again and explains what is wrong.
    FFileValid = true;
    qel::InstallContextHelp(this, 1270);
}

TQELExportParams::~TQELExportParams()
{
    // Clears the pointer only if it still refers to this dialog, so a newer one keeps its entry.
    if (QELExportParams == this)
        QELExportParams = nullptr;
}

void TQELExportParams::CBRadioButtonClick()
{
    const bool file = FFile->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { FFileLabel, FFileEdit, FBrowse, FOverwrite })
        w->setEnabled(file);
    FExport->setText(FView->isChecked() ? QStringLiteral("Vie&w") : QStringLiteral("E&xport"));
    // The validity of the file name holds the button back only while the text file is the
    // destination.
    FExport->setEnabled(file ? FFileValid : true);
    // Each click on a destination sets the number format afresh, off for the viewer and on for the
    // other two, and replaces what the user had ticked.
    FFormat->setChecked(!FView->isChecked());
    if (file) {
        FFileEdit->setFocus();
        FFileEdit->setCursorPosition(static_cast<int>(FFileEdit->text().size()));
    } else {
        (FView->isChecked() ? FView : FCB)->setFocus();
    }
}

void TQELExportParams::FileEditChange()
{
    // Checks the trimmed name, the same form that ExportButtonClick uses, so stray blanks do not
    // disable the button.
    FFileValid = qel::ExportFileNameProblem(FFileEdit->text().trimmed()).isEmpty();
    FExport->setEnabled(FFileValid);
}

// Returns the folder in which browsing starts: the given one if it exists, else VFParams under the
// user files, created when needed, else the user files folder itself.
QString TQELExportParams::CreateVFExpDirectory(const QString& CurrDir)
{
    if (!CurrDir.isEmpty() && QFileInfo(CurrDir).isDir())
        return CurrDir;
    const QString folder = QDir(qel::UserFilesPath()).filePath(QStringLiteral("VFParams"));
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return folder;
    return qel::UserFilesPath();
}

void TQELExportParams::BrowseButtonClick()
{
    const QString text = FFileEdit->text().trimmed();
    const qel::ExportFileName n = qel::SplitExportFileName(text);
    const QString folder = CreateVFExpDirectory(n.Dir);
    const QString filter = QStringLiteral("Text files (*.TXT);;Any file (*)");
    // The filter index counts from 1 in the order of the filter string. A name ending in .txt, in
    // either case, selects the first filter, and other names select the second.
    const int index = n.Ext.toUpper() == QLatin1String(".TXT") ? 1 : 2;
    QString chosen;
    if (SaveDialog) {
        chosen = SaveDialog(
            this, QStringLiteral(" Specify Text file path and name"), folder, n.File, filter, index);
    } else {
        QString selected = index == 1 ? QStringLiteral("Text files (*.TXT)") : QStringLiteral("Any file (*)");
        // The system dialog does not ask about overwriting, because ExportButtonClick asks that
        // question itself.
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral(" Specify Text file path and name"),
            QDir(folder).filePath(n.File), filter, &selected, QFileDialog::DontConfirmOverwrite);
    }
    // A cancelled dialog returns an empty name, which keeps the text already entered. Setting a
    // new one runs FileEditChange through textChanged.
    if (!chosen.isEmpty())
        FFileEdit->setText(QFileInfo(chosen).absoluteFilePath());
}

// Makes the lines from the stored estimate, the flags in VFExportParams and the current
// FSeparator. An Incr of 0 leaves the progress bar alone, as UpdateDecimal needs.
bool TQELExportParams::MakeSummary(int Incr)
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    const qel::ParameterExportFlags flags { VFExportParams.Labels, VFExportParams.Scientific,
        VFExportParams.Data };
    // The lines are made aside: a summary that cannot be made leaves the last one as it was.
    QStringList lines;
    if (Incr > 0)
        host.UpdateProgressBar();
    // The leading colons are required: without them the name would mean this member function.
    if (!::MakeSummary(FEstimate, FDataType, FSets, flags, FSeparator, lines, Incr, [&host, Incr](int) {
            if (Incr > 0)
                host.CheckProgressBar(Incr);
        }))
        return false;
    FTextLines = lines;
    return true;
}

void TQELExportParams::Fail(const QString& text)
{
    qel::ShowMessage(
        qel::MessageIcon::Error, text, QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
}

void TQELExportParams::ExportButtonClick()
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    const QString name = FFileEdit->text().trimmed();
    if (FFile->isChecked()) {
        // The name is checked again because Enter in the edit gets here even while the button is
        // disabled.
        const QString problem = qel::ExportFileNameProblem(name);
        if (!problem.isEmpty()) {
            Fail(problem);
            FFileEdit->setFocus();
            return;
        }
        if (QFileInfo::exists(name)) {
            // The question is skipped when automatic overwriting is ticked. Any answer but Yes
            // ends the export before something has been changed.
            if (!FOverwrite->isChecked()
                && qel::ShowMessage(qel::MessageIcon::Confirmation,
                       QStringLiteral("Do you want to overwrite the existing ") + name + QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No, this, host.BeepOnInformation())
                    != QMessageBox::Yes)
                return;
            // Tested before the summary is made, so a file that cannot be replaced is reported
            // without the wait.
            if (!qel::ExistingFileReplaceable(name)) {
                Fail(qel::CannotOverwriteText + name + QStringLiteral(".") + qel::OpenElsewhereText);
                return;
            }
        }
    }
    // FSeparator stays set after the export, so a summary remade for the open viewer gets the same
    // separator.
    FSeparator = FView->isChecked() ? qel::ViewerParamSeparator : qel::FileParamSeparator;
    // The file export moves the bar in two passes, once while the lines are made and once while
    // they are written, and so gets a limit of 200 instead of 100.
    if (FFile->isChecked())
        host.SetupProgressBar(QStringLiteral("Exporting Parameters"), 200, 4);
    else if (FCB->isChecked())
        host.SetupProgressBar(QStringLiteral("Exporting Parameters"), 100, 4);
    else
        host.SetupProgressBar(QStringLiteral("Organising details"), 100, 4);
    host.UpdateProgressBar();
    // Keeps a second export from being started while events are handled during this one. The paths
    // below have to enable the dialog again.
    setEnabled(false);
    // The step grows with the number of sets: 100 sets give 120 / 20 + 1 = 7, and no sets give 2,
    // the same as without data points.
    const int incr = FData->isChecked() ? (FSets.NSets + 20) / 20 + 1 : 2;
    // MakeSummary reads its flags from VFExportParams and not from the check boxes, so they are
    // copied first.
    VFExportParams.Scientific = FFormat->isChecked();
    VFExportParams.Labels = FDesc->isChecked();
    VFExportParams.Data = FData->isChecked();
    if (!MakeSummary(incr)) {
        host.FinaliseProgressBar(0, 0);
        QApplication::processEvents();
        // Enabled before the error box, which has this dialog as its parent.
        setEnabled(true);
        Fail(SummaryFailedText);
    } else if (FFile->isChecked()) {
        host.UpdateProgressBar();
        QByteArray bytes;
        for (const QString& line : FTextLines) {
            // The last line gets its line end too, and the text is written as UTF-8.
            bytes += line.toUtf8() + "\r\n";
            host.CheckProgressBar(incr);
        }
        QString reason;
        // The whole content is gathered first and handed over in one call, so a failure while the
        // lines are converted does not touch the file.
        if (qel::WriteFileAtomically(name, bytes, &reason)) {
            host.FinaliseProgressBar(49, 100);
        } else {
            host.FinaliseProgressBar(0, 0);
            setEnabled(true);
            Fail(QStringLiteral("Error writing data to Text file ") + name
                + QStringLiteral(".  Invalid file name or disk full?"));
        }
    } else if (FCB->isChecked()) {
        // Joining puts line ends between the lines and the addition closes the last one, so two
        // lines a and b become "a\r\nb\r\n", as in the file.
        QApplication::clipboard()->setText(FTextLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        host.FinaliseProgressBar(24, 100);
    } else {
        ShowViewer();
    }
    // Reached still disabled after a successful file or clipboard export. Handling events first
    // drops clicks made meanwhile, since a disabled dialog ignores them.
    if (!isEnabled()) {
        QApplication::processEvents();
        setEnabled(true);
    }
}

void TQELExportParams::ShowViewer()
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Covers building and filling the viewer as well as running it, so a failure restores the
    // cursor, the progress bar and the dialog before it is reported.
    try {
        TQELViewParams viewer(this, FDesign);
        viewer.SetLines(FTextLines);
        QApplication::restoreOverrideCursor();
        host.FinaliseProgressBar(49, 100);
        QApplication::processEvents();
        // The waiting is over before the viewer runs, so ExportButtonClick finds the dialog
        // enabled when it gets control back.
        setEnabled(true);
        // Has to follow SetLines, because the height is worked out from the number of lines.
        viewer.CheckFormSize();
        viewer.exec();
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        host.FinaliseProgressBar(0, 0);
        QApplication::processEvents();
        setEnabled(true);
        Fail(QStringLiteral(
            "Error constructing display.  Contact the program author if the problem persists."));
    }
}

bool TQELExportParams::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FFileEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || (key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier))) {
            // Enter is swallowed here and does not cause editingFinished, so the trimming is done
            // by hand.
            FFileEdit->setText(FFileEdit->text().trimmed());
            ExportButtonClick(); // also when the button is disabled: the checks say why
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Goes through the button so that Escape closes the dialog the same way as Close does,
            // by reject and then done.
            FClose->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, which makes it the one place to store the settings.
void TQELExportParams::done(int result)
{
    // The retain flag is stored in either case; the others are written only when it is set, apart
    // from the three that an export has already copied.
    VFExportParams.Retain = FRetain->isChecked();
    if (VFExportParams.Retain) {
        VFExportParams.Viewer = FView->isChecked();
        VFExportParams.Clipboard = FCB->isChecked();
        VFExportParams.TextFile = FFile->isChecked();
        VFExportParams.Data = FData->isChecked();
        VFExportParams.Labels = FDesc->isChecked();
        VFExportParams.Scientific = FFormat->isChecked();
        QString dir = qel::SplitExportFileName(FFileEdit->text().trimmed()).Dir;
        // A folder that does not exist is stored as empty, and so is the empty Dir of a bare file
        // name.
        if (!QFileInfo(dir).isDir())
            dir.clear();
        // A doubled slash can leave one at the end: "/data//out.txt" gives "/data/", which is
        // stored as "/data". The root "/" is kept by the size test.
        if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
            dir.chop(1);
        VFExportParams.TargetDir = dir;
        VFExportParams.Overwrite = FOverwrite->isChecked();
    }
    QDialog::done(result);
}

// ---- the viewer

TQELViewParams::TQELViewParams(QWidget* owner, const qel::SummaryDesignScheme& Design)
    : QDialog(owner)
    , FDesign(Design)
{
    QELViewParams = this;
    setWindowTitle(QStringLiteral(" Variance function parameters"));
    FTable = new TQELAutoGrid(this);
    FTable->setObjectName(QStringLiteral("QELParamDetails"));
    FTable->SetColCount(1);
    FTable->SetRowCount(1);
    FTable->SetFixedCols(0);
    FTable->SetFixedRows(0);
    FTable->SetOptions({ goThumbTracking });
    FTable->SetDrawingStyle(gdsClassic);
    FTable->SetTabStop(false);
    FTable->SetColor(qel::ToQColor(FDesign.BGColor));
    FTable->SetFontColor(qel::ToQColor(FDesign.TextColor));
    FTable->setFont(SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    FTable->OnMouseWheel = [this](QWheelEvent* e) {
        qel::AutoGridWheel(*FTable, e->angleDelta().y() < 0);
        return true;
    };
    // The colour value at this moment, kept so that paintEvent can tell when the system colours
    // have changed.
    FBGColorRGB = qel::ColorToRGB(FDesign.BGColor);
    // The panel and buttons are made before the filter loop below, because findChildren returns
    // only widgets that already exist.
    FPanel = new QWidget(this);
    FClose = new QPushButton(QStringLiteral("Close"), FPanel);
    FHelp = new QPushButton(QStringLiteral("&Help"), FPanel);
    FClose->resize(80, 27);
    FHelp->resize(80, 27);
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(1273); });
    // Gives the focus somewhere to go if the table receives it before one of the buttons has lost
    // it.
    FLeftButton = FClose;
    FTable->OnMouseWheel = [this](QWheelEvent* event) {
        WheelScroll(event);
        return true;
    };
    // The window sees the keys before the control with the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    qel::InstallContextHelp(this, 1273);
}

TQELViewParams::~TQELViewParams()
{
    if (QELViewParams == this)
        QELViewParams = nullptr;
}

QSize TQELViewParams::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The fixed size is used only when Qt reports no screen at all.
    return s ? s->geometry().size() : QSize(1024, 768);
}

void TQELViewParams::SetLines(const QStringList& Lines)
{
    FLineCount = static_cast<int>(Lines.size());
    // One row more than there are lines, so the list ends in an empty row. CheckFormSize counts it
    // as well.
    FTable->SetRowCount(FLineCount + 1);
    for (int i = 0; i < FLineCount; ++i)
        FTable->SetCells(0, i, Lines[i]);
    FTable->SetCells(0, FLineCount, QString());
    const QFontMetrics fm(SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    FTable->SetDefaultRowHeight(fm.height());
    // The column has room for 100 letters A and two scroll bars: with 8-pixel letters and 16-pixel
    // bars that is 832 pixels.
    FTable->SetColWidths(0,
        2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 100 * fm.horizontalAdvance(QLatin1Char('A')));
}

// Fits the window to its text within a share of the screen. With 8 by 16 pixel letters, 16-pixel
// bars and 20 lines on a 1920 by 1080 screen, the width is 872 and the height 21 * 16 + 112 = 448,
// both under the limits of 1740 and 922.
void TQELViewParams::CheckFormSize()
{
    const QSize s = ScreenSize();
    const QFontMetrics fm(SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    const int cw = fm.horizontalAdvance(QLatin1Char('A'));
    const int ch = fm.height();
    const int panel = 45;
    const int w
        = std::min(s.width() * 580 / 640, 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 105 * cw);
    // Runs before the first showing and whenever the width is off. Paint events call this method
    // too, and this test keeps them from resizing the window again and again.
    if (w != width() || !isVisible()) {
        const int h = std::min(s.height() * 410 / 480, (FLineCount + 1) * ch + 5 * panel / 2);
        setGeometry((s.width() - w) / 2, (s.height() - h) / 2, w, h);
    }
    FTable->setGeometry(0, 0, width(), height() - panel);
    FPanel->setGeometry(0, height() - panel, width(), panel);
    // Places the buttons evenly about the middle. At 80 pixels wide, Close starts 88 to the left
    // of it and Help 8 to the right, with 16 between them.
    FClose->move(width() / 2 - FClose->width() * 11 / 10, 9);
    FHelp->move(width() / 2 + FClose->width() / 10, 9);
}

void TQELViewParams::UpdateDecimal()
{
    // The lines are made by the export dialog, so without one there is nothing to refresh from.
    if (!QELExportParams)
        return;
    // A table that cannot be made again keeps the lines it shows, and the user is told.
    if (!QELExportParams->MakeSummary(0)) {
        qel::ShowMessage(qel::MessageIcon::Error, SummaryFailedText, QMessageBox::Ok, this,
            qel::CurrentDataWindowHost().BeepOnError());
        return;
    }
    const QStringList& lines = QELExportParams->TextLines();
    // The row count is not adjusted here, so the loop stops at whichever ends first, the new lines
    // or the rows.
    for (int i = 0; i < static_cast<int>(lines.size()) && i < FTable->RowCount(); ++i)
        FTable->SetCells(0, i, lines[i]);
    FTable->viewport()->update();
}

void TQELViewParams::keyPressEvent(QKeyEvent* event)
{
    if (qel::AutoGridKeyDown(*FTable, *event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TQELViewParams::WheelScroll(QWheelEvent* event)
{
    // A purely sideways turn has a vertical delta of 0. It is accepted without scrolling, as it
    // would otherwise count as upward.
    if (event->angleDelta().y() != 0)
        qel::AutoGridWheel(*FTable, event->angleDelta().y() < 0);
    event->accept();
}

void TQELViewParams::wheelEvent(QWheelEvent* event)
{
    WheelScroll(event);
}

bool TQELViewParams::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys the grid understands are consumed here, so they scroll the table even though a
        // button has the focus.
        if (qel::AutoGridKeyDown(*FTable, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        // Remembers the button that was left, which is where the focus returns when the table
        // receives it.
        if (watched == FClose || watched == FHelp)
            FLeftButton = static_cast<QPushButton*>(watched);
        break;
    case QEvent::FocusIn:
        // The table never keeps the focus: it goes back to the button that was left.
        if (watched == FTable && FLeftButton)
            FLeftButton->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELViewParams::paintEvent(QPaintEvent* event)
{
    // Recolours the table only when the design colour now stands for a different value than the
    // one in FBGColorRGB.
    if (RefreshSystemColor(FBGColorRGB, FDesign.BGColor)) {
        FTable->SetColor(Qt::white);
        FTable->SetColor(qel::ToQColor(FDesign.BGColor));
    }
    CheckFormSize();
    QDialog::paintEvent(event);
}

// Both are static members that outlive the dialogs, so a value set once would otherwise carry over
// to later ones.
QEL_STATE_RESET(ResetExportParamsHooks, TQELExportParams::SaveDialog, TQELViewParams::ScreenSizeOverride)
