// Adding and finding nodes, adding and deleting elements, and keeping the edges, the node fans
// and the edge queue consistent.

#include "mesh/jx_mesh.h"

#include <cmath>

// ---- nodes

int JXMesh::AddNode(double x, double y, bool fixed, bool midside)
{
    // The first node ever added is preceded by four fixed frame nodes at plus and minus
    // kFrameCoordinate on each axis. They take indices 0 to 3, so the caller's first node gets
    // index 4; the locator is invalidated rather than told of each frame node.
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
        // The extents start inverted (left at +f, right at -f, top at -f, bottom at +f), so they
        // hold no point until the caller's node widens them; the frame nodes are never widened
        // into them here.
        m_left = f;
        m_top = -f;
        m_right = -f;
        m_bottom = f;
        m_nodeLocator.Invalidate();
        NodesMoved();
    }
    const int index = GetNumNodes();
    m_nodes.emplace_back(x, y, fixed, midside, nullptr);
    // The locator reads the new node's coordinates from m_nodes, so it is told only after the
    // append.
    m_nodeLocator.NodeAppended(m_nodes, index);
    WidenExtents(x, y);
    m_modified = 1;
    return index;
}

void JXMesh::ReserveNodes(int count)
{
    // On an empty mesh, four extra slots cover the frame nodes that AddNode puts first: a count of
    // 100 reserves 104. A zero or negative count changes nothing.
    if (count > 0)
        m_nodes.reserve(m_nodes.size() + (m_nodes.empty() ? 4 : 0) + std::size_t(count));
}

int JXMesh::FindNodeAt(double x, double y, int first, double tolerance)
{
    // The locator returns the lowest index at or after first whose point matches (x, y) within
    // tolerance, or -1; a negative tolerance is relative to the size of the coordinates.
    return m_nodeLocator.FindNodeAt(m_nodes, x, y, first, tolerance);
}

bool JXMesh::SetNodeXY(int node, double x, double y, bool alsoKept)
{
    // An invalid node returns false with nothing changed. Otherwise the element locator is
    // invalidated, NodesMoved is called, and alsoKept copies the position into keptX and keptY as
    // well.
    if (!IsValidNode(node))
        return false;
    m_nodes[node].x = x;
    m_nodes[node].y = y;
    m_elementLocator.Invalidate();
    NodesMoved();
    if (alsoKept) {
        m_nodes[node].keptX = x;
        m_nodes[node].keptY = y;
    }
    // This is called after x and y are stored: the locator takes the node out of the cell it
    // recorded for it and files it under the coordinates it now reads.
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
    // d is twice the signed area, positive when a, b, c run counterclockwise in x-y axes: a (0,0),
    // b (1,0), c (0,1) gives d = 1. The negated test also rejects NaN.
    const double d = (na.y - nc.y) * (nc.x - nb.x) - (na.x - nc.x) * (nc.y - nb.y);
    if (!(d > m_areaTolerance))
        return -1.0;
    auto squared = [](const CMeshNode &p, const CMeshNode &q) {
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    // This is the product of the three squared side lengths over d squared. For the triangle above
    // it is 1 × 2 × 1 / 1 = 2.
    return squared(na, nb) * squared(nb, nc) * squared(nc, na) / (d * d);
}

namespace {

bool MidsideOk(const JXMesh &mesh, int node)
{
    // -1 stands for no midside node.
    return node == -1 || mesh.IsValidNode(node);
}

bool CornersOk(const JXMesh &mesh, std::initializer_list<int> corners)
{
    // Each corner must be a valid node and must differ from every corner before it, so {5, 7, 5}
    // fails at the third.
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
    // Bad indices return false before anything changes.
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
        // A triangle whose d is not above the area tolerance is not added, yet the call still
        // returns true, with the type and the modified flag already set. With skipAreaCheck the
        // element keeps a measure of 0.
        if (measure == -1.0)
            return true;
    }
    AddElement(a, b, c, ab, bc, ca, measure, material, CMeshListElement::Single);
    return true;
}

bool JXMesh::AddQuad4(int a, int b, int c, int d, int material)
{
    // Unlike AddTriangle, this always sets the element type and adds both halves whatever their
    // shape measure.
    if (!CornersOk(*this, {a, b, c, d}))
        return false;
    m_elementType = MeshQuad4;
    // The quadrilateral is split along its diagonal a-c into triangles c-d-a and a-b-c, which
    // share that side; the pair codes tell the two halves apart.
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
    // The diagonal takes no midside node. cd and da go on the first half's first two sides, ab and
    // bc on the second half's, and -1 on each diagonal side.
    AddElement(c, d, a, cd, da, -1, GetShapeMeasure(c, d, a), material,
               CMeshListElement::FirstHalf);
    AddElement(a, b, c, ab, bc, -1, GetShapeMeasure(a, b, c), material,
               CMeshListElement::SecondHalf);
    m_modified = 1;
    return true;
}

CMeshListElement *JXMesh::NewListElement(int a, int b, int c,
                                         const std::array<CMeshEdge *, 3> &sides)
{
    m_elementLocator.Invalidate();
    CMeshListElement *e = m_elementPool.Allocate();
    // Elements form a circular doubly linked list. A new one goes in just before the head, that is
    // at the tail, and a lone element links to itself both ways.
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
    // At each end of a side, the element's other side there is where a new edge goes in the fan.
    // Placing side a-b in the fan of b may look up b-c, and placing b-c in the fan of c may look
    // up c-a: the next side takes that answer instead of looking it up again (making a side
    // changes neither the lookup of another node pair nor the entry edge of a fan that had more
    // than one edge, the only fans whose neighbours are looked up).
    // Repeated corners make sides of one node pair: each side is looked up then.
    const bool distinct = a != b && b != c && c != a;
    EdgeLookup atB;
    EdgeLookup atC;
    e->edges[0]
        = GetOrCreateEdge(a, b, e, sides[0], sides[2], sides[1], {}, distinct ? &atB : nullptr);
    e->edges[1]
        = GetOrCreateEdge(b, c, e, sides[1], e->edges[0], sides[2], atB, distinct ? &atC : nullptr);
    e->edges[2] = GetOrCreateEdge(c, a, e, sides[2], e->edges[1], e->edges[0], atC, nullptr);
    // references counts the element slots holding an edge; FreeEdge checks it before clearing
    // slots that still point at a freed edge.
    for (CMeshEdge *edge : e->edges)
        ++edge->references;
    return e;
}

CMeshListElement *JXMesh::AddElement(int a, int b, int c, int ab, int bc, int ca,
                                     double shapeMeasure, int material, int pairCode)
{
    // Unlike CreateTriangle, this queues the three sides and records the midside nodes and the
    // material.
    CMeshListElement *e = NewListElement(a, b, c, {});
    for (CMeshEdge *edge : e->edges)
        QueueEdge(edge);
    e->midsides = {ab, bc, ca};
    for (int i = 0; i < 3; ++i) {
        // A side shared with an earlier element takes this element's midside, -1 included,
        // overwriting the earlier one.
        e->edges[i]->midside = e->midsides[i];
        const int m = e->midsides[i];
        if (m != -1 && IsValidNode(m)) {
            m_nodes[m].midside = 1;
            // The midside node's edge pointer ties it to the side it sits on; FreeEdge clears it
            // only while it still points at that edge.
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
    // CreateTriangle leaves the edge queue, the midsides and the materials untouched.
    return CreateTriangle(a, b, c, shapeMeasure, pairCode, {});
}

CMeshListElement *JXMesh::CreateTriangle(int a, int b, int c, double shapeMeasure, int pairCode,
                                         const std::array<CMeshEdge *, 3> &sides)
{
    CMeshListElement *e = NewListElement(a, b, c, sides);
    e->shapeMeasure = shapeMeasure;
    e->pairCode = static_cast<std::int8_t>(pairCode);
    return e;
}

void JXMesh::DeleteElement(CMeshListElement *element)
{
    if (!element)
        return;
    m_elementLocator.Invalidate();
    // If this is the only element in the ring, the list becomes empty. Otherwise its neighbours
    // are joined to each other, and a head that pointed at it moves on to the next element.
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
        // The slot is cleared and the count dropped before the element is taken off the edge, so
        // FreeEdge's check for other holders does not count this slot.
        edge = nullptr;
        --e->references;
        TakeElementOffEdge(element, e);
    }
    m_elementPool.Free(element);
}

void JXMesh::TakeElementOffEdge(CMeshListElement *element, CMeshEdge *edge)
{
    // An element on neither side leaves the sides as they were; the edge is freed only once both
    // sides are empty.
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
    // Every structure that points at the edge lets go of it before it returns to the pool: both
    // fans, the queue, the edge index if one is held, and the midside node.
    UnlinkFromFan(edge, edge->nodeA);
    UnlinkFromFan(edge, edge->nodeB);
    UnqueueEdge(edge);
    if (HoldsEdgeIndex())
        m_edgeIndex.Erase(edge);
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
    return GetOrCreateEdge(a, b, element, nullptr, nullptr, nullptr);
}

CMeshEdge *JXMesh::GetOrCreateEdge(int a, int b, CMeshListElement *element, CMeshEdge *known,
                                   CMeshEdge *nearAtA, CMeshEdge *nearAtB)
{
    return GetOrCreateEdge(a, b, element, known, nearAtA, nearAtB, {}, nullptr);
}

CMeshEdge *JXMesh::GetOrCreateEdge(int a, int b, CMeshListElement *element, CMeshEdge *known,
                                   CMeshEdge *nearAtA, CMeshEdge *nearAtB,
                                   const EdgeLookup &lookedUp, EdgeLookup *atB)
{
    // A known edge is used only if it joins a and b and they differ. Otherwise the edge comes from
    // the earlier lookup when one was done, or else from FindEdge.
    if (known && (a == b || !known->Touches(a) || !known->Touches(b)))
        known = nullptr;
    CMeshEdge *edge = known ? known : lookedUp.done ? lookedUp.edge : FindEdge(a, b);
    // An existing edge stored from a to b gets the element on its left; one stored the other way
    // round gets it on its right. For example, side 2-3 of element (1, 2, 3) on an edge whose
    // nodeA is 3 goes on the right.
    if (edge) {
        if (edge->nodeA == a)
            edge->left = element;
        else
            edge->right = element;
        return edge;
    }
    // The element's third corner tells where the new edge goes in the two fans.
    int third = -1;
    if (element) {
        // With distinct corners this finds the one corner off the side. If corners repeat, the
        // last corner off the side wins, and -1 remains when there is none or no element was
        // given.
        for (int corner : element->corners) {
            if (corner != a && corner != b)
                third = corner;
        }
    }
    edge = AllocateEdge();
    edge->nodeA = a;
    edge->nodeB = b;
    // A new edge is stored in the direction a to b, so the element that makes it is always on its
    // left.
    edge->left = element;
    LinkIntoFan(edge, a, b, third, nearAtA, nullptr);
    // Only the fan at b reports its lookup through atB, which the element's next side then uses.
    LinkIntoFan(edge, b, a, third, nearAtB, atB);
    if (HoldsEdgeIndex())
        m_edgeIndex.Insert(edge);
    return edge;
}

// ---- edge queue

CMeshEdge *JXMesh::QueueEdge(CMeshEdge *edge)
{
    // A non-null queueNext marks an edge as already queued, so queuing it twice does nothing; a
    // null edge is passed back unchanged.
    if (!edge || edge->queueNext)
        return edge;
    if (!m_edgeQueueHead) {
        m_edgeQueueHead = edge;
        edge->queueNext = edge;
        edge->queuePrevious = edge;
        return edge;
    }
    CMeshEdge *head = m_edgeQueueHead;
    // New edges go right after the head, so the head itself stays put.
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
    // Removing the only queued edge empties the queue. When the head is taken out, the head moves
    // to its previous edge.
    if (edge->queueNext == edge) {
        if (m_edgeQueueHead == edge)
            m_edgeQueueHead = nullptr;
    } else {
        edge->queuePrevious->queueNext = edge->queueNext;
        edge->queueNext->queuePrevious = edge->queuePrevious;
        if (m_edgeQueueHead == edge)
            m_edgeQueueHead = edge->queuePrevious;
    }
    // Nulling both links marks the edge as off the queue for later calls to QueueEdge and
    // UnqueueEdge.
    edge->queueNext = nullptr;
    edge->queuePrevious = nullptr;
    return edge;
}

void JXMesh::QueueAllEdges()
{
    // A queue that already holds anything is left as it is, and no midside is reset.
    if (m_edgeQueueHead)
        return;
    ForEachListElement([&](CMeshListElement *e) {
        for (CMeshEdge *edge : e->edges) {
            if (!edge)
                continue;
            QueueEdge(edge);
            // Every side's midside is reset to -1. A side shared by two elements is visited twice,
            // but QueueEdge skips the second visit.
            edge->midside = -1;
        }
    });
}

// ---- walks and counts

int JXMesh::NextNeighbour(CNeighbourCursor &cursor, int node, int &neighbour,
                          CMeshEdge **edge) const
{
    auto end = [&cursor]() {
        // Every ending resets the cursor to a default one before returning 0.
        cursor = CNeighbourCursor();
        return 0;
    };
    if (node < 0 || node >= GetNumNodes())
        return end();
    // The cursor starts at the node's entry edge and follows NextAt around the fan; coming back to
    // the start ends the walk. A fan e1, e2, e3 gives three calls returning 1 and a fourth
    // returning 0.
    if (cursor.restart) {
        cursor.node = node;
        cursor.start = m_nodes[node].edge;
        cursor.current = cursor.start;
        cursor.restart = false;
    } else if (cursor.current == cursor.start) {
        return end();
    }
    CMeshEdge *current = cursor.current;
    // A node with no entry edge, or a fan edge that does not touch the node, ends the walk at
    // once.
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
    // Both pools are cleared wholesale instead of deleting element by element, so no fan, queue or
    // side is unlinked one at a time. The nodes stay, with their fan entries cleared below.
    m_elementPool.Clear();
    m_edgePool.Clear();
    m_edgeIndex.Clear();
    m_edgeIndexReleased.store(false, std::memory_order_release); // empty and complete
    m_elementListHead = nullptr;
    m_edgeQueueHead = nullptr;
    for (CMeshNode &n : m_nodes)
        n.edge = nullptr;
}

int JXMesh::CountListElements(bool liveOnly) const
{
    // An empty node array returns 0 without walking the list.
    if (m_nodes.empty())
        return 0;
    int count = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        // With liveOnly, elements flagged as removed are not counted.
        if (!liveOnly || !e->removed)
            ++count;
    });
    return count;
}
