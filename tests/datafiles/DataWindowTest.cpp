/*
 * Drives a whole data window through creating, saving, opening, editing and closing a document,
 * with a recording host in place of the main window and a recording service in place of message
 * boxes. Much of a document's state lives in globals such as CurrentVF, BlankSpecimens and
 * RegParams: saving stores them and opening sets them, so tests change them in between to show
 * that values came from the file. The result of a close also travels through a global,
 * DataCloseAccepted. Failures come from damaged files, unusable paths, failing messages or named
 * failure points, and the tests check both the message and what must have stayed unchanged.
 */
#include "datafiles/DataFiles.h"
#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/DataGridStream.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "common/FailingMessages.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <new>

namespace {

// Records the calls a window makes to its host. Lists keep order and repeats, so a test can check
// what was reported and how often.
class TestHost : public qel::DataWindowHost {
public:
    std::vector<bool> Undo;
    std::vector<QString> Captions;
    std::vector<QString> Reopened;
    std::vector<QString> DataTypes;
    int EstimateDisabled = 0;
    int Saves = 0;
    // Indexed by the reader number 1 to 3, hence four elements with the first one unused.
    bool Stop[4] = { false, false, false, false };
    bool Stopped[4] = { false, false, false, false };
    // Lets a test play the outcome of a save by setting DataCloseAccepted; left empty, the save is
    // only counted.
    std::function<void()> OnSave;

    void SetUndoEnabled(bool on) override { Undo.push_back(on); }
    void DataCaptionChanged(const QString& c) override { Captions.push_back(c); }
    void UpdateDataReopenList(const QString& f) override { Reopened.push_back(f); }
    void AddDataType(const QString& t) override { DataTypes.push_back(t); }
    void DisableEstimateCommands() override { ++EstimateDisabled; }
    void SaveCommand() override
    {
        ++Saves;
        if (OnSave)
            OnSave();
    }
    bool DataReadStop(int i) override { return Stop[i]; }
    void SetDataReadStopped(int i, bool on) override { Stopped[i] = on; }
};

class DataWindowTest : public ::testing::Test {
protected:
    // The blank specimen records and LoB texts are globals that outlive a test, so each test
    // starts them afresh. The host is set here so that it is in place before a test creates its
    // window.
    void SetUp() override
    {
        qel::SetDataWindowHost(&host);
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
        InitLoBLoD(BlankSpecimensSaved);
        LoBManualText.clear();
        LoBManualTextSaved.clear();
    }
    // The host is a member of the fixture and dies with it; the global pointer has to be cleared
    // before that.
    void TearDown() override { qel::SetDataWindowHost(nullptr); }

    // A window holding the file read from Path; null when the open failed.
    std::unique_ptr<TQELData> Open(const QString& path)
    {
        auto w = std::make_unique<TQELData>(QStringLiteral("OpenData"));
        // The window starts without a grid, so one found after DataOpen can only come from the
        // file.
        w->FreeQELDataGrid();
        if (!w->DataOpen(path))
            return nullptr;
        return w;
    }

    TestHost host;
    qel::RecordingMessageService messages;
    // Must stay below the messages member: it refers to that member, so it has to be built after
    // it and destroyed before it.
    qel::ScopedMessageService scopedMessages { messages };
    qeltest::ScratchFolder folder;
};

// Gives an empty cell the value -999, which no expected cell has, so a lost value shows up as a
// failed comparison.
double Value(const QString& text)
{
    return text.isEmpty() ? -999 : StrToFloat(text);
}

// Builds the 102 lines of a stored estimate, whose meaning depends on position. Index 2 is the
// selected model and indexes 23 to 47 are the 25 parameters; tests alter lines by index, so
// inserting a line here would shift them.
QStringList EstimateSummary()
{
    QStringList lines { QStringLiteral("0 TSH.KXD"), QStringLiteral("1 Model 2 selected") };
    lines << "2"
          << "2"
          << "2"
          << "0"
          << "1"
          << "0";
    for (int i = 1; i <= 15; ++i)
        lines << (i <= 4 ? "1" : "0");
    // The square makes each of the 25 values different, so a misplaced one is noticed. The last is
    // 0.001 * 625 + 0.5 = 1.125 and is expected in VFPara[5][5].
    for (int k = 1; k <= 25; ++k)
        lines << FloatToStr(0.001 * k * k + 0.5);
    for (int k = 1; k <= 35; ++k)
        lines << FloatToStr(1e-6 * k);
    for (int i = 0; i < 18; ++i)
        lines << QStringLiteral("x");
    lines << QString(70, QLatin1Char('#'));
    return lines;
}

} // namespace

TEST_F(DataWindowTest, NewDocumentsHaveTheirSizesAndCaptions)
{
    struct Row {
        const char* action;
        TGridTypes type;
        int cols, rows;
        const char* caption;
    };
    // The sizes include the index line and column. An SD grid has 4 rows, for the index, N, mean
    // and SD; a regression grid has 3 columns, for the index, X and Y.
    const Row rows[] = {
        { "NewData", gtData, 11, 11, "Untitled.KXD  (10 Sets x 10 Replicates)" },
        { "NewSD", gtSD, 11, 4, "Untitled.KXS  (10 Sets)" },
        { "NewReg", gtReg, 3, 101, "Untitled.KXR  (100 X, Y Pairs)" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        TQELData w(QString::fromLatin1(r.action));
        ASSERT_NE(w.QELDataGrid(), nullptr);
        const TQELDataGrid& g = *w.QELDataGrid();
        EXPECT_EQ(g.GridType, r.type);
        EXPECT_EQ(g.ColCount(), r.cols);
        EXPECT_EQ(g.RowCount(), r.rows);
        EXPECT_EQ(w.Caption(), QString::fromLatin1(r.caption));
        // A new document has no earlier file behind it, and both of its dates are the same moment.
        EXPECT_TRUE(g.OldFileName.isEmpty());
        EXPECT_GT(g.CreationDate, 0);
        EXPECT_EQ(g.LastModDate, g.CreationDate);
    }
}

TEST_F(DataWindowTest, DataFileRoundTripKeepsCellsAndState)
{
    const QString path = folder.file(QStringLiteral("A.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        TQELDataGrid& g = *w.QELDataGrid();
        g.SetColCount(12);
        g.SetRowCount(6);
        // Cells whose column and row add up to a multiple of 7 stay blank, such as column 2, row
        // 5, so the file must carry holes as well as values. Both factors are exact in binary.
        for (int c = 1; c < 12; ++c)
            for (int r = 1; r < 6; ++r)
                if ((c + r) % 7 != 0)
                    g.SetCells(c, r, FloatToStr(c * 10.25 + r * 0.125));
        g.SetCells(3, 0, QStringLiteral("Level 3"));
        g.DataType = QStringLiteral("TSH mU/L");
        g.DataHeader = QStringLiteral("Precision study, analyser 2");
        g.Notes = QStringList { QStringLiteral("first note"), QStringLiteral("second note") };
        g.VFEstDetails = EstimateSummary();
        g.SetVFEstimated(true);
        g.SetDataModified(false);
        g.SetPropsModified(true);
        SetGlobalVars(g);
        ASSERT_EQ(CurrentVF.SelModel, 2);
        // Only the global changes, not the summary text. The save has to bring the two together,
        // and the reopened summary is therefore expected to say 3.
        CurrentVF.SelModel = 3;
        QPTitle = QStringLiteral("Quick plot of TSH");
        QPUserPrefs = true;
        QPCVMax = 25;
        EstimationSets.NSets = 11;
        EstimationSets.UMin = 10.5;
        BlankSpecimens.LoBMetric = 0;
        LoBManualText = QStringLiteral("manual LoB");
        ASSERT_TRUE(w.DataSave(path));
        // Saving does not clear the window's own flags.
        EXPECT_TRUE(g.PropsModified());
    }
    // Checked before the file is opened, so the one entry comes from the save.
    ASSERT_EQ(host.DataTypes, std::vector<QString> { QStringLiteral("TSH mU/L") });
    // Wiped so that the checks on these three after opening can succeed only with what the file
    // holds.
    CurrentVF = {};
    QPTitle.clear();
    LoBManualText.clear();

    auto w = Open(path);
    ASSERT_TRUE(w);
    const TQELDataGrid& g = *w->QELDataGrid();
    EXPECT_EQ(w->Caption(), QStringLiteral("A.KXD  (11 Sets x 5 Replicates)"));
    EXPECT_EQ(g.QELVersion, 200);
    EXPECT_FALSE(g.DataModified());
    EXPECT_FALSE(g.PropsModified());
    EXPECT_EQ(g.DataType, QStringLiteral("TSH mU/L"));
    EXPECT_EQ(g.DataHeader, QStringLiteral("Precision study, analyser 2"));
    EXPECT_EQ(g.Notes, (QStringList { QStringLiteral("first note"), QStringLiteral("second note") }));
    EXPECT_EQ(g.FileName, path);
    EXPECT_EQ(g.OldFileName, path);
    EXPECT_EQ(g.Cells(3, 0), QStringLiteral("Level 3"));
    // A name that was not edited comes back as the default text.
    EXPECT_EQ(g.Cells(4, 0), QStringLiteral("Set 4"));
    for (int c = 1; c < 12; ++c)
        for (int r = 1; r < 6; ++r) {
            SCOPED_TRACE(c * 100 + r);
            if ((c + r) % 7 != 0)
                EXPECT_NEAR(Value(g.Cells(c, r)), c * 10.25 + r * 0.125, 1e-12);
            else
                EXPECT_TRUE(g.Cells(c, r).isEmpty());
        }
    // The saved summary is expected to differ from the original in the model line alone.
    QStringList summary = EstimateSummary();
    summary[2] = QStringLiteral("3");
    EXPECT_EQ(g.VFEstDetails, summary);
    EXPECT_EQ(CurrentVF.SelModel, 3);
    EXPECT_DOUBLE_EQ(CurrentVF.VFPara[5][5], 0.001 * 625 + 0.5);
    EXPECT_EQ(QPTitle, QStringLiteral("Quick plot of TSH"));
    EXPECT_EQ(QPCVMax, 25);
    EXPECT_EQ(EstimationSets.NSets, 11);
    EXPECT_EQ(LoBManualText, QStringLiteral("manual LoB"));
    // Opening passes the path on to the list of files to reopen.
    EXPECT_EQ(host.Reopened.back(), path);
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(DataWindowTest, SDAndRegressionFilesRoundTrip)
{
    const QString sdPath = folder.file(QStringLiteral("B.KXS"));
    {
        TQELData w(QStringLiteral("NewSD"));
        TQELDataGrid& g = *w.QELDataGrid();
        // Set 4 gets N = 3 + 4 = 7 and a mean of 4 * 2.5 = 10, the values looked up after opening.
        for (int c = 1; c <= 5; ++c) {
            g.SetCells(c, 1, QString::number(3 + c));
            g.SetCells(c, 2, FloatToStr(c * 2.5));
            g.SetCells(c, 3, FloatToStr(c * 0.125));
        }
        g.DataType = QStringLiteral("Glucose");
        InitLoBLoD(BlankSpecimens);
        BlankSpecimens.LoBMetric = 1;
        BlankSpecimens.NumBlanks = 2;
        BlankSpecimens.BlankAdjustment = 0.75;
        ASSERT_TRUE(w.DataSave(sdPath));
    }
    {
        auto w = Open(sdPath);
        ASSERT_TRUE(w);
        const TQELDataGrid& g = *w->QELDataGrid();
        EXPECT_EQ(g.GridType, gtSD);
        EXPECT_EQ(g.Cells(0, 1), QStringLiteral("N"));
        EXPECT_EQ(g.Cells(0, 2), QStringLiteral("Mean"));
        EXPECT_EQ(g.Cells(0, 3), QStringLiteral("SD"));
        EXPECT_EQ(g.Cells(4, 1), QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(Value(g.Cells(4, 2)), 10);
        EXPECT_EQ(w->Caption(), QStringLiteral("B.KXS  (10 Sets)"));
        EXPECT_EQ(BlankSpecimens.LoBMetric, 1);
        EXPECT_EQ(BlankSpecimens.NumBlanks, 2);
        EXPECT_DOUBLE_EQ(BlankSpecimens.BlankAdjustment, 0.75);
        // Opening fills the live record and its saved copy alike, while the working copy is left
        // in its initial state.
        EXPECT_EQ(BlankSpecimensSaved, BlankSpecimens);
        EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
    }

    const QString regPath = folder.file(QStringLiteral("C.KXR"));
    {
        TQELData w(QStringLiteral("NewReg"));
        TQELDataGrid& g = *w.QELDataGrid();
        for (int r = 1; r <= 8; ++r) {
            g.SetCells(1, r, FloatToStr(r * 1.5));
            g.SetCells(2, r, FloatToStr(r * 1.5 + 0.25));
        }
        g.DataType = QStringLiteral("Method comparison");
        // These settings are globals outside the grid, yet they must travel with the regression
        // file.
        RegParams.WXB1 = 0.02;
        RegParams.WXJ = 2;
        RegParams.WXModel = 2;
        RegParams.WXTime = 45000;
        RegDetailSettings.RegText[1] = QStringLiteral("Analyser A vs B");
        BADisplaySettings.BAInt[1] = 5;
        ASSERT_TRUE(w.DataSave(regPath));
    }
    // Set to values other than those saved, so that a setting the open did not restore is noticed.
    RegParams = {};
    RegDetailSettings.RegText[1].clear();
    BADisplaySettings.BAInt[1] = 1;
    auto w = Open(regPath);
    ASSERT_TRUE(w);
    const TQELDataGrid& g = *w->QELDataGrid();
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("X"));
    EXPECT_EQ(g.Cells(2, 0), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(Value(g.Cells(2, 8)), 12.25);
    // The caption gives the size of the grid, 100 pairs, and not the 8 pairs that are filled.
    EXPECT_EQ(w->Caption(), QStringLiteral("C.KXR  (100 X, Y Pairs)"));
    EXPECT_DOUBLE_EQ(RegParams.WXB1, 0.02);
    EXPECT_EQ(RegParams.WXModel, 2);
    EXPECT_EQ(RegDetailSettings.RegText[1], QStringLiteral("Analyser A vs B"));
    EXPECT_EQ(BADisplaySettings.BAInt[1], 5);
}

TEST_F(DataWindowTest, DamagedFileGivesOneErrorAndNoDocument)
{
    const QString good = folder.file(QStringLiteral("good.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        w.QELDataGrid()->SetCells(1, 1, QStringLiteral("5"));
        ASSERT_TRUE(w.DataSave(good));
    }
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes of a good file are needed for the case cut short: its first half begins correctly
    // and then ends too early.
    const QByteArray bytes = f.readAll();
    f.close();
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        { "not a stream", QByteArray("This is a text file, not data.") },
        { "cut short", bytes.left(bytes.size() / 2) },
        { "empty", QByteArray() },
    };
    for (const auto& [name, content] : damaged) {
        SCOPED_TRACE(name);
        messages.requests.clear();
        const QString path = folder.file(QStringLiteral("bad.KXD"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        // A value left over from an earlier document; a failed open must still put it back to 0.
        BlankSpecimens.LoBMetric = 3;
        TQELData w(QStringLiteral("OpenData"));
        w.FreeQELDataGrid();
        // The failure is a false return with one message, not an exception, and the window is left
        // without a grid.
        EXPECT_FALSE(w.DataOpen(path));
        EXPECT_EQ(w.QELDataGrid(), nullptr);
        ASSERT_EQ(messages.requests.size(), 1);
        // The Part's text, then the reader's own reason.
        const QString text = messages.requests[0].text;
        const QString head
            = QStringLiteral("Unable to open file\n") + path + QStringLiteral("\n\nFile corrupted?\n");
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        EXPECT_GT(text.size(), head.size()) << "the reader's reason follows";
        EXPECT_EQ(BlankSpecimens.LoBMetric, 0);
        // The grid of the failed open is gone, so no global may still point to it.
        EXPECT_EQ(HeaderGrid, nullptr);
    }
    EXPECT_FALSE(Open(folder.file(QStringLiteral("missing.KXD"))));
}

TEST_F(DataWindowTest, WrongExtensionIsCorrectedWithAWarning)
{
    const QString txt = folder.file(QStringLiteral("data.txt"));
    {
        TQELData w(QStringLiteral("NewData"));
        // Saving accepts a name with a foreign extension; the correction comes when the file is
        // opened.
        ASSERT_TRUE(w.DataSave(txt));
    }
    {
        auto w = Open(txt);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->QELDataGrid()->FileName, folder.file(QStringLiteral("data.KXD")));
        EXPECT_TRUE(w->Caption().startsWith(QStringLiteral("data.KXD  (")));
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text,
            QStringLiteral(
                "This file is a Data file and has therefore been renamed to have a .KXD extension."));
        // Only the document's name changes. The file on disk keeps its old name until the user
        // saves.
        EXPECT_TRUE(QFileInfo::exists(txt));
    }
    messages.requests.clear();
    // Now the corrected name is taken, so the warning must add that a later save would overwrite
    // that file.
    QFile::copy(txt, folder.file(QStringLiteral("data.KXD")));
    auto w = Open(txt);
    ASSERT_TRUE(w);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.contains(
        QStringLiteral("However, a file of the same name already exists")));
    EXPECT_TRUE(messages.requests[0].text.contains(folder.file(QStringLiteral("data.KXD"))));
    EXPECT_TRUE(messages.requests[0].text.endsWith(
        QStringLiteral("will be automatically overwritten if you save the current file.")));
}

TEST_F(DataWindowTest, SavingNeverDamagesTheOldFile)
{
    const QString path = folder.file(QStringLiteral("keep.KXD"));
    TQELData w(QStringLiteral("NewData"));
    w.QELDataGrid()->SetCells(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(w.DataSave(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored bytes are the reference for the failures below: a refused or broken save must
    // leave exactly these.
    const QByteArray before = f.readAll();
    f.close();

    // A read-only file is refused before anything is written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    w.QELDataGrid()->SetCells(1, 1, QStringLiteral("2"));
    messages.requests.clear();
    EXPECT_FALSE(w.DataSave(path));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Cannot overwrite existing file ") + path
            + QStringLiteral(".  It might be open in another application."));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Made writable again, or the later saves would be refused for this reason and not reach the
    // failure they are meant to test.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // A folder that cannot take the temporary file says so, not "Disk full?".
    messages.requests.clear();
    // Uses the saved file as if it were a folder, which cannot work whatever the permissions are.
    const QString impossible = path + QStringLiteral("/inside.KXD");
    EXPECT_FALSE(w.DataSave(impossible));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Unable to save file to disk.  The folder ") + path
            + QStringLiteral(" cannot be written."));

    // A cell that is no number fails the write: that is no memory problem, so it goes on to the
    // Save command's report, and the old file stays as it was.
    messages.requests.clear();
    w.QELDataGrid()->SetCells(2, 2, QStringLiteral("abc"));
    EXPECT_THROW(w.DataSave(path), std::exception);
    EXPECT_TRUE(messages.requests.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // One file in the folder means that the failed saves left no temporary file behind.
    EXPECT_TRUE(QFileInfo(path).absoluteDir().entryList(QDir::Files).size() == 1);
}

// Open and Save show their memory messages for memory that ran out only; any other failure goes
// on to the command's report, with no half-opened document kept and the file on disk as it was.
TEST_F(DataWindowTest, OnlyMemoryThatRanOutIsAMemoryProblem)
{
    const QString path = folder.file(QStringLiteral("kept.KXD"));
    TQELData w(QStringLiteral("NewData"));
    w.QELDataGrid()->SetCells(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(w.DataSave(path));
    // Reads the file anew at each call; an unreadable file gives an empty array, which would
    // differ from the saved content.
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    w.QELDataGrid()->SetCells(1, 1, QStringLiteral("2"));
    // A failed assertion returns from the test early. The guard clears an armed failure even then,
    // so it cannot go off in a later test.
    const auto cleared = qScopeGuard([] { qel::FailNextAt(QString()); });

    messages.requests.clear();
    // The failure point throws the exception given here, so this save meets a real bad_alloc and
    // answers with the memory message and false.
    qel::FailNextAt(QStringLiteral("data save"), std::make_exception_ptr(std::bad_alloc()));
    EXPECT_FALSE(w.DataSave(path));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::SaveMemoryText);
    messages.requests.clear();
    // Without an exception of its own the failure point throws another kind, which must pass
    // through DataSave with no message.
    qel::FailNextAt(QStringLiteral("data save"));
    EXPECT_THROW(w.DataSave(path), std::exception);
    EXPECT_TRUE(messages.requests.isEmpty());
    // Both failures came while the cell already held 2, yet the file still has the content saved
    // with 1.
    EXPECT_EQ(bytes(), before);

    qel::FailNextAt(QStringLiteral("opened grid"), std::make_exception_ptr(std::bad_alloc()));
    EXPECT_FALSE(Open(path));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.startsWith(qel::OpenMemoryText));
    messages.requests.clear();
    // Built by hand and not through Open, so that the window survives the exception and its grid
    // can be examined.
    TQELData opening(QStringLiteral("OpenData"));
    opening.FreeQELDataGrid();
    qel::FailNextAt(QStringLiteral("opened grid"));
    EXPECT_THROW(opening.DataOpen(path), std::exception);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(opening.QELDataGrid(), nullptr) << "a half-opened document is kept";
    // The next open goes through.
    EXPECT_TRUE(opening.DataOpen(path));
}

TEST_F(DataWindowTest, DamagedEstimateIsDiscardedAndTheFileStillOpens)
{
    const QString path = folder.file(QStringLiteral("est.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        TQELDataGrid& g = *w.QELDataGrid();
        g.SetCells(1, 1, QStringLiteral("4"));
        QStringList summary = EstimateSummary();
        // Index 40 lies among the 25 parameters, so the reader meets text where it needs a number.
        summary[40] = QStringLiteral("not a number");
        g.VFEstDetails = summary;
        g.SetVFEstimated(true);
        CurrentVF.SelModel = 2;
        ASSERT_TRUE(w.DataSave(path));
    }
    messages.requests.clear();
    auto w = Open(path);
    ASSERT_TRUE(w);
    // Only the estimate is given up: the flag and the selected model are reset, while the cells
    // are kept and the open succeeds.
    EXPECT_FALSE(w->QELDataGrid()->VFEstimated());
    EXPECT_DOUBLE_EQ(Value(w->QELDataGrid()->Cells(1, 1)), 4);
    EXPECT_EQ(CurrentVF.SelModel, 0);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("The stored variance function estimate of file ") + path
            + QStringLiteral(
                " could not be read and has been discarded.  Re-estimate the variance function."));
    EXPECT_GE(host.EstimateDisabled, 1);
}

TEST_F(DataWindowTest, UnreadableBlankAdjustmentRefusesTheFile)
{
    const QString path = folder.file(QStringLiteral("blank.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        ASSERT_TRUE(w.DataSave(path));
    }
    // Rewrite the stored coding through the stream writer.
    TQELDataGrid g;
    // Read and written back with the ordinary functions, so the stream itself stays well formed.
    // Only the altered fields are wrong, and the refusal must come from the check of the blank
    // data, as the message text shows. Unlike a damaged estimate, this stops the whole open.
    ASSERT_TRUE(qel::ReadDataFile(path, g));
    g.IUnused1 = 104;
    g.SUnused1 = QStringLiteral("shift");
    ASSERT_TRUE(qel::WriteFileAtomically(path, qel::WriteDataGridStream(g)));
    messages.requests.clear();
    EXPECT_FALSE(Open(path));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("The blank specimen data of file ") + path
            + QStringLiteral(" cannot be read.  File corrupted?"));
    EXPECT_EQ(BlankSpecimens.LoBMetric, 0);
}

TEST_F(DataWindowTest, CloseQuestionTexts)
{
    struct Row {
        const char* name;
        bool data, props, manualChanged;
        const char* text;
    };
    const Row rows[] = {
        { "nothing", false, false, false, nullptr },
        { "data", true, false, false, "Data in file \"Untitled.KXD\" have been modified.  Save changes?" },
        { "props", false, true, false,
            "Properties of file \"Untitled.KXD\" have been modified.  Save changes?" },
        { "both and blanks", true, true, true,
            "Data and properties of file \"Untitled.KXD\" have been modified and Blank specimen data have "
            "been "
            "imported or modified.  Save changes?" },
        { "only the manual record", false, false, true,
            "Blank specimen data have been imported or modified.  Save changes?" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        messages.requests.clear();
        // No means closing without saving, so each case is expected to let the window go, whether
        // or not it asks.
        messages.answer = QMessageBox::No;
        TQELData w(QStringLiteral("NewData"));
        // Cleared first, so that the flags of the row alone decide what the question says.
        w.QELDataGrid()->SetPropsModified(false);
        if (r.data)
            w.QELDataGrid()->SetDataModified(true);
        if (r.props)
            w.QELDataGrid()->SetPropsModified(true);
        // The manual record counts as modified when its text differs from the saved copy; here
        // that is typed against nothing.
        LoBManualTextSaved = QString();
        LoBManualText = r.manualChanged ? QStringLiteral("typed") : QString();
        EXPECT_TRUE(w.FormCloseQuery());
        EXPECT_TRUE(DataCloseAccepted);
        // With nothing modified the window closes without a question.
        if (!r.text) {
            EXPECT_TRUE(messages.requests.isEmpty());
            continue;
        }
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, QString::fromLatin1(r.text));
        EXPECT_EQ(messages.requests[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    LoBManualText.clear();
}

TEST_F(DataWindowTest, CloseQuestionAnswers)
{
    TQELData w(QStringLiteral("NewData"));
    w.QELDataGrid()->SetDataModified(true);
    // Cancel refuses the close and must also clear DataCloseAccepted, which other code can read
    // after the call.
    messages.answer = QMessageBox::Cancel;
    EXPECT_FALSE(w.FormCloseQuery());
    EXPECT_FALSE(DataCloseAccepted);

    // Yes saves; a save that did not happen keeps the window.
    messages.answer = QMessageBox::Yes;
    // The stub host saves nothing and only sets the flag as a save would. FormCloseQuery has to
    // read it after the command, since SaveCommand returns no result.
    host.OnSave = [] { DataCloseAccepted = false; };
    EXPECT_FALSE(w.FormCloseQuery());
    EXPECT_EQ(host.Saves, 1);
    host.OnSave = [] { DataCloseAccepted = true; };
    EXPECT_TRUE(w.FormCloseQuery());
    EXPECT_EQ(host.Saves, 2);
}

TEST_F(DataWindowTest, ACloseWhoseCellEntryFailsIsARefusal)
{
    qeltest::FailingOnceMessages failing;
    // Takes the place of the fixture's service inside this test, so the requests are found in the
    // failing one.
    qel::ScopedMessageService scoped(failing);
    TQELData w(QStringLiteral("NewData"));
    w.resize(600, 400);
    // The window is shown and the view gets the focus so that a typed key opens the cell editor,
    // as it would for a user.
    w.show();
    TQELDataGrid& g = *w.QELDataGrid();
    g.SetCells(1, 1, QStringLiteral("12.5"));
    g.SetCells(1, 2, QStringLiteral("4"));
    g.SetDataModified(true);
    TQELDataGridView* view = w.GridView();
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("7"));
    ASSERT_TRUE(view->QELEditor() && view->QELEditor()->isVisible());
    view->QELEditor()->setText(QStringLiteral("99999999999")); // adjusted down: its message fails

    for (const char* path : { "close query", "close box" }) {
        SCOPED_TRACE(path);
        failing.requests.clear();
        failing.failNext = true;
        // The character at index 6 tells the two paths apart, q in the first and b in the second.
        // One calls the query directly, the other goes through the window's own close; both must
        // refuse.
        if (path[6] == 'q')
            EXPECT_FALSE(w.FormCloseQuery());
        else
            EXPECT_FALSE(w.close());
        EXPECT_FALSE(DataCloseAccepted);
        EXPECT_TRUE(w.isVisible());
        // The entry was not stored, so the earlier value and the modified flag have to be as
        // before.
        EXPECT_EQ(g.Cells(1, 2), QStringLiteral("4"));
        EXPECT_TRUE(g.DataModified());
        // The failure is reported; no save question is asked of a window that stays.
        ASSERT_EQ(failing.requests.size(), 1);
        EXPECT_EQ(failing.requests[0].text,
            QStringLiteral(
                "The data window was not closed: the cell being edited could not be stored (out of "
                "memory)."));
        // The attempt may have changed the editor's text, so the oversized entry is put back for
        // the second path.
        view->QELEditor()->setText(QStringLiteral("99999999999"));
    }
}

TEST_F(DataWindowTest, ACloseBoxWhoseSaveQuestionFailsIsARefusal)
{
    qeltest::FailingOnceMessages failing;
    qel::ScopedMessageService scoped(failing);
    TQELData w(QStringLiteral("NewData"));
    w.resize(600, 400);
    w.show();
    TQELDataGrid& g = *w.QELDataGrid();
    g.SetCells(1, 1, QStringLiteral("12.5"));
    g.SetDataModified(true);
    failing.failNext = true; // the save question cannot be shown
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(DataCloseAccepted);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("12.5"));
    EXPECT_TRUE(g.DataModified());
    ASSERT_EQ(failing.requests.size(), 1);
    // The failure is reported as that of the Close command, with its cause, and not as an
    // exception leaving the window's close.
    EXPECT_EQ(failing.requests[0].text, CommandFailureText(QStringLiteral("Close"), QStringLiteral("out of memory")));
    EXPECT_EQ(failing.requests[0].icon, qel::MessageIcon::Error);

    // Asked again, the question is there; Cancel keeps the window.
    failing.requests.clear();
    // The single failure is used up, so this time the question reaches the service and gets its
    // answer.
    failing.answer = QMessageBox::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(failing.requests.size(), 1);
    EXPECT_EQ(failing.requests[0].icon, qel::MessageIcon::Confirmation);
}

TEST_F(DataWindowTest, GridMessages)
{
    TQELData w(QStringLiteral("NewData"));
    // Drops what creating the window reported, so that only the two calls below are compared.
    host.Undo.clear();
    w.GridUndoCount(0);
    w.GridUndoCount(3);
    EXPECT_EQ(host.Undo, (std::vector<bool> { false, true }));

    CurrentVF.SelModel = 4;
    CurrentVF.Subdivision = true;
    w.QELDataGrid()->SetDataModified(true); // discards an estimate: nothing held, no message
    w.GridEstimateCleared();
    // Clearing the estimate resets the selected model but keeps Subdivision, and the menu item for
    // the summary is disabled with it.
    EXPECT_EQ(CurrentVF.SelModel, 0);
    EXPECT_TRUE(CurrentVF.Subdivision);
    EXPECT_FALSE(w.PopupItem(QStringLiteral("GridPM_EstSum"))->isEnabled());

    QPCVMax = 20;
    w.GridDataChanged();
    // Changed data invalidate the plot limit, which goes back to -1.
    EXPECT_EQ(QPCVMax, -1);
    RegDetailSettings.RegFlag[1] = true;
    BADisplaySettings.BAFlag[3] = true;
    BlandAltmanState.MModel = 3;
    w.GridRegDataChanged();
    // Changed regression data clear the flags of both displays and the Bland-Altman model
    // together.
    EXPECT_FALSE(RegDetailSettings.RegFlag[1]);
    EXPECT_FALSE(BADisplaySettings.BAFlag[3]);
    EXPECT_EQ(BlandAltmanState.MModel, 0);

    host.Stop[2] = true;
    // Numbers 1 to 3 ask the host whether that reader is to stop, and a yes is also marked as
    // stopped. Number 4 marks all three at once and answers 1; number 5 takes the marks away and
    // answers 0.
    EXPECT_EQ(w.GridReadQuery(1), 0);
    EXPECT_EQ(w.GridReadQuery(2), 1);
    EXPECT_TRUE(host.Stopped[2]);
    EXPECT_EQ(w.GridReadQuery(4), 1);
    EXPECT_TRUE(host.Stopped[1] && host.Stopped[2] && host.Stopped[3]);
    EXPECT_EQ(w.GridReadQuery(5), 0);
    EXPECT_FALSE(host.Stopped[1]);
}

TEST_F(DataWindowTest, TheGridViewGoesBeforeItsDocument)
{
    for (const char* kind : { "NewData", "NewSD", "NewReg" }) {
        SCOPED_TRACE(kind);
        auto* w = new TQELData(QString::fromLatin1(kind));
        QObject* view = w->GridView();
        ASSERT_NE(view, nullptr);
        bool documentAlive = false;
        // Qt emits destroyed from the QObject destructor, so this runs in the middle of the delete
        // below. The window must still hold its grid then, and the grid's View must already be
        // null; if the document went first, the view would be left with a pointer to freed memory.
        QObject::connect(view, &QObject::destroyed,
            [&] { documentAlive = w->QELDataGrid() != nullptr && w->QELDataGrid()->View == nullptr; });
        // Deleted by hand, since the flag has to be examined after the window is gone but before
        // the loop goes on.
        delete w;
        EXPECT_TRUE(documentAlive) << "the view's destructor would reach a freed document";
    }
}
