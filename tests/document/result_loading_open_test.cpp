// Opening generated models through the document fills its results mesh and model record so that
// a view can contour them: node and element counts, stages, materials, and values at points that
// match the generated fields.
#include "dialogs/file_error_dlg.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "geometry/entities/poly_line.h"
#include "mesh/mesh_support.h"
#include "model/critical_srf_label.h"
#include "model/model_record.h"
#include "model/results_bolt.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"

#include "document_open_environment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <cmath>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Fixture whose helper loads one stage's quantity into a results mesh's contour data, as a results
// view does, using settings and a view identity of its own.
class ResultLoadingOpenTest : public DocumentOpenEnvironment
{
protected:
    // Loads the stage's quantity into the result set of a view, as a results view does.
    bool Prepare(CResultsMesh &mesh, int stage, int dataId)
    {
        // Display options must be set on the mesh before contour data is prepared.
        mesh.SetDisplayOptions(&display);
        // Clears any range left from the previous quantity, so each call computes its own range.
        settings.ResetRange();
        // The address of the view member identifies the view; both the stage number and stage - 1
        // are passed.
        return mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, stage, 0,
                                       dataId, QString(), false, stage - 1);
    }

    CContourSettings settings;
    CDisplaySettings display;
    int view = 0; // its address identifies the view
};

// Mean stress is the average of the three normal stresses: (sxx + syy + szz) / 3.
double MeanStressAt(const fixtures::FieldSetup &field, double x, double y)
{
    const fixtures::Stress s = fixtures::stressAt(field, x, y);
    return (s.sxx + s.syy + s.szz) / 3;
}

} // namespace

TEST_F(ResultLoadingOpenTest, OpenedModelFillsTheResultsMeshAndTheModelRecord)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri6, 8, 4, 40, 20)
                        .materialBoundary()
                        .linearField()
                        .stages(2)
                        .write(path("linear"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    // messages gathers the text of any error message shown while opening, and is joined to explain
    // a failed open.
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    // A clean open must raise no message at all.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    CResultsMesh *mesh = doc.GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(doc.GetModelRecord(), nullptr);
    // The results mesh has four more nodes than the fixture writes, matching fixture node numbers
    // that start at four (see the loops below).
    EXPECT_EQ(mesh->GetNumNodes(), fx.mesh.nodeCount() + 4);
    // The JXMesh qualifier calls the base class's count rather than any CResultsMesh version.
    EXPECT_EQ(mesh->JXMesh::GetNumElements(), fx.mesh.elementCount());
    // Tri6 elements carry midside nodes.
    EXPECT_TRUE(mesh->HasMidsideNodes());
    EXPECT_EQ(doc.GetModelRecord()->GetNumStages(), 2);
    EXPECT_EQ(mesh->GetResultStageCount(), 2);
    EXPECT_EQ(mesh->GetTotalStageCount(), 2);
    EXPECT_EQ(mesh->GetModelRecordForResults(), doc.GetModelRecord());
    // The material line's values reach the model record.
    const std::vector<CMaterial> &materials = doc.GetModelRecord()->GetModelProperties().materials;
    EXPECT_EQ(materials[0].name, "Rock");
    EXPECT_EQ(materials[1].name, "Damaged rock");
    EXPECT_DOUBLE_EQ(materials[0].elastic.youngsModulus, fx.setup.field.youngsModulus);
    EXPECT_DOUBLE_EQ(materials[0].elastic.poissonsRatio, fx.setup.field.poissonRatio);
    EXPECT_DOUBLE_EQ(materials[0].mohrCoulomb.peakCohesion, fx.setup.strength.cohesion);
    // The second material is expected to have half the cohesion of the first.
    EXPECT_DOUBLE_EQ(materials[1].mohrCoulomb.peakCohesion, fx.setup.strength.cohesion / 2);
    EXPECT_DOUBLE_EQ(materials[0].mohrCoulomb.peakFrictionAngle, fx.setup.strength.frictionDegrees);
    EXPECT_EQ(materials[0].failureCriterion, CMaterial::MohrCoulomb);
    EXPECT_TRUE(doc.GetEntityManagerObject().Contains(mesh));

    // A linear field comes back exactly: the mean stress at any point, Sigma 1 at the nodes.
    for (int stage = 1; stage <= 2; ++stage) {
        SCOPED_TRACE(stage);
        const fixtures::FieldSetup field = fx.stageField(stage);
        ASSERT_TRUE(Prepare(*mesh, stage, dataid::kMeanStress));
        // A linear field is interpolated exactly, so a relative tolerance of 1e-9 holds at
        // arbitrary points.
        for (const auto &[x, y] : {std::pair {3.0, 4.0}, std::pair {22.5, 11.0}}) {
            const double exact = MeanStressAt(field, x, y);
            EXPECT_NEAR(mesh->GetValueAtPoint(x, y, nullptr, QString()), exact,
                        1e-9 * (1 + std::abs(exact)));
        }
        ASSERT_TRUE(Prepare(*mesh, stage, dataid::kSigma1));
        // Samples every seventh node, starting after the four leading nodes.
        for (int node = 4; node < mesh->GetNumNodes(); node += 7) {
            double x = 0, y = 0;
            mesh->JXMesh::GetNodeXY(node, x, y);
            const double exact
                = fixtures::principalStresses(fixtures::stressAt(field, x, y)).sigma1;
            // Sigma 1 is not linear in the stress components, so it is compared only at the nodes
            // and with a looser tolerance of 1e-6.
            EXPECT_NEAR(mesh->GetValueAtPoint(x, y, nullptr, QString()), exact,
                        1e-6 * (1 + std::abs(exact)))
                << "node " << node;
        }
    }
}

TEST_F(ResultLoadingOpenTest, ArchivedTunnelGivesTheInSituSigma1OnStageOneAndKirschOnStageTwo)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri6, 1500)
                        .materialBoundary()
                        .kirschField(10, 0.5)
                        .stages(3, {1, 1, 1.5})
                        .archive()
                        .write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    // The archive is opened instead of the plain model file.
    ASSERT_TRUE(doc.OnOpenDocument(fx.archiveFile)) << messages.join("\n").toStdString();
    CResultsMesh *mesh = doc.GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumNodes(), fx.mesh.nodeCount() + 4);
    EXPECT_EQ(mesh->JXMesh::GetNumElements(), fx.mesh.elementCount());

    ASSERT_TRUE(Prepare(*mesh, 1, dataid::kSigma1));
    const fixtures::FieldSetup inSitu = fx.stageField(1);
    const double exact = fixtures::principalStresses(fixtures::stressAt(inSitu, 30, 20)).sigma1;
    EXPECT_NEAR(mesh->GetValueAtPoint(30, 20, nullptr, QString()), exact, 1e-6 * exact);
    // The in situ major principal stress at this point comes out as 10.
    EXPECT_NEAR(exact, 10.0, 1e-9);

    // Inside the opening nothing is left from stage 2 on; at the sidewall the stress is raised.
    const fixtures::FieldSetup kirsch = fx.stageField(2);
    ASSERT_TRUE(Prepare(*mesh, 2, dataid::kSigma1));
    // DBL_MAX marks a point with no value, here the centre of the excavated opening.
    EXPECT_EQ(mesh->GetValueAtPoint(kirsch.cx, kirsch.cy, nullptr, QString()), DBL_MAX);
    // A point two radii from the centre along the horizontal axis, in the rock beside the opening.
    const double x = kirsch.cx + 2 * kirsch.radius, y = kirsch.cy;
    const double sidewall = fixtures::principalStresses(fixtures::stressAt(kirsch, x, y)).sigma1;
    // Interpolated between nodes that hold the closed form: within 0.06 % on this mesh.
    EXPECT_NEAR(mesh->GetValueAtPoint(x, y, nullptr, QString()), sidewall, 1.5e-3 * sidewall);
}

TEST_F(ResultLoadingOpenTest, ModelThatCannotBeReadLeavesNoResultsMesh)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2, 20, 10)
                        .outOfRangeNodeInModel()
                        .stages(1)
                        .write(path("broken"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    // A node number outside the mesh makes the open fail, leaves no results mesh, and gives a
    // message that names the offending line.
    EXPECT_FALSE(doc.OnOpenDocument(fx.modelFile));
    EXPECT_EQ(doc.GetResultsMesh(), nullptr);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join("\n").contains("Line ")) << messages.join("\n").toStdString();
}

TEST_F(ResultLoadingOpenTest, StrengthReductionTabsFollowTheFactorsAndShowTheCriticalFactor)
{
    // Listed 1.5, 1.0, 1.2: the tabs run 1.0, 1.2, 1.5 and the tab of 1.2 reads the files of
    // the third listed factor.
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Quad4, 6, 3, 30, 15)
                        .linearField()
                        .stages(2)
                        .strengthReduction({1.5, 1.0, 1.2}, 1.3)
                        .write(path("srf"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    CResultsMesh *mesh = doc.GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetResultStageCount(), 2);
    // Two result stages plus three strength reduction tabs give five stages in all.
    EXPECT_EQ(mesh->GetTotalStageCount(), 5);
    ASSERT_EQ(mesh->GetStrengthReductionStages().size(), 3u);
    // After sorting, index 1 holds the factor 1.2.
    EXPECT_DOUBLE_EQ(mesh->GetStrengthReductionStages()[1].factor, 1.2);

    ASSERT_NE(doc.GetCriticalFactorText(), nullptr);
    // The critical factor shown is 1.2, the largest listed factor below the 1.3 given to the
    // builder.
    EXPECT_DOUBLE_EQ(doc.GetCriticalFactorText()->GetCriticalSRF(), 1.2);
    EXPECT_TRUE(doc.GetEntityManagerObject().Contains(doc.GetCriticalFactorText()));

    // Stage 4 is the second reduction tab, for factor 1.2, which reads the third listed factor's
    // files; the fixture therefore numbers the expected field 2 + 3.
    ASSERT_TRUE(Prepare(*mesh, 4, dataid::kHorizontalDisplacement));
    const fixtures::FieldSetup field = fx.stageField(2 + 3);
    EXPECT_NEAR(mesh->GetValueAtPoint(12, 7, nullptr, QString()),
                fixtures::displacementAt(field, 12, 7).ux, 1e-12);
}

TEST_F(ResultLoadingOpenTest, BoundaryMeasuresAndExcavatedAreasOfTheStages)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri3, 400)
                        .kirschField(10, 0.5)
                        .stages(2)
                        .write(path("areas"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    // The model's boundaries are the mesh's boundaries.
    const CResultsMesh *mesh = doc.GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    // The single opening gives one excavation boundary.
    EXPECT_EQ(mesh->GetNumExcavationBoundaries(), 1);
    std::vector<int> outer;
    // The external boundary needs more than three nodes to enclose an area.
    EXPECT_GT(mesh->GetExternalBoundaryNodes(outer), 3);

    // The external square of half width 50 and the opening, each on its own vertices.
    const std::vector<StageSupportRecord> base = doc.UpdateStageSupportRecords(-1);
    ASSERT_EQ(base.size(), 2u);
    double largest = 0;
    for (const StageSupportRecord &record : base) {
        ASSERT_TRUE(record.IsComputed());
        largest = std::max(largest, record.area);
    }
    // The largest area belongs to the external square.
    EXPECT_NEAR(largest, 100.0 * 100.0, 1e-6);

    // Stage 2 moves the vertices by its displacements; the measures change but stay close. Each
    // area changes by as much as the fixture's displacements move the boundary's vertices.
    const std::vector<StageSupportRecord> moved = doc.UpdateStageSupportRecords(1);
    ASSERT_EQ(moved.size(), 2u);
    const std::vector<CEntity *> &boundaries = doc.GetOuterBoundaries();
    ASSERT_EQ(boundaries.size(), moved.size());
    const fixtures::FieldSetup stage2 = fx.stageField(2);
    for (std::size_t b = 0; b < moved.size(); ++b) {
        EXPECT_TRUE(moved[b].IsComputed());
        EXPECT_NEAR(moved[b].area, base[b].area, 0.05 * base[b].area);
        const auto *poly = dynamic_cast<const CPolyLine *>(boundaries[b]);
        ASSERT_NE(poly, nullptr);
        CGeoPointArray points;
        poly->GetVertexPoints(points);
        ASSERT_GT(points.size(), 2u);
        // Shoelace formula: summing the cross products of consecutive displaced vertices gives
        // twice the signed area; its absolute value halved is the area.
        double twiceArea = 0;
        for (std::size_t v = 0; v < points.size(); ++v) {
            const CGeoPoint &p = points[v], &q = points[(v + 1) % points.size()];
            const fixtures::Displacement dp = fixtures::displacementAt(stage2, p.x, p.y),
                                         dq = fixtures::displacementAt(stage2, q.x, q.y);
            twiceArea += (p.x + dp.ux) * (q.y + dq.uy) - (q.x + dq.ux) * (p.y + dp.uy);
        }
        const double change = std::abs(twiceArea) / 2 - base[b].area;
        // Guards against an empty comparison: the fixture must actually move this boundary.
        ASSERT_GT(std::abs(change), 1e-7 * base[b].area) << "the fixture moves boundary " << b;
        // The measured change must match the hand-computed change to 1e-6 of its size.
        EXPECT_NEAR(moved[b].area - base[b].area, change, 1e-6 * std::abs(change)) << b;
    }

    // The excavated elements change from their material to none in stage 2.
    double excavated = 0;
    // Adds up the areas of the fixture's excavated triangles; mesh node numbers minus four index
    // the fixture's nodes.
    for (int e = 0; e < fx.mesh.elementCount(); ++e) {
        if (!fx.mesh.excavated[e])
            continue;
        const int *n = fx.mesh.elementNodes(e);
        const fixtures::Point a = fx.mesh.nodes[n[0] - 4], b = fx.mesh.nodes[n[1] - 4],
                              c = fx.mesh.nodes[n[2] - 4];
        // A triangle's area is half the absolute cross product of two of its edge vectors.
        excavated += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    ASSERT_GT(excavated, 0);
    // The second stage reports the excavated area, while the first stage reports DBL_MAX rather
    // than an area.
    EXPECT_NEAR(doc.GetChangedMaterialArea(1, 0), excavated, 1e-9 * excavated);
    EXPECT_EQ(doc.GetChangedMaterialArea(0, 0), DBL_MAX);
}

TEST_F(ResultLoadingOpenTest, OpeningAgainReplacesTheResultsMesh)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2, 20, 10)
                        .linearField()
                        .stages(1)
                        .write(path("again"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    const CResultsMesh *first = doc.GetResultsMesh();
    // The same document is opened a second time.
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    ASSERT_NE(doc.GetResultsMesh(), nullptr);
    int meshes = 0;
    CEntityManager &manager = doc.GetEntityManagerObject();
    // Counts every results mesh among the entities; exactly one after the second open shows the
    // first was replaced rather than kept beside the new one.
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        meshes += dynamic_cast<CResultsMesh *>(manager.GetEntity(i)) != nullptr;
    EXPECT_EQ(meshes, 1);
    EXPECT_TRUE(manager.Contains(doc.GetResultsMesh()));
    (void)first;
}

namespace {

// Inserts the text before the first stage's restraints (the first stage's sections come in a
// fixed order) and dates the model an hour back, so that its results still count as newer.
bool InsertIntoFirstStage(const QString &modelFile, const QByteArray &text)
{
    QFile file(modelFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray model = file.readAll();
    file.close();
    // Searching for the newline before "restraints:" matches the section only at the start of a
    // line; inserting at at + 1 places the text just before that line.
    const qsizetype at = model.indexOf("\nrestraints:");
    if (at < 0)
        return false;
    model.insert(at + 1, text);
    // A short write counts as failure, as does failing to reopen the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(model) != model.size())
        return false;
    file.close();
    // Dating the model back keeps it older than the stage result files, so the date check still
    // accepts them.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(earlier, QFileDevice::FileModificationTime);
}

} // namespace

TEST_F(ResultLoadingOpenTest, LinerAroundTheOpeningIsAssembledOnItsBoundary)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri3, 300)
                        .kirschField(10, 0.5)
                        .stages(2)
                        .write(path("liner"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    // The nodes around the opening, in boundary order.
    std::vector<int> ring;
    // Collects the opening's points in boundary order, each vertex followed by the intermediate
    // points of its segment, and matches each to a fixture node within 1e-9.
    for (const fixtures::Boundary &boundary : fx.mesh.boundaries) {
        if (boundary.type != fixtures::BoundaryType::Excavation)
            continue;
        std::vector<fixtures::Point> points;
        for (std::size_t k = 0; k < boundary.vertices.size(); ++k) {
            points.push_back(boundary.vertices[k]);
            if (k < boundary.segmentPoints.size())
                points.insert(points.end(), boundary.segmentPoints[k].begin(),
                              boundary.segmentPoints[k].end());
        }
        for (const fixtures::Point &point : points) {
            for (int i = 0; i < fx.mesh.nodeCount(); ++i) {
                if (std::abs(fx.mesh.nodes[i].x - point.x) < 1e-9
                    && std::abs(fx.mesh.nodes[i].y - point.y) < 1e-9) {
                    ring.push_back(i + fixtures::kFirstNodeIndex);
                    break;
                }
            }
        }
    }
    // At least eight ring nodes are needed for a meaningful closed liner.
    ASSERT_GE(ring.size(), 8u);
    QByteArray beams = "beams:\n";
    for (std::size_t k = 0; k < ring.size(); ++k) {
        // Beam element numbers continue after the mesh's elements so that they cannot clash.
        const int number = fx.mesh.elementCount() + 1 + int(k);
        // Each beam joins two consecutive ring nodes, and the last wraps around to the first,
        // closing the liner.
        beams += QByteArray::number(number) + " type: l_beam2c2 material: beam1 nodes: ["
            + QByteArray::number(ring[k]) + "," + QByteArray::number(ring[(k + 1) % ring.size()])
            + "]\n";
    }
    // The blank line ends the beams section.
    ASSERT_TRUE(InsertIntoFirstStage(fx.modelFile, beams + "\n"));

    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    const CMeshSupport &support = doc.GetResultsMesh()->GetSupport();
    EXPECT_EQ(support.GetNumLinerElements(), int(ring.size()));
    // All ring elements form a single beam whose source is boundary kind 1, index 0.
    ASSERT_EQ(support.GetNumBeams(), 1);
    int kind = -1, index = -1;
    support.GetBeamSource(0, kind, index);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(support.GetNumBeamElements(0), int(ring.size()));

    // The opening's boundary entity knows its liner and offers the liner commands.
    CEntityManager &manager = doc.GetEntityManagerObject();
    int openings = 0;
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        const CEntity *entity = manager.GetEntity(i);
        // Exactly one entity of kind 1002 must carry the liner and offer menu 16; entities of kind
        // 1003 report no liner and offer menu 26.
        if (entity->GetKind() == 1002) {
            ++openings;
            EXPECT_TRUE(doc.BoundaryHasLiner(entity));
            EXPECT_EQ(entity->GetContextMenuPopup(), 16);
        } else if (entity->GetKind() == 1003) {
            EXPECT_FALSE(doc.BoundaryHasLiner(entity));
            EXPECT_EQ(entity->GetContextMenuPopup(), 26);
        }
    }
    EXPECT_EQ(openings, 1);
}

TEST_F(ResultLoadingOpenTest, LoadsAndNodalForcesAreFound)
{
    const auto plain = FixtureBuilder()
                           .rectangle(ElementKind::Tri3, 4, 2, 20, 10)
                           .linearField()
                           .stages(1)
                           .write(path("plain"));
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    {
        // The braces end the first document before the second model is opened.
        CLumiscopeDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(plain.modelFile)) << messages.join("\n").toStdString();
        EXPECT_FALSE(doc.HasLoads());
        EXPECT_FALSE(doc.HasNodalForces());
        // With no tractions or forces, the largest load magnitude is zero.
        EXPECT_EQ(doc.GetMaxLoadMagnitude(), 0);
    }

    const auto loaded = FixtureBuilder()
                            .rectangle(ElementKind::Tri3, 4, 2, 20, 10)
                            .linearField()
                            .stages(1)
                            .write(path("loaded"));
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // Inserts one traction on side 1 of element 1 and one point force on node 5 into the first
    // stage.
    ASSERT_TRUE(InsertIntoFirstStage(loaded.modelFile,
                                     "tractions:\n1 e: 1 side: 1 qx1: 2 qy1: 3 qx2: 2 qy2: 3\n\n"
                                     "forces:\nn: 5 fx: 10\n\n"));
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(loaded.modelFile)) << messages.join("\n").toStdString();
    EXPECT_TRUE(doc.HasLoads());
    EXPECT_TRUE(doc.HasNodalForces());
}

TEST_F(ResultLoadingOpenTest, BoltResultsReachTheBoltEntityAndTheYieldCounts)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2, 20, 10)
                        .linearField()
                        .stages(1)
                        .write(path("bolt"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    // One fully bonded bolt of two elements, and its entity with results number 0.
    QFile file(fx.modelFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray model = file.readAll();
    file.close();
    // The bolt block is placed just before the "v6 geometry start:" line.
    const qsizetype geometry = model.indexOf("v6 geometry start:");
    ASSERT_GE(geometry, 0);
    // One bolt with two vertices, running from (1, 1) to (3, 3).
    model.insert(geometry,
                 "bolts start:\n"
                 "  num bolts: 1\n"
                 "  bolt 1 start:\n"
                 "    stage in: 0\n"
                 "    stage out: 305\n"
                 "    property: 1\n"
                 "    lumiscope id: 0\n"
                 "    vertices start:\n"
                 "      dpoint array start:\n"
                 "        num points: 2\n"
                 "        0: 1, 1\n"
                 "        1: 3, 3\n"
                 "      dpoint array end:\n"
                 "    vertices end:\n"
                 "  bolt 1 end:\n"
                 "bolts end:\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(model);
    file.close();
    // Two bonded elements: (1, 1) to (2, 2) and (2, 2) to (3, 3).
    ASSERT_TRUE(InsertIntoFirstStage(fx.modelFile,
                                     "bonded bolts:\n"
                                     "1 type: bonded element: 1 x: 1 y: 1\n"
                                     "x: 2 y: 2 material: bolt2 group: 1\n"
                                     "2 element: 1 x: 2 y: 2 and: x: 3 y: 3\n"
                                     "\n"));
    // Stage 1's file of family 'x' gives both element results; the second element has yielded.
    QFile results(fixtures::stageFilePath(fx.modelFile, 'x', 1));
    ASSERT_TRUE(results.open(QIODevice::WriteOnly));
    results.write("id: 1 stress: 10 yield: 0\nid: 2 stress: 20 yield: 2\n");
    results.close();

    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    CResultsBolt *bolt = nullptr;
    CEntityManager &manager = doc.GetEntityManagerObject();
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        if (auto *found = dynamic_cast<CResultsBolt *>(manager.GetEntity(i)))
            bolt = found;
    }
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetLevel(), 6078);
    // Both element starts and the last element's end, stress and yield as the file gives them.
    ASSERT_EQ(bolt->GetElementUpperBound(0), 2);
    EXPECT_DOUBLE_EQ(bolt->GetElementResult(0, 0).axialStress, 10);
    EXPECT_DOUBLE_EQ(bolt->GetElementResult(0, 2).axialStress, 20);
    ASSERT_EQ(bolt->GetSegmentUpperBound(0), 1);
    // Segment 1 carries the second element's yield code of 2.
    EXPECT_EQ(bolt->GetSegment(0, 1).yieldCode, 2);
    // The yielded element counts as one yielded bolt for stage 1, and the document reports a bolt
    // failure.
    EXPECT_EQ(doc.GetResultsMesh()->GetYieldCounts().GetYieldedBolts(1), 1);
    EXPECT_TRUE(doc.HasBoltFailure());
}
