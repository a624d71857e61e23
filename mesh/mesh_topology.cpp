// Adding and finding nodes, adding and deleting elements, and keeping the edges, the node fans
// and the edge queue consistent.

#include "mesh/jx_mesh.h"

#include <cmath>

namespace {

double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

} // namespace

// ---- nodes

int JXMesh::AddNode(double x, double y, bool fixed, bool midside)
{
    if (m_nodes.empty()) {
        m_nodes.reserve(kNodeGrowth);
        m_elementListHead = nullptr;
        m_edgeQueueHead = nullptr;
        m_frameRing = nullptr;
        const double f = kFrameCoordinate;
        m_nodes.emplace_back(-f, -f, true, false, nullptr);
        m_nodes.emplace_back(f, -f, true, false, nullptr);
        m_nodes.emplace_back(f, f, true, false, nullptr);
        m_nodes.emplace_back(-f, f, true, false, nullptr);
        m_left = f;
        m_top = -f;
        m_right = -f;
        m_bottom = f;
        m_nodeLocator.Invalidate();
    }
    const int index = GetNumNodes();
    m_nodes.emplace_back(x, y, fixed, midside, nullptr);
    m_nodeLocator.NodeAppended(m_nodes, index);
    WidenExtents(x, y);
    m_modified = 1;
    return index;
}

int JXMesh::FindNodeAt(double x, double y, int first, double tolerance)
{
    return m_nodeLocator.FindNodeAt(m_nodes, x, y, first, tolerance);
}

bool JXMesh::SetNodeXY(int node, double x, double y, bool alsoKept)
{
    if (!IsValidNode(node))
        return false;
    m_nodes[node].x = x;
    m_nodes[node].y = y;
    m_elementLocator.Invalidate();
    if (alsoKept) {
        m_nodes[node].keptX = x;
        m_nodes[node].keptY = y;
    }
    m_nodeLocator.NodeMoved(m_nodes, node);
    return true;
}

void JXMesh::SetNodeFixed(int node)
{
    if (IsValidNode(node))
        m_nodes[node].fixed = 1;
}

bool JXMesh::SetNodeMidside(int node)
{
    if (!IsValidNode(node))
        return false;
    m_nodes[node].midside = 1;
    return true;
}

// ---- elements

double JXMesh::GetShapeMeasure(int a, int b, int c) const
{
    const CMeshNode &na = m_nodes[a];
    const CMeshNode &nb = m_nodes[b];
    const CMeshNode &nc = m_nodes[c];
    const double d = (na.y - nc.y) * (nc.x - nb.x) - (na.x - nc.x) * (nc.y - nb.y);
    if (!(d > m_areaTolerance))
        return -1.0;
    auto squared = [](const CMeshNode &p, const CMeshNode &q) {
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    return squared(na, nb) * squared(nb, nc) * squared(nc, na) / (d * d);
}

namespace {

bool MidsideOk(const JXMesh &mesh, int node)
{
    return node == -1 || mesh.IsValidNode(node);
}

bool CornersOk(const JXMesh &mesh, std::initializer_list<int> corners)
{
    for (auto i = corners.begin(); i != corners.end(); ++i) {
        if (!mesh.IsValidNode(*i))
            return false;
        for (auto j = corners.begin(); j != i; ++j) {
            if (*i == *j)
                return false;
        }
    }
    return true;
}

} // namespace

bool JXMesh::AddTriangle3(int a, int b, int c, int material, bool skipAreaCheck)
{
    return AddTriangle(a, b, c, -1, -1, -1, material, skipAreaCheck, MeshTriangle3);
}

bool JXMesh::AddTriangle6(int a, int b, int c, int ab, int bc, int ca, int material,
                          bool skipAreaCheck)
{
    return AddTriangle(a, b, c, ab, bc, ca, material, skipAreaCheck, MeshTriangle6);
}

bool JXMesh::AddTriangle(int a, int b, int c, int ab, int bc, int ca, int material,
                         bool skipAreaCheck, int type)
{
    if (!CornersOk(*this, {a, b, c}) || !MidsideOk(*this, ab) || !MidsideOk(*this, bc)
        || !MidsideOk(*this, ca))
        return false;
    // A triangle added to a quadrilateral mesh leaves the type alone.
    if (m_elementType != MeshQuad4 && m_elementType != MeshQuad8)
        m_elementType = type;
    m_modified = 1;
    double measure = 0.0;
    if (!skipAreaCheck) {
        measure = GetShapeMeasure(a, b, c);
        if (measure == -1.0)
            return true;
    }
    AddElement(a, b, c, ab, bc, ca, measure, material, CMeshListElement::Single);
    return true;
}

bool JXMesh::AddQuad4(int a, int b, int c, int d, int material)
{
    if (!CornersOk(*this, {a, b, c, d}))
        return false;
    m_elementType = MeshQuad4;
    AddElement(c, d, a, -1, -1, -1, GetShapeMeasure(c, d, a), material,
               CMeshListElement::FirstHalf);
    AddElement(a, b, c, -1, -1, -1, GetShapeMeasure(a, b, c), material,
               CMeshListElement::SecondHalf);
    m_modified = 1;
    return true;
}

bool JXMesh::AddQuad8(int a, int b, int c, int d, int ab, int bc, int cd, int da, int material)
{
    if (!CornersOk(*this, {a, b, c, d}) || !MidsideOk(*this, ab) || !MidsideOk(*this, bc)
        || !MidsideOk(*this, cd) || !MidsideOk(*this, da))
        return false;
    m_elementType = MeshQuad8;
    AddElement(c, d, a, cd, da, -1, GetShapeMeasure(c, d, a), material,
               CMeshListElement::FirstHalf);
    AddElement(a, b, c, ab, bc, -1, GetShapeMeasure(a, b, c), material,
               CMeshListElement::SecondHalf);
    m_modified = 1;
    return true;
}

CMeshListElement *JXMesh::NewListElement(int a, int b, int c)
{
    m_elementLocator.Invalidate();
    CMeshListElement *e = m_elementPool.Allocate();
    if (!m_elementListHead) {
        e->previous = e;
        e->next = e;
        m_elementListHead = e;
    } else {
        CMeshListElement *tail = m_elementListHead->previous;
        e->previous = tail;
        e->next = m_elementListHead;
        tail->next = e;
        m_elementListHead->previous = e;
    }
    e->corners = {a, b, c};
    e->edges[0] = GetOrCreateEdge(a, b, e);
    e->edges[1] = GetOrCreateEdge(b, c, e);
    e->edges[2] = GetOrCreateEdge(c, a, e);
    for (CMeshEdge *edge : e->edges)
        ++edge->references;
    return e;
}

CMeshListElement *JXMesh::AddElement(int a, int b, int c, int ab, int bc, int ca,
                                     double shapeMeasure, int material, int pairCode)
{
    CMeshListElement *e = NewListElement(a, b, c);
    for (CMeshEdge *edge : e->edges)
        QueueEdge(edge);
    e->midsides = {ab, bc, ca};
    for (int i = 0; i < 3; ++i) {
        e->edges[i]->midside = e->midsides[i];
        const int m = e->midsides[i];
        if (m != -1 && IsValidNode(m)) {
            m_nodes[m].midside = 1;
            m_nodes[m].edge = e->edges[i];
        }
    }
    e->shapeMeasure = shapeMeasure;
    e->pairCode = static_cast<std::int8_t>(pairCode);
    e->materials.Fill(material);
    return e;
}

CMeshListElement *JXMesh::CreateTriangle(int a, int b, int c, double shapeMeasure, int pairCode)
{
    CMeshListElement *e = NewListElement(a, b, c);
    e->shapeMeasure = shapeMeasure;
    e->pairCode = static_cast<std::int8_t>(pairCode);
    return e;
}

void JXMesh::DeleteElement(CMeshListElement *element)
{
    if (!element)
        return;
    m_elementLocator.Invalidate();
    if (element->next == element) {
        m_elementListHead = nullptr;
    } else {
        element->previous->next = element->next;
        element->next->previous = element->previous;
        if (m_elementListHead == element)
            m_elementListHead = element->next;
    }
    for (CMeshEdge *&edge : element->edges) {
        CMeshEdge *e = edge;
        if (!e)
            continue;
        edge = nullptr;
        --e->references;
        TakeElementOffEdge(element, e);
    }
    m_elementPool.Free(element);
}

void JXMesh::TakeElementOffEdge(CMeshListElement *element, CMeshEdge *edge)
{
    if (edge->left == element)
        edge->left = nullptr;
    else if (edge->right == element)
        edge->right = nullptr;
    if (edge->left || edge->right)
        return;
    FreeEdge(edge);
}

void JXMesh::FreeEdge(CMeshEdge *edge)
{
    UnlinkFromFan(edge, edge->nodeA);
    UnlinkFromFan(edge, edge->nodeB);
    UnqueueEdge(edge);
    if (edge->midside >= 0 && IsValidNode(edge->midside) && m_nodes[edge->midside].edge == edge)
        m_nodes[edge->midside].edge = nullptr;
    // Overlapping elements may still hold the edge in a slot without being on one of its sides.
    if (edge->references > 0) {
        ForEachListElement([&](CMeshListElement *e) {
            for (CMeshEdge *&slot : e->edges) {
                if (slot == edge)
                    slot = nullptr;
            }
        });
    }
    m_edgePool.Free(edge);
}

// ---- edges and fans

CMeshEdge *JXMesh::GetOrCreateEdge(int a, int b, CMeshListElement *element)
{
    if (CMeshEdge *edge = FindEdge(a, b)) {
        if (edge->nodeA == a)
            edge->left = element;
        else
            edge->right = element;
        return edge;
    }
    CMeshEdge *edge = AllocateEdge();
    edge->nodeA = a;
    edge->nodeB = b;
    edge->left = element;
    LinkIntoFan(edge, a, b);
    LinkIntoFan(edge, b, a);
    return edge;
}

void JXMesh::LinkIntoFan(CMeshEdge *edge, int node, int other)
{
    auto setLinks = [node](CMeshEdge *e, CMeshEdge *previous, CMeshEdge *next) {
        if (e->nodeA == node) {
            e->previousA = previous;
            e->nextA = next;
        } else {
            e->previousB = previous;
            e->nextB = next;
        }
    };
    auto setNext = [node](CMeshEdge *e, CMeshEdge *next) {
        (e->nodeA == node ? e->nextA : e->nextB) = next;
    };
    auto setPrevious = [node](CMeshEdge *e, CMeshEdge *previous) {
        (e->nodeA == node ? e->previousA : e->previousB) = previous;
    };

    CMeshNode &p = m_nodes[node];
    if (!p.edge) {
        p.edge = edge;
        setLinks(edge, edge, edge);
        return;
    }
    const double px = p.x;
    const double py = p.y;
    const double qx = m_nodes[other].x - px;
    const double qy = m_nodes[other].y - py;

    CMeshEdge *first = p.edge;
    CMeshEdge *current = first;
    CMeshEdge *insertAfter = first;
    if (first->NextAt(node) != first) {
        do {
            CMeshEdge *next = current->NextAt(node);
            const CMeshNode &n1 = m_nodes[current->OtherNode(node)];
            const CMeshNode &n2 = m_nodes[next->OtherNode(node)];
            const double d1x = n1.x - px, d1y = n1.y - py;
            const double d2x = n2.x - px, d2y = n2.y - py;
            const double c12 = Cross(d1x, d1y, d2x, d2y);
            const double c1q = Cross(d1x, d1y, qx, qy);
            const double c2q = Cross(d2x, d2y, qx, qy);
            const bool awayFromD1 = d1x * qx + d1y * qy < 0.0;
            bool holds = false;
            if (c12 > 0.0) {
                holds = c1q >= 0.0 && c2q <= 0.0;
            } else if (c12 < 0.0) {
                holds = c1q >= 0.0 || c2q <= 0.0;
            } else if (d1x * d2x + d1y * d2y > 0.0) {
                // Both neighbours in one direction: the sector is either empty or everything,
                // depending on whether an element fills the counter-clockwise side of the first.
                const CMeshListElement *ccwElement
                    = current->nodeA == node ? current->left : current->right;
                holds = !(ccwElement && (c1q != 0.0 || awayFromD1));
            } else {
                holds = !(c1q < 0.0 || (c1q == 0.0 && awayFromD1));
            }
            if (holds) {
                insertAfter = current;
                break;
            }
            current = next;
        } while (current != first);
    }
    CMeshEdge *after = insertAfter->NextAt(node);
    setLinks(edge, insertAfter, after);
    setNext(insertAfter, edge);
    setPrevious(after, edge);
}

void JXMesh::UnlinkFromFan(CMeshEdge *edge, int node)
{
    CMeshNode &n = m_nodes[node];
    CMeshEdge *next = edge->NextAt(node);
    CMeshEdge *previous = edge->PreviousAt(node);
    if (next == edge || !next) {
        if (n.edge == edge)
            n.edge = nullptr;
    } else {
        (previous->nodeA == node ? previous->nextA : previous->nextB) = next;
        (next->nodeA == node ? next->previousA : next->previousB) = previous;
        if (n.edge == edge)
            n.edge = next;
    }
    if (edge->nodeA == node) {
        edge->nextA = nullptr;
        edge->previousA = nullptr;
    }
    if (edge->nodeB == node) {
        edge->nextB = nullptr;
        edge->previousB = nullptr;
    }
}

CMeshEdge *JXMesh::FindEdge(int a, int b) const
{
    if (!IsValidNode(a) || !IsValidNode(b))
        return nullptr;
    CMeshEdge *first = m_nodes[a].edge;
    if (!first || !first->Touches(a))
        return nullptr;
    CMeshEdge *e = first;
    do {
        if (e->OtherNode(a) == b)
            return e;
        e = e->NextAt(a);
    } while (e && e != first);
    return nullptr;
}

// ---- edge queue

CMeshEdge *JXMesh::QueueEdge(CMeshEdge *edge)
{
    if (!edge || edge->queueNext)
        return edge;
    if (!m_edgeQueueHead) {
        m_edgeQueueHead = edge;
        edge->queueNext = edge;
        edge->queuePrevious = edge;
        return edge;
    }
    CMeshEdge *head = m_edgeQueueHead;
    CMeshEdge *after = head->queueNext;
    edge->queuePrevious = head;
    edge->queueNext = after;
    head->queueNext = edge;
    after->queuePrevious = edge;
    return edge;
}

CMeshEdge *JXMesh::UnqueueEdge(CMeshEdge *edge)
{
    if (!edge || !edge->queueNext)
        return edge;
    if (edge->queueNext == edge) {
        if (m_edgeQueueHead == edge)
            m_edgeQueueHead = nullptr;
    } else {
        edge->queuePrevious->queueNext = edge->queueNext;
        edge->queueNext->queuePrevious = edge->queuePrevious;
        if (m_edgeQueueHead == edge)
            m_edgeQueueHead = edge->queuePrevious;
    }
    edge->queueNext = nullptr;
    edge->queuePrevious = nullptr;
    return edge;
}

void JXMesh::QueueAllEdges()
{
    if (m_edgeQueueHead)
        return;
    ForEachListElement([&](CMeshListElement *e) {
        for (CMeshEdge *edge : e->edges) {
            if (!edge)
                continue;
            QueueEdge(edge);
            edge->midside = -1;
        }
    });
}

// ---- walks and counts

int JXMesh::NextNeighbour(CNeighbourCursor &cursor, int node, int &neighbour,
                          CMeshEdge **edge) const
{
    auto end = [&cursor]() {
        cursor = CNeighbourCursor();
        return 0;
    };
    if (node < 0 || node >= GetNumNodes())
        return end();
    if (cursor.restart) {
        cursor.node = node;
        cursor.start = m_nodes[node].edge;
        cursor.current = cursor.start;
        cursor.restart = false;
    } else if (cursor.current == cursor.start) {
        return end();
    }
    CMeshEdge *current = cursor.current;
    if (!current || !current->Touches(node))
        return end();
    neighbour = current->OtherNode(node);
    if (edge)
        *edge = current;
    cursor.current = current->NextAt(node);
    return 1;
}

void JXMesh::FreeElementList()
{
    m_elementLocator.Invalidate();
    m_elementPool.Clear();
    m_edgePool.Clear();
    m_elementListHead = nullptr;
    m_edgeQueueHead = nullptr;
    for (CMeshNode &n : m_nodes)
        n.edge = nullptr;
}

int JXMesh::CountListElements(bool liveOnly) const
{
    if (m_nodes.empty())
        return 0;
    int count = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        if (!liveOnly || !e->removed)
            ++count;
    });
    return count;
}
