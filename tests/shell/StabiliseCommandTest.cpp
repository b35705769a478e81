/*
 * Runs the variance stabilising command on a data window filled with known values and checks the
 * new file it makes, or that the document stays as it was when the command refuses. SetUp builds
 * the data and a matching variance function, V = 1 + 2·U, in the global CurrentVF, so the expected
 * result can be calculated by hand. The command ends in a modal notes editor, which a timer reads
 * and cancels; message boxes are collected in messages. SetUp and TearDown must bear being called
 * repeatedly, since the refusal test calls them for each of its cases.
 */
#include "MainWindowTest.h"

#include "datafiles/FileState.h"
#include "grid/QELDataGrids.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"
#include "shell/ShellState.h"
#include "summaries/gui/QELNotesEditForm.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cmath>

namespace {

// Sets whose sample variances follow V = 1 + 2·U exactly: four replicates at U ± 1.5 and ± 0.5
// times sqrt(3/5)·sqrt(V), whose variance is V.
struct StabiliseCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The notes editor the command opens on the report: what it shows is kept, then Cancel.
        if (!notesCloser) {
            // The command does not return while the modal editor is open, so the closing has to
            // come from a timer that fires inside the editor's own event loop. The timer is made
            // once and survives further SetUp calls. Other modal widgets fail the cast and are
            // left alone.
            notesCloser = std::make_unique<QTimer>();
            notesCloser->setInterval(5);
            QObject::connect(notesCloser.get(), &QTimer::timeout, [this] {
                if (auto* e = qobject_cast<TQELNotesEdit*>(QApplication::activeModalWidget())) {
                    shownNotes << e->NotesText();
                    e->CancelButton()->click();
                }
            });
            notesCloser->start();
        }
        OpenMainWindow();
        main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = G();
        // Row 0 holds the set names and column 0 is left alone, so the values start at (1, 1).
        g.SetRowCount(6);
        g.SetColCount(11);
        const double offsets[] = { -1.5, -0.5, 0.5, 1.5 };
        for (int s = 1; s <= 8; ++s) {
            // U doubles from 5 to 640. For the first set V = 11 and sd is about 2.569, giving
            // 1.146, 3.716, 6.284 and 8.854; their squared deviations add up to 33, and 33 / 3 =
            // 11.
            const double u = 5.0 * std::pow(2.0, s - 1);
            const double sd = std::sqrt(1 + 2 * u) * std::sqrt(3.0 / 5.0);
            for (int r = 1; r <= 4; ++r)
                g.SetCells(s, r, QString::number(u + offsets[r - 1] * sd, 'f', 10));
            g.SetCells(s, 0, QStringLiteral("Level %1").arg(s));
        }
        g.SetCells(9, 1, QStringLiteral("77.5")); // a set of one value
        g.DataType = QStringLiteral("Glucose");
        InitVarFunParams(CurrentVF);
        // Model 1 is the straight line; the next two lines give it B1 = 1 and B2 = 2, the values
        // the data were built from.
        CurrentVF.SelModel = CurrentVF.DefModel = 1;
        CurrentVF.VFPara[1][1] = 1;
        CurrentVF.VFPara[1][2] = 2;
        g.SetVFEstimated(true);
        originalFirst = g.Cells(1, 1);
        messages.answer = QMessageBox::No; // the save question: leave the untitled file unsaved
    }
    TQELDataGrid& G() const { return *QELData->QELDataGrid(); }
    QString originalFirst;
    std::unique_ptr<QTimer> notesCloser;
    QStringList shownNotes;
};

TEST_F(StabiliseCommandTest, TransformsIntoAnUnsavedNewFile)
{
    const QString single = G().Cells(9, 1);
    // The texts are copied first because the command puts the transformed values in their place.
    QStringList before;
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 4; ++r)
            before << G().Cells(s, r);

    main->SSStabiliseSBClick();
    // Nothing speaks afterwards; the notes editor opens on the report.
    EXPECT_TRUE(messages.requests.isEmpty());
    ASSERT_EQ(shownNotes.size(), 1);
    EXPECT_TRUE(
        shownNotes.first().startsWith(QStringLiteral("Variance stabilised data originally in file;")));

    TQELDataGrid& g = G();
    EXPECT_EQ(g.FileName, QStringLiteral("Transformed.KXD"));
    EXPECT_TRUE(g.DataModified());
    EXPECT_TRUE(QPVarStabilised);
    EXPECT_FALSE(Enabled("SSStabiliseSB"));
    // f(x) = 2·sqrt(1 + 2x) / 2; f(x_lo) > 0, so neither a shift nor a scale.
    int i = 0;
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 4; ++r) {
            // The index runs through the copies in the order they were taken, set by set. With B1
            // = 1 and B2 = 2 the value 1.146 becomes sqrt(3.293), about 1.815.
            const double x = before[i++].toDouble();
            EXPECT_NEAR(g.Cells(s, r).toDouble(), std::sqrt(1 + 2 * x), 1e-11) << s << ", " << r;
        }
    // The set with a single value is not transformed, and the set names stay.
    EXPECT_EQ(g.Cells(9, 1), single);
    EXPECT_EQ(g.Cells(3, 0), QStringLiteral("Level 3"));
    // Stops the test here if the notes are too short, since indexes 0 and 4 are read next.
    ASSERT_GE(g.Notes.size(), 5);
    EXPECT_EQ(g.Notes[0], QStringLiteral("Variance stabilised data originally in file;"));
    EXPECT_EQ(g.Notes[4], QStringLiteral("T = [2*(B1 + B2*X)**(1/2)]/B2"));
    EXPECT_TRUE(g.Notes.contains(QStringLiteral("X = [((B2*T/2)**2) - B1]/B2")));
    EXPECT_TRUE(g.UndoStrings.isEmpty());
    // New data: the estimate of the untransformed data does not describe them.
    EXPECT_FALSE(g.VFEstimated());

    // A second run refuses silently.
    messages.requests.clear();
    // The slot is called directly, past the disabled button, so the refusal has to come from the
    // command itself.
    main->SSStabiliseSBClick();
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(StabiliseCommandTest, RefusalsLeaveTheDocument)
{
    static const char* const NoClosedForm
        = "The estimated variance function has no closed-form variance stabilising transformation.  A "
          "variance stabilising transformation cannot be applied to this data set.";
    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* message; // part of the box's text; nullptr for none
    };
    // Each case spoils one condition of the good document from SetUp. With B1 = -100 the line
    // gives about -97.7 at the smallest observation, 1.146. With B2 = 0 the transformation would
    // divide by zero.
    const std::vector<Row> rows {
        { "homogeneous variances",
            [this] {
                // Replicates 1 to 4 above a multiple of ten: 11 to 14 in the first set, 81 to 84
                // in the last. The variance is 5/3 in each set, so there is nothing to stabilise.
                for (int s = 1; s <= 8; ++s)
                    for (int r = 1; r <= 4; ++r)
                        G().SetCells(s, r, QString::number(10 * s + r));
            },
            "A variance stabilising transformation is not warranted." },
        { "line not positive at the smallest observation", [] { CurrentVF.VFPara[1][1] = -100; },
            "one or more of the smallest observations lie outside" },
        { "cancelled save question",
            [this] {
                // Marks the file as changed so that the save question comes up. The next SetUp
                // sets the answer back to No.
                G().SetPropsModified(true);
                messages.answer = QMessageBox::Cancel;
            },
            "have been modified.  Save changes?" },
        { "not estimated", [this] { G().SetVFEstimated(false); }, nullptr },
        { "function without a closed form", [] { CurrentVF.SelModel = CurrentVF.DefModel = 6; },
            NoClosedForm },
        { "line with a B2 of 0", [] { CurrentVF.VFPara[1][2] = 0; }, NoClosedForm },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        row.arrange();
        // Read after the case is arranged, because the first case rewrites the cells.
        const QString first = G().Cells(1, 1);
        messages.requests.clear();
        main->SSStabiliseSBClick();
        EXPECT_EQ(G().Cells(1, 1), first);
        EXPECT_NE(G().FileName, QStringLiteral("Transformed.KXD"));
        EXPECT_FALSE(QPVarStabilised);
        if (row.message) {
            ASSERT_FALSE(messages.requests.isEmpty());
            EXPECT_TRUE(messages.requests.first().text.contains(QString::fromLatin1(row.message)))
                << messages.requests.first().text.toStdString();
        } else {
            EXPECT_TRUE(messages.requests.isEmpty());
        }
        TearDown();
    }
}

} // namespace
