/*
 * Works the grid design dialog through scripts and checks three places: the preview inside the
 * dialog, the real grid and the design scheme. Answer installs a runner that shows the dialog,
 * runs the script and then presses OK or Cancel, so it has to be called before
 * DataGridDesignExecute or Design. The font and colour choosers that the dialog would open are
 * replaced by hooks, which lets a test accept, apply or cancel a choice. Refusals are read from
 * the recorded messages.
 */
#include "EditingTestSupport.h"

#include "editing/gui/EditingDialog.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Designer : public ::testing::Test {
public:
    void SetUp() override
    {
        host.Reset();
        edittest::FillDataGrid(host.G(), 6, 10);
        qel::SetSchemeDefaults(design);
        options.ProgramFolder = folder.path();
        // A known starting font, so that a refused choice can be recognised by the grid still
        // having it.
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(10);
        host.G().SetFont(f);
    }
    // Both hooks are set through functions outside the fixture and hold captures of a finished
    // test, so they must not stay installed.
    void TearDown() override
    {
        qel::SetEditingDialogRunner(nullptr);
        qel::SetDesignColorChooser(nullptr);
    }
    // The script only makes choices; the button that ends the dialog is pressed afterwards, OK
    // unless ok is false. The checks after the call therefore see the design either stored or
    // dropped.
    void Answer(std::function<void(TQELDataGridDesign&)> act, bool ok = true)
    {
        qel::SetEditingDialogRunner([act, ok](QDialog& d) {
            auto* g = qobject_cast<TQELDataGridDesign*>(&d);
            EXPECT_NE(g, nullptr);
            d.show();
            act(*g);
            if (ok)
                g->OKButton->click();
            else
                g->CancelButton->click();
            return d.result();
        });
    }
    // The font dialog answered with this font (OK) or cancelled.
    static void ChooseFont(
        TQELDataGridDesign& d, QPushButton* button, const QString& family, int size, bool ok = true)
    {
        // The hook must be in place before the button is clicked, since the click runs it at once.
        // It copies the family and size, because it stays on the dialog after this function has
        // returned.
        d.RunFontDialog = [=](qel::FontChooserDialog& f) {
            QFont font(family);
            font.setPointSize(size);
            f.SetCurrentFont(font);
            f.show();
            if (ok)
                f.OKButton()->click();
            else
                f.reject();
            return f.result();
        };
        button->click();
    }

    edittest::TestHost host;
    qel::GridDesignScheme design;
    qel::DesignerOptions options;
    // The designer's program folder points here, so a stored user default does not get outside the
    // test, and none exists at the start.
    qeltest::ScratchFolder folder;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scope { messages };
};

TEST_F(Designer, OkWithoutChangeStillStoresTheDefaultsWhenAsked)
{
    // The grid already uses this font, so OK finds no difference and the scheme must come out
    // equal to its copy.
    design.GridFontName = QStringLiteral("Liberation Mono");
    design.HeaderFontName = QStringLiteral("Liberation Sans");
    const qel::GridDesignScheme before = design;
    const qel::GridColor color = host.G().Color;
    Answer([](TQELDataGridDesign& d) { d.SaveCheckBox->setChecked(true); });
    EXPECT_TRUE(qel::DataGridDesignExecute(host, design, options));
    EXPECT_EQ(design, before);
    EXPECT_EQ(host.G().Color, color);
    // Something was stored where the user default is looked for.
    qel::GridDesignScheme stored;
    int status = 0;
    // Only the status is looked at: anything but 1 is taken as a stored scheme, and its contents
    // are not compared.
    qel::ReadScheme(folder.path(), stored, status);
    EXPECT_NE(status, 1);
}

TEST_F(Designer, BackgroundAloneIsAChangeAndCancelledChoicesGoBack)
{
    struct Row {
        const char* name;
        bool chooserOk;
    };
    for (const Row& row : { Row { "chosen", true }, Row { "chooser cancelled", false } }) {
        SCOPED_TRACE(row.name);
        // The first row changes the grid and the scheme, so both are set back before the second.
        SetUp();
        qel::SetSchemeDefaults(design);
        QString heading;
        qel::SetDesignColorChooser(
            [&](QWidget*, const QString& h, TColor, const QPoint&, const std::function<void(TColor)>& apply) {
                heading = h;
                // The chooser applies its colour before it returns, as a live preview does. When
                // it then answers false, the dialog has to take the colour back.
                apply(0x00336699);
                return row.chooserOk;
            });
        qel::GridColor preview = 0;
        Answer([&](TQELDataGridDesign& d) {
            d.BGColorButton->click();
            preview = d.QELDataGridPrev->Color;
        });
        // Still the old colour, although Answer has been called: the script does not run until the
        // next line.
        const TColor before = design.GridColor;
        // True in both rows, because the design dialog itself ends with OK even where the colour
        // chooser was cancelled.
        ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
        EXPECT_EQ(heading, QStringLiteral(" Grid background color"));
        EXPECT_EQ(preview == 0x00336699, row.chooserOk);
        EXPECT_EQ(design.GridColor, row.chooserOk ? 0x00336699 : before);
        EXPECT_EQ(host.G().Color == 0x00336699, row.chooserOk);
    }
}

TEST_F(Designer, MissingColourChooserSaysSo)
{
    // No chooser is installed in this test, so the button has nothing to open and must say so. The
    // script then ends with Cancel, hence the false result.
    Answer([](TQELDataGridDesign& d) { d.DataColorButton->click(); }, false);
    EXPECT_FALSE(qel::DataGridDesignExecute(host, design, options));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::ColorChooserMissingText);
}

// A font whose digits differ in width is refused for the grid and taken for the header.
TEST_F(Designer, UnequalDigitsAreRefusedForTheGridOnly)
{
    // Deciding by name makes the refusal independent of how the installed fonts really measure.
    options.DigitsEqual = [](const QString& family) { return family != QLatin1String("Liberation Sans"); };
    QString gridFamily, headerFamily;
    Answer([&](TQELDataGridDesign& d) {
        ChooseFont(d, d.DataFontButton, QStringLiteral("Liberation Sans"), 12);
        // Taken right after the refused choice, so it shows the preview keeping the old font.
        gridFamily = d.QELDataGridPrev->Font().family();
        ChooseFont(d, d.HeaderFontButton, QStringLiteral("Liberation Sans"), 12);
        headerFamily = d.HeaderFont.family();
    });
    ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
    EXPECT_EQ(gridFamily, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(headerFamily, QStringLiteral("Liberation Sans"));
    // Two choices of the same font but one message, the one for the grid.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::UnequalDigitsText);
    EXPECT_EQ(design.HeaderFontName, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(design.GridFontName, QStringLiteral("Liberation Mono"));
}

// A font refused on Apply is said over the font dialog, which stays open beside the preview.
TEST_F(Designer, ApplyRefusalStandsOverTheFontDialog)
{
    options.DigitsEqual = [](const QString& family) { return family != QLatin1String("Liberation Sans"); };
    const QWidget* fontDialog = nullptr;
    Answer([&](TQELDataGridDesign& d) {
        // Written out here because ChooseFont knows only OK and cancel, and this case needs Apply
        // followed by a cancel.
        d.RunFontDialog = [&](qel::FontChooserDialog& f) {
            fontDialog = &f;
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(12);
            f.SetCurrentFont(font);
            f.show();
            QTest::mouseClick(f.ApplyButton(), Qt::LeftButton);
            f.reject();
            return f.result();
        };
        QTest::mouseClick(d.DataFontButton, Qt::LeftButton);
    });
    ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::UnequalDigitsText);
    // The pointer is compared only and not followed, so it does not matter whether the font dialog
    // still exists.
    EXPECT_EQ(messages.requests[0].parent, fontDialog);
}

TEST_F(Designer, AcceptedGridFontReachesTheGridAndTheDesign)
{
    Answer([&](TQELDataGridDesign& d) {
        ChooseFont(d, d.DataFontButton, QStringLiteral("DejaVu Sans Mono"), 14);
    });
    // Read before Design runs, because the new font changes the width. The grid must keep the
    // former value in OldCharWidth.
    const int widthBefore = host.G().CharWidth;
    qel::Design(host, design, options);
    EXPECT_EQ(host.G().Font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(host.G().Font().pointSize(), 14);
    EXPECT_EQ(design.GridFontName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(design.GridFontSize, 14);
    EXPECT_EQ(host.G().OldCharWidth, widthBefore);
}

// The header panel is never lower than for a 12-point header.
TEST_F(Designer, HeaderPanelHeightFollowsTheLargerOfTwelvePointsAndTheFont)
{
    struct Row {
        int size;
        bool higher;
    };
    for (const Row& row : { Row { 8, false }, Row { 12, false }, Row { 16, true } }) {
        SCOPED_TRACE(row.size);
        int twelve = 0, height = 0;
        Answer([&](TQELDataGridDesign& d) {
            // Twelve points are chosen first in the same dialog to get the height to compare with.
            ChooseFont(d, d.HeaderFontButton, QStringLiteral("Liberation Sans"), 12);
            twelve = d.HeaderPrevPanel->height();
            ChooseFont(d, d.HeaderFontButton, QStringLiteral("Liberation Sans"), row.size);
            height = d.HeaderPrevPanel->height();
        });
        ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(12);
        // Whole-number arithmetic: a font height of 18 gives 90 / 4 = 22, plus 2 makes 24.
        EXPECT_EQ(twelve, 5 * QFontMetrics(f).height() / 4 + 2);
        EXPECT_EQ(height > twelve, row.higher);
        // Together with the line above, this means equal heights for 8 and 12 points; only 16
        // raises the panel.
        EXPECT_GE(height, twelve);
    }
}

TEST_F(Designer, HeaderSizeOutsideItsRangeIsRefused)
{
    Answer([&](TQELDataGridDesign& d) {
        d.RunFontDialog = [](qel::FontChooserDialog& f) {
            QFont font(QStringLiteral("Liberation Sans"));
            // Just above the upper limit of 16, so OK must be refused.
            font.setPointSize(18);
            f.SetCurrentFont(font);
            f.show();
            f.OKButton()->click();
            // The refusal shows in the font dialog staying open after OK. It is noted first and
            // the dialog is closed before the check.
            const bool open = f.isVisible();
            f.reject();
            EXPECT_TRUE(open);
            return f.result();
        };
        d.HeaderFontButton->click();
    });
    // The refusal concerns the font dialog only; the design dialog behind it still ends with OK.
    ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Size must be between 8 and 16 points."));
}

TEST_F(Designer, RestoreWithoutAUserSchemeSaysSoAndKeepsThePreview)
{
    // The two start values differ, so the comparison fails if the script does not run.
    qel::GridColor before = 0;
    qel::GridColor after = 1;
    Answer(
        [&](TQELDataGridDesign& d) {
            before = d.QELDataGridPrev->Color;
            // With the program default not chosen, this looks for the user's stored scheme, and
            // the empty scratch folder has none.
            d.RestoreButton->click();
            after = d.QELDataGridPrev->Color;
        },
        false);
    const qel::GridDesignScheme kept = design;
    EXPECT_FALSE(qel::DataGridDesignExecute(host, design, options));
    EXPECT_EQ(before, after);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Could not find a stored User default scheme."));
    EXPECT_EQ(design, kept);
}

TEST_F(Designer, ProgramDefaultRestoredOnlyInThePreviewUntilOk)
{
    // A colour other than the default goes into the grid here and into the scheme below, so that
    // the restored default can be told from what was there.
    host.G().SetFocusCellColor(0x00123456);
    qel::GridColor preview = 0;
    Answer([&](TQELDataGridDesign& d) {
        d.ProgramRestoreButton->setChecked(true);
        d.RestoreButton->click();
        // Read before OK is pressed, so it shows the preview alone; the grid and the scheme are
        // compared after the dialog has ended.
        preview = d.QELDataGridPrev->FocusCellColor();
    });
    qel::GridDesignScheme defaults;
    qel::SetSchemeDefaults(defaults);
    design.GridFocusCellColor = 0x00123456;
    ASSERT_TRUE(qel::DataGridDesignExecute(host, design, options));
    EXPECT_EQ(preview, static_cast<qel::GridColor>(defaults.GridFocusCellColor));
    EXPECT_EQ(host.G().FocusCellColor(), static_cast<qel::GridColor>(defaults.GridFocusCellColor));
    EXPECT_EQ(design.GridFocusCellColor, defaults.GridFocusCellColor);
}

} // namespace
