/*
 * Checks the font and colour helpers that need a running GUI application. The pitch test depends
 * on the installed Liberation fonts, and the colour tests depend on the application palette. One
 * test replaces that palette for the whole process and puts it back at the end.
 */
#include "numeric/gui/FontsGui.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(FontsGui, FixedPitchTests)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Mono")))
        << "the Liberation fonts are not installed (scripts/install-deps.sh installs them)";
    const QString mono = QStringLiteral("Liberation Mono");
    const QString sans = QStringLiteral("Liberation Sans");
    // L and N select what is measured: a proportional font fails for L but passes for N, because
    // its digits share one width.
    EXPECT_TRUE(IsFixedPitchFont(mono, QStringLiteral("L")));
    EXPECT_TRUE(IsFixedPitchFont(mono, QStringLiteral("N")));
    EXPECT_FALSE(IsFixedPitchFont(sans, QStringLiteral("L")));
    EXPECT_TRUE(IsFixedPitchFont(sans, QStringLiteral("N"))); // tabular digits
    EXPECT_FALSE(IsFixedPitchFont(mono, QStringLiteral("X")));
    EXPECT_FALSE(IsFixedPitchFont(mono, QString()));
}

TEST(FontsGui, RefreshSystemColorFollowsThePalette)
{
    // The palette belongs to the whole application, so later tests would see the changed button
    // colour if it were not restored.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);

    TColor color = qel::clBtnFace;
    TColor stored = 0;
    EXPECT_TRUE(RefreshSystemColor(stored, color));
    // Red sits in the lowest byte of a TColor, so the components 12, 34, 56 come out as 0x563412.
    EXPECT_EQ(stored, qel::ColorValue(0x563412)); // $00BBGGRR
    EXPECT_EQ(color, qel::clBtnFace);
    EXPECT_FALSE(RefreshSystemColor(stored, color)); // unchanged now

    // RGB colours and system colours outside the index are left alone.
    TColor rgb = 0x123456;
    // Starting from 1 makes an unwanted write visible.
    TColor rgbStored = 1;
    EXPECT_FALSE(RefreshSystemColor(rgbStored, rgb));
    EXPECT_EQ(rgbStored, 1);
    EXPECT_EQ(rgb, 0x123456);
    TColor info = qel::clInfoBk;
    EXPECT_FALSE(RefreshSystemColor(rgbStored, info));
    EXPECT_EQ(rgbStored, 1);

    QGuiApplication::setPalette(saved);
}

TEST(FontsGui, ColorConversions)
{
    EXPECT_EQ(qel::ToQColor(qel::clRed), QColor(255, 0, 0));
    EXPECT_EQ(qel::ToQColor(qel::clNavy), QColor(0, 0, 0x80));
    EXPECT_EQ(qel::FromQColor(QColor(0x11, 0x22, 0x33)), qel::ColorValue(0x332211));
    // A system colour is resolved through the palette at run time, so the expectation is read from
    // there instead of being a constant.
    EXPECT_EQ(
        qel::ColorToRGB(qel::clWindow), qel::FromQColor(QGuiApplication::palette().color(QPalette::Base)));
}

} // namespace
