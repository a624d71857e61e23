/*
 * Registers eight header and footer field codes and answers their values from the view that the
 * source function returns, which by default is the main window's active view. The document source
 * given to the base class and GetFieldValue both read m_source when they are called, so
 * SetViewSource redirects both at once. Values are looked up on each call, so a change of active
 * view or stage shows at the next lookup.
 */
#include "reports/project_summary_fields.h"

#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/main_window_link.h"
#include "framework/view/cad_view.h"
#include "model/model_record.h"

namespace {

// Null when there is no main window link; callers treat a null view as giving no values.
QBX_View *MainWindowActiveView()
{
    QBX_MainWindowLink *frame = QBX_MainWindowLink::OfMainWindow();
    return frame ? frame->GetActiveView() : nullptr;
}

} // namespace

CProjectSummaryFields::CProjectSummaryFields()
    : m_source(&MainWindowActiveView)
{
    const std::pair<const char *, const char *> fields[] = {
        {"StageNumber", "Current viewing stage number"},
        {"StageName", "Current viewing stage name"},
        {"NumberOfStages", "Total number of stages in the model"},
        {"ProjectTitle", "'Project Title' from Project Summary"},
        {"ProjectSummaryAnalysis", "'Analysis' from Project Summary"},
        {"ProjectSummaryComments", "'Comments' from Project Summary"},
        {"ProjectSummaryAuthor", "'Author' from Project Summary"},
        {"ProjectSummaryCompany", "'Company' from Project Summary"},
    };
    for (const auto &[code, description] : fields)
        AddField(QString::fromLatin1(code), QString::fromLatin1(description));
    // The lambda reads m_source on each call, so a later SetViewSource also changes the document
    // the base class sees; it captures this, so it must not outlive the object.
    SetDocumentSource([this]() -> const QBX_Doc * {
        QBX_View *view = m_source ? m_source() : nullptr;
        return view ? view->GetDocument() : nullptr;
    });
}

QString CProjectSummaryFields::GetFieldValue(const QString &code, const QBX_PrintInfo *info) const
{
    // The print info plays no part; every value comes from the view alone.
    Q_UNUSED(info);
    QBX_View *view = m_source ? m_source() : nullptr;
    if (!view)
        return {};
    // qobject_cast gives null for a document of another class, which leaves model null and every
    // project summary field empty.
    const auto *document = qobject_cast<const CLumiscopeDoc *>(view->GetDocument());
    const CModelRecord *model = document ? document->GetModelRecord() : nullptr;
    // Only a results window has a stage: the one its display settings hold.
    int stage = -1;
    // The stage stays -1 unless the view is a CAD view whose transform holds display settings in
    // slot 0; at -1 StageNumber and StageName are empty.
    if (auto *cad = dynamic_cast<QBX_ViewCAD *>(view))
        if (const auto *settings
            = dynamic_cast<const CDisplaySettings *>(cad->GetTransform().GetDataSlot(0)))
            stage = settings->m_stage;
    // StageNumber is answered before the model check, so it shows even without a model; the stored
    // stage is zero-based, so stage 0 prints "1".
    if (code == QLatin1String("StageNumber"))
        return stage >= 0 ? QString::number(stage + 1) : QString();
    if (!model)
        return {};
    const CAnalysisSettings &analysis = model->GetAnalysisSettings();
    if (code == QLatin1String("StageName"))
        return stage >= 0 ? model->GetStageName(stage) : QString();
    if (code == QLatin1String("NumberOfStages"))
        return QString::number(model->GetNumStages());
    if (code == QLatin1String("ProjectTitle"))
        return analysis.GetProjectTitle();
    if (code == QLatin1String("ProjectSummaryAnalysis"))
        return analysis.GetAnalysisText();
    if (code == QLatin1String("ProjectSummaryComments"))
        return analysis.GetComments();
    if (code == QLatin1String("ProjectSummaryAuthor"))
        return analysis.GetAuthor();
    if (code == QLatin1String("ProjectSummaryCompany"))
        return analysis.GetCompany();
    return {};
}
