// Fills a viewer with the analysis information report of a results document.
#pragma once

class CLumiscopeDoc;
class CReportTree;
class CReportViewer;

// The listing mode of boundary coordinates the user chose ("coordinates in infoviewer").
int GetCoordinateListMode();

// Writes the report of the document into the viewer; nothing without a model record.
void WriteAnalysisInformation(CLumiscopeDoc &document, CReportViewer &viewer);

// Writes the report into a tree (the Add Text dialog's static text), or with dynamicText the
// catalogue of dynamic text fields under their headings; nothing without a model record.
void WriteAnalysisInformationTree(CLumiscopeDoc &document, CReportTree &tree, bool dynamicText);
