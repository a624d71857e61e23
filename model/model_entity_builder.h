// Turns what the model reader parsed from a model file into the document's model: fills the
// model record, moves the boundaries, bolts, traction groups and discharge sections into the
// document's entity manager (or builds them from the legacy lists of older files) and passes the
// material colours to the results mesh. The document's main reader makes one builder per load,
// after it has put the model record into the entity manager, and calls Build once.
#pragma once

#include "framework/draw/colour_helpers.h"
#include "model/model_file_values.h"

#include <functional>
#include <memory>

class CBound_Joint;
class CEntity;
class CEntityManager;
class CModelRecord;
class CUnitSystem;

// The model reader as the builder sees it.
class IModelFileReader
{
public:
    virtual ~IModelFileReader() = default;
    // Reads the whole model file into the values, the entity lists and the results mesh (from
    // the mesh file instead when the path is not empty); false when the file could not be read.
    virtual bool ParseModel(const QString &meshFilePath) = 0;
    virtual const CModelFileValues &GetValues() const = 0;
    virtual CBoundaryList &GetBoundaryList() = 0;
    virtual CBoltList &GetBoltList() = 0;
    virtual CTractionGroupList &GetTractionGroupList() = 0;
    virtual CDischargeSectionList &GetDischargeSectionList() = 0;
    // Copies the traction-group load definitions into the model record's map.
    virtual void CopyTractionSettings(CModelRecord &record) = 0;
};

// The results mesh as the builder sees it.
class IBuilderMesh
{
public:
    virtual ~IBuilderMesh() = default;
    virtual int GetNumNodes() const = 0; // the four frame nodes included
    virtual int GetNumElements() const = 0;
    virtual bool HasInfiniteElements() const = 0;
    virtual bool HasMidsideNodes() const = 0;
    virtual void BuildElementTable() = 0;
    virtual void FreeElementTable() = 0;
    virtual void SetMaterialColour(int material, QBX_Colour colour, int extra) = 0;
    virtual void ComputeLoadMagnitudeRange() = 0;
};

// What the builder needs of the entity classes of other layers. Each service may be left empty:
// the builder then does without that entity.
struct CModelBuildServices
{
    // A piezometric line entity with its number and points.
    std::function<std::unique_ptr<CEntity>(const CPiezometricLineFileRecord &)> piezometricLine;
    // One value-label entity holding every grid value.
    std::function<std::unique_ptr<CEntity>(const std::vector<CGridValue> &)> valueLabels;
    // A joint boundary of a legacy file (the joint with results); CBound_Joint when empty.
    std::function<std::unique_ptr<CBound_Joint>()> legacyJoint;
    // A bolt of a legacy file (with its results number) and a bolt's results number.
    std::function<std::unique_ptr<CEntity>(const CLegacyBolt &, int resultsNumber)> legacyBolt;
    std::function<int(const CEntity &bolt)> boltResultsNumber;
    // Enters the results mesh in the entity manager as an entry the manager does not own: the
    // document owns the mesh.
    std::function<void(CEntityManager &)> addResultsMeshEntry;
};

class CModelEntityBuilder
{
public:
    // The model record must already be in the entity manager.
    explicit CModelEntityBuilder(CEntityManager &manager);

    void SetMeshFilePath(const QString &path) { m_meshFilePath = path; }
    CModelRecord *GetModelRecord() const { return m_record; }
    void SetServices(CModelBuildServices services) { m_services = std::move(services); }

    // False when the parse failed (nothing further is done) or no model record was found.
    bool Build(IBuilderMesh &mesh, IModelFileReader &reader, CUnitSystem &units);

    // The steps that put boundaries and bolts into the manager (public for the legacy tests).
    void CreateBoundaryEntities(IModelFileReader &reader, IBuilderMesh &mesh);
    void CreateBoltEntities(IModelFileReader &reader);

private:
    void CopyFieldStress(const CModelFileValues &values);
    void CopyAnalysisSettings(const CModelFileValues &values, CUnitSystem &units);
    void CreateGroundwater(const CModelFileValues &values);
    void CreateLegacyBoundaries(const CModelFileValues &values, IBuilderMesh &mesh);
    void AssignLegacyJointProperties(const CModelFileValues &values, int jointIndex);

    QString m_meshFilePath;
    CEntityManager &m_manager;
    CModelRecord *m_record = nullptr;
    CModelBuildServices m_services;
};
