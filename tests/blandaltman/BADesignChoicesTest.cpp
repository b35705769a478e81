/*
 * Checks the logic behind the design dialog apart from any window. BADesignControlsOf turns stored
 * settings into control values, BADesignChanged compares the two, and StoreBADesign writes the
 * controls back; a blow-up flag passed to all three selects the view and with it the settings that
 * take part. BADesignDiffersFromSnapshot compares two sets of settings instead, so that a cancel
 * can tell whether the plot has to be redrawn. The last test stands alone and pins the ratios for
 * which a zero origin is offered.
 */
#include "blandaltman/BADesignChoices.h"

#include <gtest/gtest.h>

namespace {

using qel::BADesignControls;
using qel::BADesignSettings;

// The two sizes differ, 7 and 4, so a test can tell which one a view has read or written. The
// flags that are on let a test show an edit by switching them off.
BADesignSettings Settings()
{
    BADesignSettings s;
    s.DataStyle = 3;
    s.CIStyle = 1;
    s.DataSize = 7;
    s.BlowupDataSize = 4;
    s.ShowTitle = true;
    s.LinearX = true;
    s.ZeroOrigin = false;
    s.ShowCI = true;
    s.ShowLabels = true;
    s.ShowValues = true;
    return s;
}

TEST(BADesignChoicesTest, ControlsAsOpenedShowNoChangeInEitherView)
{
    for (bool blowup : { false, true }) {
        SCOPED_TRACE(blowup);
        const BADesignSettings s = Settings();
        const BADesignControls c = qel::BADesignControlsOf(s, blowup);
        // The style setting counts from 1 and the control's index from 0, so style 3 opens as
        // index 2.
        EXPECT_EQ(c.StyleIndex, 2);
        EXPECT_EQ(c.Size, blowup ? 4 : 7);
        EXPECT_FALSE(qel::BADesignChanged(c, s, blowup));
    }
}

TEST(BADesignChoicesTest, EachControlCountsOnlyWhereTheSettingShows)
{
    const BADesignSettings s = Settings();
    struct Case {
        const char* name;
        void (*edit)(BADesignControls&);
        bool changed;
    };
    const Case cases[] = {
        { "title", [](BADesignControls& c) { c.Title = false; }, true },
        { "labels", [](BADesignControls& c) { c.Labels = false; }, true },
        { "values with labels", [](BADesignControls& c) { c.Values = false; }, true },
        { "log axis", [](BADesignControls& c) { c.Log = true; }, true },
        { "origin while disabled", [](BADesignControls& c) { c.Origin = true; }, false },
        { "origin while enabled",
            [](BADesignControls& c) {
                // The same edit as in the case before, which expects no change; here it counts
                // because the box is enabled as well.
                c.Origin = true;
                c.OriginEnabled = true;
            },
            true },
        { "style", [](BADesignControls& c) { c.StyleIndex = 0; }, true },
        { "size", [](BADesignControls& c) { c.Size = 8; }, true },
        { "ci", [](BADesignControls& c) { c.CI = false; }, true },
        { "ci style without ci",
            [](BADesignControls& c) {
                // Switching the interval off is a change by itself, so the result is true whether
                // or not the style index is compared.
                c.CI = false;
                c.CIStyleIndex = 0;
            },
            true },
        { "ci style", [](BADesignControls& c) { c.CIStyleIndex = 0; }, true },
        { "x ticks", [](BADesignControls& c) { c.XTicks = true; }, true },
        { "y ticks", [](BADesignControls& c) { c.YTicks = true; }, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The controls are rebuilt for each case, so an edit cannot carry over into the next one.
        BADesignControls c = qel::BADesignControlsOf(s, false);
        k.edit(c);
        EXPECT_EQ(qel::BADesignChanged(c, s, false), k.changed);
    }
    // A logarithmic axis shows as an unchecked box in the linear blow-up view: no change.
    BADesignSettings log = s;
    log.LinearX = false;
    // The view decides how the same setting opens: LinearX = false gives an unchecked Log here and
    // a checked one in the normal view below.
    EXPECT_FALSE(qel::BADesignControlsOf(log, true).Log);
    EXPECT_FALSE(qel::BADesignChanged(qel::BADesignControlsOf(log, true), log, true));
    EXPECT_TRUE(qel::BADesignControlsOf(log, false).Log);
    // Values are compared only while the labels are checked.
    BADesignSettings off = s;
    off.ShowLabels = false;
    BADesignControls c = qel::BADesignControlsOf(off, false);
    c.Values = false;
    EXPECT_FALSE(qel::BADesignChanged(c, off, false));
}

TEST(BADesignChoicesTest, BlowupViewStoresItsOwnSizeAndLeavesTheAxisAlone)
{
    BADesignSettings s = Settings();
    BADesignControls c = qel::BADesignControlsOf(s, true);
    c.Size = 11;
    // Labels and Origin are edited along with the size to show that the blow-up view does not
    // write them back: ShowLabels stays true and ZeroOrigin stays false below.
    c.Labels = false;
    c.Origin = true;
    c.Title = false;
    c.CI = false;
    EXPECT_TRUE(qel::BADesignChanged(c, s, true));
    qel::StoreBADesign(c, true, s);
    EXPECT_EQ(s.BlowupDataSize, 11);
    EXPECT_EQ(s.DataSize, 7);
    EXPECT_TRUE(s.ShowLabels);
    EXPECT_FALSE(s.ZeroOrigin);
    EXPECT_TRUE(s.LinearX);
    // Title and interval belong to both views, so these edits are stored from the blow-up view
    // too.
    EXPECT_FALSE(s.ShowTitle);
    EXPECT_FALSE(s.ShowCI);

    BADesignSettings n = Settings();
    BADesignControls d = qel::BADesignControlsOf(n, false);
    d.Size = 2;
    // Log is the inverse of LinearX, so checking it has to store LinearX = false.
    d.Log = true;
    d.Origin = true; // stored even while its box is disabled
    qel::StoreBADesign(d, false, n);
    EXPECT_EQ(n.DataSize, 2);
    EXPECT_EQ(n.BlowupDataSize, 4);
    EXPECT_FALSE(n.LinearX);
    EXPECT_TRUE(n.ZeroOrigin);
    // Controls rebuilt from the settings just stored must agree with them, or a reopened dialog
    // would report a change nobody made.
    EXPECT_FALSE(qel::BADesignChanged(qel::BADesignControlsOf(n, false), n, false));
}

TEST(BADesignChoicesTest, CancelRedrawsOnlyForAShownDifference)
{
    const BADesignSettings snap = Settings();
    EXPECT_FALSE(qel::BADesignDiffersFromSnapshot(snap, snap, false));
    BADesignSettings s = snap;
    s.ZeroOrigin = true;
    EXPECT_TRUE(qel::BADesignDiffersFromSnapshot(s, snap, false));
    BADesignSettings logSnap = snap;
    logSnap.LinearX = false;
    // Both sides start from the logarithmic snapshot, so the origin is the one difference between
    // them. On the linear axis above the same difference asks for a redraw.
    s = logSnap;
    s.ZeroOrigin = true; // no origin on a logarithmic axis
    EXPECT_FALSE(qel::BADesignDiffersFromSnapshot(s, logSnap, false));
    s = snap;
    s.DataSize = 9; // the normal size is not shown in the blow-up view
    EXPECT_FALSE(qel::BADesignDiffersFromSnapshot(s, snap, true));
    EXPECT_TRUE(qel::BADesignDiffersFromSnapshot(s, snap, false));
    BADesignSettings noCI = snap;
    noCI.ShowCI = false;
    s = noCI;
    // The styles differ, 0 against 1, but the interval is hidden on both sides, so nothing visible
    // would change.
    s.CIStyle = 0;
    EXPECT_FALSE(qel::BADesignDiffersFromSnapshot(s, noCI, false));
}

TEST(BADesignChoicesTest, ZeroOriginOfferedForRatiosFromTwoBelowSix)
{
    // The range is half open: 2 is offered and 6 is not, with 1.99 and 5.999 testing just below
    // each limit.
    const std::pair<double, bool> cases[]
        = { { 1.99, false }, { 2, true }, { 3, true }, { 5.999, true }, { 6, false }, { 150, false } };
    for (const auto& [r, offered] : cases)
        EXPECT_EQ(qel::BAZeroOriginOffered(r), offered) << r;
}

} // namespace
