/*
 * Checks the mouse mode table through its free functions, with modes as plain integers.
 * ResolveMouseModeRequest turns a request into the next mode and calls its host's LeaveMouseMode
 * and then EnterMouseMode, which RecordingHost logs as strings so order and arguments can be
 * compared. The other tests check, mode by mode, which modes count as the same, their prompt
 * strings and marker colours, which take point entry or input, where a pan resumes, and what
 * leaving each mode ends.
 */
#include "document/mouse_modes.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Logs each host call as "leave old->new" or "enter old->new" in call order.
class RecordingHost : public MouseModeHost
{
public:
    void LeaveMouseMode(int oldMode, int newMode) override
    {
        steps.push_back("leave " + std::to_string(oldMode) + "->" + std::to_string(newMode));
    }
    void EnterMouseMode(int oldMode, int newMode) override
    {
        steps.push_back("enter " + std::to_string(oldMode) + "->" + std::to_string(newMode));
    }
    std::vector<std::string> steps;
};

// One request: the active mode, the mode asked for and the mode the resolution must return.
struct RequestCase
{
    int current;
    int requested;
    int expected;
};

} // namespace

TEST(MouseModes, RequestsResolveByTheModeTable)
{
    const RequestCase cases[] = {
        {5013, 5013, 5010}, // asking for the active mode ends it
        {5014, 5013, 5010}, // and so does asking for its first step
        {5010, 5011, 5010}, // no next step from no mode
        {5031, 5011, 5032}, {5061, 5011, 5010}, {5066, 5011, 5010},
        {5008, 5011, 5010}, {5008, 5012, 5009}, {5064, 5012, 5010},
        {5013, 5011, 5014}, {5038, 5011, 5014}, {5032, 5030, 5010}, // 5030 and 5032 are a pair
        {5032, 5031, 5031}, // 5031 and 5032 are not
        {5065, 5063, 5010}, // any two picture-scaling steps belong together
        {5010, 42, 42},     {42, 42, 5010},     {5013, 5025, 5025},
    };
    // A fresh host per case, so each log holds only that request's calls.
    for (const RequestCase &c : cases) {
        RecordingHost host;
        EXPECT_EQ(ResolveMouseModeRequest(c.current, c.requested, host), c.expected)
            << c.current << " asked " << c.requested;
        // Every request, even one that stays in the same mode, calls the host exactly twice, leave
        // before enter, both with the old mode and the result: 5010 asked for 5011 logs leave
        // 5010->5010 then enter 5010->5010.
        ASSERT_EQ(host.steps.size(), 2u);
        EXPECT_EQ(host.steps[0],
                  "leave " + std::to_string(c.current) + "->" + std::to_string(c.expected));
        EXPECT_EQ(host.steps[1],
                  "enter " + std::to_string(c.current) + "->" + std::to_string(c.expected));
    }
}

TEST(MouseModes, SameModeRules)
{
    EXPECT_TRUE(IsSameMouseMode(5063, 5066));
    EXPECT_TRUE(IsSameMouseMode(5077, 5076));
    EXPECT_FALSE(IsSameMouseMode(5038, 5014));
    EXPECT_FALSE(IsSameMouseMode(5034, 5035));
    EXPECT_FALSE(IsSameMouseMode(5008, 5009));
    // A pair matches the same two values given in the other order.
    EXPECT_TRUE(MatchesModePair(2, 1, 1, 2));
}

TEST(MouseModes, PromptsAndMarkerColours)
{
    // Modes without a prompt of their own map to a single blank, not an empty string, which keeps
    // the loop below passing.
    EXPECT_EQ(LoadResourceString(MouseModePromptId(5010)), " ");
    EXPECT_EQ(LoadResourceString(MouseModePromptId(5062)), " ");
    EXPECT_EQ(LoadResourceString(MouseModePromptId(5014)),
              "Enter Vertex [enter=done, u=undo, c=close, esc=quit]");
    EXPECT_EQ(LoadResourceString(MouseModePromptId(5017)),
              "Pick the Joints to Graph[enter=done *=all esc=quit)");
    EXPECT_EQ(LoadResourceString(MouseModePromptId(43)), "Enter first window point [esc=quit]");
    // Every mode of the table has a prompt text.
    for (int mode = 5008; mode <= 5086; ++mode)
        EXPECT_FALSE(LoadResourceString(MouseModePromptId(mode)).isEmpty()) << mode;

    EXPECT_EQ(MouseModeMarkerColor(5010), 0x0000FFu);
    EXPECT_EQ(MouseModeMarkerColor(5013), 0x000000u);
    EXPECT_EQ(MouseModeMarkerColor(5029), 0x800000u);
    EXPECT_EQ(MouseModeMarkerColor(5068), 0x808000u);
    EXPECT_EQ(MouseModeMarkerColor(5082), 0x00FFFFu);
}

TEST(MouseModes, PointEntryModes)
{
    const std::vector<int> pointEntry = {5009, 5013, 5014, 5022, 5025, 5030, 5036, 5038, 5054,
                                         5061, 5067, 5069, 5073, 5077, 5080, 5082, 5083, 5085};
    for (int mode : pointEntry)
        EXPECT_TRUE(IsPointEntryMode(mode)) << mode;
    for (int mode : {5008, 5010, 5015, 5020, 5039, 5062, 5072, 5078, 5081, 5084, 5086})
        EXPECT_FALSE(IsPointEntryMode(mode)) << mode;
    // The results view takes points in the grip drag but not while a tool is only selected.
    EXPECT_TRUE(IsPointInputMode(5008));
    EXPECT_FALSE(IsPointInputMode(5009));
    for (int mode : pointEntry)
        EXPECT_EQ(IsPointInputMode(mode), mode != 5009) << mode;
}

TEST(MouseModes, PanResumesTheFirstStepOfTheModeItInterrupted)
{
    // Each mode maps to the first step of its sequence, e.g. 5026 to 5025 and 5032 to 5030; modes
    // with nothing to resume, including 42 to 44, map to 5010.
    const std::pair<int, int> cases[] = {
        {5025, 5025}, {5026, 5025}, {5032, 5030}, {5035, 5033}, {5077, 5076},
        {5014, 5013}, {5083, 5082}, {5015, 5015}, {5072, 5072}, {5086, 5086},
        {5010, 5010}, {5008, 5010}, {5009, 5010}, {5037, 5010}, {5062, 5010},
        {5064, 5010}, {42, 5010},   {43, 5010},   {44, 5010},   {5039, 5010},
    };
    for (const auto &[mode, resumed] : cases)
        EXPECT_EQ(ModeResumedAfterPan(mode), resumed) << mode;
}

TEST(MouseModes, LeaveActionsByOldMode)
{
    using A = MouseModeLeaveAction;
    const std::pair<int, A> cases[] = {
        {5008, A::EndControlPointMove},
        {5009, A::EndToolSelection},
        {5064, A::EndPictureScaling},
        {5013, A::EndFirstStep},
        {5085, A::EndFirstStep},
        {5014, A::EndPendingQuery},
        {5083, A::EndPendingQuery},
        {5077, A::EndPendingPolyline},
        {5032, A::EndToolLaterStep},
        {5075, A::EndToolLaterStep},
        {5015, A::EndDeleteQueries},
        {5079, A::EndPickSelection},
        {5020, A::EndGraphQueries},
        {5084, A::EndResultLineDeletion},
        {5010, A::Nothing},
        {5072, A::Nothing},
        {43, A::Nothing},
        {5086, A::Nothing},
    };
    for (const auto &[mode, action] : cases)
        EXPECT_EQ(GetMouseModeLeaveAction(mode), action) << mode;
    // 5061 counts as a later drawing step, 5066 does not.
    EXPECT_TRUE(IsLaterDrawingStep(5061));
    EXPECT_FALSE(IsLaterDrawingStep(5066));
}
