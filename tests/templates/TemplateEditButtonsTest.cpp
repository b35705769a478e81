/*
 * Checks the functions behind the template editor's colour and font buttons. Each test starts from
 * the default graph template and replaces the user, either with a colour picker hook or with a
 * WhenModal handler for the real font dialog. The results are judged by the return value together
 * with what ended up in the template.
 */
#include "../shell/WhenModal.h"
#include "platform/gui/FontChooserDialog.h"
#include "settings/GraphTemplateText.h"
#include "settings/SettingsFiles.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

class TemplateEditButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultGraphTemplate(t); }
    // The picker is global and the lambdas capture test locals, so it must not survive the test.
    void TearDown() override { qel::SetTemplateColorPicker(nullptr); }
    TGraphTemplate t;
};

// True is returned only when the picker is accepted and the colour differs. Accepting the same
// colour gives false, and so does a cancelled pick.
TEST_F(TemplateEditButtonsTest, ColourButtonStoresOnlyAChangedColour)
{
    const TColor before = t.TitleColor;
    qel::SetTemplateColorPicker([&](QWidget*, TColor& c) {
        c = before;
        return true;
    });
    EXPECT_FALSE(qel::EditTemplateColor(nullptr, t.TitleColor));
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c = 0x00123456;
        return true;
    });
    EXPECT_TRUE(qel::EditTemplateColor(nullptr, t.TitleColor));
    EXPECT_EQ(t.TitleColor, 0x00123456);
    // Writes a new colour and then cancels. The template must still hold 0x00123456, so the
    // picker's value may not stay in it.
    qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
        c = 0x00654321;
        return false;
    });
    EXPECT_FALSE(qel::EditTemplateColor(nullptr, t.TitleColor));
    EXPECT_EQ(t.TitleColor, 0x00123456);
}

TEST_F(TemplateEditButtonsTest, FontSizesPerSlot)
{
    const struct {
        qel::TemplateFontSlot Slot;
        int Max;
    } rows[] = { { qel::TemplateFontSlot::Tick, 20 }, { qel::TemplateFontSlot::Axis, 24 },
        { qel::TemplateFontSlot::Title, 24 }, { qel::TemplateFontSlot::Label, 24 } };
    for (const auto& r : rows) {
        int lo = 0, hi = 0;
        qel::TemplateFontSizeRange(r.Slot, lo, hi);
        EXPECT_EQ(lo, 10);
        EXPECT_EQ(hi, r.Max);
    }
}

TEST_F(TemplateEditButtonsTest, FontOkStoresAndCancelAfterApplyPutsTheFontBack)
{
    QString family;
    // Looks for an installed family with Latin characters and a Bold style, since the names
    // available differ between machines.
    for (const QString& f : QFontDatabase::families()) {
        if (qel::FontHasLatinCharSet(f) && QFontDatabase::styles(f).contains(QStringLiteral("Bold"))) {
            family = f;
            break;
        }
    }
    ASSERT_FALSE(family.isEmpty());
    qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* d) {
        QFont f(family);
        f.setPointSize(16);
        f.setBold(true);
        d->SetCurrentFont(f);
        d->accept();
    });
    qel::TemplateFontRequest request;
    request.Slot = qel::TemplateFontSlot::Axis;
    const bool stored = qel::EditTemplateFont(nullptr, t, request);
    EXPECT_TRUE(stored);
    EXPECT_EQ(t.AxisFont, FontFamilyName(family));
    EXPECT_EQ(t.AxisSize, 16);
    EXPECT_TRUE(t.AxisStyle.testFlag(fsBold));
    const TGraphTemplate before = t;
    int redraws = 0;
    request.Slot = qel::TemplateFontSlot::Title;
    request.ApplyRedraw = [&] { ++redraws; };
    qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* d) {
        QFont f(family);
        // Picks a size other than the current one, so that Apply has a real change for the cancel
        // to undo.
        f.setPointSize(t.TitleSize == 12 ? 14 : 12);
        d->SetCurrentFont(f);
        d->ApplyClick();
        d->reject();
    });
    const bool putBack = qel::EditTemplateFont(nullptr, t, request);
    EXPECT_EQ(t, before);
    // After the cancel, the result must be true exactly when Apply caused one redraw.
    EXPECT_EQ(putBack, redraws == 1);
}

} // namespace
