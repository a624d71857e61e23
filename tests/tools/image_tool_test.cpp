// The picture tool draws itself once: in the pass of its own level (in front of the model, or
// behind it once "behind geometry" is on), never in the pass of its second part at level 0.
#include "tools/image_tool.h"

#include "temp_environment.h"
#include "tests/views/annotation_test_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class ImageToolTest : public TempEnvironment
{
};

TEST_F(ImageToolTest, DrawnOnlyInThePassOfItsOwnLevel)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = path("red.png");
    ASSERT_TRUE(image.save(file));
    CMeasure_Image picture;
    ASSERT_TRUE(picture.LoadImage(true, file));
    picture.SetStartPoint(2, 30);
    picture.SetEndPoint(10, 26);
    ASSERT_EQ(picture.GetNumLevels(), 2);
    ASSERT_EQ(picture.GetLevelOfPart(1), 0);

    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        picture.SetImageBehindGeometry(behind);
        const int level = behind ? int(CMeasure::kBehindGeometryLevel) : int(CMeasure::kToolLevel);
        EXPECT_EQ(picture.GetLevelOfPart(0), level);
        for (const int pass : {level, 0}) {
            AnnotationView view;
            view.viewport.SetCurrentLevel(pass);
            QPainter painter(&view.device);
            picture.Draw(painter, view.viewport);
            painter.end();
            const auto images = view.device.callsOf(PaintCall::Kind::Image);
            const auto pixmaps = view.device.callsOf(PaintCall::Kind::Pixmap);
            EXPECT_EQ(images.size() + pixmaps.size(), pass == 0 ? 0u : 1u) << pass;
        }
    }
}

} // namespace
