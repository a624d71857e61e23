// A traction group: a distributed load (or the pressure of ponded water) acting along a run of
// boundary segments. The boundaries' loaded segments name the group and their place in it; after
// the model is read the group reassembles its path from them, lays its own vertices along the
// path (path vertices and discretization points), computes the load of every segment for every
// stage and hands it to the boundaries and the mesh.
#pragma once

#include "model/geometry_mesh_bridge.h"
#include "model/model_entity_lists.h"
#include "model/segment_tracker.h"
#include "model/traction_path.h"
#include "model/traction_settings.h"
#include "model/vexelo_meshable_poly.h"

#include <memory>
#include <vector>

class CModelRecord;
class IModelMessageSink;
class JXMesh;

class CVexelo_TractionGroup : public CVexeloMeshablePoly, public IKeyedModelEntity
{
public:
    static constexpr int kKind = 1019;
    static constexpr int kLevel = 2015;
    static constexpr int kExtentsClass = 53;
    static constexpr int kSelectionSet = 24;

    CVexelo_TractionGroup();
    ~CVexelo_TractionGroup() override;

    // The map the keyed exchange stores the group's settings in (set by the list reader, not
    // copied with the group).
    void SetSettingsMap(CTractionSettingsMap *map) { m_settingsMap = map; }
    void Exchange(QBX_FileSection &section, CTractionSettingsMap &map, int numStages);
    void ExchangeEntry(QBX_FileSection &section, int stageCount) override;

    int GetGroupId() const { return m_groupId; }
    // Stores a copy of the settings under the smallest free id of the record's map and takes
    // that id.
    void RegisterSettings(CModelRecord &record, const CTractionSettings &settings);
    int GetNumSegments() const { return m_numSegments; }
    void SetGroup(int groupId, int numSegments);
    const CVexeloMeshablePoly &GetPath() const { return *m_path; }
    bool IsEditMode() const { return m_editMode; }

    // The loaded pieces of this group on the boundaries (external, excavation, material, stage
    // boundaries and structural interfaces), turned into the group's direction.
    std::vector<CTractionPiece> CollectPieces(const CEntityManager &manager) const;
    // The path vertices with every boundary segment's discretization points laid between them.
    CGeoPointArray ExpandPath(const CEntityManager &manager, const CGeoPointArray &path) const;

    // Assembles, computes and, when kept, tags the boundaries and sets the mesh edge loads.
    // False (tags and mesh loads released) when the path cannot be assembled or carries no load;
    // assembled tells which.
    bool Prepare(CModelRecord &record, CEntityManager &manager, JXMesh *mesh, bool &assembled);
    bool Prepare(CModelRecord &record, CEntityManager &manager, JXMesh *mesh)
    {
        bool assembled = false;
        return Prepare(record, manager, mesh, assembled);
    }
    // Reassembles the path from the boundaries' loaded segments; the number of segments becomes
    // the path's. False (path empty) when the pieces do not form one path that does not cross.
    bool BuildPath(const CEntityManager &manager);
    // Lays the group's own vertices along the path and computes their loads; with a mesh the
    // group counts as built.
    void Rebuild(const CModelRecord &record, const CEntityManager &manager, JXMesh *mesh);
    void BuildDiscretizedVertices(const CEntityManager &manager);
    // True when a loaded segment of the group has a non-zero start or end value in a stage
    // 0..N-1.
    bool HasNonZeroLoad(int numStages) const;
    // Tags the boundaries from the path and, with a mesh, sets the edge loads of the group's
    // segments on it.
    void ApplyToBoundariesAndMesh(const CModelRecord &record, CEntityManager &manager,
                                  JXMesh *mesh);
    // The edge loads between the nodes at vertices k-1 and k: cleared, then set from segment k
    // when it is loaded (direction reversed). Nothing when either node is missing.
    void ApplyVertexLoadToMesh(JXMesh &mesh, int k, int numStages, bool pondedWater) const;

    // Makes the group one uniformly loaded segment from start to end at a global angle (degrees)
    // with the given magnitude and stage factors (none: not staged): registers the settings,
    // tags the boundary segments lying on start-end with the new group and prepares the group
    // with the mesh (may be null). False when no boundary segment lies there or the segment
    // carries no load.
    bool CreateOnSegment(const CGeoPoint &start, const CGeoPoint &end, double angle,
                         double magnitude, const std::vector<double> &factors, CModelRecord &record,
                         CEntityManager &manager, JXMesh *mesh);

    // Marks segments 1..last of the polyline as loaded by the group, in group order.
    static void TagSegments(CVexeloMeshablePoly &line, int groupId);
    // Removes this group's tags from the boundaries and, with a mesh, their mesh edge loads.
    void ReleaseBoundarySegments(CEntityManager &manager, JXMesh *mesh);

    // --- CEntity operations
    QString GetTypeName(bool plural) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Always answers data tips; edit picks by the editable flag.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    // Picks the whole group: every segment selected or none; the group joins or leaves the
    // selection set.
    bool SelectItemAt(int kind, int operation, QPointF point, CViewTransform &viewport) override;
    void CopyFrom(const CEntity &other) override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;

private:
    CEnt_SegmentTracker m_tracker;
    int m_groupId = -1;
    int m_numSegments = 0;
    bool m_editMode = false;
    std::unique_ptr<CVexeloMeshablePoly> m_path;
    CTractionSettingsMap *m_settingsMap = nullptr;
};

// The factory and per-entry preparer the model reader gives its traction-group list.
CKeyedEntityList::Factory TractionGroupFactory();
CTractionGroupList::Preparer TractionGroupPreparer(CTractionSettingsMap &map);

// Prepares every traction group of the manager (last to first); deletes those whose path
// cannot be assembled (or crosses) or that carry no load, and reports each deleted group.
// Returns the number of groups kept.
int SetUpTractionGroups(CModelRecord &record, CEntityManager &manager, JXMesh *mesh,
                        IModelMessageSink *sink);
// Turns each converted legacy edge load into a traction group on its segment (without a mesh)
// and adds the kept groups to the manager.
LegacyTractionCreator MakeLegacyTractionCreator(CModelRecord &record, CEntityManager &manager);
bool HasTractionGroups(const CEntityManager &manager);
// Largest absolute load of any group at any stage; max starts at -DBL_MAX. True when some group
// has a loaded segment.
bool GetMaxTractionMagnitude(const CEntityManager &manager, double &max);
