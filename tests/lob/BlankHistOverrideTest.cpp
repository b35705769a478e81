/*
 * Exercises the X-axis label dialog and the template override dialog of the blank histogram
 * without opening the histogram window itself. A small host takes the window's place and counts
 * the drawings the dialogs ask for. The fixture loads known values into the global template,
 * histogram options and window state, which the dialogs share with the drawing. A test sets up
 * these globals, opens a dialog, then works its controls or calls its handlers. The checks cover
 * whether Apply is enabled, how often the host drew, and which values reached the template.
 */
#include "lob/gui/QELBlankHistGroupForm.h"
#include "lob/gui/QELOverrideBHTempForm.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistState.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "settings/ProcGlobals.h"
#include "templates/gui/TemplateEditButtons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using qel::lob::BlankHistPlotType;

// The blank histogram window as its dialogs see it: counts the redraws.
struct FakeHost : qel::lob::BlankHistWindowHost {
    QWidget Window;
    int Draws = 0;
    // Tells about the latest drawing alone, as the next one overwrites it.
    bool UpdatesLockedWhileDrawing = false;
    int Left = 40;
    QWidget* HostWidget() override { return &Window; }
    // The update lock has to be read during the call: the dialog releases it before control
    // returns to the test, so a later look at Window would miss it.
    void DisplayHist() override
    {
        ++Draws;
        UpdatesLockedWhileDrawing = !Window.updatesEnabled();
        // The drawing records the decimal sign it used.
        const QString& d = WorkingTemplate.DecSep;
        // "C" gives a comma, "P" a point, and another value falls back to the program's separator.
        // A comma applied in the dialog therefore leaves ',' in the shared window state, as the
        // drawing would.
        qel::lob::BlankHistWindow().BlankHistDecSep = d == QLatin1String("C") ? QLatin1Char(',')
            : d == QLatin1String("P")                                         ? QLatin1Char('.')
                                                                              : qel::DecimalSeparator();
    }
    void UpdateHistPopup() override { }
    void FormLeft(int& DialogPos) override { DialogPos = Left; }
    void FormCentre() override { }
    void SetCompanion(qel::lob::BlankHistCompanionKind, qel::lob::BlankHistDialog*) override { }
};

// Saves the global template and options, puts in known values, and gives both back at the end, so
// that one test's edits do not reach the next.
class BlankHistOverride : public ::testing::Test {
protected:
    // The member initialisers copy the template and the options before the body overwrites them.
    // Moving these copies below the assignments would save the test values instead.
    BlankHistOverride()
        : messages(recorder)
        , savedTemplate(WorkingTemplate)
        , savedOptions(qel::HistOptionsRef())
    {
        // Fixed so that the results do not depend on the regional settings of the machine.
        qel::SetDecimalSeparator(QLatin1Char('.'));
        qel::lob::ResetBlankHistWindowState();
        TGraphTemplate& T = WorkingTemplate;
        T.LineWid = 2;
        // The minor length starts below the major one, so opening the dialog has nothing to lower
        // unless a test reverses them.
        T.MajorLen = 6;
        T.MinorLen = 3;
        T.Aspect = 75;
        T.DecSep = QStringLiteral("P");
        T.Mono = false;
        T.HistYLabel = QStringLiteral("Frequency");
        T.HistSetIDStr = QStringLiteral("Set:");
        T.HistNStr = QStringLiteral("N =");
        T.HistMinStr = QStringLiteral("Min =");
        T.HistMaxStr = QStringLiteral("Max =");
        T.HistMeanStr = QStringLiteral("Mean =");
        T.HistSDStr = QStringLiteral("SD =");
        qel::lob::BlankHistWindowState& S = qel::lob::BlankHistWindow();
        // Agrees with the "P" in DecSep, so a newly opened override dialog sees no difference in
        // the decimal sign.
        S.BlankHistDecSep = QLatin1Char('.');
        // With minor ticks off on both axes and no Y intervals, a changed minor length has nothing
        // to show in the drawing. Cases that need it switch these on.
        S.BlankHistXMinorOn = false;
        S.BlankHistYMinorOn = false;
        S.HistYMinor = 0;
        SummaryLabel(true);
    }
    ~BlankHistOverride() override
    {
        WorkingTemplate = savedTemplate;
        qel::HistOptionsRef() = savedOptions;
        qel::lob::ResetBlankHistWindowState();
        // Drops the picker a test may have installed, which would otherwise answer the colour
        // buttons of later tests.
        qel::SetTemplateColorPicker(nullptr);
    }
    // Turns the summary label on or off as a whole. The six element flags are set in both cases,
    // so that HistShowLabels alone decides whether an element's text can be seen.
    static void SummaryLabel(bool shown)
    {
        qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
        const int p = BlankHistPlotType;
        o.HistShowLabels[p] = shown;
        o.HistIDStyle[p] = 4;
        o.HistShowTitle[p] = true;
        o.HistLabelID[p] = o.HistLabelN[p] = o.HistLabelMin[p] = o.HistLabelMax[p] = o.HistLabelMean[p]
            = o.HistLabelSD[p] = true;
    }
    std::unique_ptr<TQELOverrideBHTemp> OpenOverride()
    {
        std::unique_ptr<qel::lob::BlankHistDialog> d = qel::lob::CreateTQELOverrideBHTemp(host);
        auto* o = dynamic_cast<TQELOverrideBHTemp*>(d.get());
        EXPECT_NE(o, nullptr);
        // The cast pointer and d refer to the same object. d has to let go of it before the
        // returned pointer takes over, or it would be deleted twice.
        d.release();
        return std::unique_ptr<TQELOverrideBHTemp>(o);
    }
    // Opens the X label dialog and then hands it the data type, the text that replaces an empty
    // label. The default leaves no such text.
    std::unique_ptr<TQELBlankHistGroup> OpenXLabel(const QString& DataType = QString())
    {
        std::unique_ptr<qel::lob::BlankHistDialog> d = qel::lob::CreateTQELBlankHistGroup(host);
        auto* g = dynamic_cast<TQELBlankHistGroup*>(d.get());
        EXPECT_NE(g, nullptr);
        if (g)
            g->SetDataType(DataType);
        d.release();
        return std::unique_ptr<TQELBlankHistGroup>(g);
    }

    FakeHost host;
    // Declared before messages, because members are built in this order and destroyed in reverse:
    // the recorder exists before the scope is made on it and outlives it.
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    TGraphTemplate savedTemplate;
    qel::HistTypeOptionArrays savedOptions;
};

} // namespace

TEST_F(BlankHistOverride, XLabelApplyOnlyForALabelThatDrawsDifferently)
{
    // Set before the dialog opens, since the edit takes its text from the window state at that
    // moment.
    qel::lob::BlankHistWindow().BlankHistXLabel = QStringLiteral("Ferritin (@Gm@Sg/L)");
    auto d = OpenXLabel();
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" X-Axis Label"));
    EXPECT_EQ(d->XLabelEdit->text(), QStringLiteral("Ferritin (@Gm@Sg/L)"));
    EXPECT_EQ(d->XLabelEdit->maxLength(), 40);
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    // The same label with blanks around it draws the same.
    d->XLabelEdit->setText(QStringLiteral("  Ferritin (@Gm@Sg/L)  "));
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    EXPECT_FALSE(d->GraphChanged());
    d->XLabelEdit->setText(QStringLiteral("Blank value"));
    EXPECT_TRUE(d->ApplyButton->isEnabled());
    // The applied label becomes the new basis for comparison, so Apply goes off again and a second
    // call finds nothing to draw.
    d->ApplyButtonClick();
    EXPECT_EQ(host.Draws, 1);
    EXPECT_EQ(qel::lob::BlankHistWindow().BlankHistXLabel, QStringLiteral("Blank value"));
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    EXPECT_TRUE(d->isEnabled());
    // Nothing changed since: Apply draws nothing.
    d->ApplyButtonClick();
    EXPECT_EQ(host.Draws, 1);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        d->show();
        QApplication::processEvents();
        qeltest::SaveScreenshot(d.get(), QStringLiteral("blank_hist_xlabel"));
    }
}

TEST_F(BlankHistOverride, XLabelLeftEmptyOrOnlyMarkupBecomesTheDataType)
{
    auto d = OpenXLabel(QStringLiteral("Ferritin"));
    // Blanks alone count as empty, and so does "@S@U", which is markup with no character to draw.
    // A real label keeps its text but loses the blanks around it: " ug/L " becomes "ug/L".
    const std::pair<const char*, const char*> cases[]
        = { { "", "Ferritin" }, { "   ", "Ferritin" }, { "@S@U", "Ferritin" }, { " ug/L ", "ug/L" } };
    for (const auto& [typed, result] : cases) {
        SCOPED_TRACE(typed);
        d->XLabelEdit->setText(QString::fromLatin1(typed));
        // Called directly because the dialog is not shown here, so the edit has no focus to lose.
        d->XLabelEditExit();
        EXPECT_EQ(d->XLabelEdit->text(), QString::fromLatin1(result));
    }
}

TEST_F(BlankHistOverride, XLabelPopupsShowOneAtATime)
{
    auto d = OpenXLabel();
    d->show();
    d->XLabelEdit->setText(QString());
    d->PreviewButtonClick();
    // Tag is 1 while a popup shows and 0 once it is gone, and the button's caption changes with
    // it. The two are checked together because the same button opens and closes its popup.
    EXPECT_EQ(d->Preview->Tag, 1);
    EXPECT_EQ(d->PreviewButton->text(), QStringLiteral("&Close"));
    // An empty label's preview is five times as wide as it is high.
    const QImage empty = LabelPreviewPicture(QString());
    EXPECT_EQ(empty.width(), 5 * empty.height());
    EXPECT_EQ(d->Preview->DTImage->size(), empty.size());
    // Symbols while the preview shows: the preview goes first.
    d->SymbolsButtonClick();
    EXPECT_EQ(d->Preview->Tag, 0);
    EXPECT_EQ(d->PreviewButton->text(), QStringLiteral("Previe&w"));
    EXPECT_EQ(d->Symbols->Tag, 1);
    EXPECT_EQ(d->SymbolsButton->text(), QStringLiteral("&Close"));
    // The symbol picture stands above the edit, centred on the screen.
    EXPECT_LT(d->Symbols->y() + d->Symbols->height(), d->XLabelEdit->mapToGlobal(QPoint(0, 0)).y());
    d->SymbolsButtonClick();
    EXPECT_EQ(d->Symbols->Tag, 0);
    EXPECT_EQ(d->SymbolsButton->text(), QStringLiteral("Sy&mbols"));
    // The first click opens the preview again and the second closes it.
    d->PreviewButtonClick();
    d->PreviewButtonClick();
    EXPECT_EQ(d->Preview->Tag, 0);
    d->reject();
}

TEST_F(BlankHistOverride, OverrideOpensFromTheTemplateAndLowersAMinorAboveTheMajor)
{
    WorkingTemplate.MajorLen = 3;
    WorkingTemplate.MinorLen = 5;
    // The snapshot receives the same reversed lengths, 3 and 5, so the checks below can tell
    // whether the dialog corrects both copies or just the working template.
    qel::lob::BlankHistWindow().BlankHistTemplateSnapshot = WorkingTemplate;
    auto d = OpenOverride();
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" Override a Template"));
    // The minor length 5 is cut to the major length 3, not the major raised to 5.
    EXPECT_EQ(WorkingTemplate.MinorLen, 3);
    EXPECT_EQ(qel::lob::BlankHistWindow().BlankHistTemplateSnapshot.MinorLen, 3);
    EXPECT_EQ(d->MinorSpinEdit->GetValue(), 3);
    EXPECT_TRUE(d->PeriodRadioButton->isChecked());
    EXPECT_EQ(d->YHistEdit->text(), QStringLiteral("Frequency"));
    EXPECT_EQ(d->HistMeanEdit->text(), QStringLiteral("Mean ="));
    // Lowering the minor length on opening does not count as a change waiting for Apply.
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    EXPECT_EQ(d->x(), host.Left);
    EXPECT_TRUE(d->HDataColorButton->isEnabled());
    // Monochrome disables the title, labels and histogram colours and redraws.
    d->MonoCheckBox->click();
    EXPECT_FALSE(d->HDataColorButton->isEnabled());
    EXPECT_FALSE(d->TitleColorButton->isEnabled());
    EXPECT_TRUE(WorkingTemplate.Mono);
    // The check box draws by itself, without Apply, so one click makes one drawing.
    EXPECT_EQ(host.Draws, 1);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        d->show();
        QApplication::processEvents();
        qeltest::SaveScreenshot(d.get(), QStringLiteral("blank_hist_override"));
    }
}

TEST_F(BlankHistOverride, OverrideChangeRulesFollowWhatTheHistogramShows)
{
    // One row sets what the histogram shows, makes a single edit, and says whether that edit would
    // alter the drawing.
    struct Case {
        const char* name;
        bool parametric, summary, xMinor, yMinor;
        int yMinorCount;
        std::function<void(TQELOverrideBHTemp&)> change;
        bool applies;
    };
    // Builds an edit action from a pointer to the dialog's member. Both arguments are captured by
    // value because the action runs long after this call has returned; the text itself must
    // outlive it, which string literals do.
    const auto setText = [](QLineEdit* TQELOverrideBHTemp::*edit, const char* t) {
        return [edit, t](TQELOverrideBHTemp& d) { (d.*edit)->setText(QString::fromLatin1(t)); };
    };
    // The fixture starts at 3, so 2 is a real change.
    const auto minor = [](TQELOverrideBHTemp& d) { d.MinorSpinEdit->SetValue(2); };
    // An element text counts while the summary label shows, and the mean and set ID need
    // parametric data as well. The Y label counts even with the summary label hidden. The minor
    // length counts with X minor ticks on, or with Y minor ticks on and an interval count above
    // zero: a count of 0 gives no change, 2 does. The decimal sign and the line width count in
    // their rows with nothing else switched on.
    const Case cases[] = {
        { "mean text, parametric", true, true, false, false, 0,
            setText(&TQELOverrideBHTemp::HistMeanEdit, "Avg ="), true },
        { "mean text, nonparametric", false, true, false, false, 0,
            setText(&TQELOverrideBHTemp::HistMeanEdit, "Avg ="), false },
        { "set ID, nonparametric", false, true, false, false, 0,
            setText(&TQELOverrideBHTemp::HistIDEdit, "Blank"), false },
        { "N text, label hidden", true, false, false, false, 0,
            setText(&TQELOverrideBHTemp::HistNEdit, "n ="), false },
        { "N text, label shown", false, true, false, false, 0, setText(&TQELOverrideBHTemp::HistNEdit, "n ="),
            true },
        { "Y label, label hidden", true, false, false, false, 0,
            setText(&TQELOverrideBHTemp::YHistEdit, "Count"), true },
        { "minor, no minor ticks", true, true, false, false, 0, minor, false },
        { "minor, Y minor without intervals", true, true, false, true, 0, minor, false },
        { "minor, Y minor ticks", true, true, false, true, 2, minor, true },
        { "minor, X minor ticks", true, true, true, false, 0, minor, true },
        { "comma", true, true, false, false, 0,
            [](TQELOverrideBHTemp& d) { d.CommaRadioButton->setChecked(true); }, true },
        { "line width", false, false, false, false, 0,
            [](TQELOverrideBHTemp& d) { d.AxesWidthSpinEdit->SetValue(4); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qel::lob::BlankHistWindowState& S = qel::lob::BlankHistWindow();
        S.Parametric = c.parametric;
        S.BlankHistXMinorOn = c.xMinor;
        S.BlankHistYMinorOn = c.yMinor;
        S.HistYMinor = c.yMinorCount;
        SummaryLabel(c.summary);
        // Opened after the state is set, because the dialog enables the mean, SD and set ID edits
        // by Parametric.
        auto d = OpenOverride();
        EXPECT_EQ(d->HistMeanEdit->isEnabled(), c.parametric);
        EXPECT_EQ(d->HistSDEdit->isEnabled(), c.parametric);
        EXPECT_EQ(d->HistIDEdit->isEnabled(), c.parametric);
        // setText from code works on a disabled edit too, so the nonparametric rows really change
        // the text and show that it is then left out of the comparison.
        c.change(*d);
        EXPECT_EQ(d->ApplyButton->isEnabled(), c.applies);
        EXPECT_EQ(d->GraphChanged(), c.applies);
    }
}

TEST_F(BlankHistOverride, OverrideApplyRedrawsLockedAndOKStoresHiddenTexts)
{
    auto d = OpenOverride();
    // The decimal sign redraws but leaves the texts as they are.
    d->CommaRadioButton->setChecked(true);
    d->ApplyButton->click();
    EXPECT_EQ(host.Draws, 1);
    // The window's updates are off during the drawing and on again afterwards, so the intermediate
    // steps do not flicker on the screen.
    EXPECT_TRUE(host.UpdatesLockedWhileDrawing);
    EXPECT_TRUE(host.Window.updatesEnabled());
    EXPECT_EQ(WorkingTemplate.DecSep, QStringLiteral("C"));
    EXPECT_EQ(WorkingTemplate.HistNStr, QStringLiteral("N ="));
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    // With the label hidden an element text needs no redraw, but OK's values still take it.
    SummaryLabel(false);
    // Three kinds of input follow: text with blanks around it, blanks alone, and nothing. They end
    // differently when the values are stored.
    d->HistNEdit->setText(QStringLiteral("  n  "));
    d->HistIDEdit->setText(QStringLiteral("   "));
    d->HistMaxEdit->setText(QString());
    EXPECT_FALSE(d->GraphChanged());
    EXPECT_FALSE(d->ApplyButton->isEnabled());
    d->YHistEdit->setText(QString());
    d->accept();
    // The values go into a copy, so the checks see what CopyOverrideValues writes without altering
    // the working template.
    TGraphTemplate T = WorkingTemplate;
    d->CopyOverrideValues(T);
    EXPECT_EQ(T.HistNStr, QStringLiteral("n"));
    // Blanks alone clear the set ID text, while an edit left completely empty keeps the former
    // text, as "Max =" and "Frequency" show. This is how a user can remove an element's caption.
    EXPECT_EQ(T.HistSetIDStr, QString());
    EXPECT_EQ(T.HistMaxStr, QStringLiteral("Max ="));
    EXPECT_EQ(T.HistYLabel, QStringLiteral("Frequency"));
    // Still the one drawing from Apply: neither accepting nor copying the values draws.
    EXPECT_EQ(host.Draws, 1);
}

TEST_F(BlankHistOverride, OverrideHistogramColourRedrawsAndTextsThatCannotBeStoredAreRefused)
{
    auto d = OpenOverride();
    // Answers in place of the colour dialog, which would wait for a user. It writes the new colour
    // through the reference and returns true for a colour chosen.
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c = qel::clRed;
        return true;
    });
    d->HDataColorButton->click();
    EXPECT_EQ(WorkingTemplate.HistDataColor, qel::clRed);
    EXPECT_EQ(host.Draws, 1);
    // A label colour redraws only while the summary label shows.
    SummaryLabel(false);
    d->LabelColorButton->click();
    EXPECT_EQ(WorkingTemplate.LabelColor, qel::clRed);
    // The colour was stored, but the count stays at 1 because the label is hidden.
    EXPECT_EQ(host.Draws, 1);
    // The appended character 0x7f is the DEL control character, which the dialog refuses to store
    // in a template text.
    d->HistSDEdit->setText(QStringLiteral("S") + QChar(0x7f));
    d->ApplyButtonClick();
    // Stops the test here if no message came, since first() needs an entry in the list.
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests.first().icon, qel::MessageIcon::Error);
    EXPECT_EQ(WorkingTemplate.HistSDStr, QStringLiteral("SD ="));
    d->accept();
    // The refused text keeps the dialog from being accepted, so the result stays 0, and a second
    // message joins the one from Apply.
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(recorder.requests.size(), 2);
}
