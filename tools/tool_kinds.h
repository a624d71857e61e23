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

class QBX_ToolsLayer;

// Registers the constructor of every kind (run once, before the first tool is made).
void RegisterToolKinds();

// The registration functions of the kinds' files.
void RegisterLineTools();
void RegisterShapeTools();
void RegisterDimensionTools();

// Gives the framework's tools layer the tool of each of its type names, so that drawing tools
// kept in the document's keyed file are read back as tools of their kinds.
void InstallSectionToolMaker(QBX_ToolsLayer &layer);
