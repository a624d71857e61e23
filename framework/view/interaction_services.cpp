/*
 * Derives the entered vertices from the tool entity's vertex list, treating its last vertex as the
 * moving end.
 */
#include "framework/view/interaction_services.h"

#include <cfloat>

int QBX_ToolEntityInterface::GetNumEnteredVertices() const
{
    // E.g. three vertices give two entered; one vertex alone is the moving end and gives 0.
    const int n = GetNumVertices();
    return n >= 2 ? n - 1 : 0;
}

QPointF QBX_ToolEntityInterface::GetLastEnteredVertex() const
{
    const int n = GetNumVertices();
    if (n < 2)
        return {DBL_MAX, DBL_MAX};
    return GetVertex(n - 2);
}
