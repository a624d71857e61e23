// The results window's commands on slope-stability results: which surfaces and wedge systems are
// shown, slices and line of thrust, the query switches, the surface filter, the raw-data export,
// the factor-of-safety-along-slope chart and the slope contour and display panels. They act only
// while the window's model holds slope results; the menu bar shows their popup only then.
#pragma once

class CLumiscopeDoc;
class QMenu;

namespace slopecommands {

enum Command : int {
    kMinimumSurfaces = 44141,
    kAllSurfaces = 44142,
    kShowSlices = 44144,
    kAddQuery = 44149,
    kGraphQuery = 44145,
    kDeleteQuery = 44150,
    kGlobalMinimum = 44152,
    kFilterSurfaces = 44158,
    kGraphQueryPopup = 44160,
    kDeleteQueryPopup = 44161,
    kAllWedgeSystems = 44174,
    kGlobalMinimumWedgeSystem = 44176,
    kGraphSFAlongSlope = 44178,
    kContourOptions = 44179,
    // The slope results' Display Options panel: the results window's own panel answers 44017.
    kDisplayOptions = 44470,
    kQueryInvalidSurfaces = 44181,
    kAddQueryPopup = 44182,
    kAddQueryAndGraph = 44188,
    kExportRawData = 44186,
    kQuerySliceData = 44187,
    kTextDuringQuery = 44190,
    kShowLineOfThrust = 44228,
    kShowSlicesPopup = 44230,
    kShowLineOfThrustPopup = 44231,
    kSupportForceOptions = 44303,
    kScatterPlot = 44480,
    kCumulativePlot = 44481,
    kHistogramPlot = 44482,
    kSensitivityPlot = 44483,
    // The analysis methods of the results, one item each: "Method" of the slope popup.
    kFirstMethod = 44490,
    kLastMethod = 44499,
};

// The mouse mode in which a click picks a slice of a queried surface.
constexpr int kSliceQueryMode = 5050;
// The mouse mode in which a click picks the queries to graph.
constexpr int kGraphQueryMode = 5051;
// The mouse mode in which a click queries the surface nearest to it.
constexpr int kAddQueryMode = 5052;
// The mouse mode in which clicks mark the window's queries and Enter deletes the marked ones.
constexpr int kDeleteQueryMode = 5053;

// The title of the results menu's slope popup.
inline constexpr const char *kSlopeMenuTitle = "Sl&ope";

// Adds the handler of the commands to every results window.
void InstallSlopeCommands();

// True when the document holds slip-surface or wedge results.
bool HasSlopeResults(const CLumiscopeDoc *document);

// Shows the slope popup of the menu only for a document with slope results, with one method item
// for each analysis method the results hold.
void ShowSlopeMenu(QMenu *menu, const CLumiscopeDoc *document);

} // namespace slopecommands
