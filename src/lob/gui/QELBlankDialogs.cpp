/*
 * Runs the dialogs that bring blank specimen data in from text, clipboard or database and send it
 * out to text or clipboard. Import reuses the general data dialogs, trimmed by AsBlankDialog,
 * copies their choices into blank options and hands the lines or table to a parser that fills the
 * caller's BlankWork. Outcome turns the parser's end into a message and a success flag. Export
 * derives its two dialogs from the general ones, collects the choices while the dialog still
 * exists, and then writes the lines.
 */
#include "lob/gui/QELBlankDialogs.h"

#include "datafiles/DataExport.h"
#include "datafiles/DatabaseImport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/DatabaseLoginDialog.h"
#include "datafiles/gui/QELExportCBForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "datafiles/gui/QELImportDatabaseForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/AtomicFile.h"
#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The data import dialogs less their storage, blank-specimen and regression choices; the
// nonparametric ones also less the kind of data.
void AsBlankDialog(ImportOptionsDialog& d, bool parametric, const QString& caption, int helpTopic)
{
    d.setWindowTitle(caption);
    qel::SetHelpTopic(&d, helpTopic);
    // Removes the dialog's own help handler first; otherwise a click would open both the general
    // topic and this one.
    QObject::disconnect(d.HelpButton, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(
        d.HelpButton, &QPushButton::clicked, &d, [&d, helpTopic] { qel::ShowHelpTopic(helpTopic, &d); });
    // The dialogs do not all have each of these controls, hence the null test. The casts give the
    // list a single element type.
    for (QWidget* w : { static_cast<QWidget*>(d.StoreGroupBox), static_cast<QWidget*>(d.BlankSpecLabel),
             static_cast<QWidget*>(d.BlankSpecSpinEdit), static_cast<QWidget*>(d.RegRadioButton) })
        if (w)
            w->hide();
    if (!parametric) {
        for (QWidget* w : { static_cast<QWidget*>(d.KindGroupBox), static_cast<QWidget*>(d.OrderLabel),
                 static_cast<QWidget*>(d.FirstGroupBox), static_cast<QWidget*>(d.SecondGroupBox) })
            if (w)
                w->hide();
    }
    if (d.ExcelCheckBox)
        d.ExcelCheckBox->setEnabled(true);
    // Comes after the hiding, so the dialog shrinks to the controls that remain.
    d.adjustSize();
}

// The layout choices of the text and clipboard dialogs (the nonparametric kind is always "D").
qel::lob::BlankTextOptions TextChoices(const qel::ImportOptions& io, bool parametric)
{
    qel::lob::BlankTextOptions o;
    // Excel format also forces "D", whatever kind of data was chosen in the dialog.
    o.DFType = parametric && !io.ExcelFormat ? io.DFType : QStringLiteral("D");
    o.SDOrder = io.SDOrder;
    o.SetsDown = io.SetsDown;
    o.ExcelFormat = io.ExcelFormat;
    o.ReadNames = io.ReadNames;
    return o;
}

// The blank text and clipboard dialogs give the kind of data its own access key.
void BlankSDCaption(ImportOptionsDialog& d)
{
    if (d.SDRadioButton)
        d.SDRadioButton->setText(QStringLiteral("Sets of &N, Mean, SD"));
}

void SetHelpContexts(std::initializer_list<std::pair<QWidget*, int>> contexts)
{
    for (const auto& [control, context] : contexts)
        qel::SetHelpContext(control, context);
}

// Keyboard users reach these controls by their access keys or their group, not by Tab.
void NotTabStops(std::initializer_list<QWidget*> controls)
{
    // A mouse click still gives these controls the focus.
    for (QWidget* w : controls)
        w->setFocusPolicy(Qt::ClickFocus);
}

class TQELExportBlankCB : public TQELExportCB {
public:
    TQELExportBlankCB(const qel::ExportDialogContext& context, QWidget* owner)
        : TQELExportCB(context, owner)
    {
        setObjectName(QStringLiteral("QELExportBlankCB"));
        setWindowTitle(QStringLiteral(" Copy data to Clipboard"));
        NamesCheckBox->setText(QStringLiteral("Include Set &Names"));
        NotTabStops({ NamesCheckBox });
        SetHelpContexts({ { ExcelCheckBox, 1252 }, { CasesCheckBox, 1254 }, { DownRadioButton, 1260 },
            { AcrossRadioButton, 1262 }, { NamesCheckBox, 1264 }, { OKButton, 3000 }, { CancelButton, 3002 },
            { HelpButton, 3004 } });
    }
};

class TQELExportBlankText : public TQELExportText {
public:
    TQELExportBlankText(const qel::ExportDialogContext& context, const QString& folder,
        const QString& dataFileName, QWidget* owner)
        : TQELExportText(context, folder, dataFileName, owner)
        , FBlankName(qel::lob::DefaultBlankExportName(dataFileName))
    {
        setObjectName(QStringLiteral("QELExportBlankText"));
        setWindowTitle(QStringLiteral(" Export data to Text (Ascii) file"));
        NamesCheckBox->setText(QStringLiteral("Export S&et Names"));
        QuotRadioButton->setText(QStringLiteral("\"Quotation\""));
        ApostRadioButton->setText(QStringLiteral("'Apostrophe'"));
        NotTabStops({ NamesCheckBox, SeparatorEdit, DelimiterEdit });
        SetHelpContexts({ { FileEdit, 1220 }, { SaveButton, 1250 }, { ExcelCheckBox, 1252 },
            { CasesCheckBox, 1254 }, { DownRadioButton, 1222 }, { AcrossRadioButton, 1224 },
            { NamesCheckBox, 1226 }, { CommaRadioButton, 1228 }, { TabRadioButton, 1230 },
            { SpaceRadioButton, 1232 }, { SemiRadioButton, 1234 }, { SOtherRadioButton, 1236 },
            { SeparatorEdit, 1238 }, { QuotRadioButton, 1240 }, { ApostRadioButton, 1242 },
            { NoneRadioButton, 1244 }, { DOtherRadioButton, 1246 }, { DelimiterEdit, 1248 },
            { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 } });
        // Called here and not left to the base constructor: during that one a virtual call would
        // not reach this class's DefaultFileName, and FBlankName would not be built yet.
        ProposeDefaultFile();
    }

protected:
    QString DefaultFileName() const override { return FBlankName; }
    QString ReplaceQuestion(const QString& Full) const override
    {
        return QFileInfo(Full).fileName() + QStringLiteral(" already exists.")
            + QStringLiteral("  Do you want to replace it?");
    }

private:
    QString FBlankName;
};

// Returns true only when the data were read. A parser message is shown as it stands, while an
// abort is worded from its status, with ftypeStart naming the source for status 6 and ftype for
// the others. An empty text shows nothing but still counts as failure.
bool Outcome(const qel::lob::ParseOutcome& o, const QString& ftype, const QString& ftypeStart,
    const qel::lob::BlankMessage& message)
{
    using qel::lob::ParseEnd;
    if (o.End == ParseEnd::Read)
        return true;
    const QString text = o.End == ParseEnd::Message
        ? o.Text
        : qel::lob::ImportBlanksAbortText(o.AbortStatus, o.AbortStatus == 6 ? ftypeStart : ftype);
    if (!text.isEmpty())
        message(3, text);
    return false;
}

} // namespace

namespace qel::lob {

// Fills T with the column descriptions and the first records the import can use. T is emptied at
// the start, so nothing of an earlier table remains when opening fails.
BlankTableRead ReadBlankTable(const ImportConnection& c, const QString& table, bool SetsDown, BlankDBTable& T)
{
    T = BlankDBTable {};
    // A table name cannot be bound as a query parameter, so it goes into the SQL text in quoted
    // form; an empty result is treated as a table that cannot be opened.
    const QString quoted = c.QuotedTableName(table);
    int fields = 0, records = 0;
    if (quoted.isEmpty() || !TableShape(c, table, fields, records))
        return BlankTableRead::CannotOpen;
    QSqlQuery q(c.Database());
    // Must be set before exec to take effect. The rows are read once from first to last, so the
    // driver need not keep them for going back.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted))
        return BlankTableRead::CannotOpen;
    try {
        const QSqlRecord r = q.record();
        // FieldNames, Numeric and Nameable run in parallel, with one entry per column in the order
        // of the values in a record.
        for (int f = 0; f < r.count(); ++f) {
            T.FieldNames << r.fieldName(f);
            T.Numeric.push_back(SqlTypeIsNumeric(r.field(f).typeID()));
            T.Nameable.push_back(SqlTypeHoldsNames(r.field(f).typeID()));
        }
        T.RecordCount = records;
        // RecordCount keeps the full count while the reading stops at the usable number: with 5000
        // records and a limit of 200, 200 are read and RecordCount stays 5000.
        const int wanted = std::min(records, BlankTableRecordsUsed(SetsDown));
        while (static_cast<int>(T.Records.size()) < wanted && q.next()) {
            std::vector<QVariant> rec;
            rec.reserve(static_cast<std::size_t>(r.count()));
            // A database null becomes an invalid QVariant, so it stays distinct from an empty text
            // or a zero.
            for (int f = 0; f < r.count(); ++f)
                rec.push_back(q.isNull(f) ? QVariant() : q.value(f));
            T.Records.push_back(std::move(rec));
        }
        // Fewer rows than counted means the reading broke off or the table changed meanwhile; a
        // partial table is not passed on as complete.
        if (static_cast<int>(T.Records.size()) < wanted)
            return BlankTableRead::ReadFailed;
    } catch (const std::bad_alloc&) {
        // Drops the rows read so far, which frees their memory before the failure is reported.
        T = BlankDBTable {};
        return BlankTableRead::ReadFailed;
    }
    return BlankTableRead::Read;
}

// Source carries two choices: a leading P selects parametric data, and the ending selects text or
// clipboard, with database for anything else. "PClipboard" thus pastes parametric data, and
// "NPText" reads nonparametric data from a file. A cancelled dialog returns false with W and FType
// untouched. After acceptance FType is set before the parse, so it may have changed even when the
// result is false.
bool RunBlankImportDialog(QWidget* owner, const QString& Source, const BlankLimits& Limits, BlankWork& W,
    QString& FType, const BlankMessage& Message, const QString& StartFolder, QString* LoadedFolder)
{
    const bool p = Source.startsWith(QLatin1Char('P'));
    const ImportOptionsDialog::OpenDocument open;
    if (Source.endsWith(QLatin1String("Text"))) {
        TQELImportText d(open, owner);
        d.setObjectName(p ? QStringLiteral("QELImportPBlankText") : QStringLiteral("QELImportNPBlankText"));
        AsBlankDialog(d, p,
            p ? QStringLiteral(" Import Blank specimen data from Text (Ascii) file")
              : QStringLiteral(" Import Blank specimen replicates from Text (Ascii) file"),
            p ? 4796 : 4797);
        BlankSDCaption(d);
        NotTabStops({ d.SeparatorEdit, d.DelimiterEdit });
        d.BrowseStartFolder = StartFolder;
        if (ImportOptionsDialog::Run(d) != QDialog::Accepted)
            return false;
        // Handed back before the parse, so the folder is remembered even if the file's contents
        // are then refused.
        if (LoadedFolder)
            *LoadedFolder = d.LoadedFolder;
        const ImportOptions io = d.TextOptions();
        BlankTextOptions o = TextChoices(io, p);
        o.Separator = io.Separator;
        // The delimiter encloses set names, so it is left empty when no names are read.
        o.Delimiter = io.ReadNames ? io.Delimiter : QString();
        o.FileName = QFileInfo(io.OpenFileName).fileName();
        FType = BlankTextSourceWords(o, false);
        return Outcome(ParseBlankText(TextLines, o, Limits, W), FType, FType, Message);
    }
    if (Source.endsWith(QLatin1String("Clipboard"))) {
        TQELPasteCB d(open, owner);
        d.setObjectName(p ? QStringLiteral("QELPastePBlankCB") : QStringLiteral("QELPasteNPBlankCB"));
        AsBlankDialog(d, p,
            p ? QStringLiteral(" Paste Blank specimen data from clipboard")
              : QStringLiteral(" Paste Blank specimen replicates from clipboard"),
            p ? 4794 : 4795);
        BlankSDCaption(d);
        // The clipboard notice of the opening comes after the text flag is set: a clipboard without
        // text is reported once the dialog is in front.
        d.ClipboardChanged();
        if (ImportOptionsDialog::Run(d) != QDialog::Accepted)
            return false;
        BlankTextOptions o = TextChoices(d.Options(), p);
        // The separator is fixed to a tab here, as this dialog's options supply none.
        o.Separator = QStringLiteral("\t");
        o.Clipboard = true;
        FType = BlankTextSourceWords(o, false);
        // The second wording of the source is used for abort status 6 only.
        return Outcome(
            ParseBlankText(TextLines, o, Limits, W), FType, BlankTextSourceWords(o, true), Message);
    }
    TQELImportDatabase d(open, owner);
    d.setObjectName(
        p ? QStringLiteral("QELImportPBlankDatabase") : QStringLiteral("QELImportNPBlankDatabase"));
    AsBlankDialog(d, p,
        p ? QStringLiteral("Import Blank specimen data from Database")
          : QStringLiteral("Import Blank specimen replicates from Database"),
        p ? 4798 : 4799);
    // A disabled table list means there is no table to read, so even an accepted dialog ends here
    // like a cancelled one.
    if (ImportOptionsDialog::Run(d) != QDialog::Accepted || !d.TablesComboBox->isEnabled())
        return false;
    const ImportOptions io = d.DatabaseOptions();
    BlankDBOptions o;
    // For a database the dialog's OpenFileName holds the table name, and ODBCLink says where to
    // connect.
    o.Table = io.OpenFileName;
    o.DFType = p ? io.DFType : QStringLiteral("D");
    o.SDOrder = io.SDOrder;
    o.SetsDown = io.SetsDown;
    o.ReadNames = io.ReadNames;
    FType = BlankDBSourceWords(o.Table);
    ImportConnection c;
    BlankDBTable table;
    // Captures io by reference, which is sound because the prompt is used only while this function
    // runs.
    const auto prompt = [owner, &io](QString& user, QString& password) {
        return AskDatabaseLogin(owner, io.ODBCLink, user, password);
    };
    // The table is read only after the connection opened. A failed connection and an unreadable
    // table share one message.
    const BlankTableRead read = c.Open(io.ODBCLink, prompt) ? ReadBlankTable(c, o.Table, o.SetsDown, table)
                                                            : BlankTableRead::CannotOpen;
    if (read == BlankTableRead::CannotOpen) {
        Message(
            3, QStringLiteral("Unable to connect to database table \"") + o.Table + QStringLiteral("\"."));
        return false;
    }
    if (read == BlankTableRead::ReadFailed)
        return Outcome({ ParseEnd::Abort, 1, {} }, FType, FType, Message);
    QString warning;
    const ParseOutcome out = ParseBlankTable(table, o, Limits, W, warning);
    // Shown before the outcome and independently of it: a table can be read successfully and still
    // give a warning.
    if (!warning.isEmpty())
        Message(2, warning);
    return Outcome(out, FType, FType, Message);
}

// The result does not tell whether the export succeeded. Clipboard runs return false throughout.
// Text runs return true once the dialog was accepted, even if the writing fails, and after a
// cancel they return true only if a folder was chosen, in which case Folder has been updated.
bool RunBlankExportDialog(QWidget* owner, bool Clipboard, const TQELDataGrid& Grid, const BlankSetData& Data,
    const QString& DataFileName, QString& Folder, const BlankMessage& Message)
{
    ExportDialogContext ctx;
    DataWindowHost& host = CurrentDataWindowHost();
    ctx.BeepOnError = host.BeepOnError();
    ctx.BeepOnWarning = host.BeepOnWarning();
    ctx.BeepOnInformation = host.BeepOnInformation();
    ctx.Grid = &Grid;
    ctx.UsedSets = static_cast<int>(Data.Cells.size());
    // The first set stands for all of them: three sets whose first holds five cells give UsedSets
    // 3 and UsedReplicates 5. Empty data give 0, as front() must not be called on an empty
    // container.
    ctx.UsedReplicates = Data.Cells.empty() ? 0 : static_cast<int>(Data.Cells.front().size());
    InitLoBLoD(ctx.Blanks);
    const bool raw = Grid.GridType == gtData;
    BlankExportOptions o;
    QString file;
    // Generic because the two dialogs are different classes. It sets the controls before exec and
    // copies the choices while the dialog is alive, as the dialog is gone by the time the lines
    // are built.
    const auto acceptedChoices = [&](auto& d) {
        d.ExcelCheckBox->setEnabled(raw);
        // Tag 1 needs raw data with unique set names; with a repeated name or another grid type it
        // is 0.
        d.SetCasesTag(raw && SetNamesAreUnique(Grid) ? 1 : 0);
        if (d.exec() != QDialog::Accepted)
            return false;
        o.Excel = d.ExcelCheckBox->isChecked();
        // Case labels belong to the Excel layout, so a tick left in that box has no effect without
        // it.
        o.CaseLabels = o.Excel && d.CasesCheckBox->isChecked();
        o.Down = d.DownRadioButton->isChecked();
        o.Names = d.NamesCheckBox->isChecked();
        return true;
    };
    bool folderChosen = false;
    if (Clipboard) {
        TQELExportBlankCB d(ctx, owner);
        if (!acceptedChoices(d))
            return false;
    } else {
        TQELExportBlankText d(ctx, Folder, DataFileName, owner);
        const bool accepted = acceptedChoices(d);
        // Taken over before the accepted test, so a folder picked in the dialog is kept even after
        // a cancel.
        folderChosen = !d.ChosenFolder().isEmpty();
        if (folderChosen)
            Folder = d.ChosenFolder();
        if (!accepted)
            return folderChosen;
        o.Separator = d.Separator();
        o.Delimiter = o.Names ? d.Delimiter() : QString();
        file = d.FileName();
    }
    const QStringList lines = BlankExportLines(Data, o);
    if (Clipboard) {
        QApplication::clipboard()->setText(BlankExportText(lines));
        // setText reports no failure, so the text is read back and compared; a difference means
        // the copy did not arrive.
        if (QApplication::clipboard()->text() != BlankExportText(lines))
            Message(3, QStringLiteral("Error copying data to the clipboard."));
        return false;
    }
    const QFileInfo fi(file);
    // Refuses an existing path that is not a regular file, such as a folder. A path that does not
    // exist yet passes.
    if (fi.exists() && !fi.isFile()) {
        Message(3, QStringLiteral("The specified file is a system file and cannot be overwritten."));
        return true;
    }
    AtomicWriteFailure failure {};
    if (!WriteFileAtomically(file, ExportFileBytes(lines), nullptr, &failure)) {
        // This failure means an existing file could not be replaced; the others get the wording
        // about the name or the disk.
        if (failure == AtomicWriteFailure::FileNotReplaceable)
            Message(3,
                QStringLiteral("Cannot overwrite existing file ") + file
                    + QStringLiteral(".  It might be open in another application."));
        else
            Message(3,
                QStringLiteral("Error writing data to Text file ") + file
                    + QStringLiteral(".  Invalid file name or disk full?"));
    }
    return true;
}

} // namespace qel::lob
