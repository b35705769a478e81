#pragma once

#include "MainWindowTest.h"

#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace qeltest {

// The program started while the system used the other separator; the system's is the new one.
struct SeparatorChangeFixture : MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        now = QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
        old = now == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        qel::SetDecimalSeparator(old);
        LocaleChars[1] = old;
        OpenMainWindow();
    }
    // A regression file of these pairs written with the separator in use, data type Glucose.
    void Pairs(const std::vector<std::pair<double, double>>& xy)
    {
        main->NewRegFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        const auto text = [this](double v) { return QString::number(v).replace(QLatin1Char('.'), old); };
        for (int i = 0; i < static_cast<int>(xy.size()); ++i) {
            g.SetCells(1, i + 1, text(xy[static_cast<std::size_t>(i)].first));
            g.SetCells(2, i + 1, text(xy[static_cast<std::size_t>(i)].second));
        }
        g.DataType = QStringLiteral("Glucose");
        g.NValidSets = -1;
    }
    // Numbers written with separator s ("0.98", "1,25").
    static bool HasNumbersWith(const QString& text, QChar s)
    {
        return text.contains(QRegularExpression(
            QStringLiteral("\\d") + QRegularExpression::escape(QString(s)) + QStringLiteral("\\d")));
    }
    QChar old, now;
};

} // namespace qeltest
