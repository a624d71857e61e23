// The header and footer fields of this program: the stage shown in the active results window and
// the project summary of the active model, after the framework's own fields.
#pragma once

#include "framework/app/header_footer_fields.h"

#include <functional>

class QBX_View;

class CProjectSummaryFields : public QBX_HeaderFooterFields
{
public:
    // The view whose document and stage give the values.
    using ViewSource = std::function<QBX_View *()>;

    // Adds the eight fields; the values come from the main window's active view.
    CProjectSummaryFields();

    void SetViewSource(ViewSource source) { m_source = std::move(source); }

    // "StageNumber", "StageName", "NumberOfStages", "ProjectTitle" and the four project summary
    // texts; an empty text for any other code, and where there is no model or no stage.
    QString GetFieldValue(const QString &code, const QBX_PrintInfo *info) const override;

private:
    ViewSource m_source;
};
