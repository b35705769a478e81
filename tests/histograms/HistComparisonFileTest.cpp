/*
 * Checks how the histogram configure dialog takes a second file for comparing errors. The fixture
 * writes an estimated file as the open one and installs a host that answers the open dialog with a
 * prepared path. Each test then opens the configure dialog from the plot window, presses its open
 * button, and reads the result while the dialog is still up. Refused files must leave a message
 * and no comparison, an accepted file narrows the range of valid means, and its variance function
 * must give the plotted curves.
 */
#include "common/EstimatedDataFile.h"
#include "graphdialogs/BrowserHandOver.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistTestSets.h"
#include "numeric/NumberFormat.h"
#include "platform/gui/MessageService.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Answers the file dialog with the path in Chosen, so a test must set Chosen before it presses the
// open button.
class ChosenFileHost : public qel::GraphDocumentsHost {
public:
    QString OpenFileDialog(QWidget*, const QString&, QChar, const QString&) override { return Chosen; }
    QString Chosen;
};

class HistComparisonFile : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        histtest::FourSetWindow::SetUp();
        // The open file gets a real path in the temporary folder, because the dialog compares a
        // chosen file with it. Its range 3..20 encloses the means of the sets.
        grid.FileName = dir.filePath(QStringLiteral("open.KXD"));
        qeltest::EstimatedFileSpec open;
        open.uMin = 3;
        open.uMax = 20;
        qeltest::WriteEstimatedFile(grid.FileName, open);
        qel::SetGraphDocumentsHost(&host);
    }
    void TearDown() override
    {
        // The registered host is a member of this fixture, so the global pointer must be cleared
        // before the fixture is destroyed.
        qel::SetGraphDocumentsHost(nullptr);
        histtest::FourSetWindow::TearDown();
    }
    // The comparison file at Path estimated over Low..High.
    QString Estimated(const QString& Name, double Low, double High)
    {
        qeltest::EstimatedFileSpec spec;
        // A variance function of its own, unlike the open file's.
        spec.estimate.SelModel = spec.estimate.DefModel = 2;
        // The model number, its availability flags and its parameters belong together: selecting
        // model 2 requires index 2 to be filled in each of them.
        spec.estimate.VFAvail[2] = spec.estimate.FitAvail[2] = true;
        spec.estimate.VFPara[2][1] = 0.01;
        spec.estimate.VFPara[2][2] = 0.0025;
        spec.uMin = Low;
        spec.uMax = High;
        const QString path = dir.filePath(Name);
        qeltest::WriteEstimatedFile(path, spec);
        return path;
    }
    // Chooses Path through the open dialog inside the configure dialog; Step looks at the result.
    void Choose(const QString& Path, std::function<void(TQELHistConfig*)> Step)
    {
        host.Chosen = Path;
        histtest::WhenConfigShown([Step](TQELHistConfig* d) {
            d->ErrorRadioButton->click();
            d->OpenButtonClick();
            Step(d);
            d->reject();
        });
        window->ConfigButtonClick();
    }
    ChosenFileHost host;
};

} // namespace

TEST_F(HistComparisonFile, RefusedFilesGiveTheirMessagesAndLeaveNoComparison)
{
    struct Row {
        const char* what;
        QString path;
        qel::MessageIcon icon;
        QString text;
    };
    // The first path names the open file with an extra "/./", so comparing the plain strings would
    // not recognise it. The ranges 50..100 and 0.5..2 miss the sets on either side. The last file
    // is not written by this test; its extension KXG is enough for the refusal.
    const Row rows[] = {
        { "the open file itself, by another spelling of its path", dir.path() + QStringLiteral("/./open.KXD"),
            qel::MessageIcon::Information,
            QStringLiteral(
                "It is invalid to select the currently open file.  The aim is to compare predicted "
                "error from another file with predicted error for the current file.") },
        // Names differing in case are two files here.
        { "estimated over 50..100 while the sets lie in 4..16",
            Estimated(QStringLiteral("OPEN.KXD"), 50, 100), qel::MessageIcon::Information,
            QStringLiteral(
                "Unsuitable file selection.  The range of the variance function mean values has no "
                "overlap with the variance function for the currently open file.  Error "
                "comparisons are therefore not possible.") },
        { "estimated below the sets", Estimated(QStringLiteral("low.KXD"), 0.5, 2),
            qel::MessageIcon::Information,
            QStringLiteral(
                "Unsuitable file selection.  The range of the variance function mean values has no "
                "overlap with the variance function for the currently open file.  Error "
                "comparisons are therefore not possible.") },
        { "not a data or SD file", dir.filePath(QStringLiteral("other.KXG")), qel::MessageIcon::Error,
            QStringLiteral(
                "Invalid file type selected.  Files must be a variance function Data or SD file.") },
    };
    // If the sets reached outside the open file's 3..20, the missing overlap could no longer be
    // put down to the comparison file alone.
    ASSERT_GT(HistMeanLow, 3);
    ASSERT_LT(HistMeanHigh, 20);
    for (const Row& r : rows) {
        qel::RecordingMessageService messages;
        const qel::ScopedMessageService scoped(messages);
        // Both values start as the opposite of what is expected, so the test also fails if the
        // step never runs.
        QString taken = QStringLiteral("?");
        bool otherEnabled = true;
        Choose(r.path, [&](TQELHistConfig* d) {
            taken = d->Comp.ConfigCompFileName;
            otherEnabled = d->OtherFileCheckBox->isEnabled();
        });
        // This has to stop the test, because the lines after it index the first message.
        ASSERT_EQ(messages.requests.size(), 1) << r.what;
        EXPECT_EQ(messages.requests[0].text, r.text) << r.what;
        EXPECT_EQ(messages.requests[0].icon, r.icon) << r.what;
        // Information comes without a beep unless information beeps are on.
        EXPECT_EQ(messages.requests[0].beep, false) << r.what;
        // A refusal leaves no file name behind and keeps the box for the other file disabled, so
        // the refused file cannot be picked as an error source.
        EXPECT_EQ(taken, QString()) << r.what;
        EXPECT_FALSE(otherEnabled) << r.what;
    }
}

TEST_F(HistComparisonFile, AnAcceptedFileNarrowsTheValidMeanRange)
{
    const QString path = Estimated(QStringLiteral("other.KXD"), 10, 200);
    qel::RecordingMessageService messages;
    const qel::ScopedMessageService scoped(messages);
    double lo = 0, hi = 0;
    QString taken, caption;
    Choose(path, [&](TQELHistConfig* d) {
        taken = d->Comp.ConfigCompFileName;
        // The valid range is the overlap of the checked sources, so both files are checked.
        // Setting a box from code does not emit its clicked signal, hence the explicit call to
        // update the range.
        d->CurrFileCheckBox->setChecked(true);
        d->OtherFileCheckBox->setChecked(true);
        d->UpdateValidRange();
        // The limits and the caption are read while the dialog is open, before Choose rejects it.
        lo = ValidMeanMin;
        hi = ValidMeanMax;
        caption = d->SelMeanGroupBox->title();
    });
    EXPECT_TRUE(messages.requests.isEmpty())
        << (messages.requests.isEmpty() ? std::string() : messages.requests[0].text.toStdString());
    EXPECT_EQ(taken, path);
    // The current sets cover HistMeanLow..HistMeanHigh (about 4..16), the comparison 10..200.
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, HistMeanHigh);
    EXPECT_EQ(caption,
        QStringLiteral(" Select Means (Valid: ") + FitNumberToWidth(12, 10) + QStringLiteral(" - ")
            + FitNumberToWidth(12, HistMeanHigh) + QStringLiteral(") "));
}

// Worked values: at mean 5, V is (0.2 + 0.05 * 5)^2 = 0.2025, so the SD over three replicates is
// 0.45 / sqrt(3), about 0.260, and the curve starts 3.5 SD lower, at about 4.09. At mean 12, V is
// 0.64 and the SD about 0.462. Leaving out the division by the replicates would give 0.45 and 0.8.
TEST_F(HistComparisonFile, ComparisonCurvesTakeTheFilesFunctionOverItsReplication)
{
    // V = (B1 + B2 U)^J, three replicates per result in the comparison file.
    const double b1 = 0.2, b2 = 0.05, j = 2.0;
    const int reps = 3;
    qeltest::EstimatedFileSpec spec;
    spec.estimate = qeltest::StandardModelEstimate(b1, b2, j);
    spec.uMin = 3;
    spec.uMax = 20;
    spec.adjustRep = reps;
    const QString path = dir.filePath(QStringLiteral("comparison.KXD"));
    qeltest::WriteEstimatedFile(path, spec);
    qel::RecordingMessageService messages;
    const qel::ScopedMessageService scoped(messages);
    host.Chosen = path;
    bool ran = false;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        d->ErrorRadioButton->click();
        d->OpenButtonClick();
        // The comparison file as the only error source.
        for (int source = 1; source <= 3; ++source) {
            d->ErrorBox(source)->setChecked(false);
            d->UpdateErrorCheckBox(source);
        }
        d->OtherFileCheckBox->setChecked(true);
        d->UpdateErrorCheckBox(4);
        // Box numbers start at 1 and a slot may be null, so each pointer is tested before use.
        // Means checked by default would otherwise add curves.
        for (std::size_t box = 1; box < d->ValCheckBox.size(); ++box)
            if (d->ValCheckBox[box])
                d->ValCheckBox[box]->setChecked(false);
        const double means[] = { 5, 12 };
        for (std::size_t k = 0; k < 2; ++k) {
            d->ValSpinEdit[k + 1]->setText(FloatToStr(means[k]));
            d->ValCheckBox[k + 1]->setChecked(true);
        }
        // Clicking a disabled button does nothing in Qt, so the state is kept and asserted
        // afterwards; the checks on the plot mean nothing if OK was off.
        ran = d->OKButton->isEnabled();
        d->OKButton->click();
    });
    window->ConfigButtonClick();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(messages.requests.isEmpty())
        << (messages.requests.isEmpty() ? std::string() : messages.requests[0].text.toStdString());
    // Only the last two digits of the design code are compared here.
    EXPECT_EQ(qel::HistDesignCodeRef() % 100, 40);
    const auto& D = qel::HistUnit().D;
    ASSERT_EQ(D.NumPlotMeans, 2);
    std::vector<double> seen;
    // The table of curves is counted from 1.
    for (int m = 1; m <= D.NumPlotMeans; ++m) {
        const auto& row = D.ErrorCurveTable[std::size_t(m)];
        seen.push_back(row.Mean);
        const double v = std::pow(b1 + b2 * row.Mean, j);
        EXPECT_NEAR(row.SD, std::sqrt(v / reps), 1e-12) << row.Mean;
        EXPECT_NEAR(row.Lower, row.Mean - 3.5 * std::sqrt(v / reps), 1e-9);
    }
    // The order of the curves is not part of this test, so the means are sorted before they are
    // compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<double> { 5, 12 }));
}
