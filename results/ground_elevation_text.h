// Dash-dot lines across the whole view at the model's ground surface elevation and at the ground
// surface of every material with its own field stress, each with its caption below it.
#pragma once

#include "geometry/entities/entity.h"
#include "model/model_entity_codes.h"

#include <QFont>
#include <QString>

class CEntityManager;
class CModelRecord;

class CGroundElevationText : public CEntity
{
public:
    static constexpr int kKind = ModelKind::GroundElevationText;
    static constexpr int kLevel = 2014;

    // Finds the model record (the first entity of its kind) in the manager; without one the
    // entity draws nothing.
    explicit CGroundElevationText(CEntityManager *manager);

    CModelRecord *GetModelRecord() const { return m_modelRecord; }

    // The captions of the lines drawn, in drawing order, with their elevations.
    struct Line
    {
        double elevation = 0.0;
        QString caption;
    };
    std::vector<Line> GetLines() const;

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void DrawElevationLine(QPainter &dc, CViewTransform &viewport, double elevation,
                           const QString &caption);

private:
    CEntityManager *m_entityManager = nullptr;
    CModelRecord *m_modelRecord = nullptr;
    QFont m_font;
};
