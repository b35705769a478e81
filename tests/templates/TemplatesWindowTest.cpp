/*
 * Works the templates window and its edit, rename, write, output and font dialogs the way a user
 * does, then checks stored templates, pictures, focus and messages. A test first stores templates
 * in a temporary program folder and fills the setup, then opens the window and sends it clicks,
 * keys or direct calls. A modal dialog holds up the call that opens it, so its answers are queued
 * with WhenModal before that call, or a recording message service stands in for the message boxes.
 * The window works on the fixture's name and text lists through pointers, and much of the outcome
 * is read from program-wide variables such as WorkingTemplate and CurrentTemplateName.
 */
#include "../shell/WhenModal.h"
#include "TemplateKindColours.h"
#include "common/EmfRecords.h"
#include "common/Screenshot.h"
#include "graph/GraphDocuments.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewData.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplateNameForm.h"
#include "templates/gui/QELTemplateSelectForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "common/RenamedFont.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/EmfPaintDevice.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELDragListBox.h"
#include "platform/gui/ScreenPlacement.h"
#include "templates/gui/QELTemplatesForm.h"
#include "templates/gui/TemplatePreviewPainter.h"
#include "graphdialogs/gui/QELGraphColorsForm.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QFontDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QApplication>
#include <QWheelEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class TemplatesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        SetDefaultGraphTemplate(WorkingTemplate);
        // The window gets pointers, not copies, so a test can read the stored names from these
        // lists after a command. The lists therefore have to live longer than the window.
        setup.Names = &names;
        setup.Texts = &texts;
    }
    void TearDown() override
    {
        // The window goes first, while the lists it points to still exist and ProgramFolder still
        // names the temporary folder, so nothing it might write on the way out reaches the
        // restored one.
        window.reset();
        qel::SetProgramFolder(previousFolder);
    }
    // Stores a default template that differs only in its description, which is how the tests later
    // tell which template was loaded. Only the folder is written: names and texts are filled when
    // the window opens or ReloadTemplates is called. A failed ASSERT here leaves this helper, not
    // the calling test.
    void Store(const QString& name, const QString& description)
    {
        TGraphTemplate t;
        SetDefaultGraphTemplate(t);
        t.Description = description;
        ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, name, qel::MakeGraphTemplateText(t)));
    }
    // Stored templates, the default's name and the setup have to be in place before this call,
    // since the window takes its starting template and kind from them. The fixed size keeps the
    // preview's dimensions independent of the test screen.
    void Open()
    {
        window = std::make_unique<TQELTemplates>(nullptr, setup);
        window->resize(992, 660);
        window->show();
        window->SetTag(1);
        window->DisplayCurrentKind();
    }
    QTemporaryDir folder;
    QString previousFolder;
    QStringList names, texts;
    qel::TemplatesWindowSetup setup;
    std::unique_ptr<TQELTemplates> window;
};

TEST_F(TemplatesWindowTest, EveryKindDrawsAPreview)
{
    Open();
    // Set after Open, because opening the window loads a template into WorkingTemplate and would
    // replace the colours.
    templatekinds::SetKindColours(WorkingTemplate);
    for (const templatekinds::Kind& k : templatekinds::Kinds()) {
        SCOPED_TRACE(k.name);
        window->KindRadio(k.kind)->setChecked(true);
        window->DisplayCurrentKind();
        EXPECT_EQ(GTKind, k.kind);
        // The preview is read as an image, so the checks see what was drawn. The pixel at (2, 2)
        // lies outside the plot and shows the background; masking it with 0xFFFFFF drops the alpha
        // byte and leaves the colour alone.
        const QImage& image = window->PreviewImage();
        ASSERT_FALSE(image.isNull());
        // The background is the template's; the axes are drawn in the graph colour and the kind's
        // curves, data and lines in the colours the template gives them.
        EXPECT_EQ(image.pixelColor(2, 2).rgb() & 0xFFFFFF, QColor(0xFF, 0xFF, 0xD0).rgb() & 0xFFFFFF);
        // The black count has to exceed half the width, about what one horizontal axis line gives,
        // so a few stray black pixels are not enough.
        EXPECT_GT(templatekinds::CountPixels(image, qel::clBlack), image.width() / 2);
        for (TColor c : k.colours)
            EXPECT_GT(templatekinds::CountPixels(image, c), 100) << qel::ToQColor(c).name().toStdString();
        // Pictures are saved only when a screenshot folder is set; the checks do not depend on it.
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(
                window.get(), QStringLiteral("templates-%1").arg(QString::fromLatin1(k.name)));
    }
}

TEST_F(TemplatesWindowTest, CommaTemplateDrawsWithCommaAndRestoresTheSeparator)
{
    // Sets the program's separator to a period for this test, whatever the machine's settings are,
    // and gives the old one back at the end. Without it the comma below might come from the system
    // and not from the template.
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    WorkingTemplate.DecSep = QStringLiteral("C");
    GTKind = 4;
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    // The height is asked for after GTKind is set, since it is the height for the current kind.
    // The width 752 is 94 % of the picture's 800, and 107 is a seventh of 752.
    const int h = qel::GetGraphHeight(p, 107, 0, 752);
    qel::DrawHist(p, { 800, 600, 752, h, 107, 0, 24, 10, 4, false });
    // DrawHist rewrites the statistics texts with the template's comma and they stay that way
    // after the drawing, whereas the program's own separator has to be a period again.
    EXPECT_EQ(ArtHistMin, QStringLiteral("66,7"));
    EXPECT_EQ(ArtHistCV, QStringLiteral("3,93%"));
    EXPECT_EQ(GTDecChar, QLatin1Char(','));
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
    // The Bland-Altman limit labels take the comma for the drawing only.
    const TGraphTemplate before = WorkingTemplate;
    GTKind = 7;
    const int hb = qel::GetGraphHeight(p, 107, 0, 752);
    qel::DrawTempBA(p, { 800, 600, 752, hb, 107, 0, 24, 10, 4, false });
    // Compares the whole template, so a limit label left with a comma in place of its period is
    // noticed.
    EXPECT_EQ(WorkingTemplate, before);
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
}

// The Bland-Altman preview as a metafile: the mean's value label takes the template's comma, and
// the regression line joins its literal ends (39.5, -0.21384449) and (177.4063, 1.110669).
TEST_F(TemplatesWindowTest, BlandAltmanPreviewLineEndsAndCommaLabel)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    WorkingTemplate.DecSep = QStringLiteral("C");
    templatekinds::SetKindColours(WorkingTemplate);
    GTKind = 7;
    qel::EmfPaintDevice device(1600, 1200);
    {
        // The painter ends with this block, so the drawing is finished before the bytes of the
        // metafile are read.
        QPainter p(&device);
        const int h = qel::GetGraphHeight(p, 214, 0, 1504);
        qel::DrawTempBA(p, { 1600, 1200, 1504, h, 214, 0, 48, 20, 4, false });
    }
    const qeltest::EmfDrawing d = qeltest::ReadEmfDrawing(device.bytes());
    // The value labels carry a leading blank, which is part of the text compared. The period form
    // is ruled out as well below, so a label drawn twice, once in each form, would fail.
    EXPECT_TRUE(d.texts.contains(QStringLiteral(" 0,3272"))) << d.texts.join('|').toStdString();
    EXPECT_TRUE(d.texts.contains(QStringLiteral(" 7,065")));
    EXPECT_TRUE(d.texts.contains(QStringLiteral(" -6,411")));
    EXPECT_FALSE(d.texts.contains(QStringLiteral(" 0.3272")));
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));

    // The separate lines in the regression colour: the one line, in device pixels.
    const QColor line = qel::ToQColor(templatekinds::BALineColour);
    // A metafile line does not carry its own colour or start, so the records are replayed in
    // order: a created pen is kept by its handle, selecting a known handle makes it current, and a
    // line takes the current pen and the point of the last move. Selecting a handle that is not a
    // pen leaves the current one as it is.
    std::map<quint32, QRgb> pens;
    QRgb pen = 0;
    QPoint from;
    std::vector<std::pair<QPoint, QPoint>> lines;
    for (const qeltest::EmfRecord& r : d.records) {
        if (r.type == qeltest::EmfCreatePen)
            pens[r.u32(8)] = qeltest::FromColorRef(r.u32(40)).rgb();
        else if (r.type == qeltest::EmfSelectObject && pens.count(r.u32(8)))
            pen = pens[r.u32(8)];
        else if (r.type == qeltest::EmfMoveTo)
            from = QPoint(r.i32(8), r.i32(12));
        else if (r.type == qeltest::EmfLineTo && pen == line.rgb())
            lines.emplace_back(from, QPoint(r.i32(8), r.i32(12)));
    }
    // Exactly one line in this colour, which both rules out a second one and lets the code below
    // read the first entry.
    ASSERT_EQ(lines.size(), 1u);
    // Back in data units through the plot's layout: the ends as given, to a pixel.
    const TGTLayout& g = GTLayout;
    // These undo the plot's mapping. Pixel rows grow downwards while data values grow upwards, so
    // Y is measured up from the plot's bottom less its inset; X is measured from the left edge and
    // has no offset, as it starts at 0.
    const auto x = [&g](int px) { return (px - g.PlotLeft) / g.XScale; };
    const auto y = [&g](int py) { return g.YMin + (g.PlotBottom - g.BAPlotInset - py) / g.YScale; };
    // One pixel is 1 / XScale data units, so the tolerance is a single pixel at this size.
    EXPECT_NEAR(x(lines[0].first.x()), 39.5, 1 / g.XScale);
    EXPECT_NEAR(y(lines[0].first.y()), -0.21384449, 1 / g.YScale);
    EXPECT_NEAR(x(lines[0].second.x()), 177.4063, 1 / g.XScale);
    EXPECT_NEAR(y(lines[0].second.y()), 1.110669, 1 / g.YScale);
}

TEST_F(TemplatesWindowTest, ProgramDefaultOnlyDisablesTheStoredTemplateCommands)
{
    Open();
    // The built-in template is the one entry even with nothing stored, so the list is never empty
    // here.
    EXPECT_EQ(window->TempComboBox->count(), 1);
    EXPECT_FALSE(window->ModTempButton->isEnabled());
    EXPECT_FALSE(window->RenameTempButton->isEnabled());
    EXPECT_FALSE(window->DelTempButton->isEnabled());
    EXPECT_FALSE(window->SaveTempButton->isEnabled());
    // Called directly, past the disabled button: the command itself has to do nothing for the
    // built-in template. No answer is queued, so a question would hold the test up.
    window->DelTempButtonClick();
    EXPECT_EQ(CurrentTemplateName, qel::ProgramDefaultTemplateName);
}

TEST_F(TemplatesWindowTest, ChoosingATemplateMakesItTheWorkingTemplate)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    Open();
    ASSERT_EQ(window->TempComboBox->count(), 3);
    // Entry 0 is the built-in template and stored ones follow, so Lab B is entry 2. The change
    // handler is called by hand after the index is set from code.
    window->TempComboBox->setCurrentIndex(2);
    window->TempComboBoxChange();
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Lab B"));
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("second"));
    EXPECT_TRUE(window->DelTempButton->isEnabled());
    window->TempComboBox->setCurrentIndex(0);
    window->TempComboBoxChange();
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("Program default Template"));
    EXPECT_FALSE(window->ModTempButton->isEnabled());
}

TEST_F(TemplatesWindowTest, GraphModeFollowsTheGraphWindowsTemplateAndType)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    // Graph mode takes the template and the kind from the graph window instead of the stored
    // default; both are set before Open because the window reads them while it opens.
    setup.GraphMode = true;
    setup.GraphTemplateName = QStringLiteral("Lab A");
    setup.GraphKind = 3;
    Open();
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Lab A"));
    EXPECT_EQ(window->TempComboBox->currentIndex(), 1);
    EXPECT_TRUE(window->KindRadio(3)->isChecked());
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("first"));
}

TEST_F(TemplatesWindowTest, DeletingTheDefaultClearsItAndTheSuppressBoxLasts)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    ASSERT_EQ(CurrentTemplateName, QStringLiteral("Lab A"));
    // No, with the suppress box ticked: nothing is deleted, the next deletion asks nothing.
    bool openAfterHelp = false;
    // The answer is queued before the click, as the delete command does not return while its
    // question is open. Help is pressed first and the box must still be visible afterwards: it may
    // not count as an answer.
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        box->button(QMessageBox::Help)->click();
        QApplication::processEvents();
        openAfterHelp = box->isVisible();
        box->checkBox()->setChecked(true);
        box->button(QMessageBox::No)->click();
    });
    window->DelTempButtonClick();
    // Answering No keeps both templates, yet the ticked box is still remembered.
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(SuppressTemplateDeleteConfirm);
    EXPECT_TRUE(openAfterHelp);
    // No answer is queued this time, so the deletion only gets through if the question really is
    // left out.
    window->DelTempButtonClick();
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab B") });
    // Deleting the default also clears its stored name. An empty name means no default, so the
    // built-in template comes into use.
    EXPECT_EQ(ReadDefaultTemplateID(ProgramFolder), QString());
    EXPECT_EQ(CurrentTemplateName, qel::ProgramDefaultTemplateName);
}

TEST_F(TemplatesWindowTest, CreateStoresTheEditedTemplateAndCancelRestoresIt)
{
    Open();
    // The dialog is filled and confirmed from inside its own event loop; the create command below
    // returns only once OK has closed it.
    qeltest::WhenModal<TQELTemplateEdit>([](TQELTemplateEdit* d) {
        d->TempNameEdit->setText(QStringLiteral("New one"));
        d->TempDescEdit->setText(QStringLiteral("made here"));
        d->AxesWidthSpinEdit->setValue(7);
        d->OKButton->click();
    });
    window->CreateTempButtonClick();
    EXPECT_EQ(names, QStringList { QStringLiteral("New one") });
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("New one"));
    EXPECT_EQ(WorkingTemplate.LineWid, 7);
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("made here"));
    // Apply sends the changed width to the template before Cancel is pressed, so Cancel has a real
    // change to undo. Comparing the whole template shows that nothing of it is left.
    const TGraphTemplate before = WorkingTemplate;
    qeltest::WhenModal<TQELTemplateEdit>([](TQELTemplateEdit* d) {
        d->AxesWidthSpinEdit->setValue(2);
        d->ApplyButton->click();
        d->CancelButton->click();
    });
    window->ModTempButtonClick();
    EXPECT_EQ(WorkingTemplate, before);
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("New one"));
}

TEST_F(TemplatesWindowTest, CreateRefusesReservedAndUsedNames)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Open();
    int refusals = 0;
    // The reserved name and a used name, each in other letter case, and an empty name. Each has to
    // be refused with a message while the dialog stays open.
    const QStringList tries = { QStringLiteral("program DEFAULT"), QStringLiteral("LAB a"), QString() };
    // Declared before it is assigned because the lambda calls itself. Its references to local
    // variables stay valid, since the test waits in the create command until the dialog is closed.
    std::function<void(TQELTemplateEdit*)> attempt;
    attempt = [&](TQELTemplateEdit* d) {
        // After the third refusal there is no name left to try, so the fourth call cancels the
        // dialog and lets the create command return.
        if (refusals == tries.size()) {
            d->CancelButton->click();
            return;
        }
        d->TempNameEdit->setText(tries[refusals]);
        // Queued before OK is clicked, because the message box opens inside that click. The next
        // attempt waits for a timer of 0 ms, so it starts after the box has been accepted and not
        // from inside the handler that closes it.
        qeltest::WhenModal<QMessageBox>([&, d](QMessageBox* box) {
            ++refusals;
            box->accept();
            QTimer::singleShot(0, [&, d] { attempt(d); });
        });
        d->OKButton->click();
    };
    qeltest::WhenModal<TQELTemplateEdit>(attempt);
    window->CreateTempButtonClick();
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab A") });
}

} // namespace

namespace {

TEST_F(TemplatesWindowTest, EditDialogShowsTheTemplate)
{
    Open();
    TQELTemplateEdit dialog(window.get());
    dialog.LoadFromTemplate(WorkingTemplate, 1);
    // A height of 700 leaves part of the groups out of sight, so the scroll keys below have
    // something to scroll.
    dialog.resize(dialog.width(), 700);
    dialog.show();
    EXPECT_EQ(dialog.LabelEdit(&TGraphTemplate::BALowerLabel)->text(), WorkingTemplate.BALowerLabel);
    EXPECT_EQ(dialog.AxesWidthSpinEdit->value(), WorkingTemplate.LineWid);
    dialog.SetTag(1);
    // A label of nothing but blanks counts as empty, and NormaliseControls puts the default text
    // back in its place.
    dialog.LabelEdit(&TGraphTemplate::BALowerLabel)->setText(QStringLiteral("   "));
    dialog.NormaliseControls();
    EXPECT_EQ(dialog.LabelEdit(&TGraphTemplate::BALowerLabel)->text(), QStringLiteral("-1.96*SD"));
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(&dialog, QStringLiteral("templates-edit"));
    // Enter in a spin edit is swallowed; Alt+End and Alt+Home scroll the groups.
    QTest::keyClick(dialog.AxesWidthSpinEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // The key goes to the dialog and not to the scroll box: the dialog itself has to pass it on,
    // whichever control has the focus.
    QTest::keyClick(&dialog, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(dialog.TempScrollBox->verticalScrollBar()->value(),
        dialog.TempScrollBox->verticalScrollBar()->maximum());
    QTest::keyClick(&dialog, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(dialog.TempScrollBox->verticalScrollBar()->value(), 0);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        dialog.TempScrollBox->ensureWidgetVisible(dialog.GColorsComboBox);
        qeltest::SaveScreenshot(&dialog, QStringLiteral("templates-edit-functions"));
    }
}

TEST_F(TemplatesWindowTest, EditDialogRefusesTextsThatCannotBeStored)
{
    // Messages are recorded instead of shown, so no box blocks the test and no answer has to be
    // queued.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    Open();
    // Character 0x7F separates the fields of a stored template's text. Kept inside a name, label
    // or description it would split that field and shift those after it, so the dialog has to
    // refuse it.
    const QString bad = QStringLiteral("Lab") + QChar(0x7F) + QStringLiteral("A");
    // The edit is found through a function because each round builds a new dialog; a stored
    // pointer would belong to an earlier one.
    struct Row {
        const char* name;
        std::function<QLineEdit*(TQELTemplateEdit&)> edit;
        const char* caption;
    };
    const std::vector<Row> rows {
        { "label", [](TQELTemplateEdit& d) { return d.LabelEdit(&TGraphTemplate::BALowerLabel); },
            "The label" },
        { "name", [](TQELTemplateEdit& d) { return d.TempNameEdit; }, "The template name" },
        { "description", [](TQELTemplateEdit& d) { return d.TempDescEdit; }, "The description" },
    };
    for (const Row& r : rows) {
        for (const bool ok : { false, true }) {
            SCOPED_TRACE(std::string(r.name) + (ok ? ", OK" : ", Apply"));
            // Taken anew in each round, so a template changed by one round cannot hide a change
            // made by the next.
            const TGraphTemplate before = WorkingTemplate;
            TQELTemplateEdit dialog(window.get());
            dialog.LoadFromTemplate(WorkingTemplate, 7);
            dialog.TempNameEdit->setText(QStringLiteral("Lab template"));
            // Name and description get valid texts first, so the one bad text set below is the
            // only reason for a refusal.
            dialog.TempDescEdit->setText(WorkingTemplate.Description);
            dialog.SetTag(2);
            dialog.show();
            QLineEdit* edit = r.edit(dialog);
            edit->setText(bad);
            // Cleared just before the command, so that exactly one message can be expected
            // whatever came before.
            messages.requests.clear();
            if (ok)
                dialog.accept();
            else
                dialog.ApplyButtonClick();
            // The dialog stays open on the edit, nothing reaches the template, and the box names the text.
            EXPECT_TRUE(dialog.isVisible());
            // A dialog can stay visible and yet be marked as accepted, so both are checked.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.focusWidget(), edit);
            EXPECT_EQ(WorkingTemplate, before);
            ASSERT_EQ(messages.requests.size(), 1);
            EXPECT_TRUE(messages.requests[0].text.startsWith(QString::fromLatin1(r.caption)))
                << messages.requests[0].text.toStdString();
            // The refused text stays in the edit as typed, for the user to correct.
            EXPECT_EQ(edit->text(), bad);
        }
    }
}

TEST_F(TemplatesWindowTest, HelpButtonAndF1OpenTopic4000AndControlsTheirPopups)
{
    Open();
    // Looks through the top-level windows for a visible help window and gives its topic, or 0 when
    // there is none; a hidden help window counts as none.
    const auto shownTopic = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                return w->property("HelpTopic").toInt();
        return 0;
    };
    window->TempHelpButton->click();
    EXPECT_EQ(shownTopic(), 4000);
    qel::CloseHelpWindow();
    EXPECT_EQ(shownTopic(), 0);
    // A focused control answers F1 with its own pop-up, so the focus is cleared first and the key
    // reaches the window, whose topic is 4000.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(shownTopic(), 4000);
    qel::CloseHelpWindow();
    // F1 on a control, as its "What's this?", shows the control's own pop-up.
    window->activateWindow();
    // The focus can only be relied on in an active window, so the test stops here if the system
    // does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TempComboBox->setFocus();
    QTest::keyClick(window->TempComboBox, Qt::Key_F1);
    // The list has its own pop-up text, and the help window must stay closed meanwhile, hence
    // topic 0 below.
    EXPECT_EQ(qel::ShownHelpPopupText(), qel::HelpPopupText(4024));
    EXPECT_EQ(shownTopic(), 0);
    qel::CloseHelpPopup();
}

TEST_F(TemplatesWindowTest, ReadFromFileReplacesAStoredNameOfOtherCaseAndMovesTheDefault)
{
    Store(QStringLiteral("lab a"), QStringLiteral("old"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("lab a")));
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QStringLiteral("from file");
    const QString file = QDir(folder.path()).filePath(QStringLiteral("x.KXT"));
    // The file holds two names: one that is stored in other letter case, and the reserved name,
    // also in other letter case. Only the first leads to a question, which the count of 1 shows.
    ASSERT_TRUE(qel::WriteTemplateFile(file, { QStringLiteral("Lab A"), QStringLiteral("PROGRAM default") },
        { qel::MakeGraphTemplateText(t), qel::MakeGraphTemplateText(t) }));
    Open();
    int asked = 0;
    // The callback is asked with the name as it is stored, not as the file spells it. Its answer
    // true replaces the template.
    const qel::TemplateFileReadResult r
        = qel::ReadTemplatesFromFile(ProgramFolder, file, names, [&](const QString& stored) {
              ++asked;
              EXPECT_EQ(stored, QStringLiteral("lab a"));
              return true;
          });
    EXPECT_EQ(r.Outcome, qel::TemplateFileReading::Read);
    EXPECT_EQ(asked, 1);
    TGraphTemplate working;
    // Read again from the folder, so the checks see what was stored and not what the lists
    // happened to hold. The name takes the spelling of the file, and the default follows it.
    qel::ReloadTemplates(ProgramFolder, names, texts, working);
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab A") });
    EXPECT_EQ(ReadDefaultTemplateID(ProgramFolder), QStringLiteral("Lab A"));
    EXPECT_EQ(working.Description, QStringLiteral("from file"));
    // This file is never created. The result is still the wrong type and not an unreadable file,
    // so the extension is judged before the contents.
    const QString other = QDir(folder.path()).filePath(QStringLiteral("x.txt"));
    EXPECT_EQ(
        qel::ReadTemplatesFromFile(ProgramFolder, other, names, [](const QString&) { return true; }).Outcome,
        qel::TemplateFileReading::WrongType);
    // A pipe named like a template file is unreadable, and is never waited on.
    const QString pipe = QDir(folder.path()).filePath(QStringLiteral("pipe.KXT"));
    // Opening a pipe for reading normally waits until something opens it for writing, which nobody
    // does here. If the pipe were opened like a file, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(
        qel::ReadTemplatesFromFile(ProgramFolder, pipe, names, [](const QString&) { return true; }).Outcome,
        qel::TemplateFileReading::Unreadable);
}

TEST_F(TemplatesWindowTest, RenameNameChecks)
{
    const QStringList stored = { QStringLiteral("Lab A"), QStringLiteral("Lab B") };
    // Names are compared without regard to case, but a template may take its own name again: LAB A
    // is accepted for Lab A, while lab b belongs to another template. Blanks alone count as no
    // name.
    const struct {
        const char* Name;
        bool Refused;
    } rows[] = { { "Lab A", false }, { "LAB A", false }, { "lab b", true }, { "Program Default", true },
        { "   ", true }, { "Lab C", false } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        // The function gives the text of the refusal, and an empty text means the name is
        // accepted.
        EXPECT_EQ(!qel::RenameTemplateRefusal(QString::fromLatin1(r.Name), QStringLiteral("Lab A"), stored)
                       .isEmpty(),
            r.Refused);
    }
}

} // namespace

namespace {

TEST_F(TemplatesWindowTest, ColourOrderAndTestOutputDialogsOpenForTheKind)
{
    Open();
    window->KindRadio(5)->setChecked(true);
    TQELTemplateEdit dialog(window.get());
    dialog.LoadFromTemplate(WorkingTemplate, 5);
    dialog.SetTag(2);
    // The items are compared before and after: confirming the colour order without changing it
    // must leave the list of functions as it was.
    QStringList before;
    for (int i = 0; i < dialog.GColorsComboBox->count(); ++i)
        before << dialog.GColorsComboBox->itemText(i);
    qeltest::WhenModal<TQELGraphColors>([](TQELGraphColors* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral(" Variance function colors"));
        d->OKButton->click();
    });
    dialog.ColorsButtonClick();
    QStringList after;
    for (int i = 0; i < dialog.GColorsComboBox->count(); ++i)
        after << dialog.GColorsComboBox->itemText(i);
    EXPECT_EQ(after, before);
    // Distinct biological colours hatch three classes: the least spacing offered is 6.
    EXPECT_EQ(BiolShadeLayers, 3);
    // The output dialog takes its title and output code from the kind; code 3 is the one the
    // biological kind prints under. It is rejected at once, since only its opening state is
    // checked.
    qeltest::WhenModal<TQELGraphOutput>([](TQELGraphOutput* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral(" Test biological variation template"));
        EXPECT_EQ(d->Tag(), 3);
        EXPECT_EQ(qel::WidgetTag(d->PrnShadingGroupBox), 6);
        EXPECT_FALSE(d->PrIDCheckBox->isEnabled());
        d->reject();
    });
    dialog.OutputButtonClick();
    // The program-wide pointer to the output dialog is only valid while the dialog runs, so it has
    // to be null again afterwards.
    EXPECT_EQ(QELGraphOutput, nullptr);
}

} // namespace

namespace {

// Adds the write dialog's file question to the window fixture. The replacement askers refer to
// local variables of the test, so they are removed before the next test can call them.
class TemplateSelectTest : public TemplatesWindowTest {
protected:
    void TearDown() override
    {
        qel::SetTemplateSaveAsker(nullptr);
        TemplatesWindowTest::TearDown();
    }
};

TEST_F(TemplateSelectTest, MovesNamesAndWritesTheSelectedOnes)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    Store(QStringLiteral("Lab C"), QStringLiteral("third"));
    TGraphTemplate dummy;
    // No window is opened in this test, so the lists are filled here from what Store wrote. The
    // dummy only takes the working template the function also loads.
    qel::ReloadTemplates(ProgramFolder, names, texts, dummy);
    TQELTemplateSelect dialog(nullptr, names, texts, setup);
    dialog.show();
    EXPECT_EQ(dialog.DescValue->text(), QStringLiteral("first"));
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
    // Row 0 is the blank row above the names, so item 1 is Lab A and item 2 Lab B. Lab A is
    // selected when the dialog opens and is taken out, which leaves Lab B alone to be moved.
    dialog.AvailListBox->item(2)->setSelected(true);
    dialog.AvailListBox->item(1)->setSelected(false);
    dialog.AddButtonClick();
    EXPECT_EQ(dialog.SelNames, QStringList { QStringLiteral("Lab B") });
    EXPECT_EQ(dialog.AvailablePanel->text(), QStringLiteral(" 2"));
    EXPECT_TRUE(dialog.SaveButton->isEnabled());
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(&dialog, QStringLiteral("templates-select"));
    // A name typed with another extension is corrected after the information box.
    const QString typed = QDir(folder.path()).filePath(QStringLiteral("out.txt"));
    qel::SetTemplateSaveAsker([&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, QStringLiteral(" Save Template to file"));
        return typed;
    });
    qeltest::WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    dialog.SaveButtonClick();
    QStringList fileNames, fileTexts;
    LoadFileTemplates(QDir(folder.path()).filePath(QStringLiteral("out.KXT")), fileNames, fileTexts);
    EXPECT_EQ(fileNames, QStringList { QStringLiteral("Lab B") });
    // The description shows that the text belonging to the name was written, not that of a
    // neighbouring template.
    EXPECT_EQ(GetTempDescription(fileTexts.value(0)), QStringLiteral("second"));
}

TEST_F(TemplateSelectTest, KeysWalkTheFocusedListAndAltScrollsEither)
{
    // The two-digit number keeps the order of the names the same whether sorted as text or as
    // numbers: Lab 02 comes before Lab 10. Row and description can then be worked out from each
    // other.
    for (int i = 0; i < 30; ++i)
        Store(QStringLiteral("Lab %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("d%1").arg(i));
    TGraphTemplate dummy;
    qel::ReloadTemplates(ProgramFolder, names, texts, dummy);
    TQELTemplateSelect dialog(nullptr, names, texts, setup);
    dialog.resize(420, 300);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.AvailListBox->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(dialog.AvailListBox->count(), 32) << "a blank row above and below the names";
    const int n = 30;
    struct Row {
        const char* name;
        Qt::Key key;
        int from;
        int expected;
    };
    // Rows count the blank one at the top, so the names are rows 1 to 30. Up from row 1 and Down
    // from row 30 stay, as the blank rows cannot be entered.
    const Row rows[] = {
        { "down", Qt::Key_Down, 4, 5 },
        { "up at the first name stays", Qt::Key_Up, 1, 1 },
        { "end", Qt::Key_End, 4, n },
        { "down at the last name stays", Qt::Key_Down, n, n },
        { "home", Qt::Key_Home, 11, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dialog.AvailListBox->setCurrentRow(r.from, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(dialog.AvailListBox, r.key);
        EXPECT_EQ(dialog.AvailListBox->currentRow(), r.expected);
        EXPECT_EQ(dialog.AvailListBox->selectedItems().size(), 1) << "the one name gone to";
        // Name i stands on row i + 1: Down from row 4 reaches row 5, which shows d4.
        EXPECT_EQ(dialog.DescValue->text(), QStringLiteral("d%1").arg(r.expected - 1));
    }
    // Alt scrolls the available list without touching its current name; the wheel three rows.
    dialog.AvailListBox->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
    QScrollBar* bar = dialog.AvailListBox->verticalScrollBar();
    bar->setValue(0);
    // Sent to the Save button, not the list: Alt with an arrow key has to scroll from any focused
    // control and leave the current name where it is.
    QTest::keyClick(dialog.SaveButton, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(dialog.AvailListBox->currentRow(), 3);
    // A turn of -120 is one step of a usual wheel downwards. From the 1 reached above, three rows
    // further gives 4.
    QWheelEvent wheel(QPointF(5, 5), dialog.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog.AvailListBox->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 4);
}

TEST_F(TemplateSelectTest, ADropMovesTheSelectedNamesAndFocusesTheDraggedOne)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    Store(QStringLiteral("Lab C"), QStringLiteral("third"));
    TGraphTemplate dummy;
    qel::ReloadTemplates(ProgramFolder, names, texts, dummy);
    TQELTemplateSelect dialog(nullptr, names, texts, setup);
    dialog.show();
    EXPECT_FALSE(dialog.SelListBox->isEnabled()) << "empty";
    // The list refuses itself as a target but accepts the other one, although it is empty and
    // disabled at this point.
    EXPECT_FALSE(dialog.SelListBox->OnDragOver(dialog.SelListBox, QPoint())) << "not onto itself";
    EXPECT_TRUE(dialog.SelListBox->OnDragOver(dialog.AvailListBox, QPoint()));
    // The drag handlers are called directly, in the order start, drop and end, because a real drag
    // would need the mouse and its own event loop.
    dialog.AvailListBox->OnStartDrag();
    EXPECT_TRUE(dialog.SelListBox->isEnabled()) << "a running drag opens the empty list";
    // The current name, Lab C, stands for the one under the mouse, and Lab A is selected as well.
    // Both have to move, and the focus has to follow Lab C, not the first name moved.
    dialog.AvailListBox->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
    dialog.AvailListBox->item(1)->setSelected(true);
    dialog.SelListBox->OnDragDrop(dialog.AvailListBox, QPoint(5, 5));
    dialog.AvailListBox->OnEndDrag();
    // The moved names keep the order of the list, although Lab C was selected first.
    EXPECT_EQ(dialog.SelNames, (QStringList { QStringLiteral("Lab A"), QStringLiteral("Lab C") }));
    EXPECT_EQ(dialog.AvailNames, QStringList { QStringLiteral("Lab B") });
    ASSERT_NE(dialog.SelListBox->currentItem(), nullptr);
    EXPECT_EQ(dialog.SelListBox->currentItem()->text().trimmed(), QStringLiteral("Lab C"));
    EXPECT_TRUE(dialog.RemoveButton->isEnabled());
    EXPECT_EQ(dialog.SelectedPanel->text(), QStringLiteral(" 2"));
}

TEST_F(TemplateSelectTest, ATargetThatCannotBeReplacedIsRefused)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    TGraphTemplate dummy;
    qel::ReloadTemplates(ProgramFolder, names, texts, dummy);
    TQELTemplateSelect dialog(nullptr, names, texts, setup);
    dialog.AddAllButtonClick();
    // Nothing is left to add after Add All, so this second click must neither fail nor move a name
    // twice.
    dialog.AddButtonClick();
    ASSERT_EQ(dialog.SelNames.size(), 1);
    // A folder of that name already stands where the file should go, and a file cannot replace it.
    // This gives a write failure that does not depend on file permissions.
    const QString blocked = QDir(folder.path()).filePath(QStringLiteral("blocked.KXT"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    qel::SetTemplateSaveAsker([&](QWidget*, const QString&, const QString&) { return blocked; });
    QString shown;
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    // The failure has to be reported and the folder has to survive: the last check rules out that
    // it was removed to make room.
    dialog.SaveButtonClick();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Unable to overwrite file,")));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST(TemplateDescriptionTest, DescriptionOfEveryLayout)
{
    // The place of the description depends on the version in the first field: 19 for 30, 26 for 40
    // and 60, 29 for 70 and 200.
    const struct {
        const char* Version;
        int Place;
    } rows[] = { { "30", 19 }, { "40", 26 }, { "60", 26 }, { "70", 29 }, { "200", 29 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Version);
        // The other fields hold x, so reading from the wrong place gives x and not the
        // description.
        QStringList fields(40, QStringLiteral("x"));
        fields[0] = QString::fromLatin1(r.Version);
        fields[r.Place] = QStringLiteral("the description");
        EXPECT_EQ(GetTempDescription(fields.join(QChar(0x7F))), QStringLiteral("the description"));
    }
    // A text too short to have a description gives an empty one and must not be read past its end.
    EXPECT_EQ(GetTempDescription(QStringLiteral("200")), QString());
}

} // namespace

namespace {

TEST_F(TemplatesWindowTest, RenamingTheDefaultKeepsItTheDefault)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    ASSERT_EQ(CurrentTemplateName, QStringLiteral("Lab A"));
    qeltest::WhenModal<TQELTemplateName>([](TQELTemplateName* d) {
        // Blanks around the new name are cut off: it is stored as Lab Z.
        d->TempNameEdit->setText(QStringLiteral("  Lab Z "));
        d->accept();
    });
    window->RenameTempButtonClick();
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab Z") });
    // The default is stored by name, so renaming the template has to rewrite it too; otherwise the
    // default would point to a name that is gone.
    EXPECT_EQ(ReadDefaultTemplateID(ProgramFolder), QStringLiteral("Lab Z"));
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Lab Z"));
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("first"));
    EXPECT_EQ(window->TempComboBox->currentText(), QStringLiteral("Lab Z"));
}

TEST_F(TemplatesWindowTest, RenameDialogRefusesAnotherTemplatesName)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    Open();
    // The dialog treats the template in use as the one being renamed. With Lab A in use, LAB B
    // clashes with the other template despite its letter case.
    CurrentTemplateName = QStringLiteral("Lab A");
    TQELTemplateName dialog(nullptr, names);
    dialog.TempNameEdit->setText(QStringLiteral("LAB B"));
    QString shown;
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    dialog.accept();
    EXPECT_EQ(
        shown, QStringLiteral("This template name is already in use.  Please specify an alternative name."));
    // A dialog that was never closed by OK has the result Rejected, so this shows that the refused
    // name did not get through.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TemplatesWindowTest, ClosingWithTheDefaultBoxStoresTheNameInUse)
{
    Open();
    window->DefaultCheckBox->setChecked(true);
    // The ticked box is acted on when the window closes, so the stored default is read only after
    // this.
    window->close();
    EXPECT_EQ(ReadDefaultTemplateID(ProgramFolder), qel::ProgramDefaultTemplateName);
    // No stored template of that name: the built-in template is loaded.
    TGraphTemplate loaded;
    // A stored default without a template of that name is no error: position 0, the built-in
    // template, is given back and its description loaded.
    EXPECT_EQ(qel::ReloadTemplates(ProgramFolder, names, texts, loaded), 0);
    EXPECT_EQ(loaded.Description, QStringLiteral("Program default Template"));
}

TEST_F(TemplatesWindowTest, ReadFromFileInTheWindowLeavesTheDefaultInUse)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Open();
    // Lab A is put into use first, so the change back to the default after reading the file can be
    // seen. No default is stored, so that is the built-in template.
    window->TempComboBox->setCurrentIndex(1);
    window->TempComboBoxChange();
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QStringLiteral("from file");
    const QString file = QDir(folder.path()).filePath(QStringLiteral("lab.KXT"));
    ASSERT_TRUE(qel::WriteTemplateFile(file, { QStringLiteral("Lab F") }, { qel::MakeGraphTemplateText(t) }));
    window->ReadTemplatesFrom(file);
    EXPECT_EQ(names, (QStringList { QStringLiteral("Lab A"), QStringLiteral("Lab F") }));
    EXPECT_EQ(CurrentTemplateName, qel::ProgramDefaultTemplateName);
    // The built-in template, Lab A and the newly read Lab F.
    EXPECT_EQ(window->TempComboBox->count(), 3);
    QString shown;
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    // The extension is refused before the file is looked at; no lab.txt exists.
    window->ReadTemplatesFrom(QDir(folder.path()).filePath(QStringLiteral("lab.txt")));
    EXPECT_EQ(shown, qel::TemplateFileTypeErrorText);
}

} // namespace

namespace {

TEST_F(TemplatesWindowTest, EditDialogApplyFollowsWhatThePreviewShows)
{
    Open();
    // Major and minor length start equal, so lowering the major one has to pull the minor one
    // down.
    WorkingTemplate.MajorLen = 6;
    WorkingTemplate.MinorLen = 6;
    TQELTemplateEdit dialog(window.get());
    dialog.LoadFromTemplate(WorkingTemplate, 6);
    dialog.TempDescEdit->setText(WorkingTemplate.Description);
    // Switched off by hand so that a later change of state can only come from the edits under
    // test.
    dialog.ApplyButton->setEnabled(false);
    // Changes while the dialog is filled (Tag 0) enable nothing.
    dialog.AxesWidthSpinEdit->setValue(WorkingTemplate.LineWid + 1);
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    dialog.AxesWidthSpinEdit->setValue(WorkingTemplate.LineWid);
    // From here on edits count as the user's. Each new value below is picked to differ from the
    // template's, 60 where it is 50 and 50 otherwise, because a spin edit set to the value it
    // already holds reports no change.
    dialog.SetTag(2);
    // The regression preview does not show the general aspect ratio.
    dialog.AspectSpinEdit->setValue(WorkingTemplate.Aspect == 50 ? 60 : 50);
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    dialog.RegAspectSpinEdit->setValue(WorkingTemplate.RegAspect == 50 ? 60 : 50);
    EXPECT_TRUE(dialog.ApplyButton->isEnabled());
    // Lowering the major tick length lowers the minor one with it.
    dialog.MajorSpinEdit->setValue(3);
    EXPECT_EQ(dialog.MinorSpinEdit->value(), 3);
    dialog.MinorSpinEdit->setValue(5);
    // A minor tick may not be longer than a major one, so 5 is brought back to 3.
    EXPECT_EQ(dialog.MinorSpinEdit->value(), 3);
}

TEST_F(TemplatesWindowTest, MonochromeTemplateNeverEnablesApplyForDataOnTop)
{
    Open();
    WorkingTemplate.Mono = true;
    for (int kind : { 6, 7 }) {
        SCOPED_TRACE(kind);
        TQELTemplateEdit dialog(window.get());
        dialog.LoadFromTemplate(WorkingTemplate, kind);
        dialog.TempDescEdit->setText(WorkingTemplate.Description);
        dialog.SetTag(2);
        EXPECT_FALSE(dialog.RegOnTopCheckBox->isEnabled());
        // A disabled box can still be changed from code. Both are flipped against the template, so
        // the check below tests GraphChanged itself and not only that the user cannot reach the
        // boxes.
        dialog.RegOnTopCheckBox->setChecked(!WorkingTemplate.RegDataOnTop);
        dialog.BAOnTopCheckBox->setChecked(!WorkingTemplate.BADataOnTop);
        EXPECT_FALSE(dialog.GraphChanged());
    }
}

} // namespace

namespace {

// The histogram preview's class bounds sit on its ticks at every window width: the axis between
// the insets is a whole number of tick intervals, and the bars are scaled to that axis.
TEST_F(TemplatesWindowTest, HistogramBarsStandOnTheTicksAtEveryWidth)
{
    Open();
    // A real click and not a call, so the window itself has to change the kind and redraw.
    QTest::mouseClick(window->KindRadio(4), Qt::LeftButton);
    ASSERT_EQ(GTKind, 4);
    // A run of neighbouring widths, since a rounding error may vanish at one width and show at the
    // next.
    for (int width = 900; width < 912; ++width) {
        SCOPED_TRACE(width);
        window->resize(width, 660);
        QApplication::processEvents();
        const TGTLayout& g = GTLayout;
        // The axis runs between the two insets. It has to divide by 4 without a remainder: an axis
        // of 400 pixels gives ticks 100 apart and a scale of 20 a unit, so tick 3, 15 units along,
        // falls on 300 both ways.
        const int axis = g.PlotWidth - 2 * g.XInset;
        ASSERT_EQ(g.XIntervals, 4);
        EXPECT_EQ(axis % 4, 0) << "plot " << g.PlotWidth << " inset " << g.XInset;
        // Tick i at 65 + 5i; its value mapped as the bars map their class bounds.
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(std::lround(5 * i * g.XScale), i * (axis / 4)) << "tick " << i;
    }
}

// Each line of the statistics box is its label, a blank and the value; only the set line without
// a label is the identifier alone.
TEST_F(TemplatesWindowTest, HistogramStatisticsKeepTheBlankBeforeEachValue)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    // The label is given as a pointer to the template's field, so one loop can empty a different
    // label in each round.
    struct Row {
        const char* name;
        QString TGraphTemplate::*label;
        QString shown;
    };
    const Row rows[] = {
        { "set", &TGraphTemplate::HistSetIDStr, QStringLiteral("QC #1") },
        { "count", &TGraphTemplate::HistNStr, QStringLiteral(" 123") },
        { "minimum", &TGraphTemplate::HistMinStr, QStringLiteral(" 66.7") },
        { "CV", &TGraphTemplate::HistCVStr, QStringLiteral(" 3.93%") },
    };
    Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset in each round, so only the label of this row is empty.
        SetDefaultGraphTemplate(WorkingTemplate);
        WorkingTemplate.*row.label = QString();
        GTKind = 4;
        qel::EmfPaintDevice device(1600, 1200);
        {
            // A metafile keeps its texts as strings, so the leading blank can be compared, which
            // pixels would not show.
            QPainter p(&device);
            const int h = qel::GetGraphHeight(p, 214, 0, 1504);
            qel::DrawHist(p, { 1600, 1200, 1504, h, 214, 0, 48, 20, 4, false });
        }
        // With its label empty, a statistics line consists of the blank and the value; the set
        // line has no blank before its identifier.
        const QStringList texts = qeltest::ReadEmfDrawing(device.bytes()).texts;
        EXPECT_TRUE(texts.contains(row.shown)) << texts.join('|').toStdString();
    }
}

} // namespace

namespace {

// Following the graph window: its template and type, the type's radio focused; a template name
// that is not stored leaves the default template in use and shows its variance preview.
TEST_F(TemplatesWindowTest, FollowingTheGraphWindowFocusesTheTypeOrFallsBackToVariance)
{
    // The first three fields describe what the graph window asks for and the last two what the
    // window has to show.
    struct Row {
        const char* name;
        QString graphTemplate;
        int graphKind;
        QString expectedName;
        int expectedKind;
    };
    // The graph's template name has to match in letter case too: lab a does not find Lab A. It
    // then falls back to Lab B and to kind 1, whatever kind was asked for.
    const Row rows[] = {
        { "stored template, SD", QStringLiteral("Lab A"), 2, QStringLiteral("Lab A"), 2 },
        { "stored template, CV", QStringLiteral("Lab A"), 3, QStringLiteral("Lab A"), 3 },
        { "program default, CV", qel::ProgramDefaultTemplateName, 3, qel::ProgramDefaultTemplateName, 3 },
        { "not stored, SD", QStringLiteral("Gone"), 2, QStringLiteral("Lab B"), 1 },
        { "not stored, CV", QStringLiteral("lab a"), 3, QStringLiteral("Lab B"), 1 },
    };
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    // The default is a stored template other than the one asked for, so falling back to it cannot
    // be mistaken for finding the graph's template.
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab B")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setup.GraphMode = true;
        setup.GraphTemplateName = row.graphTemplate;
        setup.GraphKind = row.graphKind;
        Open();
        window->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(CurrentTemplateName, row.expectedName);
        EXPECT_EQ(window->TempComboBox->currentText(), row.expectedName);
        EXPECT_EQ(GTKind, row.expectedKind);
        EXPECT_TRUE(window->KindRadio(row.expectedKind)->isChecked());
        EXPECT_EQ(window->focusWidget(), window->KindRadio(row.expectedKind));
        // Closed before the next round changes the setup, so each row starts with a newly opened
        // window.
        window.reset();
    }
}

// The kind radios from the keyboard: each arrow key redraws the next kind and the focus stays on
// the radio, so that the next key goes on.
TEST_F(TemplatesWindowTest, ArrowKeysStepThroughTheKindsWithTheFocusKept)
{
    Open();
    window->activateWindow();
    window->KindRadio(1)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window->focusWidget(), window->KindRadio(1));
    for (int kind = 2; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        // The key identifies the contents of a pixmap, so a new key shows that the preview was
        // replaced and not merely that the radio moved.
        const qint64 before = window->GTImage->pixmap().cacheKey();
        // Sent to whatever has the focus, not to a known radio: if a redraw took the focus away,
        // the chain would break at the next kind.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(GTKind, kind);
        EXPECT_NE(window->GTImage->pixmap().cacheKey(), before);
        EXPECT_EQ(QApplication::focusWidget(), window->KindRadio(kind));
    }
}

// The window is 620/640 of the screen wide and 400/480 of it high plus the main window's
// status-bar height, centred.
TEST_F(TemplatesWindowTest, WindowSizeFollowsTheScreenAndTheStatusBar)
{
    setup.StatusHeight = 23;
    // Built without Open, which would force its own size on the window and hide the one worked out
    // here.
    TQELTemplates w(nullptr, setup);
    const QRect screen = qel::ScreenRectOf(nullptr);
    // Multiplied before dividing, to keep whole numbers exact: a 1024 by 768 screen gives 992 by
    // 640 + 23 = 663.
    EXPECT_EQ(w.width(), screen.width() * 620 / 640);
    EXPECT_EQ(w.height(), screen.height() * 400 / 480 + 23);
    EXPECT_EQ(w.TemplatesStatusBar->height(), 23);
    EXPECT_EQ(w.x(), screen.left() + (screen.width() - w.width()) / 2);
}

} // namespace

namespace {

// The status bar shows the description of the template in use, cut with "..." to 98 % of its width.
TEST_F(TemplatesWindowTest, StatusBarShowsTheDescriptionCutWithDots)
{
    const QString shortText = QStringLiteral("Laboratory A, precision profiles for the annual report");
    // Eighty wide letters, far more than the status bar can show once the window is narrowed to
    // 700.
    const QString longText = QString(80, QLatin1Char('W'));
    Store(QStringLiteral("Lab A"), shortText);
    Store(QStringLiteral("Lab B"), longText);
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    EXPECT_EQ(window->TemplatesStatusBar->text(), shortText);
    window->resize(700, 500);
    QApplication::processEvents();
    // The key changes the template as a user would, so the status bar has to follow without a
    // further call from the test.
    window->TempComboBox->setFocus();
    QTest::keyClick(window->TempComboBox, Qt::Key_Down);
    ASSERT_EQ(CurrentTemplateName, QStringLiteral("Lab B"));
    const QString shown = window->TemplatesStatusBar->text();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    // The text without its three dots has to be a true beginning of the description and may not be
    // empty.
    const QString kept = shown.chopped(3);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(longText.startsWith(kept));
    const QFontMetrics m(window->TemplatesStatusBar->font());
    EXPECT_LE(m.horizontalAdvance(shown), window->TemplatesStatusBar->width() * 98 / 100);
    // One more letter would no longer fit, so the text is cut as late as possible and not just
    // somewhere.
    EXPECT_GT(
        m.horizontalAdvance(kept + QStringLiteral("W...")), window->TemplatesStatusBar->width() * 98 / 100);
}

} // namespace

namespace {

// Enter on the kind radios, the template list or the default box starts no command; on a focused
// button it presses that button.
TEST_F(TemplatesWindowTest, EnterPressesOnlyTheFocusedButton)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Open();
    window->activateWindow();
    int shown = 0;
    // Every modal dialog that opens is counted and closed.
    new qeltest::ModalWatch([&shown](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) {
            ++shown;
            d->reject();
        }
        return false;
    });
    for (QWidget* control : std::initializer_list<QWidget*> {
             window->KindRadio(1), window->KindRadio(5), window->TempComboBox, window->DefaultCheckBox }) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        // The main Enter key and the one on the number pad have different codes, so both are sent.
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        // The count runs on through the loop, so the first control that starts a command is the
        // one named in the trace.
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(window->isVisible());
    }
    window->CreateTempButton->setFocus();
    QTest::keyClick(window->CreateTempButton, Qt::Key_Return);
    // The one dialog that opened was closed by the watch, so the window must be back and still
    // open.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(window->isVisible());
}

} // namespace

namespace {

// The edit dialog from Modify: it opens on the Background button; Enter in its edits, boxes and
// radios closes nothing; the group captions take the focus to their controls with Alt.
TEST_F(TemplatesWindowTest, EditDialogKeys)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    // Checks inside a queued handler do not run if the dialog never opens; the flag makes that
    // case fail.
    bool ran = false;
    qeltest::WhenModal<TQELTemplateEdit>([&](TQELTemplateEdit* d) {
        ran = true;
        d->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(d->focusWidget(), d->BGColorButton);
        QStringList titles;
        for (const QGroupBox* g : d->findChildren<QGroupBox*>())
            titles << g->title();
        // The ampersands mark the letters that work with Alt, so a caption without its mark would
        // not match.
        for (const char* title : { " Graph &Colors ", " Graph &Fonts ", " Deci&mal ",
                 " Y/&X Aspect Ratio (%) ", " Tic&k Mark Lengths ", " Variance Function &Plots ",
                 " Hi&stogram/Error Plots ", " &Biological Variation Plots ", " Regression Plo&ts ",
                 " Bland&-Altman Plots ", " &Graph Type " })
            EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
        QLineEdit* label = d->LabelEdit(&TGraphTemplate::HistNStr);
        // One control of each sort, as each handles Enter in its own way: edit, check box, radio
        // and spin edit.
        for (QWidget* w : std::initializer_list<QWidget*> { label, d->TempDescEdit, d->DataCheckBox,
                 d->SysRadioButton, d->KindRadios[3], d->AxesWidthSpinEdit }) {
            SCOPED_TRACE(w->metaObject()->className());
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter);
            EXPECT_TRUE(d->isVisible());
        }
        struct Key {
            Qt::Key key;
            QWidget* focus;
        };
        // Alt+M goes to the radio that is checked, and which one that is depends on the template,
        // so the expected control is looked up first.
        const QRadioButton* decimal = d->SysRadioButton->isChecked() ? d->SysRadioButton
            : d->PeriodRadioButton->isChecked()                      ? d->PeriodRadioButton
                                                                     : d->CommaRadioButton;
        for (const Key& k :
            { Key { Qt::Key_M, const_cast<QRadioButton*>(decimal) }, Key { Qt::Key_X, d->AspectSpinEdit },
                Key { Qt::Key_K, d->MajorSpinEdit }, Key { Qt::Key_W, d->AxesWidthSpinEdit } }) {
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
            // The focus goes back to the same button before each key, so a control still focused
            // from the round before cannot pass the check.
            d->BGColorButton->setFocus();
            QTest::keyClick(d->BGColorButton, k.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), k.focus);
        }
        // On a focused button Enter presses it.
        d->CancelButton->setFocus();
        // This also closes the dialog and lets the click on Modify below return.
        QTest::keyClick(d->CancelButton, Qt::Key_Return);
    });
    QTest::mouseClick(window->ModTempButton, Qt::LeftButton);
    EXPECT_TRUE(ran);
    // The program-wide pointer to the edit dialog has to be null once the dialog is gone.
    EXPECT_EQ(QELTemplateEdit, nullptr);
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab A") });
}

} // namespace

namespace {

// A font size outside the range, applied in the font dialog of a template font, is refused with
// the information message and its beep when information beeps are on; nothing is stored.
TEST_F(TemplatesWindowTest, FontDialogRefusalBeepsByTheInformationOption)
{
    for (bool beep : { false, true }) {
        SCOPED_TRACE(beep ? "beep" : "no beep");
        // A new recorder in each round, so the messages and beeps of one round do not count in the
        // next.
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped(messages);
        // The option is passed as a function and has to be in the setup before the window is
        // opened.
        setup.BeepOnInformation = [beep] { return beep; };
        Open();
        const qint32 size = WorkingTemplate.TickSize;
        bool ran = false;
        qeltest::WhenModal<TQELTemplateEdit>([&](TQELTemplateEdit* d) {
            // The font button is found by its caption, as the dialog's other buttons have to be
            // told apart from it.
            QPushButton* tick = nullptr;
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Tick Labels"))
                    tick = b;
            ASSERT_NE(tick, nullptr);
            // A second handler inside the first: the font dialog opens from the click on its
            // button below, so its answers are queued before that click.
            qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
                ran = true;
                QFont big = f->CurrentFont();
                // 30 is above the upper limit of 20 that the message names. Apply is pressed first
                // and has to be refused; Cancel then closes the font dialog.
                big.setPointSize(30);
                f->Chooser()->setCurrentFont(big);
                QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
                QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(tick, Qt::LeftButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(window->CreateTempButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, qel::FontSizeRangeText(10, 20));
        // The number of beeps counted by the time of the message, so a beep that came only after
        // it would not be taken for one.
        EXPECT_EQ(messages.beepsBefore[0], beep ? 1 : 0);
        EXPECT_EQ(WorkingTemplate.TickSize, size);
        window.reset();
    }
}

} // namespace

namespace {

// A change of the screen while the edit dialog is open fits the window to the screen again,
// the dialog 7/8 of the screen high beside it and scrolled to its top.
TEST_F(TemplatesWindowTest, ScreenCheckWithTheEditDialogOpenScrollsItToTheTop)
{
    Open();
    bool ran = false;
    qeltest::WhenModal<TQELTemplateEdit>([&](TQELTemplateEdit* d) {
        ran = true;
        QScrollBar* bar = d->TempScrollBox->verticalScrollBar();
        // Scrolled to the end first; the check that follows makes sure there is something to
        // scroll, or the return to 0 would prove nothing.
        bar->setValue(bar->maximum());
        ASSERT_GT(bar->value(), 0);
        // Taken out of its proper size, so the check has something to put right.
        window->resize(700, 500);
        window->CheckFormSize();
        const QRect screen = qel::ScreenRectOf(nullptr);
        EXPECT_EQ(window->width(), screen.width() * 620 / 640);
        EXPECT_EQ(d->height(), screen.height() * 7 / 8);
        EXPECT_EQ(bar->value(), 0);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(window->CreateTempButton, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

// After a deletion the focus is on the template list when the built-in template is in use, else
// it stays on Delete.
TEST_F(TemplatesWindowTest, DeletionLeavesTheFocusOnTheListOrOnDelete)
{
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab B")));
    Open();
    window->activateWindow();
    // Queues the answer Yes and clicks Delete; used twice, since a handler answers one question.
    auto deleteWithYes = [this] {
        qeltest::WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        QTest::mouseClick(window->DelTempButton, Qt::LeftButton);
    };
    // Lab A chosen, Lab B the default: the default comes back into use.
    window->TempComboBox->setFocus();
    // Lab B, the default, is in use at opening, and the key moves to Lab A above it. A template
    // that is not the default is thus deleted first.
    QTest::keyClick(window->TempComboBox, Qt::Key_Up);
    ASSERT_EQ(CurrentTemplateName, QStringLiteral("Lab A"));
    deleteWithYes();
    EXPECT_EQ(names, QStringList { QStringLiteral("Lab B") });
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Lab B"));
    EXPECT_EQ(window->focusWidget(), window->DelTempButton);
    // The default deleted: the built-in template, its commands disabled, the focus on the list.
    deleteWithYes();
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(CurrentTemplateName, qel::ProgramDefaultTemplateName);
    EXPECT_FALSE(window->DelTempButton->isEnabled());
    // Delete is disabled for the built-in template, and a disabled button cannot keep the focus,
    // so it goes to the list.
    EXPECT_EQ(window->focusWidget(), window->TempComboBox);
}

// Rename refusals beep by the error option; a template file without templates gives its message.
TEST_F(TemplatesWindowTest, RenameRefusalBeepsAndAnUnreadableFileIsReported)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    setup.BeepOnError = [] { return true; };
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    qeltest::WhenModal<TQELTemplateName>([](TQELTemplateName* d) {
        // The edit holds the present name; selecting it lets the typed text replace it instead of
        // being added to it.
        d->TempNameEdit->selectAll();
        QTest::keyClicks(d->TempNameEdit, QStringLiteral("lab b"));
        QTest::keyClick(d->TempNameEdit, Qt::Key_Return);
        // The refused name leaves the dialog open, so it has to be closed by hand for the rename
        // command to return.
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    QTest::mouseClick(window->RenameTempButton, Qt::LeftButton);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("This template name is already in use.  Please specify an alternative name."));
    EXPECT_EQ(messages.beepsBefore[0], 1);
    EXPECT_EQ(names, (QStringList { QStringLiteral("Lab A"), QStringLiteral("Lab B") }));

    const QString empty = QDir(folder.path()).filePath(QStringLiteral("none.KXT"));
    // A file of the right type without any template in it, which is reported differently from a
    // wrong extension.
    ASSERT_TRUE(qel::WriteTemplateFile(empty, {}, {}));
    window->ReadTemplatesFrom(empty);
    ASSERT_EQ(messages.requests.size(), 2);
    EXPECT_EQ(messages.requests[1].text, QStringLiteral("Unable to read templates from the specifed file."));
    // The beeps are counted through the whole test: one for the refused name and one for the file
    // make 2.
    EXPECT_EQ(messages.beepsBefore[1], 2);
}

} // namespace

namespace {

// The window's Write To File button opens the write dialog; one that a failed check left open
// is closed.
void OpenWriteDialog(TQELTemplates* window, std::function<void(TQELTemplateSelect*)> action)
{
    // RunModal takes the click that opens the dialog and the action to run in it, and tells
    // whether the dialog appeared. Without the check on that, an action that never ran would look
    // like a success.
    const bool shown = qeltest::RunModal<TQELTemplateSelect>(
        [window] { QTest::mouseClick(window->SaveTempButton, Qt::LeftButton); },
        [action](TQELTemplateSelect* d) {
            action(d);
            // An action that stopped at a failed ASSERT may leave the dialog open, and the click
            // above would then never return.
            if (d->isVisible())
                d->reject();
        });
    EXPECT_TRUE(shown);
}

// The top left corner that centres the dialog: 400 by 300 on a screen of 1600 by 1200 starts at
// (600, 450).
QPoint ScreenCentreOf(const QWidget* dialog)
{
    const QRect s = qel::ScreenRectOf(dialog);
    return { s.left() + (s.width() - dialog->width()) / 2, s.top() + (s.height() - dialog->height()) / 2 };
}

// The write and rename dialogs stand at the screen's centre wherever the window was moved, keep
// their size, and a screen change while they are open centres them again at their next paint.
TEST_F(TemplatesWindowTest, TemplateDialogsStandCentredAndFollowAScreenChange)
{
    const QString longText = QString(80, QLatin1Char('W'));
    Store(QStringLiteral("Lab A"), longText);
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Lab A")));
    Open();
    // The window is moved into the corner, so a dialog centred on the window would stand elsewhere
    // than one centred on the screen.
    window->move(qel::ScreenRectOf(window.get()).topLeft());
    // The replaced screen size is program-wide, so it is taken back even when a check leaves the
    // test early.
    const auto restoreScreen = qScopeGuard([] { qel::SetScreenRectOverride(QRect()); });
    const auto checkPlacement = [](QDialog* d) {
        EXPECT_EQ(d->pos(), ScreenCentreOf(d)) << "centred at opening";
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "fixed size";
        // A screen of another size is pretended while the dialog is open. The dialog only moves at
        // its next paint, so one is asked for and the waiting events are run before the position
        // is read.
        qel::SetScreenRectOverride(QRect(0, 0, 1600, 1200));
        d->update();
        QApplication::processEvents();
        EXPECT_EQ(d->pos(), QPoint((1600 - d->width()) / 2, (1200 - d->height()) / 2));
        qel::SetScreenRectOverride(QRect());
    };
    OpenWriteDialog(window.get(), [&](TQELTemplateSelect* d) {
        const QString shown = d->DescValue->text();
        const QFontMetrics metrics = d->DescValue->fontMetrics();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
        EXPECT_TRUE(longText.startsWith(shown.chopped(3)));
        // The text has to fit the line but also fill more than three quarters of it, so cutting
        // far too early fails as well.
        EXPECT_LE(metrics.horizontalAdvance(shown), d->DescValue->width());
        EXPECT_GT(metrics.horizontalAdvance(shown), d->DescValue->width() * 3 / 4)
            << "cut to the whole description line";
        checkPlacement(d);
        QTest::keyClick(d->AvailListBox, Qt::Key_Escape);
    });
    const bool renamed = qeltest::RunModal<TQELTemplateName>(
        [this] { QTest::mouseClick(window->RenameTempButton, Qt::LeftButton); },
        [&](TQELTemplateName* d) {
            checkPlacement(d);
            QTest::keyClick(d->TempNameEdit, Qt::Key_Escape);
        });
    EXPECT_TRUE(renamed);
}

// Tab walks from the available list to the selected one; a list entered from the keyboard selects
// its current name, so Add acts on it; Enter in a list presses no button.
TEST_F(TemplatesWindowTest, WriteDialogKeyboardEntersTheListsAndEnterMovesNothing)
{
    // Each description is the name in small letters, so the description shown tells which name is
    // current.
    for (const char* name : { "Lab A", "Lab B", "Lab C" })
        Store(QString::fromLatin1(name), QString::fromLatin1(name).toLower());
    Open();
    OpenWriteDialog(window.get(), [](TQELTemplateSelect* d) {
        QApplication::setActiveWindow(d);
        QListWidget* avail = d->AvailListBox;
        QListWidget* sel = d->SelListBox;
        ASSERT_EQ(QApplication::focusWidget(), avail);
        QTest::keyClick(avail, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->SelNames.isEmpty()) << "Enter moves nothing";
        // The focus stays on the available list after Add, although the click went to the button;
        // the Tab below relies on that.
        QTest::mouseClick(d->AddButton, Qt::LeftButton);
        EXPECT_EQ(d->SelNames, QStringList { QStringLiteral("Lab A") });
        ASSERT_EQ(QApplication::focusWidget(), avail);
        QTest::keyClick(avail, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), sel) << "the selected list follows the available one";
        // Leaving a list clears its selection, so the names selected are in one list at a time and
        // the description belongs to that one.
        EXPECT_TRUE(avail->selectedItems().isEmpty());
        ASSERT_EQ(sel->selectedItems().size(), 1);
        EXPECT_EQ(sel->selectedItems()[0]->text().trimmed(), QStringLiteral("Lab A"));
        EXPECT_EQ(d->DescValue->text(), QStringLiteral("lab a"));
        QTest::keyClick(sel, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), avail);
        // Lab A has moved, so the current name is now Lab B, and coming back with the keyboard
        // selects it again for Add.
        ASSERT_EQ(avail->selectedItems().size(), 1) << "the current name selected again";
        QTest::mouseClick(d->AddButton, Qt::LeftButton);
        EXPECT_EQ(d->SelNames, (QStringList { QStringLiteral("Lab A"), QStringLiteral("Lab B") }));
        QTest::keyClick(avail, Qt::Key_Escape);
    });
    // The dialog was left with Escape, so no file may appear under the suggested name.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Untitled.KXT"))));
}

// Each list shows a blank row above and below its names, which never takes the selection: the
// last name brings the lower one into view, the first the upper one, and a click on either selects
// the nearest name alone.
TEST_F(TemplatesWindowTest, WriteDialogListsKeepABlankRowAroundTheNames)
{
    // Thirty names do not fit the list at once, which the scrolling checks need.
    for (int i = 0; i < 30; ++i)
        Store(QStringLiteral("Lab %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("d%1").arg(i));
    Open();
    OpenWriteDialog(window.get(), [](TQELTemplateSelect* d) {
        QApplication::setActiveWindow(d);
        QListWidget* avail = d->AvailListBox;
        ASSERT_EQ(avail->count(), 32);
        EXPECT_EQ(avail->item(0)->text().trimmed(), QString());
        EXPECT_EQ(avail->item(31)->text().trimmed(), QString());
        EXPECT_EQ(avail->item(1)->text(), QStringLiteral(" Lab 00"));
        EXPECT_EQ(avail->currentRow(), 1);
        // True only if the whole row lies inside the visible part; a row cut at the edge does not
        // count.
        const auto fullyShown = [avail](int row) {
            return avail->viewport()->rect().contains(avail->visualItemRect(avail->item(row)));
        };
        // Row 29 is the last name but one. Down reaches row 30, the last name, and has to bring
        // the blank row 31 into view with it.
        avail->setCurrentRow(29, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(avail, Qt::Key_Down);
        EXPECT_EQ(avail->currentRow(), 30);
        EXPECT_TRUE(fullyShown(31)) << "the blank row below the last name";
        QTest::keyClick(avail, Qt::Key_Down);
        EXPECT_EQ(avail->currentRow(), 30);
        EXPECT_EQ(d->DescValue->text(), QStringLiteral("d29"));
        QTest::keyClick(avail, Qt::Key_Home);
        QTest::keyClick(avail, Qt::Key_Down);
        ASSERT_EQ(avail->currentRow(), 2);
        // Row 2 is put at the top, so row 1 and the blank row above it are out of sight; Up to row
        // 1 then has to show both, which is scroll position 0.
        avail->scrollToItem(avail->item(2), QAbstractItemView::PositionAtTop);
        QTest::keyClick(avail, Qt::Key_Up);
        EXPECT_EQ(avail->currentRow(), 1);
        EXPECT_EQ(avail->verticalScrollBar()->value(), 0) << "the list at its top";
        QTest::keyClick(avail, Qt::Key_Up);
        EXPECT_EQ(avail->currentRow(), 1);
        // Shift+Down moves the one selection like Down.
        QTest::keyClick(avail, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(avail->currentRow(), 2);
        EXPECT_EQ(avail->selectedItems().size(), 1);
        // A click on the blank row goes to the nearest name, row 1, and drops the one on row 2.
        QTest::mouseClick(avail->viewport(), Qt::LeftButton, Qt::NoModifier,
            avail->visualItemRect(avail->item(0)).center());
        EXPECT_EQ(avail->currentRow(), 1);
        ASSERT_EQ(avail->selectedItems().size(), 1);
        EXPECT_EQ(avail->selectedItems()[0]->text(), QStringLiteral(" Lab 00"));
        // Add All moves every name; the selected list takes the focus on the current one.
        QTest::mouseClick(d->AddAllButton, Qt::LeftButton);
        EXPECT_EQ(d->SelNames.size(), 30);
        // An emptied list has no blank rows either: the count is 0, not 2.
        EXPECT_EQ(avail->count(), 0);
        EXPECT_FALSE(avail->isEnabled());
        QListWidget* sel = d->SelListBox;
        EXPECT_EQ(QApplication::focusWidget(), sel);
        EXPECT_EQ(sel->currentRow(), 1);
        QTest::keyClick(sel, Qt::Key_End);
        EXPECT_EQ(sel->currentRow(), 30);
        QTest::keyClick(sel, Qt::Key_Escape);
    });
}

} // namespace

namespace {

// The file name typed in the save dialog of Write to File: another extension is corrected after a
// box, a name that is only the extension is refused, an existing file is replaced whole.
TEST_F(TemplatesWindowTest, WriteToFileChecksTheTypedName)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    setup.BeepOnError = [] { return true; };
    setup.BeepOnWarning = [] { return true; };
    Store(QStringLiteral("Lab A"), QStringLiteral("first"));
    Store(QStringLiteral("Lab B"), QStringLiteral("second"));
    const QDir dir(folder.path());
    const QString corrected = QStringLiteral(
        "The specified file name does not have the required .KXT extension and has been corrected to:");
    // Two files exist beforehand: kept.KXT, for the answer No, and whole.KXT with two templates,
    // to show the difference between replacing a file and adding to it.
    TGraphTemplate old;
    SetDefaultGraphTemplate(old);
    const QString oldText = qel::MakeGraphTemplateText(old);
    ASSERT_TRUE(qel::WriteTemplateFile(
        dir.filePath(QStringLiteral("kept.KXT")), { QStringLiteral("Old") }, { oldText }));
    ASSERT_TRUE(qel::WriteTemplateFile(dir.filePath(QStringLiteral("whole.KXT")),
        { QStringLiteral("Old 1"), QStringLiteral("Old 2") }, { oldText, oldText }));
    struct Row {
        const char* name;
        const char* typed;
        QMessageBox::StandardButton answer;
        QString message; // the whole text, or its start when it ends in the path
        const char* written; // the file holding Lab A afterwards, or nullptr
        bool staysOpen;
    };
    // The messages separate their lines with carriage returns. In the second row the correction is
    // cancelled, in the third it leads to an existing file and a further question in the same box.
    const Row rows[] = {
        { "other extension", "new.txt", QMessageBox::Ok, corrected + QStringLiteral("\r\rnew.KXT\r"),
            "new.KXT", false },
        { "other extension, Cancel", "none.txt", QMessageBox::Cancel,
            corrected + QStringLiteral("\r\rnone.KXT\r"), nullptr, true },
        { "corrected name exists, No", "kept.doc", QMessageBox::No,
            corrected + QStringLiteral("\r\r") + dir.filePath(QStringLiteral("kept.KXT"))
                + QStringLiteral("\r\rHowever, a file with this name already exists.  Do you want to replace "
                                 "the existing file?"),
            nullptr, true },
        { "only the extension", ".KXT", QMessageBox::Ok,
            QStringLiteral("The specified file name is invalid."), nullptr, true },
        { "existing file replaced whole", "whole.KXT", QMessageBox::Ok, QString(), "whole.KXT", false },
    };
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The recorder serves all rows, so messages and beeps are cleared and the answer of this
        // row is set before the dialog opens.
        messages.requests.clear();
        messages.beepsBefore.clear();
        messages.beeps = 0;
        messages.answer = r.answer;
        const QString typed = dir.filePath(QString::fromLatin1(r.typed));
        // The asker refers to the path of this round, so it is replaced in each round.
        qel::SetTemplateSaveAsker([&](QWidget*, const QString&, const QString&) { return typed; });
        bool open = false;
        OpenWriteDialog(window.get(), [&](TQELTemplateSelect* d) {
            QTest::mouseClick(d->AddButton, Qt::LeftButton);
            ASSERT_EQ(d->SelNames, QStringList { QStringLiteral("Lab A") });
            QTest::mouseClick(d->SaveButton, Qt::LeftButton);
            // Read straight after Save, because OpenWriteDialog closes a dialog that is still open
            // once this action ends.
            open = d->isVisible();
        });
        EXPECT_EQ(open, r.staysOpen);
        // An empty message stands for no message at all; the name typed correctly must not lead to
        // one, even though its file exists.
        if (r.message.isEmpty()) {
            EXPECT_TRUE(messages.requests.isEmpty());
        } else {
            ASSERT_EQ(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests[0].text, r.message);
            EXPECT_EQ(messages.beepsBefore[0], 1);
        }
        if (r.written) {
            QStringList fileNames, fileTexts;
            LoadFileTemplates(dir.filePath(QString::fromLatin1(r.written)), fileNames, fileTexts);
            // Only Lab A may be in the file. For whole.KXT this means that both old templates are
            // gone.
            EXPECT_EQ(fileNames, QStringList { QStringLiteral("Lab A") });
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.KXT"))));
    QStringList keptNames, keptTexts;
    LoadFileTemplates(dir.filePath(QStringLiteral("kept.KXT")), keptNames, keptTexts);
    // After the answer No the existing file still holds its own template.
    EXPECT_EQ(keptNames, QStringList { QStringLiteral("Old") });
    // This fixture does not remove the asker itself, and the one set last refers to a variable of
    // a finished round.
    qel::SetTemplateSaveAsker(nullptr);
}

} // namespace

namespace {

// A font whose name a template cannot keep is refused in the edit dialog's font chooser, so the
// template saved with another font is still there when the templates are read again.
TEST_F(TemplatesWindowTest, AFontNameTheTemplateCannotKeepIsRefusedAndTheTemplateSurvives)
{
    // Supplies a font under a long family name for the test, so it does not depend on what is
    // installed. An empty family would mean that the font is not there.
    qeltest::RenamedFont longName(QStringLiteral("Qelmarin Laboratory Sans For Long Names Xyz"));
    ASSERT_FALSE(longName.Family().isEmpty());
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    Open();
    bool chosen = false;
    qeltest::WhenModal<TQELTemplateEdit>([&](TQELTemplateEdit* d) {
        d->TempNameEdit->setText(QStringLiteral("Lab"));
        QPushButton* axis = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Axis Labels"))
                axis = b;
        ASSERT_NE(axis, nullptr);
        // Queued before the click on the font button, as the chooser opens inside that click.
        qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
            ASSERT_TRUE(qeltest::ClickFamily(f, longName.Family()));
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
            // The first OK is refused and the chooser stays open, so another font can be picked in
            // the same dialog.
            ASSERT_TRUE(f->isVisible());
            chosen = qeltest::ClickFamily(f, QStringLiteral("Liberation Serif"));
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        });
        QTest::mouseClick(axis, Qt::LeftButton);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(window->CreateTempButton, Qt::LeftButton);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(
        messages.requests[0].text.startsWith("The font \"" + longName.Family() + "\" cannot be kept"));
    // The window is destroyed first, so what follows comes from the stored template alone.
    window.reset();

    QStringList readNames, readTexts;
    TGraphTemplate working;
    qel::ReloadTemplates(ProgramFolder, readNames, readTexts, working);
    // A template that could not be read back would be missing from the list and give -1, which the
    // next check reports before the text is used.
    const qsizetype at = readNames.indexOf(QStringLiteral("Lab"));
    ASSERT_GE(at, 0) << "the template was not dropped";
    TGraphTemplate read;
    ParseGraphTemplate(readTexts[at], read);
    EXPECT_EQ(read.AxisFont, QStringLiteral("Liberation Serif"));
}

} // namespace
