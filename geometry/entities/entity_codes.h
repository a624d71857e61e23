// Codes shared by the entity classes and the code that drives them: kinds, groups and levels
// (with their filter wildcards), selection sets and operations, extents classes, cursor ids,
// segment filters and the vertex-flag modes of polylines.
#pragma once

#include <climits>

namespace EntityKind {
constexpr int Circle = 1;
constexpr int Line = 2;
constexpr int Point = 3;
constexpr int PolyLine = 4;
// A plain entity; also the kind wildcard of filters.
constexpr int Entity = 22;
} // namespace EntityKind

// No group; also the group wildcard of filters.
constexpr int kNoGroup = 21;
// The default drawing level; also the level wildcard of filters.
constexpr int kDefaultLevel = 20;

namespace SelectionSet {
// The user's selection, drawn in the selected look.
constexpr int User = 24;
constexpr int Second = 25;
constexpr int Third = 26;
// Scratch sets lent out to operations that need a set for a while.
constexpr int FirstScratch = -3;
constexpr int LastScratch = -9;
} // namespace SelectionSet

namespace SelectionOp {
constexpr int Add = 16;
constexpr int Remove = 17;
constexpr int Toggle = 18;
} // namespace SelectionOp

namespace ExtentsClass {
constexpr int Both = 50;
// Text-like entities: their extents do not count (as for every unknown code).
constexpr int None = 51;
constexpr int VerticalOnly = 52;
constexpr int BothDecorated = 53;
} // namespace ExtentsClass

// The query code of data-tip pick queries.
constexpr int kDataTipQuery = 110;

namespace CursorId {
constexpr int Arrow = 32512;
constexpr int SizeNWSE = 32642;
constexpr int SizeNESW = 32643;
constexpr int SizeWE = 32644;
constexpr int SizeNS = 32645;
constexpr int SizeAll = 32646;
} // namespace CursorId

// Which segments of a polyline take part in picking and segment selection.
namespace SegmentFilter {
constexpr int Any = 125;
constexpr int Enabled = 126;
constexpr int Disabled = 127;
} // namespace SegmentFilter

// Modes of CPolyLine::ClearVertexFlags.
namespace VertexFlagMode {
constexpr int VertexSelection = 59;
constexpr int SegmentSelection = 60;
constexpr int VertexIds = 62;
} // namespace VertexFlagMode

// Region code of SelectSegments that asks for segments wholly inside the rectangle.
constexpr int kRegionInside = 13;
// Code of InsertVertexNear that only measures the distance and inserts nothing.
constexpr int kInsertMeasureOnly = 28;
// The picked vertex that stands for the whole polyline.
constexpr int kPickedWhole = INT_MAX;
