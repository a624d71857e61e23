// The counted keyed sections of the model file ("num boundaries" and one "boundary %d"
// sub-section per entry, likewise for bolts, traction groups and discharge sections) and the
// lists that read them into entities. The model reader owns one list of each kind for one load;
// the entity builder then moves the entities into the document's entity manager.
//
// A bad entry (an unknown boundary type, a required value missing) is reported through the
// reader's message sink and dropped alone; the entries around it are kept. Entry numbers are
// taken from the sub-sections the section holds, so a count far beyond them costs nothing.
#pragma once

#include "framework/app/named_value_list.h"
#include "geometry/algorithms/geo_point.h"

#include <functional>
#include <memory>
#include <vector>

class CEntity;
class CEntityManager;
class CVexeloMeshablePoly;
class IModelMesh;
class IModelMessageSink;
class QBX_FileSection;

// A model entity that exchanges its values with its entry of a counted section.
class IKeyedModelEntity
{
public:
    virtual ~IKeyedModelEntity() = default;
    // stageCount: the model's number of stages (used by traction groups).
    virtual void ExchangeEntry(QBX_FileSection &section, int stageCount) = 0;
};

class CModelEntityList
{
public:
    CModelEntityList(const char *countKey, const char *entryPattern);
    virtual ~CModelEntityList();
    CModelEntityList(const CModelEntityList &) = delete;
    CModelEntityList &operator=(const CModelEntityList &) = delete;

    void SetMessageSink(IModelMessageSink *sink) { m_sink = sink; }
    // Reads (or, without create and for a writing section, writes) the counted section. A
    // missing count raises the section error to the caller. Returns true; entries that could
    // not be read are reported and left out (GetDroppedCount).
    virtual bool Read(bool create, QBX_FileSection &section);

    int GetCount() const { return int(m_entities.size()); }
    // Null for an index outside the list.
    CEntity *GetAt(int index) const;
    bool OwnsEntities() const { return m_ownsEntities; }
    int GetDroppedCount() const { return m_dropped; }
    void DeleteAll();
    // Adds every entity to the manager in list order without notifying the views, then empties
    // the list.
    virtual void MoveToEntityManager(CEntityManager &manager);

protected:
    // A new entity for the entry; null (after reporting why) to drop the entry.
    virtual std::unique_ptr<CEntity> CreateEntry(QBX_FileSection &entry) = 0;
    virtual void ExchangeEntry(CEntity &entity, QBX_FileSection &entry);
    // Writing only: values that precede the entity's own, such as the boundary's type word.
    virtual void WriteEntryHeader(CEntity &, QBX_FileSection &) { }
    void Report(const QString &message) const;
    std::vector<std::unique_ptr<CEntity>> &Entities() { return m_entities; }
    const std::vector<std::unique_ptr<CEntity>> &Entities() const { return m_entities; }
    int m_stageCount = 1;

private:
    bool ReadEntry(bool create, QBX_FileSection &section, int number, int position);

    QByteArray m_countKey;
    QByteArray m_entryPattern;
    std::vector<std::unique_ptr<CEntity>> m_entities;
    bool m_ownsEntities = false;
    int m_dropped = 0;
    IModelMessageSink *m_sink = nullptr;
};

class CBoundaryList : public CModelEntityList
{
public:
    // Legacy boundary type codes of the older internal lists.
    enum LegacyType {
        LegacyNone = -1,
        LegacyExternal = 0,
        LegacyExcavation = 1,
        LegacyJoint = 2,
        LegacyMaterial = 3,
        LegacyStage = 4
    };

    CBoundaryList();
    ~CBoundaryList() override;

    const QBX_NamedValueList &GetTypeNames() const { return m_typeNames; }
    int GetFlag() const { return m_flag; }
    CVexeloMeshablePoly *GetBoundary(int index) const;

    int GetLegacyType(int index) const;
    int GetNumPoints(int index) const;
    int GetPoints(int index, CGeoPointArray &points) const;
    int GetJointEndCondition(int index) const;
    int GetJointMeshIndex(int index) const;
    int GetMeshNodes(IModelMesh &mesh, int index, std::vector<int> &nodes) const;
    // Hands every boundary to the mesh; returns the number of boundaries.
    int AddToMesh(IModelMesh &mesh, bool withDiscretizations);
    // Numbers the boundaries per kind (joints and structural interfaces share one counter) and
    // moves them into the manager.
    void MoveToEntityManager(CEntityManager &manager) override;

    // A new boundary of the kind; null for a kind that is not a boundary's.
    static std::unique_ptr<CVexeloMeshablePoly> CreateBoundary(int kind);

protected:
    std::unique_ptr<CEntity> CreateEntry(QBX_FileSection &entry) override;
    void ExchangeEntry(CEntity &entity, QBX_FileSection &entry) override;
    void WriteEntryHeader(CEntity &entity, QBX_FileSection &entry) override;

private:
    QBX_NamedValueList m_typeNames;
    int m_flag = 1;
};

// Bolt, traction-group and discharge-section lists: entities made by the factory the model
// reader gives (the classes belong to the support and load entities) and exchanged through
// IKeyedModelEntity.
class CKeyedEntityList : public CModelEntityList
{
public:
    using Factory = std::function<std::unique_ptr<CEntity>()>;
    CKeyedEntityList(const char *countKey, const char *entryPattern, Factory factory);

protected:
    std::unique_ptr<CEntity> CreateEntry(QBX_FileSection &entry) override;

private:
    Factory m_factory;
};

class CBoltList : public CKeyedEntityList
{
public:
    explicit CBoltList(Factory factory);
};

class CTractionGroupList : public CKeyedEntityList
{
public:
    // Called with every group before it reads its values; the reader hands the group the map of
    // traction-group load definitions there.
    using Preparer = std::function<void(CEntity &group)>;

    explicit CTractionGroupList(Factory factory);
    void SetNumStages(int stages) { m_stageCount = stages; }
    int GetNumStages() const { return m_stageCount; }
    // The plain read does nothing for traction groups.
    bool Read(bool create, QBX_FileSection &section) override;
    bool ReadWithSettings(Preparer prepare, bool create, QBX_FileSection &section);

protected:
    void ExchangeEntry(CEntity &entity, QBX_FileSection &entry) override;

private:
    Preparer m_prepare;
};

class CDischargeSectionList : public CKeyedEntityList
{
public:
    explicit CDischargeSectionList(Factory factory);
};
