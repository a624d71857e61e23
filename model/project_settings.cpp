/*
 * Gives a settings pointer's project title as an optional, empty when null.
 */
#include "model/project_settings.h"

std::optional<QString> ProjectTitleOf(const CProjectSettings *settings)
{
    if (!settings)
        return std::nullopt;
    return settings->GetProjectTitle();
}
