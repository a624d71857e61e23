/*
 * Checks that ProjectTitleOf gives no title for a null settings pointer and the stored title
 * otherwise, and that analysis-method flags joined by bitwise OR read back as one mask.
 */
#include "model/project_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectSettings, DocumentsWithoutSettingsGiveNoTitle)
{
    EXPECT_FALSE(ProjectTitleOf(nullptr).has_value());
    CProjectSettings::Values values;
    values.projectTitle = "Slope";
    values.analysisMethods = CProjectSettings::BishopSimplified | CProjectSettings::GLE;
    const CProjectSettings settings(values);
    EXPECT_EQ(ProjectTitleOf(&settings).value(), "Slope");
    EXPECT_EQ(settings.GetAnalysisMethods(), 0x82);
}

} // namespace
