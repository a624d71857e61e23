/*
 * Adapts the model text reader to the liner boundary interface by forwarding each query after
 * checking the boundary index against the reader's count. An out-of-range index gives type -1 and
 * zero points, so the point and node lists come back empty. Only a reference to the reader is
 * held, so the reader must outlive this object.
 */
#include "document/reader_liner_source.h"

#include "document/model_text_reader.h"

CReaderLinerSource::CReaderLinerSource(const CModelTextReader &reader)
    : m_reader(reader)
{
}

bool CReaderLinerSource::IsValid(int boundary) const
{
    return boundary >= 0 && boundary < m_reader.GetNumBoundaries();
}

int CReaderLinerSource::GetNumBoundaries() const
{
    return m_reader.GetNumBoundaries();
}

int CReaderLinerSource::GetBoundaryType(int boundary) const
{
    return IsValid(boundary) ? m_reader.GetBoundaryType(boundary) : -1;
}

int CReaderLinerSource::GetBoundaryNumPoints(int boundary) const
{
    return IsValid(boundary) ? m_reader.GetBoundaryNumPoints(boundary) : 0;
}

// Entry k of points and entry k of nodes come from the same vertex, so the two lists line up index
// by index.
int CReaderLinerSource::GetBoundaryPoints(int boundary, CGeoPointArray &points) const
{
    points.clear();
    const int n = GetBoundaryNumPoints(boundary);
    for (int k = 0; k < n; ++k) {
        const CModelBoundaryVertex vertex = m_reader.GetBoundaryVertex(boundary, k);
        points.push_back({vertex.x, vertex.y});
    }
    return n;
}

int CReaderLinerSource::GetBoundaryNodes(int boundary, std::vector<int> &nodes) const
{
    nodes.clear();
    const int n = GetBoundaryNumPoints(boundary);
    for (int k = 0; k < n; ++k)
        nodes.push_back(m_reader.GetBoundaryVertex(boundary, k).node);
    return n;
}
