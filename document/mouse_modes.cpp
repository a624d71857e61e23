/*
 * Maps integer mouse-mode ids to their drawing-step links, prompt string ids, marker colours and
 * the cleanup due when a mode is left, and settles requests to change mode. All answers come from
 * constant tables searched one entry at a time. kModes gives each mode its next step, previous
 * step and prompt. kPairs ties a first drawing step to its later steps so that both count as one
 * operation, and the step lists sort modes for resuming after a pan and for choosing a leave
 * action. ResolveMouseModeRequest is the entry point: it turns relative requests into concrete
 * modes and calls the host's leave before its enter.
 */
#include "mouse_modes.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace mousemode;

namespace {

// One row of kModes. Next and previous hold 0 when a mode has no such step, and GetNextMouseMode
// and GetPreviousMouseMode turn that 0 into kNone.
struct ModeRow
{
    int mode;
    int next;
    int previous;
    int prompt;
};

// Modes with their next and previous steps (0: none) and their prompt string id.
constexpr ModeRow kModes[] = {
    {42, 0, 0, 12008},      {43, 0, 0, 12009},         {44, 0, 0, 12007},
    {5008, 0, 5009, 12046}, {5009, 0, 0, 12045},       {5010, 0, 0, 12006},
    {5013, 5014, 0, 12010}, {5014, 0, 5013, 12011},    {5015, 0, 0, 12012},
    {5016, 0, 0, 12013},    {5017, 0, 0, 12014},       {5018, 0, 0, 12016},
    {5020, 0, 0, 12020},    {5022, 0, 0, 12017},       {5023, 0, 0, 12018},
    {5024, 0, 0, 12019},    {5025, 5026, 0, 12021},    {5026, 0, 5025, 12022},
    {5027, 5028, 0, 12024}, {5028, 0, 5027, 12025},    {5029, 0, 0, 12023},
    {5030, 5031, 0, 12072}, {5031, 5032, 5030, 12073}, {5032, 0, 5031, 12074},
    {5033, 5034, 0, 12075}, {5034, 5035, 5033, 12076}, {5035, 0, 5034, 12077},
    {5036, 0, 0, 12079},    {5037, 0, 0, 12080},       {5038, 5014, 0, 12010},
    {5049, 0, 0, 12028},    {5054, 5055, 0, 12036},    {5055, 0, 5054, 12037},
    {5056, 5057, 0, 12038}, {5057, 0, 5056, 12039},    {5058, 5059, 0, 12040},
    {5059, 0, 5058, 12041}, {5060, 5061, 0, 12050},    {5061, 0, 0, 12051},
    {5062, 0, 0, 12006},    {5063, 5064, 0, 12060},    {5064, 5065, 0, 12061},
    {5065, 5066, 0, 12062}, {5066, 0, 0, 12063},       {5067, 0, 0, 12065},
    {5068, 5069, 0, 12066}, {5069, 0, 5068, 12071},    {5070, 0, 0, 12068},
    {5071, 0, 0, 12067},    {5072, 0, 0, 12069},       {5073, 0, 0, 12066},
    {5074, 5075, 0, 12005}, {5075, 0, 5074, 12004},    {5076, 5077, 0, 12010},
    {5077, 0, 5076, 12011}, {5078, 0, 0, 12081},       {5079, 0, 0, 12002},
    {5080, 0, 0, 12034},    {5081, 0, 0, 12078},       {5082, 5083, 0, 12066},
    {5083, 0, 5082, 12071}, {5084, 0, 0, 12001},       {5085, 0, 0, 12000},
    {5086, 0, 0, 12006},
};

// Each pair is a first step and one of its later steps, so one first step may appear more than
// once (5030 with 5031 and with 5032). IsSameMouseMode tests each pair in either order.
constexpr std::pair<int, int> kPairs[] = {
    {5013, 5014}, {5025, 5026}, {5027, 5028}, {5030, 5031}, {5030, 5032},
    {5033, 5034}, {5033, 5035}, {5054, 5055}, {5056, 5057}, {5058, 5059},
    {5060, 5061}, {5068, 5069}, {5074, 5075}, {5076, 5077}, {5082, 5083},
};

// Holds exactly the later members of kPairs. ModeResumedAfterPan depends on this when it maps a
// later step back to its first step.
constexpr int kLaterDrawingSteps[]
    = {5014, 5026, 5028, 5031, 5032, 5034, 5035, 5055, 5057, 5059, 5061, 5069, 5075, 5077, 5083};

// Leaving any of these gives EndFirstStep. The list includes modes with no later step, such as
// 5022.
constexpr int kFirstSteps[] = {5013, 5022, 5025, 5027, 5029, 5030, 5033, 5036, 5037, 5038, 5054,
                               5056, 5058, 5060, 5062, 5067, 5068, 5073, 5076, 5080, 5082, 5085};

// Holds later steps except 5014, 5069, 5077 and 5083. It is only reached after the pending-query
// test in GetMouseModeLeaveAction, so 5014, 5069 and 5083 never get EndToolLaterStep.
constexpr int kToolLaterSteps[]
    = {5026, 5028, 5031, 5032, 5034, 5035, 5055, 5057, 5059, 5061, 5075};

template<size_t N> bool contains(const int (&list)[N], int value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Linear search. It returns nullptr for a mode not in kModes, and each caller then falls back to
// kNone or a default prompt.
const ModeRow *findRow(int mode)
{
    for (const ModeRow &row : kModes) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

bool inRange(int mode, int first, int last)
{
    return mode >= first && mode <= last;
}

} // namespace

int GetNextMouseMode(int mode)
{
    const ModeRow *row = findRow(mode);
    return row && row->next ? row->next : kNone;
}

int GetPreviousMouseMode(int mode)
{
    const ModeRow *row = findRow(mode);
    return row && row->previous ? row->previous : kNone;
}

bool MatchesModePair(int a, int b, int x, int y)
{
    return (a == x && b == y) || (a == y && b == x);
}

// True for equal modes, for a kPairs pair in either order (5014 with 5013), or for any two modes
// within the inclusive scale-picture range.
bool IsSameMouseMode(int a, int b)
{
    if (a == b)
        return true;
    for (const auto &[x, y] : kPairs) {
        if (MatchesModePair(a, b, x, y))
            return true;
    }
    return inRange(a, kScalePictureFirst, kScalePictureLast)
        && inRange(b, kScalePictureFirst, kScalePictureLast);
}

bool IsPointEntryMode(int mode)
{
    return mode == 5009 || mode == 5013 || mode == 5014 || mode == 5022 || inRange(mode, 5025, 5036)
        || mode == 5038 || inRange(mode, 5054, 5061) || inRange(mode, 5067, 5069)
        || inRange(mode, 5073, 5077) || mode == 5080 || mode == 5082 || mode == 5083
        || mode == 5085;
}

// Adds kMoveControlPoint to the point-entry set and drops kSelectControlPoint, even when
// kSelectControlPoint falls inside a point-entry range.
bool IsPointInputMode(int mode)
{
    return mode == kMoveControlPoint || (IsPointEntryMode(mode) && mode != kSelectControlPoint);
}

bool IsLaterDrawingStep(int mode)
{
    return contains(kLaterDrawingSteps, mode);
}

// A later step resumes as the first step of the first pair naming it, so 5032 gives 5030. Any
// other mode resumes as itself only when it has a kModes row, is not a view or control-point tool,
// and lies outside 5062 to kScalePictureLast.
int ModeResumedAfterPan(int mode)
{
    if (IsLaterDrawingStep(mode)) {
        for (const auto &[first, later] : kPairs)
            if (later == mode)
                return first;
        return kNone;
    }
    const bool resumable = findRow(mode) && mode != kZoomMouse && mode != kZoomWindow
        && mode != kPan && mode != kMoveControlPoint && mode != kSelectControlPoint
        && mode != kRotate && !inRange(mode, 5062, kScalePictureLast);
    return resumable ? mode : kNone;
}

// 12006 is the fallback for unknown modes. It is also the prompt listed for 5010, 5062 and 5086.
int MouseModePromptId(int mode)
{
    const ModeRow *row = findRow(mode);
    return row ? row->prompt : 12006;
}

uint32_t MouseModeMarkerColor(int mode)
{
    // Packs red into the low byte and blue into the third byte. For example, rgb(0, 0, 128) is
    // 0x800000 and the default red is 0x0000FF.
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); };
    switch (mode) {
    case 5013:
    case 5038:
        return rgb(0, 0, 0);
    case 5022:
    case 5025:
    case 5027:
    case 5029:
        return rgb(0, 0, 128);
    case 5068:
        return rgb(0, 128, 128);
    case 5082:
        return rgb(255, 255, 0);
    default:
        return rgb(255, 0, 0);
    }
}

// The tests run top to bottom and the first match wins. For example, 5014 is a later drawing step
// but returns EndPendingQuery before the later-step list is checked.
MouseModeLeaveAction GetMouseModeLeaveAction(int oldMode)
{
    using A = MouseModeLeaveAction;
    if (oldMode == kMoveControlPoint)
        return A::EndControlPointMove;
    if (oldMode == kSelectControlPoint)
        return A::EndToolSelection;
    if (inRange(oldMode, kScalePictureFirst, kScalePictureLast))
        return A::EndPictureScaling;
    if (contains(kFirstSteps, oldMode))
        return A::EndFirstStep;
    if (oldMode == 5014 || oldMode == 5069 || oldMode == 5083)
        return A::EndPendingQuery;
    if (oldMode == kPolylineVertices)
        return A::EndPendingPolyline;
    if (contains(kToolLaterSteps, oldMode))
        return A::EndToolLaterStep;
    switch (oldMode) {
    case 5015:
        return A::EndDeleteQueries;
    case 5016:
    case 5017:
    case 5018:
    case 5023:
    case 5024:
    case 5049:
    case 5079:
        return A::EndPickSelection;
    case 5020:
        return A::EndGraphQueries;
    case 5070:
    case 5071:
    case 5078:
    case 5081:
    case 5084:
        return A::EndResultLineDeletion;
    default:
        return A::Nothing;
    }
}

int ResolveMouseModeRequest(int current, int requested, MouseModeHost &host)
{
    // Asking again for the current mode, or for its paired step, restarts the current mode: leave
    // and enter are called with kNone as the target, and kNone is returned.
    if (IsSameMouseMode(requested, current)) {
        host.LeaveMouseMode(current, kNone);
        host.EnterMouseMode(current, kNone);
        return kNone;
    }
    // A relative request becomes the table's step, for example kNextStep from 5030 gives 5031. It
    // becomes kNone when there is no step, and the host is still called with that value.
    if (requested == kNextStep)
        requested = GetNextMouseMode(current);
    else if (requested == kPreviousStep)
        requested = GetPreviousMouseMode(current);
    host.LeaveMouseMode(current, requested);
    host.EnterMouseMode(current, requested);
    return requested;
}
