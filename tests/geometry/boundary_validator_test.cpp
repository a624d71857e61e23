/*
 * Tests the boundary validator's checks one code at a time: vertex order, duplicate vertices, the
 * length, area, self-crossing and X-direction shape checks, containment between kinds, overlapping
 * segments, and the rules of a run. Each test adds boundaries to the fixture's manager, attaches
 * checks and runs either RunValidate, which stops at the first failure and gives back one message
 * and entity, or Validate in collecting mode, which records each reported failure in a
 * CValidationResults. Several tests preset the message to "untouched" to show that a failing check
 * left it alone and so failed silently. A derived validator at the end handles a code of its own
 * through HandleExtraCheck and deletes boundaries.
 */
#include "boundary_test_support.h"

#include "geometry/entities/point_2d.h"

#include <gtest/gtest.h>

using namespace boundarytest;

namespace {

// Corners run counterclockwise with y pointing up; the clockwise square below has the same corners
// in reverse order after the first.
const Points kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points kSquare10Clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

struct ValidatorFixture : ::testing::Test
{
    ValidatorFixture() { validator.SetEntityManager(&manager); }

    // Single-message mode: stops at the first failing check, writes its message and, if failure is
    // not null, its entity.
    bool RunSingle(QString &message, CEntity **failure = nullptr)
    {
        return validator.RunValidate(&message, failure);
    }

    CEntityManager manager;
    TestValidator validator;
};

} // namespace

// --- vertex order

TEST_F(ValidatorFixture, ClockwiseExternalBoundaryIsReversedInSingleMessageMode)
{
    // In single-message mode the clockwise boundary is reversed and the check passes without
    // writing a message.
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10Clockwise, true);
    validator.AddCheck(Check(ValidationCode::VertexOrder, {kExternal}, true));
    QString message = QStringLiteral("untouched");

    EXPECT_TRUE(RunSingle(message));
    EXPECT_FALSE(external->IsClockwise());
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

TEST_F(ValidatorFixture, ClockwiseBoundaryIsReportedAndKeptWhenCollecting)
{
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10Clockwise, true);
    // This open line adds no result even though its points would run clockwise if it were closed;
    // only the external boundary is reported.
    AddBoundary(manager, kMaterial, {{0, 0}, {0, 5}, {5, 0}}, false);
    validator.AddCheck(Check(ValidationCode::VertexOrder, {kExternal, kMaterial}, true));
    CValidationResults results;

    EXPECT_FALSE(validator.Validate(nullptr, true, &results, nullptr));
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results.GetMessage(0),
              QStringLiteral("External Boundary's vertices are not ordered counterclockwise."));
    EXPECT_EQ(results.GetEntity(0), external);
    // Collecting mode only reports the wrong order; the vertices keep their clockwise order.
    EXPECT_EQ(VerticesOf(*external), kSquare10Clockwise);
}

TEST_F(ValidatorFixture, CollectingWithoutResultsFailsAtOnce)
{
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10Clockwise, true);
    validator.AddCheck(Check(ValidationCode::VertexOrder, {kExternal}, true));
    // With collecting set but no results object, Validate fails at once, before the boundary is
    // reversed.
    EXPECT_FALSE(validator.Validate(nullptr, true, nullptr, nullptr));
    EXPECT_TRUE(external->IsClockwise());
}

// --- duplicate vertices

TEST_F(ValidatorFixture, DuplicateVertexIsRemoved)
{
    // The repeated (10,0) is dropped, leaving the plain square.
    TestBoundary *external
        = AddBoundary(manager, kExternal, {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    validator.AddCheck(Check(ValidationCode::DuplicateVertices, {kExternal}, true));
    QString message;
    EXPECT_TRUE(RunSingle(message));
    EXPECT_EQ(VerticesOf(*external), kSquare10);
}

TEST_F(ValidatorFixture, CoincidingFirstAndLastVerticesLoseVertexZero)
{
    TestBoundary *external
        = AddBoundary(manager, kExternal, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
    // The last vertex repeats the first. Vertex 0 is the one removed, so (10,0) becomes first; its
    // id is set to 7 so the test can show that the kept (0,0), now at index 3, does not take it
    // over and reads -1.
    external->GetVertexRef(0).id = 7;
    validator.AddCheck(Check(ValidationCode::DuplicateVertices, {kExternal}, true));
    QString message;
    EXPECT_TRUE(RunSingle(message));
    ASSERT_EQ(external->GetNumVertices(), 4);
    EXPECT_EQ(external->GetVertexRef(0).x, 10.0);
    EXPECT_EQ(external->GetVertexRef(3).id, -1);
}

TEST_F(ValidatorFixture, TriangleWithTwoCoincidingVerticesNamesTheMinimumOfThree)
{
    // Removing the repeat leaves only two distinct vertices, fewer than the three the message
    // names for this closed polyline, so the run fails and names the boundary.
    TestBoundary *external = AddBoundary(manager, kExternal, {{0, 0}, {5, 5}, {5, 5}}, true);
    validator.AddCheck(Check(ValidationCode::DuplicateVertices, {kExternal}, true));
    QString message;
    CEntity *failure = nullptr;
    EXPECT_FALSE(RunSingle(message, &failure));
    EXPECT_EQ(message,
              QStringLiteral("Duplicate vertices found in External Boundary. This "
                             "polyline must have at least 3 non-duplicate vertices."));
    EXPECT_EQ(failure, external);
}

TEST_F(ValidatorFixture, DuplicateVerticesAreOnlyReportedWhenCollecting)
{
    // Two distinct vertices are enough for this open polyline, as the message's minimum of 2
    // shows, yet the repeat is still reported when collecting and the polyline keeps all 3
    // vertices.
    TestBoundary *joint = AddBoundary(manager, kJoint, {{0, 0}, {1, 0}, {1, 0}}, false);
    validator.AddCheck(Check(ValidationCode::DuplicateVertices, {kJoint}, true));
    CValidationResults results;
    EXPECT_FALSE(validator.Validate(nullptr, true, &results, nullptr));
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results.GetMessage(0),
              QStringLiteral("Duplicate vertices found in Joint Boundary. This polyline must "
                             "have at least 2 non-duplicate vertices."));
    EXPECT_EQ(joint->GetNumVertices(), 3);
}

// --- length, area, self-crossing, direction in X

struct ShapeCase
{
    // Used as the test name through the instantiation's naming lambda, so it must be a valid
    // identifier and unique.
    const char *name;
    int code;
    Points points;
    bool closed;
    // The result expected from RunSingle.
    bool passes;
    const char *message; // after the name "Material Boundary"; null: no message
};

class ShapeChecks : public ValidatorFixture, public ::testing::WithParamInterface<ShapeCase>
{
};

// Each case adds one Material boundary and runs the single check named by its code.
TEST_P(ShapeChecks, PassOrFailWithTheirMessage)
{
    const ShapeCase &c = GetParam();
    AddBoundary(manager, kMaterial, c.points, c.closed);
    validator.AddCheck(Check(c.code, {kMaterial}, true));
    QString message = QStringLiteral("untouched");
    EXPECT_EQ(RunSingle(message), c.passes);
    if (c.message)
        EXPECT_EQ(message, QStringLiteral("Material Boundary") + QString::fromUtf8(c.message));
    else
        EXPECT_EQ(message, QStringLiteral("untouched"));
}

// Length: exactly 1e-9 passes and 0.5e-9 fails. Strict monotonic X fails on equal X but accepts
// falling X, while NoXReversal accepts equal X and fails when X steps back from 2 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeChecks,
    ::testing::Values(
        ShapeCase {"LengthOfExactly1e9Passes",
                   ValidationCode::Length,
                   {{0, 0}, {1e-9, 0}},
                   false,
                   true,
                   nullptr},
        ShapeCase {"LengthOfHalf1e9Fails",
                   ValidationCode::Length,
                   {{0, 0}, {0.5e-9, 0}},
                   false,
                   false,
                   " must have length greater than zero."},
        ShapeCase {"FlatClosedPolylineHasNoArea",
                   ValidationCode::Area,
                   {{0, 0}, {1, 0}, {2, 0}},
                   true,
                   false,
                   " must have area greater than zero."},
        ShapeCase {"OpenPolylineFailsAreaSilently",
                   ValidationCode::Area,
                   {{0, 0}, {1, 0}, {1, 1}},
                   false,
                   false,
                   nullptr},
        ShapeCase {"BowTieCrossesItself",
                   ValidationCode::SelfCrossing,
                   {{0, 0}, {2, 2}, {2, 0}, {0, 2}},
                   true,
                   false,
                   " cannot cross itself."},
        ShapeCase {"EqualXInFirstStepIsNotStrictlyMonotonic",
                   ValidationCode::StrictlyMonotonicX,
                   {{0, 0}, {0, 1}, {1, 2}},
                   false,
                   false,
                   " cannot reverse direction in X coordinate or have two points with the same "
                   "X coordinate!"},
        ShapeCase {"DecreasingXIsStrictlyMonotonic",
                   ValidationCode::StrictlyMonotonicX,
                   {{3, 0}, {2, 1}, {1, 0}},
                   false,
                   true,
                   nullptr},
        ShapeCase {"StepBackInXIsAReversal",
                   ValidationCode::NoXReversal,
                   {{0, 0}, {2, 1}, {1, 2}, {3, 3}},
                   false,
                   false,
                   " cannot reverse direction in X coordinate!"},
        ShapeCase {"EqualXIsNoReversal",
                   ValidationCode::NoXReversal,
                   {{0, 0}, {0, 1}, {3, 3}},
                   false,
                   true,
                   nullptr}),
    [](const auto &info) { return info.param.name; });

TEST_F(ValidatorFixture, SubjectOfTheWrongClassFailsWithoutMessage)
{
    // The point has the checked kind but is not a polyline, so the length check fails with the
    // point as the failure entity and no message.
    auto point = std::make_unique<C2DPoint>();
    point->SetKind(kMaterial);
    CEntity *added = manager.AddEntity(std::move(point), false);
    validator.AddCheck(Check(ValidationCode::Length, {kMaterial}, true));
    QString message = QStringLiteral("untouched");
    CEntity *failure = nullptr;
    EXPECT_FALSE(RunSingle(message, &failure));
    EXPECT_EQ(message, QStringLiteral("untouched"));
    EXPECT_EQ(failure, added);
}

// --- containment

TEST_F(ValidatorFixture, InsideOrCrossingPassesWithoutAnOther)
{
    // No External boundary exists, so there is nothing to be inside and the check passes.
    AddBoundary(manager, kMaterial, {{20, 20}, {30, 20}}, false);
    validator.AddCheck(std::make_unique<CValidationCheck>(ValidationCode::InsideOrCrossing,
                                                          kMaterial, CIntArray {kExternal}));
    QString message;
    EXPECT_TRUE(RunSingle(message));
}

TEST_F(ValidatorFixture, BoundaryOutsideMustBeInsideOrCross)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    // The line lies wholly outside the square, so the message names both kinds.
    AddBoundary(manager, kMaterial, {{20, 20}, {30, 20}}, false);
    validator.AddCheck(std::make_unique<CValidationCheck>(ValidationCode::InsideOrCrossing,
                                                          kMaterial, CIntArray {kExternal}));
    QString message;
    EXPECT_FALSE(RunSingle(message));
    EXPECT_EQ(message,
              QStringLiteral("Material Boundary must be completely inside or cross External "
                             "Boundary"));
}

TEST_F(ValidatorFixture, TouchingAtOwnVerticesWithMidpointsOutsideIsNeitherInsideNorCrossing)
{
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10, true);
    // Starts on the right edge of the square and runs away from it.
    TestBoundary *outside = AddBoundary(manager, kMaterial, {{10, 5}, {15, 5}, {15, 8}}, false);
    EXPECT_FALSE(CBoundaryValidator::IsInsideOrCrossing(*external, *outside));
    TestBoundary *crossing = AddBoundary(manager, kMaterial, {{5, 5}, {15, 5}}, false);
    EXPECT_TRUE(CBoundaryValidator::IsInsideOrCrossing(*external, *crossing));
    // Reversed and shortened, the line ends on the edge at (10,5) and runs inward, which counts as
    // inside.
    TestBoundary *inside = AddBoundary(manager, kMaterial, {{10, 5}, {5, 5}}, false);
    EXPECT_TRUE(CBoundaryValidator::IsInsideOrCrossing(*external, *inside));
}

TEST_F(ValidatorFixture, NotInsideOthersSkipsTheSubjectAndNamesAnotherOfTheSameKind)
{
    AddBoundary(manager, kExcavation, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    // The second square lies within the first. A boundary is not compared with itself, so the
    // failure is the inner one at index 1, named as inside another of the same kind.
    AddBoundary(manager, kExcavation, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true);
    validator.AddCheck(std::make_unique<CValidationCheck>(ValidationCode::NotInsideOthers,
                                                          kExcavation, CIntArray {kExcavation}));
    QString message;
    CEntity *failure = nullptr;
    EXPECT_FALSE(RunSingle(message, &failure));
    EXPECT_EQ(message,
              QStringLiteral("Excavation Boundary cannot cross or be inside another "
                             "Excavation Boundary"));
    EXPECT_EQ(failure, manager.GetEntity(1));
}

TEST_F(ValidatorFixture, CompletelyInsideFailsForASegmentLeavingBetweenInsideVertices)
{
    // A U-shaped outline: both vertices of the joint lie inside, its segment crosses the notch.
    AddBoundary(manager, kExternal,
                {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}}, true);
    AddBoundary(manager, kJoint, {{2, 8}, {8, 8}}, false);
    validator.AddCheck(std::make_unique<CValidationCheck>(ValidationCode::CompletelyInside, kJoint,
                                                          CIntArray {kExternal}));
    QString message;
    EXPECT_FALSE(RunSingle(message));
    EXPECT_EQ(message,
              QStringLiteral("Joint Boundary must be completely inside External Boundary"));

    auto *joint = static_cast<CPolyLine *>(manager.GetEntity(1));
    // Moving the end to (3,8) keeps the whole joint in the left arm, so the check passes.
    joint->SetVertexXY(1, 3, 8);
    EXPECT_TRUE(RunSingle(message));
    EXPECT_EQ(joint->GetNumVertices(), 2); // working copies only
}

// --- overlapping segments

TEST_F(ValidatorFixture, SameKindBoundariesSharingAStretchOverlap)
{
    // The two lines share y=0 from x 2 to 4; the failure entity is the first of them.
    TestBoundary *first = AddBoundary(manager, kMaterial, {{0, 0}, {4, 0}}, false);
    AddBoundary(manager, kMaterial, {{2, 0}, {6, 0}}, false);
    validator.AddCheck(Check(ValidationCode::OverlappingSegments, {kMaterial}, false));
    QString message;
    CEntity *failure = nullptr;
    EXPECT_FALSE(RunSingle(message, &failure));
    EXPECT_EQ(message,
              QStringLiteral("Segments of Material Boundary overlap with segments of "
                             "another Material Boundary. This is not allowed"));
    EXPECT_EQ(failure, first);
}

TEST_F(ValidatorFixture, BoundariesMeetingAtAPointDoNotOverlap)
{
    // The lines only meet at (4,0), which is not an overlap.
    AddBoundary(manager, kMaterial, {{0, 0}, {4, 0}}, false);
    AddBoundary(manager, kJoint, {{4, 0}, {8, 0}}, false);
    validator.AddCheck(Check(ValidationCode::OverlappingSegments, {kMaterial, kJoint}, false));
    QString message;
    EXPECT_TRUE(RunSingle(message));
}

TEST_F(ValidatorFixture, PolylineDoublingBackOverlapsItself)
{
    // The second segment runs back from x 4 to 2 over the first one.
    AddBoundary(manager, kJoint, {{0, 0}, {4, 0}, {2, 0}}, false);
    validator.AddCheck(Check(ValidationCode::OverlappingSegments, {kJoint}, false));
    QString message;
    EXPECT_FALSE(RunSingle(message));
    EXPECT_EQ(message,
              QStringLiteral("Segments of Joint Boundary are not allowed to overlap with itself"));
}

TEST_F(ValidatorFixture, ExemptPairOutsideThePrimaryKindsFailsWithoutMessage)
{
    // The exempt pair names Joint, which is not among the primary kinds, so the check fails
    // without writing a message.
    auto check = Check(ValidationCode::OverlappingSegments, {kMaterial}, false);
    check->exemptPair = {kMaterial, kJoint};
    validator.AddCheck(std::move(check));
    QString message = QStringLiteral("untouched");
    EXPECT_FALSE(RunSingle(message));
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

TEST_F(ValidatorFixture, SecondaryKindsOfTheOverlapCheckCountOnlyWhenCollecting)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    // The line lies on the square's bottom edge; single-message mode passes, while collecting
    // reports one overlap.
    AddBoundary(manager, kMaterial, {{0, 0}, {5, 0}}, false);
    auto check = Check(ValidationCode::OverlappingSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_TRUE(RunSingle(message));
    CValidationResults results;
    EXPECT_FALSE(validator.Validate(nullptr, true, &results, nullptr));
    EXPECT_EQ(results.GetCount(), 1);
}

// --- running

TEST_F(ValidatorFixture, CollectingIsTrueWhenOnlySilentFailuresHappened)
{
    // An open polyline fails the area check silently, so collecting still returns true with no
    // results.
    AddBoundary(manager, kMaterial, {{0, 0}, {1, 0}, {1, 1}}, false);
    validator.AddCheck(Check(ValidationCode::Area, {kMaterial}, true));
    CValidationResults results;
    EXPECT_TRUE(validator.Validate(nullptr, true, &results, nullptr));
    EXPECT_EQ(results.GetCount(), 0);
}

TEST_F(ValidatorFixture, ListNumberWalksTheEntityListForEveryCheck)
{
    // List 2 holds External boundaries, and a kind of -2 in the checks below walks that list.
    manager.SetListKind(2, kExternal, true);
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10Clockwise, true);
    validator.AddCheck(Check(ValidationCode::VertexOrder, {-2}, true));
    validator.AddCheck(Check(ValidationCode::Area, {-2}, true));
    // Flattened: the second check on the same list must still visit it.
    external->SetVertexXY(2, 0, 0);
    // After flattening, the boundary has no area, so the second check must still walk the list and
    // fail with the area message.
    external->SetVertexXY(3, 0, 0);
    QString message;
    CEntity *failure = nullptr;
    EXPECT_FALSE(RunSingle(message, &failure));
    EXPECT_EQ(failure, external);
    EXPECT_EQ(message, QStringLiteral("External Boundary must have area greater than zero."));
}

TEST_F(ValidatorFixture, UnknownCodeFailsUnderTheBaseHookWithOrWithoutSubject)
{
    AddBoundary(manager, kMaterial, {{0, 0}, {1, 0}}, false);
    // Code 99 matches no check; in TestValidator, with the per-entity flag off, the run fails.
    validator.AddCheck(Check(99, {kMaterial}, false));
    QString message;
    EXPECT_FALSE(RunSingle(message)); // the base hook answers false without a subject
    // A plain base validator with the per-entity flag on shows the unknown code fails there too.
    CBoundaryValidator other;
    other.SetEntityManager(&manager);
    other.AddCheck(Check(99, {kMaterial}, true));
    EXPECT_FALSE(other.RunValidate(&message, nullptr));
}

namespace {

// A validator with a code of its own that deletes boundaries lying wholly outside the first
// entity of list 2, as a derived validator does through the extra-check hook.
class OutsideRemovingValidator : public TestValidator
{
public:
    // A code of this validator's own, tested for in HandleExtraCheck below.
    static constexpr int kRemoveOutside = 18;

    // Sets handled only for its own code and passes every other code on untouched. With no
    // polyline first in list 2, or in collecting mode, it changes nothing and passes; otherwise it
    // deletes each primary-kind entity that is neither inside nor crossing that polyline.
    bool HandleExtraCheck(bool &handled, CValidationContext &context) override
    {
        handled = context.GetCheck().code == kRemoveOutside;
        if (!handled)
            return true;
        CEntityManager *manager = GetEntityManager();
        auto *external = dynamic_cast<CPolyLine *>(manager->GetFirstInList(2));
        if (!external || context.IsCollectingAll())
            return true;
        for (CEntity *entity : GetEntitiesOfKinds(context.GetCheck().primaryKinds)) {
            if (!IsInsideOrCrossing(*external, *entity))
                manager->DeleteEntity(entity, true);
        }
        return true;
    }
};

} // namespace

TEST(BoundaryValidatorHook, MaterialBoundaryOutsideTheExternalOneIsDeleted)
{
    CEntityManager manager;
    manager.SetListKind(2, kExternal, true);
    AddBoundary(manager, kExternal, kSquare10, true);
    TestBoundary *inside = AddBoundary(manager, kMaterial, {{2, 2}, {8, 2}}, false);
    TestBoundary *crossing = AddBoundary(manager, kMaterial, {{5, 5}, {15, 5}}, false);
    // This material line is wholly outside and is deleted. The excavation, also outside, is kept
    // because its kind is not listed in the check, so 5 entities become 4.
    AddBoundary(manager, kMaterial, {{20, 20}, {30, 20}, {30, 30}}, false);
    TestBoundary *excavation = AddBoundary(manager, kExcavation, {{20, 0}, {25, 0}, {25, 5}}, true);

    OutsideRemovingValidator validator;
    validator.SetEntityManager(&manager);
    validator.AddCheck(Check(OutsideRemovingValidator::kRemoveOutside, {kMaterial}, false));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    ASSERT_EQ(manager.GetEntityCount(), 4);
    EXPECT_TRUE(manager.Contains(inside));
    EXPECT_TRUE(manager.Contains(crossing));
    EXPECT_TRUE(manager.Contains(excavation));
}
