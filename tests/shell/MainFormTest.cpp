#include <gtest/gtest.h>

#include "shell/QELMainForm.h"

TEST(MainForm, CaptionNamesTheProgramAndVersion)
{
    TQELMain form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Qelmarin Dispersion Suite 20.0"));
}
