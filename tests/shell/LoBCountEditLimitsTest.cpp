/*
 * Drives the LoB input window with simulated keys and clicks to check that the specimens and N
 * edits hold their counts to tops of 10 and 5000. The fixture estimates a copy of the example
 * file; RunLoB then shows the modal window, runs the given action in it and rejects it. One test
 * leaves an edit with Tab, the other goes on to Calculate and reads the counts back from Results.
 */
#include "MainWindowTest.h"
#include "LoBInputRun.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELNumEdit.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// The LoB input window over the estimated ferritin example, with the user's error-beep setting.
struct LoBCountEditLimitsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        // Kept before the first assertion below: TearDown runs even when SetUp fails, and must
        // have the real value to put back into this global.
        savedBeep = BeepOnError;
        // A copy: closing the window keeps its entries with the file.
        const QString copy = folder.file("Ferritin_Precision.KXS");
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS")), copy));
        OpenAndEstimate(copy);
    }
    void TearDown() override
    {
        BeepOnError = savedBeep;
        MainWindowTest::TearDown();
    }
    void RunLoB(const std::function<void(TQELLoBInput*)>& action) { qeltest::RunLoBInput(*main, action); }
    // Types the text over the edit's own, as a user who selected it first.
    static void TypeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        // Delete empties the edit even when the text is empty, as keyClicks would then send
        // nothing.
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    bool savedBeep = false;
};

} // namespace

TEST_F(LoBCountEditLimitsTest, LeavingAnEditPastItsTopBringsItBackWithTheErrorBeep)
{
    struct Row {
        const char* label;
        bool specimens;
        const char* typed;
        bool beepOnError;
        const char* shown;
        int beeps;
    } rows[] = {
        { "11 specimens", true, "11", true, "10", 1 },
        { "11 specimens, error beep off", true, "11", false, "10", 0 },
        { "10 specimens stay", true, "10", true, "10", 0 },
        { "N of 9999", false, "9999", true, "5000", 1 },
        { "N of 5001", false, "5001", true, "5000", 1 },
        { "N of 5000 stays", false, "5000", true, "5000", 0 },
        { "an emptied N reads 0", false, "", true, "0", 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        BeepOnError = r.beepOnError;
        RunLoB([&](TQELLoBInput* w) {
            w->SampleRadioButton->click();
            QLineEdit* e = r.specimens ? static_cast<QLineEdit*>(w->SpecimensEdit) : w->NEdit;
            // A failed assertion returns from this lambda only, so RunLoBInput still rejects the
            // window.
            ASSERT_TRUE(e->isEnabled());
            TypeInto(e, QString::fromLatin1(r.typed));
            // Counted after the typing, so that only leaving the edit is measured: 9999 becomes
            // 5000 with one beep, 5000 stays with none.
            const int before = messages.beeps;
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus());
            EXPECT_EQ(e->text(), QString::fromLatin1(r.shown));
            EXPECT_EQ(messages.beeps - before, r.beeps);
        });
    }
}

TEST_F(LoBCountEditLimitsTest, CalculateUsesTheTopsForCountsTypedPastThem)
{
    BeepOnError = true;
    RunLoB([&](TQELLoBInput* w) {
        // The extrapolation gives the blank SD the checks accept.
        w->ExtrapRadioButton->click();
        int plots = 0;
        // Armed before the click, because the output window is modal and holds up the code after
        // it. The same counter serves both calculations, reaching 1 here and 2 below.
        qeltest::RejectNextModal<TQELLoBOutput>(plots);
        w->CalcButton->click();
        ASSERT_EQ(plots, 1);
        const double sd = w->Results.LoBSD0;
        ASSERT_GT(sd, 0);

        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->SampleRadioButton->click();
        // A mean above zero yet small beside the SD: an SD of 0.5 gives 0.005.
        TypeInto(w->MeanEdit, QString::number(sd / 100, 'f', 6));
        TypeInto(w->SDEdit, QString::number(sd, 'f', 6));
        // Taken before both edits: N is left when the specimens edit takes the focus, the
        // specimens edit when Calculate is pressed, which makes two beeps.
        const int before = messages.beeps;
        TypeInto(w->NEdit, QStringLiteral("9999"));
        // From the specimens edit straight to Calculate.
        TypeInto(w->SpecimensEdit, QStringLiteral("11"));
        messages.requests.clear();
        qeltest::RejectNextModal<TQELLoBOutput>(plots);
        // A mouse press moves the focus as a user's would; click() would leave it in the edit.
        QTest::mouseClick(w->CalcButton, Qt::LeftButton);
        EXPECT_EQ(plots, 2) << (messages.requests.isEmpty() ? std::string()
                                                            : messages.requests.last().text.toStdString());
        EXPECT_EQ(w->Results.LoBMethod, 2);
        EXPECT_EQ(w->Results.LoBSpecimens, 10);
        EXPECT_EQ(w->Results.LoBTotalN, 5000);
        EXPECT_EQ(w->SpecimensEdit->text(), QStringLiteral("10"));
        EXPECT_EQ(w->NEdit->text(), QStringLiteral("5000"));
        EXPECT_EQ(messages.beeps - before, 2);
    });
}
