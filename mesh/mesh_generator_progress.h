#pragma once

// A weighted step in a tree of progress steps of the mesh generator: a root step, and children
// that register with their parent and count by their weight. Fractions outside 0..1 are ignored.
// It stands in for the framework's progress step until that is available to the mesh.

#include <vector>

class CMeshProgressStep
{
public:
    CMeshProgressStep() = default;
    CMeshProgressStep(CMeshProgressStep *parent, double weight)
        : m_weight(weight)
        , m_hasParent(parent != nullptr)
    {
        if (parent)
            parent->m_children.push_back(this);
    }
    CMeshProgressStep(const CMeshProgressStep &) = delete;
    CMeshProgressStep &operator=(const CMeshProgressStep &) = delete;

    void SetFraction(double fraction)
    {
        if (fraction >= 0.0 && fraction <= 1.0)
            m_fraction = fraction;
    }
    double GetOwnFraction() const { return m_fraction; }
    double GetWeight() const { return m_weight; }
    bool HasParent() const { return m_hasParent; }

    // The weighted fraction of the children, or the own fraction of a step without children.
    double GetFraction() const
    {
        if (m_children.empty())
            return m_fraction;
        double total = 0.0;
        double done = 0.0;
        for (const CMeshProgressStep *child : m_children) {
            total += child->m_weight;
            done += child->m_weight * child->GetFraction();
        }
        return total > 0.0 ? done / total : 0.0;
    }

private:
    double m_fraction = 0.0;
    double m_weight = 0.0;
    bool m_hasParent = false;
    std::vector<CMeshProgressStep *> m_children;
};
