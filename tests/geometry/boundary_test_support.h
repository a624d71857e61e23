// Helpers of the boundary validation tests: a named boundary polyline class, a validator that
// can copy it (or be told to fail doing so), and a builder of boundaries in an entity manager.
#pragma once

#include "geometry/entities/poly_line.h"
#include "geometry/manager/boundary_validator.h"
#include "geometry/manager/entity_manager.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace boundarytest {

constexpr int kExcavation = 1002;
constexpr int kExternal = 1003;
constexpr int kStage = 1004;
constexpr int kMaterial = 1005;
constexpr int kJoint = 1007;

inline QString KindName(int kind)
{
    switch (kind) {
    case kExternal:
        return QStringLiteral("External Boundary");
    case kExcavation:
        return QStringLiteral("Excavation Boundary");
    case kMaterial:
        return QStringLiteral("Material Boundary");
    case kStage:
        return QStringLiteral("Stage Boundary");
    default:
        return QStringLiteral("Joint Boundary");
    }
}

// A polyline subclass standing for a model boundary: its name comes from its kind and it
// carries a value of its own that a copy must keep.
class TestBoundary : public CPolyLine
{
public:
    QString GetTypeName(bool) const override { return KindName(GetKind()); }
    void CopyFrom(const CEntity &other) override
    {
        CPolyLine::CopyFrom(other);
        if (const auto *boundary = dynamic_cast<const TestBoundary *>(&other))
            tag = boundary->tag;
    }
    int tag = 0;
};

class TestValidator : public CBoundaryValidator
{
public:
    std::unique_ptr<CPolyLine> ClonePolyline(const CPolyLine &polyline) const override
    {
        if (failCopies)
            return nullptr;
        if (dynamic_cast<const TestBoundary *>(&polyline)) {
            auto copy = std::make_unique<TestBoundary>();
            copy->CopyFrom(polyline);
            return copy;
        }
        return CBoundaryValidator::ClonePolyline(polyline);
    }
    bool failCopies = false;
};

using Points = std::vector<std::pair<double, double>>;

inline TestBoundary *AddBoundary(CEntityManager &manager, int kind, const Points &points,
                                 bool closed)
{
    auto boundary = std::make_unique<TestBoundary>();
    boundary->SetKind(kind);
    for (const auto &[x, y] : points)
        boundary->AppendPoint(x, y);
    boundary->SetClosed(closed);
    return static_cast<TestBoundary *>(manager.AddEntity(std::move(boundary), false));
}

inline Points VerticesOf(const CPolyLine &polyline)
{
    Points points;
    for (const CPolyVertex &v : polyline.GetVertices())
        points.emplace_back(v.x, v.y);
    return points;
}

// The vertices of every polyline of the manager, in entity order.
inline std::vector<Points> Geometry(const CEntityManager &manager)
{
    std::vector<Points> all;
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        if (const auto *polyline = dynamic_cast<const CPolyLine *>(manager.GetEntity(i)))
            all.push_back(VerticesOf(*polyline));
    }
    return all;
}

inline std::unique_ptr<CValidationCheck> Check(int code, CIntArray kinds, bool perEntity)
{
    return std::make_unique<CValidationCheck>(code, std::move(kinds), perEntity);
}

} // namespace boundarytest
