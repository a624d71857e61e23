/*
 * Checks the text box tool: its default style, and a text with <<name>> fields that is shown raw
 * until values are applied and raw again after a new text. It also covers the message for an empty
 * value, the copying of contour labels, and the reduction of any rotation to one turn. The
 * rotation test draws onto a RecordingPaintDevice and compares the transform of the recorded text
 * call.
 */
#include "tools/text_box_tool.h"

#include "framework/view/view_transform.h"
#include "recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(TextBoxTool, DynamicTextShowsItsFieldsUntilTheValuesAreApplied)
{
    CMeasure_TextBox box;
    EXPECT_EQ(box.GetToolKind(), CMeasure::kTextBox);
    // A new box is filled with white and has no exterior line.
    EXPECT_TRUE(box.IsFilled());
    EXPECT_EQ(box.GetStyle().fillColor, 0xFFFFFFu);
    EXPECT_FALSE(box.GetStyle().exteriorLine);

    box.SetText(QStringLiteral("(<<x,3>>, <<y,3>>)"));
    // Two fields give last index 1, and a name keeps everything between the markers, ",3"
    // included.
    ASSERT_EQ(box.GetLastFieldIndex(), 1);
    EXPECT_EQ(box.GetFieldName(0), QStringLiteral("x,3"));
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("(<<x,3>>, <<y,3>>)"));
    box.SetFieldValue(0, QStringLiteral("1.000"));
    box.SetFieldValue(1, QStringLiteral("2.500"));
    // Values are set by field index and take effect only when ApplyFieldValues runs.
    box.ApplyFieldValues();
    EXPECT_TRUE(box.AreValuesApplied());
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("(1.000, 2.500)"));

    // A new text goes back to its raw fields.
    box.SetText(QStringLiteral("<<x>>"));
    EXPECT_FALSE(box.AreValuesApplied());
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("<<x>>"));
}

TEST(TextBoxTool, EmptySubstitutionTellsTheUserToMoveTheControlPoint)
{
    CMeasure_TextBox box;
    box.SetText(QStringLiteral("<<vertex x>>"));
    // An empty value shows kNoDataText rather than an empty text.
    box.SetFieldValue(0, QString());
    box.ApplyFieldValues();
    EXPECT_EQ(box.GetDisplayText(), QString::fromLatin1(CMeasure_TextBox::kNoDataText));
}

TEST(TextBoxTool, CopiesKeepTextFieldsAndContourValue)
{
    CMeasure_ContourLabels label;
    EXPECT_EQ(label.GetToolKind(), CMeasure::kContourLabels);
    // A new contour label's value starts at DBL_MAX, and CopyFrom carries both value and text
    // over.
    EXPECT_EQ(label.GetValue(), DBL_MAX);
    label.SetValue(4.5);
    label.SetText(QStringLiteral("4.50"));
    CMeasure_ContourLabels copy;
    copy.CopyFrom(label);
    EXPECT_EQ(copy.GetValue(), 4.5);
    EXPECT_EQ(copy.GetText(), QStringLiteral("4.50"));
    EXPECT_EQ(CMeasure::Create(CMeasure::kTextBox)->GetToolKind(), CMeasure::kTextBox);
    EXPECT_NE(
        dynamic_cast<CMeasure_ContourLabels *>(CMeasure::Create(CMeasure::kContourLabels).get()),
        nullptr);
}

// A stored rotation of any size is the same angle as what is left of it after whole turns:
// 2147483647 degrees turn the text as 127 degrees do (and nothing overflows on the way).
TEST(TextBoxTool, AnyStoredRotationDrawsAtItsAngleWithinOneTurn)
{
    CViewTransform viewport;
    viewport.SetViewportOrigin(0, 0);
    viewport.SetViewportSize(400, 400);
    viewport.SetWorldOrigin(0, 20);
    viewport.SetWorldSize(20, 20);
    // The box sits at the viewport centre (10, 10). The lambda returns the transform of the first
    // text call, or identity when nothing was drawn, which the isIdentity check then catches.
    const auto textTransform = [&viewport](int degrees) {
        CMeasure_TextBox box;
        box.SetText(QStringLiteral("turned"));
        box.SetStartPoint(10, 10);
        box.SetEndPoint(10, 10);
        box.SetRotation(degrees);
        testsupport::RecordingPaintDevice device(400, 400);
        {
            QPainter painter(&device);
            box.Draw(painter, viewport);
        }
        const auto texts = device.callsOf(testsupport::PaintCall::Kind::Text);
        return texts.empty() ? QTransform() : texts.front().transform;
    };
    const QTransform turned = textTransform(127);
    EXPECT_FALSE(turned.isIdentity());
    // 2147483647 = 5965232 x 360 + 127, so both rotations must yield the same transform.
    EXPECT_EQ(textTransform(2147483647), turned);
}

} // namespace
