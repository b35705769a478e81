/*
 * Runs the printer check against an in-memory printer system, so that its three answers can be
 * forced without real printers. The fake is changed step by step within one test, and the current
 * name is carried from call to call, because an answer of -1 rewrites it. The other test asks the
 * real system and is skipped where printers exist.
 */
#include "numeric/gui/PrinterCheck.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

class FakePrinters : public qel::PrinterSystem {
public:
    // Names and usable are separate, so a printer can be listed and still fail the check.
    QStringList names;
    QString defaultName;
    std::set<QString> usable;
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    bool isUsable(const QString& name) const override { return usable.count(name) > 0; }
};

TEST(CheckPrinter, ThreeResults)
{
    FakePrinters system;
    QString current = QStringLiteral("Office");
    EXPECT_EQ(qel::CheckPrinterWith(system, current), 0); // no printer at all

    system.names = { QStringLiteral("Office"), QStringLiteral("Lab") };
    system.defaultName = QStringLiteral("Lab");
    system.usable = { QStringLiteral("Office"), QStringLiteral("Lab") };
    EXPECT_EQ(qel::CheckPrinterWith(system, current), 1);
    EXPECT_EQ(current, QStringLiteral("Office"));

    system.usable = { QStringLiteral("Lab") };
    EXPECT_EQ(qel::CheckPrinterWith(system, current), -1); // the default printer is selected
    EXPECT_EQ(current, QStringLiteral("Lab"));
    // The name written back by the previous call is accepted in its turn, so a repeated check
    // settles on 1.
    EXPECT_EQ(qel::CheckPrinterWith(system, current), 1);

    current = QStringLiteral("Office");
    system.usable.clear();
    EXPECT_EQ(qel::CheckPrinterWith(system, current), 0);
    EXPECT_EQ(current, QStringLiteral("Office"));

    QString none; // empty means the default printer
    system.usable = { QStringLiteral("Lab") };
    EXPECT_EQ(qel::CheckPrinterWith(system, none), 1);
}

TEST(CheckPrinter, SystemWithoutPrintersAnswersZero)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(CheckPrinter(), 0);
}

} // namespace
