// Kind codes, levels, groups and entity-list numbers of the model's entities in the document's
// entity manager.
#pragma once

namespace ModelKind {
inline constexpr int Excavation = 1002;
inline constexpr int External = 1003;
inline constexpr int Stage = 1004;
inline constexpr int Material = 1005;
inline constexpr int StructuralInterface = 1006;
inline constexpr int Joint = 1007;
inline constexpr int Bolt = 1010;
inline constexpr int GroundElevationText = 1012;
inline constexpr int ValueLabels = 1013;
inline constexpr int PiezometricLine = 1014;
inline constexpr int DiscretizationKeeper = 1015;
inline constexpr int ModelRecord = 1017;
inline constexpr int TractionGroup = 1019;
inline constexpr int SegmentTracker = 1021;
inline constexpr int PondedWater = 1024;
inline constexpr int DischargeSection = 1025;
inline constexpr int SSRSearchArea = 1026;
inline constexpr int CriticalSRFLabel = 6049;
} // namespace ModelKind

namespace ModelLevel {
inline constexpr int Boundary = 2006;
inline constexpr int DiscretizationKeeper = 2009;
inline constexpr int CriticalSRFLabel = 6086;
inline constexpr int SSRSearchArea = 6087;
} // namespace ModelLevel

// The group of stage boundaries.
inline constexpr int kStageBoundaryGroup = 80;

// The standard entity lists of a document's entity manager.
namespace ModelList {
inline constexpr int ModelRecord = 1;
inline constexpr int ExternalBoundary = 2;
inline constexpr int AllBoundaries = 3;
inline constexpr int BoundariesButJoints = 4;
inline constexpr int PondedWater = 5;
inline constexpr int PiezometricLines = 6;
inline constexpr int SSRSearchArea = 7;
inline constexpr int TractionGroups = 8;
inline constexpr int Bolts = 9;
inline constexpr int External = 11;
inline constexpr int Excavations = 12;
inline constexpr int StructuralInterfaces = 14;
inline constexpr int StageJointMaterial = 24;
inline constexpr int DischargeSections = 40;
} // namespace ModelList

// Data-tip modes of the view.
inline constexpr int kDataTipModeMin = 117;
inline constexpr int kDataTipModeMax = 118;
// Pick queries: data tip, context menu, edit pick.
inline constexpr int kQueryDataTip = 110;
inline constexpr int kQueryContextMenu = 111;
inline constexpr int kQueryEdit = 112;
