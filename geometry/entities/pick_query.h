// A pick query of the entity manager: the mouse point, the view it was made in, what is asked
// (data tip, context menu or edit pick) and the answer.
#pragma once

#include "geometry/entities/entity_codes.h"

#include <QPoint>
#include <QString>

class CEntity;
class CViewTransform;
class QBX_ViewWindow;

struct CPickQuery
{
    QPoint point; // client pixels
    CViewTransform *viewport = nullptr;
    int code = kDataTipQuery;
    QString text; // answer: the data tip
    CEntity *entity = nullptr; // answer: the entity found
    QBX_ViewWindow *window = nullptr;
    int groupFilter = kNoGroup;
};
