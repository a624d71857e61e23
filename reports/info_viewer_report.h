// Fills a viewer with the analysis information report of a results document.
#pragma once

class CLumiscopeDoc;
class CReportViewer;

// The listing mode of boundary coordinates the user chose ("coordinates in infoviewer").
int GetCoordinateListMode();

// Writes the report of the document into the viewer; nothing without a model record.
void WriteAnalysisInformation(CLumiscopeDoc &document, CReportViewer &viewer);
