// The header and footer field table and the program's project summary fields.
#include "reports/project_summary_fields.h"

#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"
#include "reports/info_viewer.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(HeaderFooterFields, TheProgramsFieldsFollowTheSevenBuiltInOnes)
{
    CProjectSummaryFields fields;
    ASSERT_EQ(fields.GetFieldCount(), 15);
    EXPECT_EQ(fields.GetBuiltInCount(), 7);
    QStringList codes;
    for (int i = 0; i < fields.GetFieldCount(); ++i) {
        QString code, description;
        ASSERT_TRUE(fields.GetField(i, code, description, i == 7));
        codes << code;
    }
    EXPECT_EQ(
        codes,
        QStringList({"DatePrinted", "TimePrinted", "DateTimePrinted", "PathAndFilename",
                     "FilenameOnly", "CurrentPage", "NumberOfPages", "$StageNumber", "StageName",
                     "NumberOfStages", "ProjectTitle", "ProjectSummaryAnalysis",
                     "ProjectSummaryComments", "ProjectSummaryAuthor", "ProjectSummaryCompany"}));
    QString code, description;
    ASSERT_TRUE(fields.GetField(10, code, description, false));
    EXPECT_EQ(description, "'Project Title' from Project Summary");
    EXPECT_FALSE(fields.GetField(15, code, description, false));
    // A code is found at the start of a text, and a code beginning with another is refused.
    EXPECT_EQ(fields.FindCode("CurrentPageX"), 5);
    EXPECT_EQ(fields.FindCode("currentpage"), -1);
    EXPECT_FALSE(fields.AddField("StageNumberTwo", "x"));
    EXPECT_TRUE(fields.AddField("Stage", "y"));
    EXPECT_EQ(fields.GetFieldCount(), 16);
}

TEST(ProjectSummaryFields, ValuesComeFromTheViewsStageAndTheModel)
{
    CLumiscopeDoc doc;
    CProjectSummaryFields fields;
    // A results window showing the third stage.
    CDisplaySettings settings;
    settings.m_stage = 2;
    QBX_ViewCAD results(&doc);
    results.GetTransform().SetDataSlot(&settings, 0, true);
    fields.SetViewSource([&results] { return &results; });
    // Without a model only the stage number has a value.
    EXPECT_EQ(fields.GetFieldValue("StageNumber", nullptr), "3");
    EXPECT_EQ(fields.GetFieldValue("StageName", nullptr), "");
    EXPECT_EQ(fields.GetFieldValue("NumberOfStages", nullptr), "");
    // An Info Viewer shows no stage.
    CInfoViewer viewer(&doc);
    fields.SetViewSource([&viewer] { return &viewer; });
    EXPECT_EQ(fields.GetFieldValue("StageNumber", nullptr), "");
    fields.SetViewSource({});
    EXPECT_EQ(fields.GetFieldValue("StageNumber", nullptr), "");
    EXPECT_EQ(fields.GetFieldValue("Unknown", nullptr), "");
}

} // namespace
