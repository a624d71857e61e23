// The model reader's boundaries as the mesh's liner assembly reads them: each boundary's vertices
// with the mesh nodes found at them.
#pragma once

#include "mesh/mesh_support.h"

class CModelTextReader;

class CReaderLinerSource : public ILinerBoundarySource
{
public:
    explicit CReaderLinerSource(const CModelTextReader &reader);

    int GetNumBoundaries() const override;
    int GetBoundaryType(int boundary) const override;
    int GetBoundaryNumPoints(int boundary) const override;
    int GetBoundaryPoints(int boundary, CGeoPointArray &points) const override;
    int GetBoundaryNodes(int boundary, std::vector<int> &nodes) const override;

private:
    bool IsValid(int boundary) const;
    const CModelTextReader &m_reader;
};
