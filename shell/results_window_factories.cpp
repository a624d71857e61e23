#include "shell/results_window_factories.h"

#include "framework/app/doc.h"
#include "framework/view/cad_view.h"

// Until the results document and the results views exist, every window kind shows the
// framework's document in a CAD view.

QBX_Doc *CreateResultsDocument()
{
    return new QBX_Doc;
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
