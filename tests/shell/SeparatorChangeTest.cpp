/*
 * Checks that an open summary rewrites its numbers when the system's decimal separator turns out
 * to differ from the recorded one. Each test enters pairs with the old separator, opens an
 * analysis window and, from inside it, its summary. The innermost handler reads the summary, calls
 * CheckSystemSettings and reads it again, then the windows close from the inside out. Handlers are
 * set before the click that opens their window, and the texts they capture are judged once the
 * outer click has returned.
 */
#include "SeparatorChangeFixture.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

struct SeparatorChangeTest : qeltest::SeparatorChangeFixture { };

} // namespace

TEST_F(SeparatorChangeTest, TheRegressionSummaryFollowsTheNewSeparator)
{
    // Only the y values have a fraction: with a comma as the old separator 1.2 is entered as
    // "1,2", while 1 stays "1".
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    QString before, after, shown;
    QChar recordedDuring;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* sum) {
            before = sum->Lines().join(QLatin1Char('\n'));
            // The summary is the connection's context, so the slot goes with it; recordedDuring is
            // a local that outlives both.
            QObject::connect(main.get(), &TQELMain::decimalSeparatorChanging, sum,
                [&recordedDuring] { recordedDuring = LocaleChars[1]; });
            main->CheckSystemSettings();
            after = sum->Lines().join(QLatin1Char('\n'));
            shown = sum->ShownRichEdit()->toPlainText();
            sum->reject();
        });
        w->SummaryButton->click();
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSRegressionSB"))->click();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(HasNumbersWith(before, old)) << before.toStdString();
    EXPECT_TRUE(HasNumbersWith(after, now)) << after.toStdString();
    // A number with the new separator could stand beside one with the old, so the old one's
    // absence is checked too.
    EXPECT_FALSE(HasNumbersWith(after, old)) << after.toStdString();
    EXPECT_TRUE(HasNumbersWith(shown, now)) << shown.toStdString();
    EXPECT_FALSE(HasNumbersWith(shown, old)) << shown.toStdString();
    // The windows rebuilt while the recorded separator was still the old one; it is the new one after.
    EXPECT_EQ(recordedDuring, old);
    EXPECT_EQ(LocaleChars[1], now);
    EXPECT_EQ(qel::DecimalSeparator(), now);
}

TEST_F(SeparatorChangeTest, TheBlandAltmanSummaryFollowsTheNewSeparator)
{
    // Twelve pairs: the analysis needs at least eleven.
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 }, { 7, 7.3 }, { 8, 7.8 },
        { 9, 9.4 }, { 10, 10.1 }, { 11, 10.8 }, { 12, 12.3 } });
    QString before, after, shown;
    qeltest::WhenModal<TQELBlandAltman>([&](TQELBlandAltman* w) {
        qeltest::WhenModal<TQELBASum>([&](TQELBASum* sum) {
            before = sum->Lines().join(QLatin1Char('\n'));
            main->CheckSystemSettings();
            after = sum->Lines().join(QLatin1Char('\n'));
            shown = sum->ShownRichEdit()->toPlainText();
            sum->reject();
        });
        w->SummaryButton->click();
        w->CancelButton->click();
    });
    main->SpeedButton(QStringLiteral("SSBlandAltmanSB"))->click();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(HasNumbersWith(before, old)) << before.toStdString();
    // The lines and the rich edit are read separately, so either one left with old numbers fails
    // by itself.
    for (const QString& text : { after, shown }) {
        EXPECT_TRUE(HasNumbersWith(text, now)) << text.toStdString();
        EXPECT_FALSE(HasNumbersWith(text, old)) << text.toStdString();
    }
    EXPECT_EQ(qel::DecimalSeparator(), now);
}
