#include "numeric/gui/QELFullColorDialogForm.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// A designer that records what the chooser applies to it.
struct Designer : qel::ColorChooserClient {
    std::vector<std::pair<QString, TColor>> applied;
    void ApplySlotColor(const QString& slot, TColor color) override { applied.push_back({ slot, color }); }
};

struct Registration {
    QString name;
    Registration(const QString& n, Designer& d)
        : name(n)
    {
        qel::RegisterColorChooserClient(n, &d);
    }
    ~Registration() { qel::RegisterColorChooserClient(name, nullptr); }
};

} // namespace

TEST(FullColorDialog, SlotTableRoutesCaptionsToDesigners)
{
    EXPECT_EQ(qel::ColorSlotDesigners(" Grid lines color"), QStringList { "TQELDataGridDesign" });
    EXPECT_EQ(qel::ColorSlotDesigners(" Bland-Altman summary heading"), QStringList { "TQELRSumDesign" });
    EXPECT_EQ(qel::ColorSlotDesigners(" Regression summary heading"), QStringList { "TQELRSumDesign" });
    EXPECT_EQ(
        qel::ColorSlotDesigners(" Sorted data text"), QStringList({ "TQELVDataDesign", "TQELVBDataDesign" }));
    EXPECT_TRUE(qel::ColorSlotDesigners("Colors").isEmpty());
    EXPECT_EQ(qel::ColorChooserIdentifiers().size(), 52);
    EXPECT_EQ(qel::ColorChooserEntry(qel::clMaroon), 1);
    EXPECT_EQ(qel::ColorChooserEntry(qel::ColorValue(0x123456)), 0); // no identifier
}

TEST(FullColorDialog, OpeningAppliesNothingAndKeysApplyEachMove)
{
    Designer vdata, vbdata;
    Registration a("TQELVBDataDesign", vbdata);
    TQELFullColorDialog d;
    d.setWindowTitle(" Sorted data background");
    d.SelectInitialColor(qel::ColorValue(0x123456));
    d.show();
    QApplication::setActiveWindow(&d);
    d.QELColorList()->setFocus();
    EXPECT_EQ(d.QELColorList()->ItemIndex(), 0);
    EXPECT_TRUE(vbdata.applied.empty());
    QTest::keyClick(d.QELColorList(), Qt::Key_Home); // already on the first entry: nothing
    QTest::keyClick(d.QELColorList(), Qt::Key_Up);
    EXPECT_TRUE(vbdata.applied.empty());
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    ASSERT_EQ(vbdata.applied.size(), 2u); // only the listing designer that is open
    EXPECT_EQ(vbdata.applied[0].second, qel::clMaroon);
    EXPECT_EQ(vbdata.applied[1].second, qel::clGreen);
    EXPECT_EQ(d.AppliedColor(), qel::clGreen);
    {
        Registration b("TQELVDataDesign", vdata); // the data listing designer takes precedence
        QTest::keyClick(d.QELColorList(), Qt::Key_End);
        ASSERT_EQ(vdata.applied.size(), 1u);
        EXPECT_EQ(vdata.applied[0].second, qel::clWindowText);
        EXPECT_EQ(vbdata.applied.size(), 2u);
    }
}

TEST(FullColorDialog, CancelAtOnceAndUnknownCaptionApplyNothing)
{
    Designer grid;
    Registration r("TQELDataGridDesign", grid);
    {
        TQELFullColorDialog d;
        d.setWindowTitle(" Data color");
        d.SelectInitialColor(qel::clRed);
        EXPECT_EQ(d.QELColorList()->ItemIndex(), 9);
        EXPECT_EQ(d.SelectedColor(), qel::clRed);
        QTimer::singleShot(0, &d, [&d] { d.CancelButton()->click(); });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_TRUE(grid.applied.empty());
    }
    TQELFullColorDialog d;
    d.setWindowTitle(" No such slot");
    d.show();
    QApplication::setActiveWindow(&d);
    d.QELColorList()->setFocus();
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    EXPECT_TRUE(grid.applied.empty());
    EXPECT_EQ(d.AppliedColor(), qel::clNone);
}

TEST(FullColorDialog, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELFullColorDialog d;
    d.setWindowTitle(" Estimation summary headings");
    d.SelectInitialColor(qel::clNavy);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(qeltest::SaveScreenshot(&d, "colour-chooser"));
}
