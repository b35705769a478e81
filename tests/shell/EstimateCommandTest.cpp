/*
 * Runs the estimation commands of the main window on small documents built in memory: the flexible
 * and the simple estimation, the options dialog and the estimation of all models. NewDocument()
 * fills a fresh data window, the test calls the command's click method, and the results are read
 * from the grid, the buttons and globals such as CurrentVF and EstimationSets. ScriptedMessages
 * answers message boxes in the order the test lists and keeps their texts, while modal dialogs are
 * handled by callbacks registered before the command. Many tests check refusals, where the
 * document and the variance function must come out unchanged.
 */
#include "MainWindowTest.h"
#include "analysis/AutoEstimation.h"
#include "analysis/QELExtraction.h"
#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "editing/gui/EditingDialog.h"
#include "estimation/EstimationData.h"
#include "estimation/gui/EstimationRunDialog.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormEstimate.h"
#include "shell/ShellState.h"
#include "common/TestSupport.h"
#include "WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

using Sets = std::vector<std::vector<QString>>;

const QString FourSets = QStringLiteral(
    "Insufficient data.  A minimum of four valid Sets are required for variance function estimation.");
const QString NoSubdivision = QStringLiteral(
    "Insufficient data.  Variance function estimation requires a minimum of four valid Sets, "
    "or three valid Sets including at least one that can be subdivided.");
const QString SameMean
    = QStringLiteral("Invalid data for variance function estimation.  All Sets have the same mean value.");

// Answers the boxes in turn (then OK, or Yes where there is no OK) and keeps their texts.
class ScriptedMessages : public qel::MessageService {
public:
    void beep() override { ++beeps; }
    // The text is recorded before the answer is chosen, so texts holds each box in the order
    // shown. With answers { Yes, Cancel } the first box gets Yes, the second Cancel, and a third
    // would fall back to OK or Yes. A scripted answer is not compared with the buttons the box
    // offers.
    QMessageBox::StandardButton show(const qel::MessageRequest& r) override
    {
        texts << r.text;
        icons << r.icon;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    }
    QList<QMessageBox::StandardButton> answers;
    QStringList texts;
    QList<qel::MessageIcon> icons;
    int beeps = 0;
};

using qeltest::WhenModal;

// Twelve sets of five replicates whose SD grows with the level, as typed with three decimals.
Sets ProfileSets()
{
    // The generator is created anew with a fixed seed, so repeated calls in one program give
    // identical sets. The exact values can still differ between standard libraries, as the
    // standard does not fix the algorithm of normal_distribution; tests should therefore not rely
    // on particular numbers.
    std::mt19937 rng(20261215);
    std::normal_distribution<double> z(0.0, 1.0);
    Sets sets;
    for (int k = 1; k <= 12; ++k) {
        // The levels run from u = 5 with SD 0.6 (k = 1) to u = 720 with SD 29.2 (k = 12), so
        // variance clearly depends on the mean.
        const double u = 5.0 * k * k;
        const double sd = 0.4 + 0.04 * u;
        std::vector<QString> set;
        for (int r = 0; r < 5; ++r)
            set.push_back(QString::number(u + sd * z(rng), 'f', 3));
        sets.push_back(set);
    }
    return sets;
}

class EstimateCommandTest : public qeltest::MainWindowTest<ScriptedMessages> {
protected:
    void SetUp() override
    {
        // The options, the current variance function and the blank data are globals, so they are
        // put back to their initial state before the window opens. OptionsPage starts at 1 so that
        // a test can see whether a command moved it.
        MainWindowTest::SetUp();
        ShowESum = false;
        PrintESum = false;
        LowMeanAllowed = false;
        EstOptions = TEstimationOptions {};
        SimpleVFChoice = TSimpleVFOptions {};
        InitVarFunParams(CurrentVF);
        InitLoBLoD(BlankSpecimens);
        OptionsPage = 1;
        OpenMainWindow();
    }

    // A new data (or SD) document holding the sets, unmodified, with a data type.
    TQELDataGrid& NewDocument(const Sets& sets, TGridTypes type = gtData)
    {
        // Destroys the document of an earlier call, so a grid reference obtained from that call
        // must not be used any more.
        delete QELData;
        QELData = nullptr;
        if (type == gtSD)
            main->NewSDFileClick();
        else
            main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        // Sets and positions count from 1, with row 0 holding the Set names, hence the + 1 in both
        // sizes. Three sets of at most five values give 6 rows and max(5, 4) = 5 columns, so small
        // documents keep an empty column at the right. Sets may differ in length; their remaining
        // cells are left unfilled.
        int positions = type == gtSD ? 3 : 2;
        for (const auto& s : sets)
            positions = std::max(positions, static_cast<int>(s.size()));
        g.SetRowCount(positions + 1);
        g.SetColCount(std::max(5, static_cast<int>(sets.size()) + 1));
        for (std::size_t s = 0; s < sets.size(); ++s)
            for (std::size_t p = 0; p < sets[s].size(); ++p)
                g.SetCells(static_cast<int>(s) + 1, static_cast<int>(p) + 1, sets[s][p]);
        // A data type is needed because the estimation refuses a file without one.
        g.DataType = QStringLiteral("Glucose");
        // -1 means that the valid Sets have not been counted. The modified flags are cleared last,
        // after the cells are filled, so that a flag found set later comes from the command under
        // test.
        g.NValidSets = -1;
        g.SetDataModified(false);
        g.SetPropsModified(false);
        return g;
    }
};

} // namespace

TEST_F(EstimateCommandTest, FlexibleEstimateMarksTheFileAndEnablesItsCommands)
{
    TQELDataGrid& g = NewDocument(ProfileSets());
    const double before = qel::DateTimeNow();
    main->SSEstFreeVFSBClick();

    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
    // The flexible estimation selects among models 1 to 4; the simple models are numbered from 6
    // upwards.
    ASSERT_GE(CurrentVF.SelModel, 1);
    ASSERT_LE(CurrentVF.SelModel, 4);
    EXPECT_TRUE(g.VFEstimated());
    EXPECT_FALSE(g.VFEstDetails.isEmpty());
    EXPECT_TRUE(g.PropsModified());
    // Dates are held in days, so 1.0 / 1440 allows a difference of one minute.
    EXPECT_NEAR(g.EstDate, before, 1.0 / 1440) << "the estimation date is the start of the run";
    EXPECT_EQ(g.NValidSets, 12) << "the file was counted first";
    EXPECT_EQ(EstimationSets.NSets, 12);
    for (const char* name : { "SSEstSumSB", "Calculations_EstSum", "SSQVFPlotsSB", "Calculations_QuickPlots",
             "SSExportSB", "Calculations_Export", "Calculations_LoBLoD" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Enabled(name));
    }
    EXPECT_TRUE(QELData->PopupItem("GridPM_EstSum")->isEnabled());
    // Model 1 can be stabilised only if its second parameter differs from zero, here by more than
    // 1e-14; for the higher models the button is expected to be enabled regardless.
    const bool stabilise = CurrentVF.SelModel >= 2 || std::fabs(CurrentVF.VFPara[1][2]) > 1e-14;
    EXPECT_EQ(Enabled("SSStabiliseSB"), stabilise);
    EXPECT_FALSE(CurrentVF.Subdivision);
    EXPECT_EQ(ZeroMeanBlankWarning, 0);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(main->SpeedButton("SSEstFreeVFSB")->isDown());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(EstimateCommandTest, RefusalsComeBeforeAnyRun)
{
    // Each row reaches one refusal. Three sets are enough only if one can be split, and sets of
    // three values cannot; two sets are too few even with four values each. In the second row a
    // set of four values exists, but with low means allowed and a value at zero the plain demand
    // for four Sets is expected. The sets of the last row all have the mean 2, for example (0.5 +
    // 3.5) / 2.
    const struct {
        const char* name;
        Sets sets;
        TGridTypes type;
        bool lowMeans;
        QString message;
        int lobMetric = 0;
    } rows[] = {
        { "SD file of three sets", { { "5", "10", "1" }, { "5", "20", "2" }, { "5", "30", "3" } }, gtSD,
            false, FourSets },
        { "three sets with a value at zero",
            { { "0", "2", "3", "4" }, { "5", "6", "7", "8" }, { "9", "10" } }, gtData, true, FourSets },
        { "three sets, none can be split", { { "1", "2", "3" }, { "4", "5" }, { "6", "7", "8" } }, gtData,
            false, NoSubdivision },
        { "two sets", { { "1", "2", "3", "4" }, { "4", "5", "6", "7" } }, gtData, false, NoSubdivision },
        { "all means equal", { { "1", "3" }, { "2", "2" }, { "0.5", "3.5" }, { "1.5", "2.5" } }, gtData,
            false, SameMean },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.texts.clear();
        TQELDataGrid& g = NewDocument(row.sets, row.type);
        LowMeanAllowed = row.lowMeans;
        BlankSpecimens.LoBMetric = row.lobMetric;
        // A run clears AbortFlag when it starts, so this marker value survives only if the command
        // refused beforehand.
        AbortFlag = 77;
        main->SSEstFreeVFSBClick();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.front(), row.message);
        EXPECT_EQ(AbortFlag, 77) << "no run was started";
        EXPECT_FALSE(g.VFEstimated());
        EXPECT_EQ(g.FileName, QStringLiteral("Untitled") + (row.type == gtSD ? ".KXS" : ".KXD"));
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(main->SpeedButton("SSEstFreeVFSB")->isDown());
        EXPECT_TRUE(NoModalDialog);
        LowMeanAllowed = false;
        BlankSpecimens.LoBMetric = 0;
    }
}

TEST_F(EstimateCommandTest, FileWithoutDataTypeIsNotEstimated)
{
    TQELDataGrid& g = NewDocument(ProfileSets());
    g.DataType.clear();
    // The File Configuration dialog opens for the data type; the user cancels it.
    QString opened;
    // Stands in for the user who cancels the dialog. The command then has to name the missing data
    // type in a message and stop.
    qel::SetEditingDialogRunner([&opened](QDialog& d) {
        opened = QString::fromLatin1(d.metaObject()->className());
        d.reject();
        return d.result();
    });
    AbortFlag = 77;
    main->SSEstFreeVFSBClick();
    // This fixture does not remove the runner itself, and the lambda refers to the local variable
    // opened. It is removed before the first assertion, since a failing one leaves the function at
    // once.
    qel::SetEditingDialogRunner(nullptr);
    EXPECT_EQ(opened, QStringLiteral("TQELConfigData"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(),
        QStringLiteral("A Data Type must be assigned prior to variance function "
                       "estimation."));
    EXPECT_EQ(AbortFlag, 77);
    EXPECT_FALSE(g.VFEstimated());
    EXPECT_FALSE(main->SpeedButton("SSEstFreeVFSB")->isDown());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(EstimateCommandTest, CancelledRunEndsSilentlyWithoutAnEstimate)
{
    // Thirty copies of the twelve sets make 360, which gives the polling timer below a longer run
    // to catch. The first estimation is left to finish, so that there is an estimate for the
    // cancelled run to discard.
    Sets sets;
    for (int k = 0; k < 30; ++k)
        for (const auto& s : ProfileSets())
            sets.push_back(s);
    TQELDataGrid& g = NewDocument(sets);
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(g.VFEstimated());
    ASSERT_TRUE(messages.texts.isEmpty());

    // Cancel once the worker is counting iterations (a run clears the flag when it starts).
    QTimer poll;
    // The click method does not return until the run is over, so the cancelling has to come from a
    // timer that fires in the event loop of the run dialog. The cast gives null while no dialog or
    // another one is active, and the timer then simply tries again. It is stopped before the click
    // so that Cancel is pressed once.
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* d = qobject_cast<qel::EstimationRunDialog*>(QApplication::activeModalWidget());
        if (d && IterCount > 0) {
            poll.stop();
            d->CancelButtonClick();
        }
    });
    poll.start();
    main->SSEstFreeVFSBClick();
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
    EXPECT_FALSE(g.VFEstimated()) << "the previous estimate was discarded before the run";
    EXPECT_TRUE(g.VFEstDetails.isEmpty());
    EXPECT_FALSE(main->SpeedButton("SSEstFreeVFSB")->isDown());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(EstimateCommandTest, ThreeSetFileIsSubdividedIntoANewFileAndEstimated)
{
    TQELDataGrid& g
        = NewDocument({ { "10", "11", "12" }, { "20", "22", "21", "23" }, { "40", "44", "41", "43", "42" } });
    // The document gets a path of its own, so that the checks below can show the new file does not
    // inherit it. It is unmodified, so the offer is the only box and no question about saving
    // follows.
    g.FileName = folder.file("Three.KXD");
    g.OldFileName = g.FileName;
    main->SSEstFreeVFSBClick();

    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.front().startsWith("This file contains only three valid Sets but variance "
                                                  "function estimation requires at least four Sets."));
    EXPECT_TRUE(messages.texts.front().contains("  The current file will be closed before the new file is "
                                                "created so the original data will remain intact."));
    // Fetched again because the original document is closed before the new one is made; g must not
    // be used from here on.
    TQELDataGrid& doc = *QELData->QELDataGrid();
    EXPECT_EQ(doc.FileName, QStringLiteral("Untitled.KXD"));
    EXPECT_TRUE(doc.OldFileName.isEmpty());
    EXPECT_TRUE(doc.DataModified());
    EXPECT_EQ(doc.DataType, QStringLiteral("Glucose")) << "properties carry over";
    EXPECT_EQ(doc.ColCount(), 6);
    EXPECT_EQ(doc.RowCount(), 4);
    // A set of four or more values is split by taking alternate positions. 20, 22, 21, 23 becomes
    // 20, 21 and 22, 23; the five values 40, 44, 41, 43, 42 become 40, 41, 42 and 44, 43. The
    // first parts stay in place and the second parts follow as Sets 4 and 5, which makes 6 columns
    // and 4 rows with the headings.
    const Sets want
        = { { "10", "11", "12" }, { "20", "21" }, { "40", "41", "42" }, { "22", "23" }, { "44", "43" } };
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(doc.Cells(s, 0), QStringLiteral("Set %1").arg(s));
        for (int p = 1; p <= 3; ++p) {
            const auto& set = want[static_cast<std::size_t>(s - 1)];
            // Positions beyond the end of a shorter set must be empty, which shows that no value
            // was left behind by the split.
            const QString expected
                = p <= static_cast<int>(set.size()) ? set[static_cast<std::size_t>(p - 1)] : "";
            EXPECT_EQ(doc.Cells(s, p), expected);
        }
    }
    EXPECT_TRUE(CurrentVF.Subdivision);
    EXPECT_EQ(EstimationSets.NSets, 5);
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join("\n").toStdString();
    EXPECT_TRUE(doc.VFEstimated());
}

TEST_F(EstimateCommandTest, CancelInTheSaveQuestionKeepsTheFile)
{
    TQELDataGrid& g
        = NewDocument({ { "10", "11", "12" }, { "20", "22", "21", "23" }, { "40", "44", "41", "43", "42" } });
    g.FileName = folder.file("Three.KXD");
    // The modified flag changes the wording of the offer and brings up the question about saving,
    // where Cancel has to end the whole command.
    g.SetDataModified(true);
    messages.answers = { QMessageBox::Yes, QMessageBox::Cancel };
    main->SSEstFreeVFSBClick();

    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(
        messages.texts[0].contains("  You will be prompted to save changes to the current file before the "
                                   "new file is created, ie. the original data will remain intact."));
    EXPECT_EQ(
        messages.texts[1], QStringLiteral("Data in file \"Three.KXD\" have been modified.  Save changes?"));
    // Comparing addresses shows that the original document is still the open one and was not
    // replaced by a copy.
    ASSERT_EQ(QELData->QELDataGrid(), &g);
    EXPECT_EQ(g.FileName, folder.file("Three.KXD"));
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Cells(3, 5), QStringLiteral("42"));
    EXPECT_TRUE(g.DataModified());
    EXPECT_FALSE(CurrentVF.Subdivision);
    EXPECT_EQ(ImportGrid, nullptr) << "the scratch grid is freed";
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(EstimateCommandTest, NoToTheOfferEndsTheCommand)
{
    TQELDataGrid& g = NewDocument({ { "1", "2" }, { "5", "-1", "6", "7" }, { "3", "4" } });
    // The offer by itself must not rearrange anything: after No, the third value of Set 2 is still
    // in its cell.
    messages.answers = { QMessageBox::No };
    main->SSEstFreeVFSBClick();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("6"));
    EXPECT_FALSE(main->SpeedButton("SSEstFreeVFSB")->isDown());
}

TEST_F(EstimateCommandTest, SimpleModelsNeedTheirSetCounts)
{
    // An empty refusal means that the estimation is expected to succeed. Models 2 and 3 are tried
    // with one set fewer than they need, models 1 and 3 with just enough.
    const struct {
        int model;
        int sets;
        QString refusal;
    } rows[] = {
        { 1, 2, QString() },
        { 2, 1,
            "Insufficient data.  A minimum of two valid Sets are required for estimating a constant CV "
            "model." },
        { 3, 2,
            "Insufficient data.  A minimum of three valid Sets are required for estimating the currently "
            "selected 2-parameter variance function." },
        { 3, 3, QString() },
    };
    for (const auto& row : rows) {
        // Shows model and set count as two digits, so 32 is model 3 with two sets.
        SCOPED_TRACE(row.model * 10 + row.sets);
        messages.texts.clear();
        Sets sets = ProfileSets();
        sets.resize(static_cast<std::size_t>(row.sets));
        TQELDataGrid& g = NewDocument(sets);
        SimpleVFChoice.Model = row.model;
        main->SSEstFixedVFSBClick();
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
            // The simple models are stored with an offset of 5: choice 1 becomes SelModel 6 and
            // choice 3 becomes 8.
            EXPECT_EQ(CurrentVF.SelModel, row.model + 5);
            EXPECT_TRUE(g.VFEstimated());
            EXPECT_TRUE(Enabled("SSEstSumSB"));
            EXPECT_EQ(Enabled("SSStabiliseSB"), row.model == 3) << "constant variance never stabilises";
        } else {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_EQ(messages.texts.front(), row.refusal);
            EXPECT_FALSE(g.VFEstimated());
        }
        EXPECT_FALSE(main->SpeedButton("SSEstFixedVFSB")->isDown());
        EXPECT_TRUE(NoModalDialog);
    }
}

TEST_F(EstimateCommandTest, ConstantCVOnZeroDataOffersTheSimplePageAfterNo)
{
    Sets sets = ProfileSets();
    // A single zero value is enough to make the command question the constant CV model.
    sets[0][0] = QStringLiteral("0");
    TQELDataGrid& g = NewDocument(sets);
    LowMeanAllowed = true;
    SimpleVFChoice.Model = 2;
    // No declines to estimate with the substituted model. The options dialog then opens, already
    // on the page of the simple models with constant variance checked. Cancelling it ends the
    // command without an estimate, but Model has gone from 2 to 1 and OptionsPage from 1 to 2.
    messages.answers = { QMessageBox::No };
    bool simplePage = false;
    bool constVar = false;
    bool constCVDisabled = false;
    WhenModal<TQELEstOptions>([&](TQELEstOptions* d) {
        simplePage = d->EstOptionsPageControl->currentWidget() == d->FixedVFOptions;
        constVar = d->ConstVarRB->isChecked();
        d->reject();
    });
    main->SSEstFixedVFSBClick();

    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().startsWith("The simple constant CV model has been specified"));
    EXPECT_EQ(messages.icons.front(), qel::MessageIcon::Warning);
    EXPECT_TRUE(simplePage);
    EXPECT_TRUE(constVar);
    (void)constCVDisabled;
    EXPECT_EQ(SimpleVFChoice.Model, 1) << "the substituted model stays selected";
    EXPECT_FALSE(g.VFEstimated());
    EXPECT_EQ(OptionsPage, 2);
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(EstimateCommandTest, NonIntegralExponentOnNegativeMeansBecomesTheConstrainedPowerModel)
{
    Sets sets = ProfileSets();
    // The mean of these values is -10 / 5 = -2, so the first set has a negative mean.
    sets[0] = { "-2", "-1.5", "-2.5", "-1", "-3" };
    NewDocument(sets);
    LowMeanAllowed = true;
    const struct {
        int exponent;
        bool substituted;
    } rows[] = { { 15000, true }, { 20000, false } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exponent);
        messages.texts.clear();
        // Set again for each row because the command changes the choice: exponent 15000 turns
        // model 5 into model 4, while 20000 leaves it at 5.
        SimpleVFChoice = TSimpleVFOptions { 5, row.exponent };
        messages.answers = { QMessageBox::Yes };
        main->SSEstFixedVFSBClick();
        // Only the first box is looked at, and only its opening words, so other messages from the
        // estimation do not count as the question.
        const bool asked = !messages.texts.isEmpty()
            && messages.texts.front().startsWith(
                "The alternative constrained power model has been specified");
        EXPECT_EQ(asked, row.substituted);
        EXPECT_EQ(SimpleVFChoice.Model, row.substituted ? 4 : 5);
    }
}

TEST_F(EstimateCommandTest, OptionsCommandReadsTheDialogBackAndSavesIt)
{
    Sets sets = ProfileSets();
    sets[0] = { "-2", "-1.5", "-2.5", "-1", "-3" };
    NewDocument(sets);
    LowMeanAllowed = true;
    GlobalOptionsText = QStringLiteral("G");
    bool extrasDisabled = false;
    WhenModal<TQELEstOptions>([&](TQELEstOptions* d) {
        extrasDisabled
            = !d->Est4CB->isEnabled() && !d->Est3CB->isEnabled() && !d->EstDefaultButton->isEnabled();
        // The entry is chosen by its text, so the test does not depend on the order of the list.
        d->FactorAList->setCurrentIndex(d->FactorAList->findText("20"));
        d->Power1RB->setChecked(true);
        d->SaveCheckBox->setChecked(true);
        d->accept();
    });
    main->SSEstOptionsSBClick();

    EXPECT_TRUE(extrasDisabled) << "negative set means keep the extra functions off";
    // The first set has the mean (-2 - 1.5 - 2.5 - 1 - 3) / 5 = -2. The value has to be known
    // before the dialog opens, as it decides whether the extra functions are offered.
    EXPECT_DOUBLE_EQ(EstimationSets.UMin, -2) << "the least mean was found first";
    EXPECT_EQ(EstOptions.UMaxDiv, 20);
    EXPECT_EQ(SimpleVFChoice.Model, 4);
    // The text kept for the options must match one built afresh from the values just read back
    // from the dialog.
    EXPECT_EQ(EstOptionsText, MakeEstOptionsStr(EstOptions, SimpleVFChoice));
    EXPECT_TRUE(main->SpeedButton("SSEstFixedVFSB")->toolTip().contains("V = (B1 + B2*U)**"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
    EXPECT_EQ(OptionsPage, 1);
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(EstimateCommandTest, EstimateIsSavedAndReadBackFromTheFile)
{
    // The example file: written once, then opened through the main window.
    const QString path = folder.file("Profile.KXD");
    {
        TQELDataGrid& g = NewDocument(ProfileSets());
        ASSERT_TRUE(QELData->DataSave(path));
        // The window is removed after writing, so what follows works on the contents of the file
        // and not on the grid that produced it.
        delete QELData;
        QELData = nullptr;
        (void)g;
    }
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_NE(QELData, nullptr);
    ASSERT_EQ(QFileInfo(QELData->QELDataGrid()->FileName).fileName(), QStringLiteral("Profile.KXD"));
    ASSERT_FALSE(QELData->QELDataGrid()->VFEstimated());

    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    // A copy is needed, since CurrentVF is reset below before the file is opened again.
    const TVarFunParams estimated = CurrentVF;
    const double estDate = QELData->QELDataGrid()->EstDate;

    main->SSDataSaveSBClick();
    ASSERT_TRUE(DataCloseAccepted) << "the file was written";
    ASSERT_FALSE(QELData->QELDataGrid()->PropsModified());
    ASSERT_TRUE(main->CloseDataWindow());
    // Wipes the estimate from memory. If the reopened file failed to supply it, the comparisons
    // below would meet the initial values and fail.
    InitVarFunParams(CurrentVF);

    main->GetData(QStringLiteral("Reopen") + path);
    ASSERT_NE(QELData, nullptr);
    const TQELDataGrid& reopened = *QELData->QELDataGrid();
    EXPECT_TRUE(reopened.VFEstimated());
    EXPECT_DOUBLE_EQ(reopened.EstDate, estDate);
    EXPECT_EQ(CurrentVF.SelModel, estimated.SelModel);
    EXPECT_EQ(CurrentVF.DefModel, estimated.DefModel);
    EXPECT_EQ(CurrentVF.NVFAvail, estimated.NVFAvail);
    EXPECT_EQ(CurrentVF.Subdivision, estimated.Subdivision);
    // The parameters and covariances are compared one by one first, with indices from 1, so that a
    // failure names the entry. The comparison of the whole record then covers the remaining
    // fields.
    for (int m = 1; m <= 5; ++m) {
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(CurrentVF.VFPara[m][k], estimated.VFPara[m][k]) << m << "," << k;
    }
    for (int k = 1; k <= 35; ++k)
        EXPECT_EQ(CurrentVF.Covar[k], estimated.Covar[k]) << k;
    EXPECT_TRUE(CurrentVF == estimated) << "every field of the estimate is read back";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
}

// --- Estimate all models ------------------------------------------------------------------------

namespace {

const QString SubdividedText = QStringLiteral(
    "This data set is the result of a previous data subdivision performed by the program, and this "
    "estimation option is not available in these cases.");
const QString HorizontalText = QStringLiteral(
    "The relationship between variance and mean is a horizontal straight line to within the numerical "
    "accuracy of the machine.  This estimation option is not available in these cases.");
const QString TwoSetsText = QStringLiteral(
    "Insufficient data.  A minimum of two valid Sets are required for variance function estimation.");

// A record that no estimation gives, to see that a refusal leaves it alone.
TVarFunParams MarkedRecord()
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = vf.DefModel = 2;
    vf.VFPara[2][1] = 0.123;
    vf.VFPara[2][2] = 4.56;
    vf.VFPara[2][3] = 1.75;
    vf.CIAvail[2] = true;
    vf.Covar[4] = 0.5;
    return vf;
}

} // namespace

TEST_F(EstimateCommandTest, EstimateAllRefusalsKeepTheVarianceFunction)
{
    // The subdivided file is refused before its data are looked at, so NValidSets stays at -1,
    // while the other two rows are counted first. In the horizontal row each set is u - 1, u, u +
    // 1 and has variance 1 at the means 2, 12, 22 and 32, so the slope is zero.
    const struct {
        const char* name;
        Sets sets;
        bool subdivided;
        QString message;
        int counted; // NValidSets after the command; -1: no data check ran
    } rows[] = {
        { "subdivided file", { { "1", "2", "3" } }, true, SubdividedText, -1 },
        { "one set", { { "1", "2", "3" } }, false, TwoSetsText, 1 },
        { "horizontal line",
            { { "1", "2", "3" }, { "11", "12", "13" }, { "21", "22", "23" }, { "31", "32", "33" } }, false,
            HorizontalText, 4 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.texts.clear();
        TQELDataGrid& g = NewDocument(row.sets);
        CurrentVF = MarkedRecord();
        CurrentVF.Subdivision = row.subdivided;
        // Copied after Subdivision has been set, so that the comparison covers the record exactly
        // as the command found it.
        TVarFunParams before = CurrentVF;
        main->SSEstAllVFSBClick();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.front(), row.message);
        EXPECT_TRUE(CurrentVF == before);
        EXPECT_EQ(g.NValidSets, row.counted);
        EXPECT_FALSE(g.PropsModified());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(main->SpeedButton("SSEstAllVFSB")->isDown());
        EXPECT_TRUE(NoModalDialog);
    }
}

TEST_F(EstimateCommandTest, EstimateAllCancelLeavesTheFileAsItWas)
{
    TQELDataGrid& g = NewDocument(ProfileSets());
    CurrentVF = MarkedRecord();
    const TVarFunParams before = CurrentVF;
    // A recognisable earlier summary, to show that Cancel leaves it alone. It does not by itself
    // make the file count as estimated, which is why VFEstimated() is still expected to be false
    // at the end.
    g.VFEstDetails = QStringList { QStringLiteral("0File: earlier") };
    bool ran = false;
    WhenModal<TQELAutoVF>([&ran](TQELAutoVF* d) {
        d->CommenceButtonClick();
        // The selection list has entries only after the fits, so this confirms that there were
        // results for Cancel to throw away.
        ran = d->SelectComboBox->count() > 0;
        d->CancelButton->click();
    });
    main->SSEstAllVFSBClick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(CurrentVF == before);
    EXPECT_EQ(g.VFEstDetails, QStringList { QStringLiteral("0File: earlier") });
    EXPECT_FALSE(g.PropsModified());
    EXPECT_FALSE(g.VFEstimated());
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(EstimateCommandTest, EstimateAllAdoptsTheChosenModelWithItsSummary)
{
    TQELDataGrid& g = NewDocument(ProfileSets());
    const struct {
        const char* name;
        int model; // 0: the preselection
    } rows[] = { { "preselected", 0 }, { "constant variance", 4 }, { "power with K", 7 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one document, so the flag is cleared to show that each adoption sets it
        // again.
        g.SetPropsModified(false);
        int chosen = 0;
        QStringList summary;
        TVarFunParams slot;
        QDateTime start;
        WhenModal<TQELAutoVF>([&](TQELAutoVF* d) {
            d->CommenceButtonClick();
            if (row.model != 0)
                d->SelectComboBox->setCurrentIndex(
                    d->SelectComboBox->findText(qel::AutoModelCaption(row.model)));
            // The caption begins with the model number, so "2.  V = B1 + B2*U" gives 2. One
            // character is enough because the models are numbered 1 to 8.
            chosen = d->SelectComboBox->currentText().left(1).toInt();
            // Summary, result and start time are copied while the dialog is open; the summaries
            // are emptied by the time the command returns, as the loop below checks.
            summary = AutoFitStatus.FitSummary[chosen];
            slot = qel::AutoFitResult(chosen);
            start = qel::AutoModelEstimationStart(chosen);
            d->OKButton->click();
        });
        main->SSEstAllVFSBClick();
        ASSERT_GE(chosen, 1);
        if (row.model != 0) {
            EXPECT_EQ(chosen, row.model);
        }
        EXPECT_TRUE(CurrentVF == slot);
        EXPECT_EQ(g.VFEstDetails, summary);
        EXPECT_FALSE(summary.isEmpty());
        EXPECT_TRUE(g.VFEstimated());
        EXPECT_TRUE(g.PropsModified());
        // Dates count in days from 30 December 1899 with the time as a fraction, so 06:00 on 1
        // January 1900 is 2.25. The tolerance of 1e-9 days is about 0.09 milliseconds, finer than
        // the clock value compared.
        const qint64 days = QDate(1899, 12, 30).daysTo(start.date());
        EXPECT_NEAR(g.EstDate, days + start.time().msecsSinceStartOfDay() / 86400000.0, 1e-9);
        EXPECT_TRUE(Enabled("SSEstSumSB"));
        for (int n = 1; n <= 8; ++n)
            EXPECT_TRUE(AutoFitStatus.FitSummary[n].isEmpty());
    }
}

TEST_F(EstimateCommandTest, EstimateAllAdoptsModel1sStraightLineAsModel2)
{
    // Three replicates u - d, u, u + d have the variance d * d = 1 + 0.5 * u exactly.
    Sets sets;
    for (int k = 1; k <= 10; ++k) {
        // For k = 1, u is 10 and d is the square root of 6; the variance of the three values is (6
        // + 0 + 6) / 2 = 6, which is 1 + 0.5 * 10. Nine decimals keep the rounding from disturbing
        // the straight line noticeably.
        const double u = 10.0 * k, d = std::sqrt(1 + 0.5 * u);
        sets.push_back(
            { QString::number(u - d, 'f', 9), QString::number(u, 'f', 9), QString::number(u + d, 'f', 9) });
    }
    TQELDataGrid& g = NewDocument(sets);
    QStringList summary;
    WhenModal<TQELAutoVF>([&](TQELAutoVF* d) {
        d->CommenceButtonClick();
        d->SelectComboBox->setCurrentIndex(d->SelectComboBox->findText(QStringLiteral("2.  V = B1 + B2*U")));
        // The list offers the straight line as entry 2, but the fit and its summary are held under
        // model 1. Adopting the entry must therefore take over AutoFitResult1 with its summary.
        summary = AutoFitStatus.FitSummary[1];
        d->OKButton->click();
    });
    main->SSEstAllVFSBClick();
    ASSERT_EQ(AutoFitResult1.SelModel, 1);
    EXPECT_TRUE(CurrentVF == AutoFitResult1);
    EXPECT_EQ(g.VFEstDetails, summary);
    EXPECT_FALSE(summary.isEmpty());
    EXPECT_TRUE(g.VFEstimated());
}

TEST_F(EstimateCommandTest, EstimateAllPreviewTakesTheDataStyleAndStepsTheBar)
{
    NewDocument(ProfileSets());
    DataStyle = 5;
    main->show(); // the progress bar shows in a shown window only
    bool hooked = false;
    int style = 0, position = -1;
    QString caption, expected;
    WhenModal<TQELAutoVF>([&](TQELAutoVF* d) {
        d->CommenceButtonClick();
        // The preview reports progress through this static function. It has to be set while the
        // dialog is in use and empty again after the command, so that no later preview calls into
        // it.
        hooked = static_cast<bool>(TQELAutoPreview::Progress.update);
        main->SetupProgressBar(QStringLiteral("Viewing"), 100, 4);
        WhenModal<TQELAutoPreview>([&](TQELAutoPreview* p) {
            style = p->PrevDataStyle;
            position = main->ProgressState().Position;
            // The system settings check reaches the dialog and, through it, the preview.
            const QChar other
                = qel::DecimalSeparator() == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
            // The label gets a number in the current format, such as "1.5  ". After the separator
            // is switched and the settings are checked, it must read "1,5  ", with the trailing
            // blanks kept.
            p->LLRValueLabel->setText(QStringLiteral("1") + qel::DecimalSeparator() + QStringLiteral("5  "));
            {
                const qel::ScopedDecimalSeparator changed(other);
                main->CheckSystemSettings();
                // Read inside the block, because the former separator returns when changed goes
                // out of scope.
                caption = p->LLRValueLabel->text();
                expected = QStringLiteral("1") + other + QStringLiteral("5  ");
            }
            p->CloseButton->click();
        });
        d->ViewButton->click();
        // The test started the progress bar itself, so it also has to end it before the dialog is
        // closed.
        main->FinaliseProgressBar(0, 0);
        d->CancelButton->click();
    });
    main->SSEstAllVFSBClick();
    EXPECT_TRUE(hooked);
    EXPECT_EQ(style, 5);
    EXPECT_EQ(position, 4); // one step of 4
    EXPECT_EQ(caption, expected);
    EXPECT_FALSE(TQELAutoPreview::Progress.update);
}

TEST_F(EstimateCommandTest, EstimateAllIsACommandOfItsOwn)
{
    QAction* item = main->MenuItem(QStringLiteral("Calculations_EstAllVF"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // One set is too few for this command too, but its refusal asks for two Sets, whereas the
    // flexible estimation asks for three or four. The text therefore tells that the command ran
    // its own check.
    NewDocument({ { "1", "2", "3" } });
    main->SSEstAllVFSBClick();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), TwoSetsText);
}
