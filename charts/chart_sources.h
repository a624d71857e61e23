// The inputs of the item chart builders gathered from a document: the picked queries (values
// computed by the requesting results view stage by stage), bolts, joints and liners, the chosen
// stages and the options of the graph request.
#pragma once

#include "charts/liner_charts.h"
#include "charts/query_charts.h"
#include "charts/support_charts.h"

class CLumiscopeDoc;

// False without a requesting results view.
bool CollectQueryChartInput(CLumiscopeDoc &document, int chartKind, CQueryChartInput &input);
void CollectBoltChartInput(CLumiscopeDoc &document, int chartKind, CBoltChartInput &input);
void CollectJointChartInput(CLumiscopeDoc &document, int chartKind, CJointChartInput &input);
// False without a results mesh.
bool CollectLinerChartInput(CLumiscopeDoc &document, int chartKind, CLinerChartInput &input);
