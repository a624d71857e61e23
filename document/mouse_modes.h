// Mouse modes of a results document: what the next clicks in its views do. The mode ids, which
// modes step to which, which belong together, the prompt each shows, and the switching rule.
// The document carries out the leave and enter actions; this file only decides them.
#pragma once

#include <cstdint>

namespace mousemode {

constexpr int kZoomMouse = 42;
constexpr int kZoomWindow = 43;
constexpr int kPan = 44;
constexpr int kMoveControlPoint = 5008;
constexpr int kSelectControlPoint = 5009;
constexpr int kNone = 5010;
constexpr int kNextStep = 5011;
constexpr int kPreviousStep = 5012;
constexpr int kAddQuery = 5013;
constexpr int kAddQueryVertices = 5014;
constexpr int kDeleteQueries = 5015;
constexpr int kGraphBolts = 5016;
constexpr int kGraphJoints = 5017;
constexpr int kGraphLiners = 5018;
constexpr int kGraphQueries = 5020;
constexpr int kLabelContours = 5022;
constexpr int kDeleteTools = 5023;
constexpr int kWriteQueryFile = 5024;
constexpr int kMeasureFrom = 5025;
constexpr int kArrowHead = 5027;
constexpr int kTextBox = 5029;
constexpr int kDimensionFirst = 5030;
constexpr int kDimensionOffset = 5032;
constexpr int kAngleFirst = 5033;
constexpr int kAngleThird = 5035;
constexpr int kWaterLevel = 5036;
constexpr int kRotate = 5037;
constexpr int kGraphSinglePoint = 5038;
constexpr int kQueryBoundary = 5049;
constexpr int kScalePictureFirst = 5063;
constexpr int kScalePictureLast = 5066;
constexpr int kPolyline = 5076;
constexpr int kPolylineVertices = 5077;
constexpr int kShowCoordinates = 5086;

// Tool variants stored before entering the polyline mode.
constexpr int kVariantPolygon = 12063;

} // namespace mousemode

// What leaving a mode must clean up, chosen by the mode being left.
enum class MouseModeLeaveAction {
    Nothing,
    EndControlPointMove, // 5008
    EndToolSelection, // 5009
    EndPictureScaling, // 5063 to 5066
    EndFirstStep, // first steps and one-click modes
    EndPendingQuery, // 5014, 5069, 5083
    EndPendingPolyline, // 5077: as EndPendingQuery, and the closed flag is cleared first
    EndToolLaterStep, // later steps of the drawing tools and of the print area
    EndDeleteQueries, // 5015
    EndPickSelection, // 5016, 5017, 5018, 5023, 5024, 5049, 5079
    EndGraphQueries, // 5020
    EndResultLineDeletion, // 5070, 5071, 5078, 5081, 5084
};

int GetNextMouseMode(int mode);
int GetPreviousMouseMode(int mode);
// True when a equals b, when {a, b} is one of the pairs that switch each other off, or when
// both are steps of the picture scaling.
bool IsSameMouseMode(int a, int b);
bool MatchesModePair(int a, int b, int x, int y);
bool IsPointEntryMode(int mode);
// The modes in which the results view snaps the mouse to a world point and the snap marker shows
// it: the point-entry modes, but the grip drag 5008 instead of the tool selection 5009.
bool IsPointInputMode(int mode);
// True for the later steps of a multi-step drawing mode (5014, 5026, ...).
bool IsLaterDrawingStep(int mode);
// The mode taken up again when a pan started from the mode ends: the first step of a drawing
// mode (what its later steps held was dropped on leaving), the mode itself for the one-step
// modes, and none for the zooms, the pan and the editing of a selected tool.
int ModeResumedAfterPan(int mode);
// The string-table id of the prompt shown when the mode starts (12006, a blank, by default).
int MouseModePromptId(int mode);
// The point marker's pen colour in the mode, 0x00BBGGRR.
uint32_t MouseModeMarkerColor(int mode);
MouseModeLeaveAction GetMouseModeLeaveAction(int oldMode);

// Receives the leave and enter steps of a mode switch.
class MouseModeHost
{
public:
    virtual ~MouseModeHost() = default;
    virtual void LeaveMouseMode(int oldMode, int newMode) = 0;
    virtual void EnterMouseMode(int oldMode, int newMode) = 0;
};

// Applies a request for a mode to the current one and returns the mode that is current
// afterwards: asking for the current mode (or one of its pair) switches it off; 5011 and 5012
// step forward and back. The host's leave actions run while the old mode is still current.
int ResolveMouseModeRequest(int current, int requested, MouseModeHost &host);
