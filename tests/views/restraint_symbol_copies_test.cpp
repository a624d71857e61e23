// Restraint symbols drawn at many nodes of a picture are copied from one drawing of each: the
// copies must give the pixels that drawing every symbol gives, near the picture's edges too.
#include "display/text_style.h"

#include "annotation_test_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kBlue = MakeColour(0, 0, 255);

// Every kind, side and colour of symbol at nodes inside the picture and on its edges.
void DrawSymbols(QPainter &painter, const CTextStyle &style, const CViewTransform &viewport)
{
    const double places[][2] = {{0.05, 0.05}, {10.0, 8.0},  {19.96, 15.96}, {0.0, 15.96},
                                {19.96, 0.0}, {7.35, 4.45}, {-0.4, 8.0},    {10.0, 16.5}};
    for (const auto &place : places) {
        for (int side = CTextStyle::kSideBelow; side <= CTextStyle::kSideLeft; ++side) {
            for (QBX_Colour colour : {kRed, kBlue}) {
                style.DrawPinSymbol(painter, place[0], place[1], viewport, side, colour);
                style.DrawRollerSymbol(painter, place[0] + 1.5, place[1], viewport, side, colour);
            }
        }
    }
}

} // namespace

TEST(RestraintSymbolCopies, GiveThePixelsOfDrawingEachSymbol)
{
    const int sizes[][2] = {{10, 10}, {7, 12}, {3, 3}, {1, 1}, {30, 20}, {0, 0}};
    for (const auto &size : sizes)
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "symbol " << size[0] << " x " << size[1]
                                            << (clipped ? ", clipped" : ""));
            AnnotationView view(200, 160);
            CTextStyle style;
            style.SetSymbolSizePixels(size[0], size[1]);
            // A 32-bit picture takes the copies; a 24-bit one is drawn on symbol by symbol.
            QImage copied(200, 160, QImage::Format_RGB32);
            QImage drawn(200, 160, QImage::Format_RGB888);
            copied.fill(Qt::white);
            drawn.fill(Qt::white);
            for (QImage *image : {&copied, &drawn}) {
                QPainter painter(image);
                if (clipped)
                    painter.setClipRect(QRect(30, 20, 120, 100));
                DrawSymbols(painter, style, view.viewport);
            }
            QImage blank(200, 160, QImage::Format_RGB32);
            blank.fill(Qt::white);
            if (size[0] > 0) {
                EXPECT_NE(copied, blank);
            }
            EXPECT_EQ(copied, drawn.convertToFormat(QImage::Format_RGB32));
        }
}
