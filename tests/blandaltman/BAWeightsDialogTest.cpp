/*
 * Checks the dialog that loads, shows and clears a variance function, and the text functions
 * behind its labels. A fixture replaces the file picker, the clock and the message service, so a
 * test picks a file by setting a string and reads back the messages that would have been shown.
 * Files are written to a scratch folder, opened through the dialog's button handler, and the
 * outcome is read from the shared BlandAltmanState as well as from the widgets. The handler writes
 * that state at once, so accepting or cancelling decides whether a change already made is kept.
 * The last tests compare the dialog with the file browser as a second way in, and check that a
 * refused file changes nothing.
 */
#include "BAFixture.h"
#include "common/EstimatedDataFile.h"

#include "blandaltman/BANormalising.h"
#include "blandaltman/gui/QELBAWeightsForm.h"
#include "graphdialogs/BrowserChoice.h"
#include "platform/gui/MessageService.h"
#include "regression/gui/QELRegWeightsForm.h"

#include <boost/math/distributions/students_t.hpp>

#include <QLabel>
#include <QPushButton>

namespace {

// Redirects the static hooks of TQELRegWeights, through which the dialog under test gets its data
// type, time stamp and file name. They are shared by the whole process, so they are set for each
// test and cleared after it.
class BAWeightsDialogTest : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the mean range written next is laid over its state
        // and not the other way round.
        BAStateTest::SetUp();
        BlandAltmanState.MinX = 1;
        BlandAltmanState.MaxX = 40;
        TQELRegWeights::OpenDataType = [] { return QStringLiteral("TSH"); };
        TQELRegWeights::TimeStamp = [](double) { return QStringLiteral("12:00"); };
        // The lambda captures the fixture and reads chosen when it is called. A test can therefore
        // change chosen between two clicks on one dialog and get a different file each time.
        TQELRegWeights::OpenDataFile = [this](QWidget*, const QString&, const QString&) { return chosen; };
    }
    void TearDown() override
    {
        // The file hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed; a later call would otherwise reach a dead object.
        TQELRegWeights::OpenDataType = nullptr;
        TQELRegWeights::TimeStamp = nullptr;
        TQELRegWeights::OpenDataFile = nullptr;
        BAStateTest::TearDown();
    }
    QString File(const char* name, const qeltest::EstimatedFileSpec& spec)
    {
        const QString path = folder.file(QString::fromLatin1(name));
        qeltest::WriteEstimatedFile(path, spec);
        return path;
    }
    qeltest::ScratchFolder folder;
    // Declared before scoped, which is built from it: members are destroyed in reverse order, so
    // the recorder outlives the scope that refers to it.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    QString chosen;
};

// With no function in the state there is nothing to accept or clear, so both buttons are disabled
// and the remaining one reads Close, since leaving discards nothing.
TEST_F(BAWeightsDialogTest, OpeningWithoutAFunctionShowsNothingToKeep)
{
    TQELBAWeights d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Specify or view variance function"));
    EXPECT_TRUE(d.VarModelLabel->text().isEmpty());
    EXPECT_TRUE(d.YB1Edit->text().isEmpty());
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.YClearButton->isEnabled());
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Close"));
}

TEST_F(BAWeightsDialogTest, AFileEstimateIsTakenWithItsDegreesOfFreedomAndTValue)
{
    // 40 valid observations in 12 valid sets, three parameters: 25 degrees of freedom.
    chosen = File("f.KXD",
        { .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2), .validSets = 12, .validObs = 40 });
    TQELBAWeights d(nullptr);
    d.YOpenButtonClick();
    EXPECT_TRUE(messages.requests.isEmpty());
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_EQ(B.MModel, 2);
    EXPECT_EQ(B.VFDF, 25);
    // The 0.975 quantile leaves 2.5 % in each tail, the factor for a two-sided 95 % interval. The
    // expected value comes from Boost, independently of the program's own routine.
    const boost::math::students_t t25(25);
    // The program's quantile is bisected to 0.1 % of the tail probability.
    const double t = boost::math::quantile(t25, 0.975);
    EXPECT_NEAR(B.VFT, t, t * 1e-3);
    EXPECT_EQ(B.FileName, chosen);
    EXPECT_EQ(d.VarModelLabel->text(), QStringLiteral("V = (B1 + B2*U)**J"));
    // Model 2 has the parameters B1, B2 and J, so the B3 box is hidden while J is shown.
    // isVisibleTo is used because the dialog itself was not shown, which would make isVisible
    // false for every child.
    EXPECT_FALSE(d.YB3Edit->isVisibleTo(&d));
    EXPECT_TRUE(d.YJEdit->isVisibleTo(&d));
    EXPECT_EQ(d.YModeLabel1->text(), QStringLiteral("Variance function data extracted at 12:00 from file,"));
    EXPECT_EQ(d.YModeLabel2->text(), chosen);
    EXPECT_TRUE(d.OKButton->isEnabled());
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
}

TEST_F(BAWeightsDialogTest, AFunctionWithoutDegreesOfFreedomIsRefusedAndTheEarlierStays)
{
    // 14 observations in 12 sets leave -1 degrees of freedom after three parameters.
    const QString earlier = File("e.KXD", { .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2) });
    chosen = earlier;
    TQELBAWeights d(nullptr);
    d.BeepOnInformation = true;
    d.YOpenButtonClick();
    // Copied after the first file was taken, so the final comparison proves that the earlier
    // function survives whole, not merely that the state is empty.
    const TBlandAltman before = BlandAltmanState;
    chosen = File("few.KXD",
        { .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2), .validSets = 12, .validObs = 14 });
    d.YOpenButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
    EXPECT_TRUE(messages.requests[0].beep);
    EXPECT_EQ(messages.requests[0].text, qel::BAFunctionMessage(6));
    EXPECT_TRUE(messages.requests[0].text.startsWith(QStringLiteral("Confidence intervals could not be")));
    EXPECT_EQ(BlandAltmanState, before);
}

TEST_F(BAWeightsDialogTest, WrongFilesAreRefusedWithTheirMessages)
{
    const QString other = File("o.KXD",
        { .dataType = QStringLiteral("FT4"), .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2) });
    const QString text = folder.file(QStringLiteral("t.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(text, QByteArray("x")));
    // Each file is paired with its expected message: the first holds another data type than the
    // TSH the hook reports, the second is no estimate file at all. A new dialog and an emptied
    // recorder keep the two passes apart.
    for (const auto& [file, message] : { std::pair { other, qel::BAFileMessage(1, QStringLiteral("FT4")) },
             std::pair { text, qel::BAFileMessage(4, QString()) } }) {
        messages.requests.clear();
        chosen = file;
        TQELBAWeights d(nullptr);
        d.YOpenButtonClick();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(messages.requests[0].text, message);
        EXPECT_EQ(BlandAltmanState.MModel, 0);
        EXPECT_FALSE(d.OKButton->isEnabled());
    }
    // The data type found in the file stands quoted in a paragraph of its own.
    EXPECT_TRUE(qel::BAFileMessage(1, QStringLiteral("FT4")).contains(QStringLiteral("\n\n\"FT4\"\n\n")));
}

TEST_F(BAWeightsDialogTest, ClearThenOkLeavesNoFunctionAndCloseRestoresIt)
{
    chosen = File("f.KXD", { .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2) });
    {
        // This dialog goes out of scope without OK, yet the function stays in the state: opening a
        // file writes it there directly, and it is the cancelling path that restores.
        TQELBAWeights d(nullptr);
        d.YOpenButtonClick();
    }
    const TBlandAltman withFunction = BlandAltmanState;
    ASSERT_EQ(withFunction.MModel, 2);
    // False means the dialog was not accepted. The callback clears the function first, so the
    // equality checked afterwards can hold only if closing puts back the state found on opening.
    EXPECT_FALSE(qel::RunBAWeightsDialog(nullptr, [](TQELBAWeights& d) {
        EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Close"));
        d.YClearButtonClick();
        EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(d.OKButton->isEnabled());
        // Queued, so that the click is delivered by an event loop after this callback has
        // returned, not from inside it.
        QMetaObject::invokeMethod(
            &d, [&d] { d.CancelButton->click(); }, Qt::QueuedConnection);
    }));
    EXPECT_EQ(BlandAltmanState, withFunction);
    EXPECT_TRUE(qel::RunBAWeightsDialog(nullptr, [](TQELBAWeights& d) {
        d.YClearButtonClick();
        QMetaObject::invokeMethod(
            &d, [&d] { d.OKButton->click(); }, Qt::QueuedConnection);
    }));
    EXPECT_EQ(BlandAltmanState.MModel, 0);
    EXPECT_TRUE(BlandAltmanState.FileName.isEmpty());
}

// Columns are the model number, the delta, the formula and whether B2, B3 and J are shown. The
// delta matters in the model 2 rows, where -1, 0 and 1 give three formulas with the same
// parameters. Number 5 yields an empty formula and no further parameters.
TEST(BANormalisingTexts, FormulasParametersAndOrigins)
{
    const std::tuple<int, int, const char*, bool, bool, bool> models[] = {
        { 1, 0, "V = B1 + B2*U", true, false, false },
        { 2, -1, "V = B1*(B2 - U)**J", true, false, true },
        { 2, 0, "V = (B1 + B2*U)**J", true, false, true },
        { 2, 1, "V = B1*(B2 + U)**J", true, false, true },
        { 3, 0, "V = B1 + B2*(U**J)", true, false, true },
        { 4, 0, "V = B1 + B2*U + B3*(U**J)", true, true, true },
        { 6, 0, "V = B1", false, false, false },
        { 7, 0, "V = B1*(U**2)", false, false, false },
        { 8, 0, "V = B1 + B2*(U**2)", true, false, false },
        { 9, 0, "V = (B1 + B2*U)**J", true, false, true },
        { 10, 0, "V = B1 + B2*(U**J)", true, false, true },
        { 5, 0, "", false, false, false },
    };
    for (const auto& [m, delta, text, b2, b3, j] : models) {
        SCOPED_TRACE(m);
        EXPECT_EQ(qel::BAVarianceModelText(m, delta), QString::fromLatin1(text));
        const qel::BAShownParameters p = qel::BAShownParametersOf(m);
        EXPECT_EQ(p.B2, b2);
        EXPECT_EQ(p.B3, b3);
        EXPECT_EQ(p.J, j);
    }
    const QString s = QStringLiteral("1 May 10:00");
    // The stored file name doubles as a mark of origin: "?" alone, "?" with a digit for the number
    // of groups, or "?x" for grouped data. Such marks give one line of text, while a real name
    // fills the second line.
    EXPECT_EQ(qel::BAFunctionOriginOf(QStringLiteral("?"), s).Line1,
        QStringLiteral("Variance function auto-estimated from raw pair differences at 1 May 10:00."));
    EXPECT_EQ(qel::BAFunctionOriginOf(QStringLiteral("?5"), s).Line1,
        QStringLiteral(
            "Variance function auto-estimated at 1 May 10:00 from pair data pooled into 5 groups."));
    EXPECT_EQ(qel::BAFunctionOriginOf(QStringLiteral("?x"), s).Line1,
        QStringLiteral("Variance function auto-estimated from grouped data at 1 May 10:00."));
    for (const char* auto_ : { "?", "?5", "?x" })
        EXPECT_TRUE(qel::BAFunctionOriginOf(QString::fromLatin1(auto_), s).Line2.isEmpty());
    const qel::BAFunctionOrigin f = qel::BAFunctionOriginOf(QStringLiteral("/d/a.KXD"), s);
    EXPECT_EQ(f.Line1, QStringLiteral("Variance function data extracted at 1 May 10:00 from file,"));
    EXPECT_EQ(f.Line2, QStringLiteral("/d/a.KXD"));
    // Longer than three characters: a file name, even when it begins with "?".
    EXPECT_EQ(qel::BAFunctionOriginOf(QStringLiteral("?123"), s).Line2, QStringLiteral("?123"));
}

// The same file gives different models by route: the dialog takes DefModel, the browser SelModel.
// B1 is 0.5 in the standard model and 0.25 in the line, so the parameter shows which set was
// really copied.
TEST_F(BAWeightsDialogTest, TheOpenDialogTakesTheDefaultModelAndTheBrowserTheSelectedOne)
{
    // A file estimated with two models: the straight line selected, the standard model its default.
    TVarFunParams vf = qeltest::StandardModelEstimate(0.5, 0.1, 2);
    // Model 1 is marked available in all three flag arrays, and NVFAvail is raised to 2 below to
    // agree with them.
    vf.FitAvail[1] = vf.VFAvail[1] = vf.CIAvail[1] = true;
    vf.VFPara[1] = { { 0.25, 0.05, 0, 0, 0 } };
    for (int i = 1; i <= 3; ++i)
        vf.Covar[i] = 0.001 * i;
    vf.NVFAvail = 2;
    vf.SelModel = 1;
    vf.DefModel = 2;
    chosen = File("two.KXD", { .estimate = vf });
    const struct {
        const char* name;
        std::function<void()> take;
        int model;
        double b1;
    } paths[] = {
        { "open dialog",
            [] {
                TQELBAWeights d(nullptr);
                d.YOpenButtonClick();
            },
            2, 0.5 },
        { "file browser",
            [this] { EXPECT_TRUE(qel::CheckBrowserChoice(6, chosen, QStringLiteral("TSH"), 1.0).CanClose); },
            1, 0.25 },
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        // Without this reset the second route could pass on what the first left behind.
        InitBlandAltman(BlandAltmanState);
        p.take();
        EXPECT_TRUE(messages.requests.isEmpty());
        EXPECT_EQ(BlandAltmanState.MModel, p.model);
        EXPECT_EQ(BlandAltmanState.MB1, p.b1);
        EXPECT_EQ(BlandAltmanState.FileName, chosen);
    }
}

// Close turns to Cancel when there is a change to undo. A refused file makes none, so the caption
// must stay; the second file, opened in the same dialog, shows that the refusal does not block a
// later success.
TEST_F(BAWeightsDialogTest, ARefusedFileLeavesTheCloseButtonAsItWas)
{
    const QString other = File("o.KXD",
        { .dataType = QStringLiteral("FT4"), .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2) });
    chosen = other;
    TQELBAWeights d(nullptr);
    d.YOpenButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Close"));
    // A file taken turns it to Cancel.
    chosen = File("f.KXD", { .estimate = qeltest::StandardModelEstimate(0.5, 0.1, 2) });
    d.YOpenButtonClick();
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
}

} // namespace
