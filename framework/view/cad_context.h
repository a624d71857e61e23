// The links through which a CAD view, its interaction states and the framework document reach
// the objects they share. The document owns the root context; every view and state machine
// holds one whose parent is the document's, so whatever asks through it gets the document's
// objects. A context owns nothing.
#pragma once

class CUnitSystem;
class QBX_DataSlotTable;
class QBX_DisplayPrecision;
class QBX_Doc;
class QBX_EntityManagerInterface;
class QBX_StateMachine;
class QBX_ToolEntityInterface;

class QBX_CADContext
{
public:
    QBX_CADContext() = default;
    virtual ~QBX_CADContext() = default;
    QBX_CADContext(const QBX_CADContext &) = delete;
    QBX_CADContext &operator=(const QBX_CADContext &) = delete;

    // A parent that would close a loop of parents (this context among its ancestors) is refused
    // and false returned.
    bool SetParent(QBX_CADContext *parent);
    QBX_CADContext *GetParent() const { return m_parent; }

    // The accessors answer the root context's links (the context without a parent).
    QBX_Doc *GetDocument() const { return Root().m_document; }
    QBX_EntityManagerInterface *GetEntityManager() const { return Root().m_entityManager; }
    QBX_ToolEntityInterface *GetToolEntity() const { return Root().m_toolEntity; }
    QBX_DataSlotTable *GetSharedSlotTable() const { return Root().m_slotTable; }
    QBX_StateMachine *GetStateMachine() const { return Root().m_stateMachine; }
    CUnitSystem *GetUnitSystem() const { return Root().m_unitSystem; }
    QBX_DisplayPrecision *GetDisplayPrecision() const { return Root().m_displayPrecision; }

    // Set this context's own links (the document points its root context at its members).
    void SetSharedSlotTable(QBX_DataSlotTable *table) { m_slotTable = table; }
    void SetStateMachine(QBX_StateMachine *machine) { m_stateMachine = machine; }
    void SetUnitSystem(CUnitSystem *units) { m_unitSystem = units; }
    void SetDisplayPrecision(QBX_DisplayPrecision *precision) { m_displayPrecision = precision; }
    void SetToolEntity(QBX_ToolEntityInterface *entity) { m_toolEntity = entity; }
    void SetEntityManager(QBX_EntityManagerInterface *manager) { m_entityManager = manager; }
    void SetDocument(QBX_Doc *document) { m_document = document; }

private:
    const QBX_CADContext &Root() const;

    QBX_DataSlotTable *m_slotTable = nullptr;
    QBX_StateMachine *m_stateMachine = nullptr;
    CUnitSystem *m_unitSystem = nullptr;
    QBX_DisplayPrecision *m_displayPrecision = nullptr;
    QBX_ToolEntityInterface *m_toolEntity = nullptr;
    QBX_EntityManagerInterface *m_entityManager = nullptr;
    QBX_Doc *m_document = nullptr;
    QBX_CADContext *m_parent = nullptr;
};
