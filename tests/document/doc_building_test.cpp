// The document's objects under construction: the pending material query, the new drawing tool,
// the selected tool, and what the mouse modes do to them when they start and end.
#include "document/lumiscope_doc.h"
#include "framework/settings/registry_key.h"
#include "geometry/entities/point_2d.h"
#include "tools/dimension_tools.h"
#include "tools/material_query.h"
#include "tools/image_tool.h"
#include "tools/measure.h"
#include "tools/tool_kinds.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class DocBuildingTest : public TempEnvironment
{
protected:
    // Every test starts with a pending query already made.
    void SetUp() override
    {
        TempEnvironment::SetUp();
        doc = std::make_unique<CLumiscopeDoc>();
        doc->CreatePendingQuery();
    }
    void TearDown() override
    {
        // The document is destroyed before the temporary environment is torn down.
        doc.reset();
        TempEnvironment::TearDown();
    }

    // Valid only while a pending query exists; finishing one creates a fresh one, so this refers
    // to whichever query is pending at the time of the call.
    CMaterialQuery &query() { return *doc->GetPendingQuery(); }
    // A finished query with two real points.
    CMaterialQuery *finishQuery()
    {
        // The pointer is taken first because finishing replaces the pending query.
        CMaterialQuery *finished = doc->GetPendingQuery();
        doc->SetFirstQueryPoint(0, 0);
        doc->AddQueryPoint(1, 1);
        doc->AddQueryPoint(2, 2); // the rubber-band vertex
        // Finishing with true drops the last vertex, leaving (0, 0) and (1, 1).
        doc->FinishPendingQuery(true);
        return finished;
    }

    std::unique_ptr<CLumiscopeDoc> doc;
};

} // namespace

TEST_F(DocBuildingTest, PendingQueryIsAnEmptyUnselectableQueryBeingDrawn)
{
    ASSERT_TRUE(doc->GetPendingQuery());
    EXPECT_EQ(query().GetNumVertices(), 0);
    // The pending query sits on level 6090; finished queries move to 6091, which is the level the
    // delete loop below looks for.
    EXPECT_EQ(query().GetLevel(), 6090);
    EXPECT_FALSE(query().IsSelectable());
    EXPECT_TRUE(doc->GetEntityManagerObject().Contains(&query()));
    doc->SetFirstQueryPoint(5, 6);
    EXPECT_EQ(doc->GetPendingQueryFirstPoint().x, 0); // one vertex: no first point yet
    doc->AddQueryPoint(7, 8);
    EXPECT_EQ(doc->GetPendingQueryFirstPoint().x, 5);
    EXPECT_EQ(doc->GetPendingQueryFirstPoint().y, 6);
}

TEST_F(DocBuildingTest, FinishedQueriesAreNumberedAndAFreshPendingQueryFollows)
{
    CMaterialQuery *first = finishQuery();
    EXPECT_EQ(first->GetNumVertices(), 2); // the rubber-band vertex is gone
    EXPECT_EQ(first->GetLevel(), 6091);
    EXPECT_TRUE(first->IsSelectable());
    EXPECT_EQ(first->GetSettings().GetQueryId(), 1);
    ASSERT_NE(doc->GetPendingQuery(), first);
    EXPECT_EQ(query().GetNumVertices(), 0);
    EXPECT_EQ(finishQuery()->GetSettings().GetQueryId(), 2);
    CMaterialQuery *third = finishQuery();
    EXPECT_EQ(third->GetSettings().GetQueryId(), 3);

    // Deleting every finished query restarts the numbering when the delete mode ends.
    CEntityManager &entities = doc->GetEntityManagerObject();
    // Finished queries are deleted while in mode 5015; leaving it with 5010 resets the counter to
    // 0 here only because none are left, unlike in the next test.
    doc->SetMouseMode(5015);
    // The lambda returns the first entity on level 6091, so each pass deletes one and the loop
    // ends when none remain.
    while (CEntity *finished = [&]() -> CEntity * {
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (entities.GetEntity(i)->GetLevel() == 6091)
                return entities.GetEntity(i);
        return nullptr;
    }())
        entities.DeleteEntity(finished);
    doc->SetMouseMode(5010);
    EXPECT_EQ(doc->GetQueryCounter(), 0);
    EXPECT_EQ(finishQuery()->GetSettings().GetQueryId(), 1);
}

TEST_F(DocBuildingTest, QueryNumbersGoOnWhileFinishedQueriesRemain)
{
    finishQuery();
    doc->SetMouseMode(5015);
    doc->SetMouseMode(5010);
    EXPECT_EQ(doc->GetQueryCounter(), 1);
}

TEST_F(DocBuildingTest, UndoRemovesTheLastEnteredVertexOrStepsBack)
{
    // SetMouseMode returns the mode actually entered: 5013 here, then 5014 when 5011 is asked for
    // after two points.
    EXPECT_EQ(doc->SetMouseMode(5013), 5013);
    doc->SetFirstQueryPoint(0, 0);
    doc->AddQueryPoint(1, 0);
    EXPECT_EQ(doc->SetMouseMode(5011), 5014);
    doc->AddQueryPoint(2, 0);
    doc->AddQueryPoint(3, 0); // rubber band
    // Of the four vertices, the last entered one, (2, 0), goes and the rubber band (3, 0) moves to
    // index 2.
    doc->UndoPendingQueryPoint();
    ASSERT_EQ(query().GetNumVertices(), 3);
    EXPECT_EQ(query().GetVertex(2).x, 3);
    doc->UndoPendingQueryPoint();
    EXPECT_EQ(query().GetNumVertices(), 2);
    // With the first vertex and the rubber band only, undo goes back to the first step, whose
    // leave action emptied the query.
    doc->UndoPendingQueryPoint();
    EXPECT_EQ(doc->GetMouseMode(), 5013);
    EXPECT_EQ(query().GetNumVertices(), 0);
}

TEST_F(DocBuildingTest, DroppingTheOnlyVertexEmptiesTheQuery)
{
    doc->SetFirstQueryPoint(1, 1);
    doc->DropPendingQueryLastPoint();
    EXPECT_EQ(query().GetNumVertices(), 0);
    doc->DropPendingQueryLastPoint(); // nothing left to drop
    EXPECT_EQ(query().GetNumVertices(), 0);
}

TEST_F(DocBuildingTest, SamplingRuleIsCopiedIntoThePendingQuery)
{
    doc->SetQuerySampling(6056, 1); // too few locations: only the rule changes
    EXPECT_EQ(query().GetSettings().GetGenerationLocation(), 6056);
    // The count of evenly spaced locations stays at the 10 the query already had.
    EXPECT_EQ(query().GetSettings().GetNumEvenlySpaced(), 10);
    doc->SetQuerySampling(6055, 4);
    EXPECT_EQ(query().GetSettings().GetGenerationLocation(), 6055);
    EXPECT_EQ(query().GetSettings().GetNumSegments(), 4);
    doc->SetQuerySampling(6057, 9);
    // Rule 6057 is not taken, and the rule stays 6055.
    EXPECT_EQ(query().GetSettings().GetGenerationLocation(), 6055);
}

TEST_F(DocBuildingTest, AskingForTheQueryModeAgainEndsItAndEmptiesTheQuery)
{
    doc->SetMouseMode(5013);
    doc->SetFirstQueryPoint(0, 0);
    doc->AddQueryPoint(1, 0);
    query().MakeSelectable();
    doc->SetMouseMode(5011);
    // Asking for 5013 again while past its first step returns 5010 and empties the query, also
    // clearing the selectable flag set above.
    EXPECT_EQ(doc->SetMouseMode(5013), 5010);
    EXPECT_EQ(query().GetNumVertices(), 0);
    EXPECT_FALSE(query().IsSelectable());
}

TEST_F(DocBuildingTest, PolygonModeClosesThePendingLineAndLeavingOpensIt)
{
    // Only the polygon variant closes the query when 5076 is entered; leaving through 5011 and
    // then 5010 reopens it.
    doc->SetToolVariant(CLumiscopeDoc::kPolyGon);
    doc->SetMouseMode(5076);
    EXPECT_TRUE(query().IsClosed());
    doc->SetMouseMode(5011);
    doc->SetMouseMode(5010);
    EXPECT_FALSE(query().IsClosed());
    doc->SetToolVariant(CLumiscopeDoc::kPolyLine);
    doc->SetMouseMode(5076);
    EXPECT_FALSE(query().IsClosed());
}

TEST_F(DocBuildingTest, NewToolsAreMadeByKindAndTheOldOneGoes)
{
    CEntityManager &entities = doc->GetEntityManagerObject();
    const int before = entities.GetEntityCount();
    doc->SetToolVariant(CLumiscopeDoc::kDimensionHeight);
    // With the kDimensionHeight variant, kind 12060 gives a CMeasure_DimLength with style 12103
    // that is not selectable while it is being drawn.
    CMeasure *dimension = doc->CreateNewTool(12060);
    ASSERT_TRUE(dimension);
    EXPECT_TRUE(dynamic_cast<CMeasure_DimLength *>(dimension));
    EXPECT_EQ(dimension->GetDimensionStyle(), 12103);
    EXPECT_FALSE(dimension->IsSelectable());
    EXPECT_TRUE(doc->IsNewToolDimension());
    EXPECT_EQ(dimension->GetSettingsKey(), CLumiscopeDoc::BuildSettingsKey(9306));
    EXPECT_TRUE(dimension->GetSettingsKey().endsWith("\\EditTools\\"));
    // The new tool is added to the entity manager as soon as it is made.
    EXPECT_EQ(entities.GetEntityCount(), before + 1);

    // Kind 12065 gives no tool and removes the previous new tool from the entity manager, so the
    // count falls back; with no tool, SetNewToolFirstPoint returns 0.
    EXPECT_FALSE(doc->CreateNewTool(12065));
    EXPECT_FALSE(doc->GetNewTool());
    EXPECT_EQ(entities.GetEntityCount(), before);
    EXPECT_FALSE(doc->IsNewToolDimension());
    EXPECT_EQ(doc->SetNewToolFirstPoint(1, 1), 0);
}

TEST_F(DocBuildingTest, NewToolTakesTheDefaultsOfItsKind)
{
    {
        CRegistryKey key;
        // The scope closes the key before the tool is made; kind 12051 reads this key, as the line
        // weight of 4 below shows.
        ASSERT_TRUE(key.Open(CLumiscopeDoc::BuildSettingsKey(9306) + "Arrow", true));
        key.WriteInt("line_weight", 4);
    }
    // The tool takes the document's unit system when it is created.
    doc->GetUnitSystem().SetSystem(kUnitsMetricMPa);
    CMeasure *arrow = doc->CreateNewTool(12051);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->GetLineWeight(), 4);
    EXPECT_TRUE(arrow->IsMetricUnits());
}

TEST_F(DocBuildingTest, FinishingARectangleKeepsItsSquareAndLetsGoOfIt)
{
    CMeasure *rectangle = doc->CreateNewTool(12053);
    ASSERT_TRUE(rectangle);
    // Returns 1 when a new tool takes the first point, and 0 when there is none.
    EXPECT_EQ(doc->SetNewToolFirstPoint(0, 0), 1);
    rectangle->SetEndPoint(2, -5);
    // With this option the finished rectangle is square: end point (2, -5) becomes (5, -5), the
    // larger extent of 5 being applied to x with its positive sign.
    doc->SetNewToolOption(true);
    doc->FinishNewTool();
    // Finishing releases the tool from the document but keeps it as a selectable entity, with its
    // keep-square flag cleared.
    EXPECT_FALSE(doc->GetNewTool());
    EXPECT_TRUE(rectangle->IsSelectable());
    EXPECT_FALSE(rectangle->IsKeepSquare());
    EXPECT_EQ(rectangle->GetEndPoint().x, 5);
    EXPECT_EQ(rectangle->GetEndPoint().y, -5);
    EXPECT_TRUE(doc->GetEntityManagerObject().Contains(rectangle));
}

TEST_F(DocBuildingTest, LeavingALaterDrawingStepLetsGoOfTheToolsView)
{
    CMeasure *line = doc->CreateNewTool(12055);
    ASSERT_TRUE(line);
    doc->SetNewToolSelectable(true);
    // Entering 5058 and then leaving through 5011 and 5010 clears the selectable flag and the
    // tool's owner window.
    doc->SetMouseMode(5058);
    doc->SetMouseMode(5011);
    doc->SetMouseMode(5010);
    EXPECT_FALSE(line->IsSelectable());
    EXPECT_FALSE(line->GetOwnerWindow());
}

TEST_F(DocBuildingTest, SelectedToolStaysForPictureScalingOnly)
{
    CMeasure *picture = doc->CreateNewTool(12058);
    doc->FinishNewTool();
    auto *image = dynamic_cast<CMeasure_Image *>(picture);
    ASSERT_TRUE(image);

    doc->SetMouseMode(5009);
    doc->SetSelectedTool(image);
    // Mode 5063 starts scaling on the selected image; 5011 then moves on to 5064 with the
    // selection kept, and 5010 ends scaling and clears the selection.
    doc->SetMouseMode(5063);
    EXPECT_EQ(doc->GetSelectedTool(), image);
    EXPECT_TRUE(image->IsScaling());
    doc->SetMouseMode(5011);
    EXPECT_EQ(doc->GetMouseMode(), 5064);
    EXPECT_EQ(doc->GetSelectedTool(), image);
    doc->SetMouseMode(5010);
    EXPECT_FALSE(image->IsScaling());
    EXPECT_FALSE(doc->GetSelectedTool());

    doc->SetMouseMode(5009);
    doc->SetSelectedTool(image);
    // Without the scaling mode, going from 5009 to 5010 clears the selection, and
    // SaveSelectedToolGeometry then returns 0.
    doc->SetMouseMode(5010);
    EXPECT_FALSE(doc->GetSelectedTool());
    EXPECT_EQ(doc->SaveSelectedToolGeometry(), 0);
}

TEST_F(DocBuildingTest, LeavingAFirstStepEmptiesThePendingToolText)
{
    doc->SetPendingToolText("#stage");
    // The text survives entering 5029 and is emptied when 5010 leaves that mode.
    doc->SetMouseMode(5029);
    EXPECT_EQ(doc->GetPendingToolText(), "#stage");
    doc->SetMouseMode(5010);
    EXPECT_TRUE(doc->GetPendingToolText().isEmpty());
}

TEST_F(DocBuildingTest, InputViewAndValuesWithoutResults)
{
    // With no results loaded, the value at any point is DBL_MAX.
    EXPECT_EQ(doc->GetValueAtPoint(1, 1, nullptr, QString()), DBL_MAX);
    EXPECT_TRUE(doc->IsInputView(nullptr));
}

TEST_F(DocBuildingTest, DrawingToolsAreSavedNextToTheModelAndImported)
{
    // The tools file takes the model's base name with the vxt extension, in the same folder.
    doc->SetPathName(path("tunnel.fea"));
    doc->CreateNewTool(12055);
    doc->SetNewToolFirstPoint(2, 3);
    doc->FinishNewTool();
    doc->CreateNewTool(12051); // still being added: written all the same
    ASSERT_TRUE(doc->SaveToolsFile(nullptr, true));
    ASSERT_TRUE(QFile::exists(path("tunnel.vxt")));

    CLumiscopeDoc other;
    other.GetUnitSystem().SetSystem(kUnitsMetricMPa);
    // The importing document applies its own unit system, metric here, to the tools it reads.
    ASSERT_TRUE(other.ImportToolsFile(nullptr, path("tunnel.vxt")));
    std::vector<CMeasure *> tools;
    CEntityManager &entities = other.GetEntityManagerObject();
    // Tools are collected in entity order, so tools[0] is tool 12055 with start point (2, 3).
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i)))
            tools.push_back(tool);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0]->GetToolKind(), 12055);
    EXPECT_EQ(tools[0]->GetStartPoint().y, 3);
    EXPECT_TRUE(tools[0]->IsMetricUnits());
    EXPECT_EQ(tools[0]->GetSettingsKey(), CLumiscopeDoc::BuildSettingsKey(9306));
}
