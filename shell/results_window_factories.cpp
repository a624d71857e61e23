#include "shell/results_window_factories.h"

#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"

// Every window kind opens the results document; until the results views exist, they show it in
// the framework's CAD view.

QBX_Doc *CreateResultsDocument()
{
    return new CLumiscopeDoc;
}

QBX_View *CreateResultsView(QBX_Doc *document, QWidget *parent)
{
    return new QBX_ViewCAD(document, parent);
}

QBX_View *CreateChartView(QBX_Doc *document, QWidget *parent)
{
    return new QBX_ViewCAD(document, parent);
}

QBX_View *CreateSlopeChartView(QBX_Doc *document, QWidget *parent)
{
    return new QBX_ViewCAD(document, parent);
}

QBX_View *CreateInfoViewerView(QBX_Doc *document, QWidget *parent)
{
    return new QBX_ViewCAD(document, parent);
}

QBX_View *CreateMeshView(QBX_Doc *document, QWidget *parent)
{
    return new QBX_ViewCAD(document, parent);
}

bool ImportResultsToolsFile(QBX_Doc *document, QBX_View *view, const QString &path)
{
    Q_UNUSED(document);
    Q_UNUSED(view);
    Q_UNUSED(path);
    return false;
}
