/*
 * Opens a table of windows one after another and changes the separator while each is open. A row
 * gives the kind of file, the button and a function that works inside the opened window: it goes
 * on to a deeper window where needed, takes a reading, calls the change it was handed, takes
 * another and closes what is open. The test prepares the file and the old separator for each row,
 * hands over CheckSystemSettings as the change, and judges the readings after the button's click
 * has returned.
 */
#include "SeparatorChangeFixture.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "common/ExampleFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/FormatSettings.h"
#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegKSForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "summaries/gui/QELEstSum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a window shows: its labels, edits, rich edits and list items, one a line.
QString ShownTexts(const QWidget* w)
{
    // findChildren goes through all levels and does not look at visibility, so texts of hidden
    // controls count too and must follow the separator as well.
    QStringList texts;
    for (const QLabel* l : w->findChildren<QLabel*>())
        texts << l->text();
    for (const QLineEdit* e : w->findChildren<QLineEdit*>())
        texts << e->text();
    for (const QTextEdit* e : w->findChildren<QTextEdit*>())
        texts << e->toPlainText();
    for (const QComboBox* c : w->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    return texts.join(QLatin1Char('\n'));
}

// A window's texts before and after the separator changed while it was open, and a preview's
// page.
struct SeparatorReading {
    QString before, after;
    // These stay null except in the print preview row; the test takes a null pageBefore to mean
    // there is no page to compare.
    QImage pageBefore, pageAfter;
};

using Change = std::function<void()>;

struct SeparatorWindowRow {
    const char* name;
    bool pairs; // a regression file of twelve pairs; otherwise the estimated precision example
    const char* button;
    // In the window the button opened: opens what the row reads, changes the separator, closes.
    std::function<void(QDialog*, const Change&, SeparatorReading&)> run;
};

// The regression or Bland-Altman summary with page breaks on, over the printout.
void PrintoutWithPageBreaks(TQELRegSum* s)
{
    s->PrnRadioButton()->click();
    qeltest::WhenModal<TQELRSumDesign>([](TQELRSumDesign* d) {
        // A click toggles, so it is made only when the box is off; a box already on would be
        // cleared.
        if (!d->PBCheckBox->isChecked())
            d->PBCheckBox->click();
        d->OKButton->click();
    });
    // The handler above has to be in place by now, as this click opens the designer it answers.
    s->DesignButton()->click();
}

const SeparatorWindowRow SeparatorWindowRows[] = {
    { "regression summary designer", true, "SSRegressionSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            // The cast is unchecked: a row's button must open the very type its function casts to.
            auto* w = static_cast<TQELRegression*>(d);
            qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* s) {
                qeltest::WhenModal<TQELRSumDesign>([&](TQELRSumDesign* g) {
                    r.before = g->PreviewEdit()->toPlainText();
                    change();
                    r.after = g->PreviewEdit()->toPlainText();
                    g->reject();
                });
                s->DesignButton()->click();
                s->reject();
            });
            w->SummaryButton->click();
            w->reject();
        } },
    { "regression summary print preview", true, "SSRegressionSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            auto* w = static_cast<TQELRegression*>(d);
            qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* s) {
                PrintoutWithPageBreaks(s);
                qeltest::WhenModal<TQELRSumPP>([&](TQELRSumPP* p) {
                    // The page is a picture and cannot be searched for digits, so the texts come
                    // from the summary beneath it and the pages are only compared with each other.
                    r.before = s->Lines().join(QLatin1Char('\n'));
                    r.pageBefore = p->PageBitmap();
                    change();
                    r.after = s->Lines().join(QLatin1Char('\n'));
                    r.pageAfter = p->PageBitmap();
                    p->reject();
                });
                s->PPButton()->click();
                s->reject();
            });
            w->SummaryButton->click();
            w->reject();
        } },
    // The Q-Q plot of the residuals opens the test of normality.
    { "normality window", true, "SSRegressionSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            auto* w = static_cast<TQELRegression*>(d);
            // The residuals have to be chosen first, as the click on Q-Q further down is what
            // opens the normality window.
            w->ResidRadioButton->click();
            bool shown = false;
            qeltest::WhenModal<TQELRegKS>([&](TQELRegKS* k) {
                shown = true;
                r.before = k->KSRichEdit->toPlainText();
                change();
                r.after = k->KSRichEdit->toPlainText();
                k->reject();
            });
            w->QQRadioButton->click();
            // An ASSERT here would leave the function before reject and keep the regression window
            // open.
            EXPECT_TRUE(shown);
            w->reject();
        } },
    { "Bland-Altman window", true, "SSBlandAltmanSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            auto* w = static_cast<TQELBlandAltman*>(d);
            r.before = ShownTexts(w);
            change();
            r.after = ShownTexts(w);
            w->CancelButton->click();
        } },
    { "estimation summary", false, "SSEstSumSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            auto* s = static_cast<TQELEstSum*>(d);
            // The shown text; the lines' closing record block is the program's own.
            r.before = s->ShownRichEdit()->toPlainText();
            change();
            r.after = s->ShownRichEdit()->toPlainText();
            s->reject();
        } },
    { "histogram window", false, "SSHistogramSB",
        [](QDialog* d, const Change& change, SeparatorReading& r) {
            auto* w = static_cast<TQELHistPlot*>(d);
            r.before = ShownTexts(w);
            change();
            r.after = ShownTexts(w);
            w->CancelButton->click();
        } },
};

struct SeparatorChangeWindowsTest : qeltest::SeparatorChangeFixture {
    void SetUp() override
    {
        SeparatorChangeFixture::SetUp();
        HistogramDesignDefaults();
    }
    // The precision example, estimated.
    void Precision()
    {
        const QString copy = QDir(folder.path()).filePath(QStringLiteral("Ferritin_Precision.KXS"));
        // Two rows use this file within one test and share the folder; QFile::copy does not
        // overwrite and returns false when the target exists, so the second row opens the first
        // one's copy.
        if (!QFile::exists(copy)) {
            ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS")), copy));
        }
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        main->SpeedButton(QStringLiteral("SSEstFreeVFSB"))->click();
        ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    }
};

} // namespace

// Each window open while the separator changes shows its numbers with the new one at once.
TEST_F(SeparatorChangeWindowsTest, EveryOpenWindowFollowsTheNewSeparator)
{
    for (const SeparatorWindowRow& row : SeparatorWindowRows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the old separator, with its own file.
        qel::SetDecimalSeparator(old);
        // Both records are set back, since the row before is expected to end with each of them at
        // the new separator.
        LocaleChars[1] = old;
        messages.answer = QMessageBox::No; // the last row's file is not saved
        if (QELData)
            main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        ASSERT_EQ(QELData, nullptr);
        // Cleared after the close, so that the error check at the end of the loop sees only
        // messages from this row's own work.
        messages.requests.clear();
        // A failed ASSERT inside a helper returns from the helper alone; the wrapper makes the
        // test stop as well.
        if (row.pairs)
            ASSERT_NO_FATAL_FAILURE(Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 },
                { 7, 7.3 }, { 8, 7.8 }, { 9, 9.4 }, { 10, 10.1 }, { 11, 10.8 }, { 12, 12.3 } }));
        else
            ASSERT_NO_FATAL_FAILURE(Precision());
        SeparatorReading r;
        bool ran = false;
        // Waits for a plain QDialog because the rows open different types; each row's function
        // then casts to its own.
        qeltest::WhenModal<QDialog>([&](QDialog* w) {
            ran = true;
            row.run(w, [this] { main->CheckSystemSettings(); }, r);
        });
        QToolButton* b = main->SpeedButton(QString::fromLatin1(row.button));
        // A disabled button ignores click(), and the handler would then never run.
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        ASSERT_TRUE(ran);
        EXPECT_EQ(qel::DecimalSeparator(), now);
        EXPECT_EQ(LocaleChars[1], now);
        ASSERT_FALSE(r.before.isEmpty());
        // Shows that the window had old numbers to begin with; without them the checks on r.after
        // would not prove a change.
        EXPECT_TRUE(HasNumbersWith(r.before, old)) << r.before.toStdString();
        EXPECT_TRUE(HasNumbersWith(r.after, now)) << r.after.toStdString();
        EXPECT_FALSE(HasNumbersWith(r.after, old)) << r.after.toStdString();
        // The open preview's page is drawn again from the rebuilt lines.
        if (!r.pageBefore.isNull()) {
            // Only the separator changes between the two pictures, so equal ones would mean the
            // page still shows the old numbers.
            EXPECT_TRUE(r.pageAfter != r.pageBefore);
        }
        EXPECT_TRUE(main->isEnabled());
        // Messages of other kinds are let through; only an error fails the row.
        for (const qel::MessageRequest& m : messages.requests)
            EXPECT_NE(m.icon, qel::MessageIcon::Error) << m.text.toStdString();
    }
}
