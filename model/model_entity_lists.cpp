/*
 * Reads and writes the model file's counted sections and keeps the entities read from them until
 * they are moved into the entity manager. The base list finds the entry sub-sections actually
 * present, has the derived CreateEntry make each entity and lets it exchange its values. The
 * boundary list maps type words to boundary kinds, hands boundaries to the mesh and numbers them
 * per kind before moving them. The keyed lists make entities by factory; traction groups are read
 * only through ReadWithSettings, which keeps a preparer just for that read.
 */
#include "model/model_entity_lists.h"

#include "model/ws_joint.h"

#include "framework/files/file_section.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/model_entity_codes.h"
#include "model/model_mesh_access.h"
#include "model/model_message_sink.h"
#include "model/structural_interface.h"

#include <charconv>
#include <set>

namespace {

// The numbers k of the lines "<stem>k start" of the section, in increasing order, 1 to limit.
std::set<int> EntryNumbersIn(const QBX_FileSection &section, QByteArrayView stem, int limit)
{
    std::set<int> numbers;
    for (int i = 0; i < section.GetLineCount(); ++i) {
        QByteArrayView line = section.GetLine(i).trimmed();
        if (!line.startsWith(stem))
            continue;
        // from_chars accepts no leading blank, so the stem carries the space. Example with stem
        // "boundary ": "boundary 3 start:" leaves "3 start:", gives 3, then " start:" and finally
        // ":", so 3 is kept. "boundary 3 start x" and "boundary 0 start" are skipped. The set
        // merges a number that appears twice.
        line = line.sliced(stem.size());
        int number = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
        if (error != std::errc() || number < 1 || number > limit)
            continue;
        QByteArrayView rest(end, line.data() + line.size() - end);
        if (!rest.startsWith(" start"))
            continue;
        rest = rest.sliced(6).trimmed();
        if (rest.isEmpty() || rest == ":")
            numbers.insert(number);
    }
    return numbers;
}

// The text before "%d", so "boundary %d" gives "boundary "; a pattern without "%d" is used whole.
QByteArrayView PatternStem(const QByteArray &pattern)
{
    const qsizetype at = pattern.indexOf("%d");
    return at < 0 ? QByteArrayView(pattern) : QByteArrayView(pattern).first(at);
}

} // namespace

// --- base list

CModelEntityList::CModelEntityList(const char *countKey, const char *entryPattern)
    : m_countKey(countKey)
    , m_entryPattern(entryPattern)
{
}

CModelEntityList::~CModelEntityList() = default;

CEntity *CModelEntityList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entities[std::size_t(index)].get();
}

void CModelEntityList::DeleteAll()
{
    // Only a list that created its entities clears them here.
    if (!m_ownsEntities)
        return;
    m_entities.clear();
    m_ownsEntities = false;
}

void CModelEntityList::MoveToEntityManager(CEntityManager &manager)
{
    // Entities keep list order in the manager, so boundaries enter it in file order.
    for (std::unique_ptr<CEntity> &entity : m_entities)
        manager.AddEntity(std::move(entity), false);
    m_entities.clear();
    m_ownsEntities = false;
}

void CModelEntityList::Report(const QString &message) const
{
    if (m_sink)
        m_sink->ReportModelError(message);
}

void CModelEntityList::ExchangeEntry(CEntity &entity, QBX_FileSection &entry)
{
    if (auto *keyed = dynamic_cast<IKeyedModelEntity *>(&entity))
        keyed->ExchangeEntry(entry, m_stageCount);
}

bool CModelEntityList::Read(bool create, QBX_FileSection &section)
{
    int count = GetCount();
    // When reading, the count caps the entry numbers looked for. When writing, it was taken from
    // GetCount and is written out.
    section.ExchangeInt(m_countKey, count, true);
    // The dropped count covers only the latest Read.
    m_dropped = 0;
    if (!section.IsReading()) {
        // Entry k is written from the entity at position k-1, so a written file numbers its
        // entries 1 to GetCount.
        for (int k = 1; k <= count && k <= GetCount(); ++k)
            ReadEntry(false, section, k, k - 1);
        return true;
    }
    // Example: count 5 and sub-sections 1, 2 and 7 read entries 1 and 2; 7 is beyond the count and
    // is never opened. Without create, entry k exchanges into the existing entity at position k-1.
    for (int number : EntryNumbersIn(section, PatternStem(m_entryPattern), count))
        ReadEntry(create, section, number, number - 1);
    // Ownership is set only by a creating read that kept at least one entity.
    if (create)
        m_ownsEntities = !m_entities.empty();
    return true;
}

bool CModelEntityList::ReadEntry(bool create, QBX_FileSection &section, int number, int position)
{
    QBX_FileSubSection entry(section, m_entryPattern, number);
    // An entry that cannot be opened is skipped without counting it as dropped.
    if (!entry.Open())
        return false;
    try {
        if (create) {
            std::unique_ptr<CEntity> entity = CreateEntry(entry);
            if (!entity) {
                ++m_dropped;
                return false;
            }
            // Values are exchanged before the push, so an entity whose exchange throws is
            // destroyed and never joins the list.
            ExchangeEntry(*entity, entry);
            m_entities.push_back(std::move(entity));
        } else if (CEntity *entity = GetAt(position)) {
            // On writing, the header (the boundary's type word) goes before the entity's own
            // values.
            if (!entry.IsReading())
                WriteEntryHeader(*entity, entry);
            ExchangeEntry(*entity, entry);
        }
    } catch (const QBX_FileSectionException &error) {
        // The bad entry alone is reported and counted; Read carries on with the next number.
        Report(error.FormatMessage(section.IsReading(), true));
        ++m_dropped;
        return false;
    }
    entry.Close();
    return true;
}

// --- boundaries

CBoundaryList::CBoundaryList()
    : CModelEntityList("num boundaries", "boundary %d")
{
    // The same table turns a type word into a kind when reading (CreateEntry) and a kind into its
    // word when writing (WriteEntryHeader).
    m_typeNames.Add(ModelKind::External, QStringLiteral("external"));
    m_typeNames.Add(ModelKind::Excavation, QStringLiteral("excavation"));
    m_typeNames.Add(ModelKind::Material, QStringLiteral("material"));
    m_typeNames.Add(ModelKind::Stage, QStringLiteral("stage"));
    m_typeNames.Add(ModelKind::Joint, QStringLiteral("joint"));
    m_typeNames.Add(ModelKind::StructuralInterface, QStringLiteral("pile_geotextile"));
}

CBoundaryList::~CBoundaryList() = default;

std::unique_ptr<CVexeloMeshablePoly> CBoundaryList::CreateBoundary(int kind)
{
    switch (kind) {
    case ModelKind::External:
        return std::make_unique<CBound_External>();
    case ModelKind::Excavation:
        return std::make_unique<CBound_Excavation>();
    case ModelKind::Material:
        return std::make_unique<CBound_Material>();
    case ModelKind::Stage:
        return std::make_unique<CBound_Stage>();
    case ModelKind::Joint:
        // A joint boundary read from the file is made as the document's joint class.
        return std::make_unique<CWSJoint>();
    case ModelKind::StructuralInterface:
        return std::make_unique<CEnt_StructuralInterface>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CEntity> CBoundaryList::CreateEntry(QBX_FileSection &entry)
{
    QString type;
    entry.ExchangeString("type", type, true);
    // An unlisted word gives the list's default value, which names no boundary kind.
    std::unique_ptr<CVexeloMeshablePoly> boundary
        = CreateBoundary(m_typeNames.GetValue(type, false));
    // If RaiseError returns instead of throwing, the null boundary still gets the entry dropped in
    // ReadEntry.
    if (!boundary)
        entry.RaiseError(QStringLiteral("Cannot create boundary of type \"%1\"").arg(type));
    return boundary;
}

void CBoundaryList::ExchangeEntry(CEntity &entity, QBX_FileSection &entry)
{
    // Every boundary exchanges with the list's flag, which is 1.
    if (auto *boundary = dynamic_cast<CVexeloMeshablePoly *>(&entity))
        boundary->ExchangeSection(entry, m_flag);
}

void CBoundaryList::WriteEntryHeader(CEntity &entity, QBX_FileSection &entry)
{
    QString type = m_typeNames.GetName(entity.GetKind());
    entry.ExchangeString("type", type, true);
}

CVexeloMeshablePoly *CBoundaryList::GetBoundary(int index) const
{
    return dynamic_cast<CVexeloMeshablePoly *>(GetAt(index));
}

int CBoundaryList::GetLegacyType(int index) const
{
    const CEntity *entity = GetAt(index);
    // An index outside the list has no entity and gives LegacyNone.
    switch (entity ? entity->GetKind() : 0) {
    case ModelKind::External:
        return LegacyExternal;
    case ModelKind::Excavation:
        return LegacyExcavation;
    case ModelKind::Joint:
    case ModelKind::StructuralInterface:
        return LegacyJoint;
    case ModelKind::Material:
        return LegacyMaterial;
    case ModelKind::Stage:
        return LegacyStage;
    default:
        return LegacyNone;
    }
}

int CBoundaryList::GetNumPoints(int index) const
{
    const CVexeloMeshablePoly *boundary = GetBoundary(index);
    return boundary ? boundary->GetNumVertices() : 0;
}

int CBoundaryList::GetPoints(int index, CGeoPointArray &points) const
{
    points.clear();
    if (const CVexeloMeshablePoly *boundary = GetBoundary(index))
        boundary->GetVertexPoints(points);
    return int(points.size());
}

int CBoundaryList::GetJointEndCondition(int index) const
{
    const auto *joint = dynamic_cast<const CBound_Joint *>(GetAt(index));
    // A structural interface is a joint too but is excluded here; it gives end condition 0, and -1
    // as mesh index below.
    return joint && joint->GetKind() == ModelKind::Joint ? joint->get_end_condition() : 0;
}

int CBoundaryList::GetJointMeshIndex(int index) const
{
    const auto *joint = dynamic_cast<const CBound_Joint *>(GetAt(index));
    return joint && joint->GetKind() == ModelKind::Joint ? joint->GetInternalBoundaryId() : -1;
}

int CBoundaryList::GetMeshNodes(IModelMesh &mesh, int index, std::vector<int> &nodes) const
{
    nodes.clear();
    const int type = GetLegacyType(index);
    if (type == LegacyNone)
        return 0;
    if (type == LegacyExternal)
        return mesh.GetExternalBoundaryNodes(nodes);
    // Counts earlier boundaries of the same mesh family, in the list order AddToMesh adds them in:
    // excavations among excavations, joints, materials and stages in one internal series. Example:
    // [external, material, excavation, joint] gives the joint 1 and the excavation 0.
    int before = 0;
    for (int i = 0; i < index; ++i) {
        const int other = GetLegacyType(i);
        if (type == LegacyExcavation
                ? other == LegacyExcavation
                : other == LegacyJoint || other == LegacyMaterial || other == LegacyStage)
            ++before;
    }
    return type == LegacyExcavation ? mesh.GetExcavationBoundaryNodes(before, nodes)
                                    : mesh.GetInternalBoundaryNodes(before, nodes);
}

int CBoundaryList::AddToMesh(IModelMesh &mesh, bool withDiscretizations)
{
    CGeoPointArray points;
    // Boundaries reach the mesh in list order; null entries are skipped.
    for (int i = 0; i < GetCount(); ++i) {
        CVexeloMeshablePoly *boundary = GetBoundary(i);
        if (!boundary)
            continue;
        boundary->GetPointsWithDiscretizations(withDiscretizations, points);
        switch (boundary->GetKind()) {
        case ModelKind::Excavation:
            mesh.AddExcavationBoundary(points);
            break;
        case ModelKind::External:
            mesh.SetExternalBoundary(points, false);
            break;
        case ModelKind::Stage:
            mesh.AddInternalBoundary(points, 4);
            break;
        case ModelKind::Material:
            mesh.AddInternalBoundary(points, 3);
            break;
        case ModelKind::Joint:
        case ModelKind::StructuralInterface: {
            auto *joint = static_cast<CBound_Joint *>(boundary);
            // End conditions 0, 2 and 3 give internal kinds 2, 8 and 9, and any other end
            // condition gives 7. Example: end condition 2 adds the boundary as kind 8.
            int kind = 7;
            switch (joint->get_end_condition()) {
            case 0:
                kind = 2;
                break;
            case 2:
                kind = 8;
                break;
            case 3:
                kind = 9;
                break;
            default:
                break;
            }
            const int id = mesh.AddInternalBoundary(points, kind);
            if (joint->GetKind() == ModelKind::StructuralInterface)
                mesh.SetInternalBoundaryStructural(id);
            // The mesh's id is stored on the joint so GetJointMeshIndex can return it later.
            joint->SetInternalBoundaryId(id);
            break;
        }
        default:
            break;
        }
    }
    // The count includes entries that are not boundaries and were skipped.
    return GetCount();
}

void CBoundaryList::MoveToEntityManager(CEntityManager &manager)
{
    // Separate counters, so indices run from 0 within each kind. Example: [external, joint,
    // structural interface, joint] gives the external 0 and joint indices 0, 1 and 2.
    int external = 0;
    int excavation = 0;
    int stage = 0;
    int material = 0;
    int joint = 0;
    for (std::unique_ptr<CEntity> &entity : Entities()) {
        switch (entity->GetKind()) {
        case ModelKind::External:
            // The static casts rely on each kind having been made by CreateBoundary for that kind.
            static_cast<CBound_External *>(entity.get())->SetMeshIndex(external++);
            break;
        case ModelKind::Excavation:
            static_cast<CBound_Excavation *>(entity.get())->SetMeshIndex(excavation++);
            break;
        case ModelKind::Stage:
            static_cast<CBound_Stage *>(entity.get())->SetMeshIndex(stage++);
            break;
        case ModelKind::Material:
            static_cast<CBound_Material *>(entity.get())->SetMeshIndex(material++);
            break;
        case ModelKind::Joint:
        case ModelKind::StructuralInterface:
            static_cast<CBound_Joint *>(entity.get())->SetJointIndex(joint++);
            break;
        default:
            break;
        }
    }
    // Numbering must come first, because the base move empties the list.
    CModelEntityList::MoveToEntityManager(manager);
}

// --- keyed entity lists

CKeyedEntityList::CKeyedEntityList(const char *countKey, const char *entryPattern, Factory factory)
    : CModelEntityList(countKey, entryPattern)
    , m_factory(std::move(factory))
{
}

std::unique_ptr<CEntity> CKeyedEntityList::CreateEntry(QBX_FileSection &)
{
    // Without a factory every entry is dropped.
    return m_factory ? m_factory() : nullptr;
}

CBoltList::CBoltList(Factory factory)
    : CKeyedEntityList("num bolts", "bolt %d", std::move(factory))
{
}

CTractionGroupList::CTractionGroupList(Factory factory)
    : CKeyedEntityList("num groups", "group %d", std::move(factory))
{
}

bool CTractionGroupList::Read(bool, QBX_FileSection &)
{
    // Does nothing, so traction groups are read only through ReadWithSettings, which supplies the
    // preparer.
    return true;
}

bool CTractionGroupList::ReadWithSettings(Preparer prepare, bool create, QBX_FileSection &section)
{
    // The preparer is kept only for this read and cleared afterwards, so a later exchange does not
    // call it.
    m_prepare = std::move(prepare);
    const bool result = CModelEntityList::Read(create, section);
    m_prepare = nullptr;
    return result;
}

void CTractionGroupList::ExchangeEntry(CEntity &entity, QBX_FileSection &entry)
{
    // The group is prepared before its values are exchanged, so it has the load-definition map
    // when it reads them.
    if (m_prepare)
        m_prepare(entity);
    CKeyedEntityList::ExchangeEntry(entity, entry);
}

CDischargeSectionList::CDischargeSectionList(Factory factory)
    : CKeyedEntityList("num discharge sections", "discharge section %d", std::move(factory))
{
}
