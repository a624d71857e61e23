// The table of drawing-tool kinds: every kind's file registers its constructor here, so that the
// document, the tools-file readers and the Format Tool's Defaults command make tools by kind id
// (CMeasure::Create). Including this header gives every kind's class.
#pragma once

#include "tools/angle_dimension.h"
#include "tools/axes_tool.h"
#include "tools/dimension_tools.h"
#include "tools/image_tool.h"
#include "tools/line_tools.h"
#include "tools/shape_tools.h"
#include "tools/text_box_tool.h"

// Registers the constructor of every kind (run once, before the first tool is made).
void RegisterToolKinds();

// The registration functions of the kinds' files.
void RegisterLineTools();
void RegisterShapeTools();
void RegisterDimensionTools();
