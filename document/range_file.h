// The range files the compute engine writes beside a model (extension rng for the stress
// analysis, rnw for finite-element groundwater): per result quantity the smallest and largest
// value over all stages, which become the fixed contour ranges of the results mesh.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// One fixed contour range to add to the results mesh.
struct FixedRangeRecord
{
    int dataId = 0;
    double minimum = 0;
    double maximum = 0;
    bool rounded = true; // rounded to whole contour intervals when added
};

// The ranges set by the lines of a range file. The first two lines are headers; every further
// line is "key minimum maximum". Unknown keys (compared exactly), keys longer than 559 characters
// and lines without two finite numbers are ignored. Quantities with a sign ("Disp_x" and the
// like) give two ranges: one from 0 to the larger magnitude and one from minimum to maximum.
std::vector<FixedRangeRecord> ParseRangeFile(const std::vector<QByteArrayView> &lines);

// Reads and parses the file; a missing or unreadable file gives no ranges.
std::vector<FixedRangeRecord> ReadRangeFile(const QString &path);

// The ranges every stress analysis gets, unrounded, before its range file is read.
std::vector<FixedRangeRecord> StandardFixedRanges();
