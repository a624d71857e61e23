// The "materials mesh" content of a model file: triangles of the model's regions, each with the
// material id of every stage.
#pragma once

#include "results/model_reader_records.h"

#include <QString>

#include <vector>

class QBX_FileSection;

// Reads or writes the region triangles of a "materials mesh" section. Reading resizes the array
// to the count the section gives (never beyond what its lines can hold); a missing required
// value empties the array, puts the section's error text into `error` and returns false.
bool ExchangeRegionTriangles(QBX_FileSection &section, std::vector<CRegionTriangle> &triangles,
                             int stageCount, QString *error = nullptr);
