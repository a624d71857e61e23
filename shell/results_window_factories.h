// How the program makes its documents and the views of its window kinds. The results document
// and its views are made here and nowhere else, so that the application's open path, the recent
// lists and the file dialog work with whatever these functions return.
#pragma once

class QBX_ChildFrame;
class QBX_Doc;
class QBX_View;
class QString;
class QWidget;

// The document of every window kind (the results document).
QBX_Doc *CreateResultsDocument();
// The 2-D results view of a document (the first window kind).
QBX_View *CreateResultsView(QBX_Doc *document, QWidget *parent);
// The views of the chart, slope chart, Info Viewer and 3-D mesh windows.
QBX_View *CreateChartView(QBX_Doc *document, QWidget *parent);
QBX_View *CreateSlopeChartView(QBX_Doc *document, QWidget *parent);
QBX_View *CreateInfoViewerView(QBX_Doc *document, QWidget *parent);
QBX_View *CreateMeshView(QBX_Doc *document, QWidget *parent);
// The child window of the Info Viewer.
QBX_ChildFrame *CreateInfoViewerFrame();

// Loads a drawing-tools file into the results document for the view; false when it was not
// loaded.
bool ImportResultsToolsFile(QBX_Doc *document, QBX_View *view, const QString &path);
