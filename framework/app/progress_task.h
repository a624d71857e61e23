// A node of a tree of weighted steps with the fraction of it done.
#pragma once

#include <vector>

class CProgressTask
{
public:
    CProgressTask(); // a root
    CProgressTask(CProgressTask *parent, double weight);
    virtual ~CProgressTask() = default;

    // Stored only when 0 <= fraction <= 1.
    void SetFraction(double fraction);
    double GetFraction() const { return m_fraction; }
    double GetWeight() const { return m_weight; }
    bool HasParent() const { return m_hasParent; }
    const std::vector<CProgressTask *> &GetChildren() const { return m_children; }

private:
    bool m_hasParent = false;
    std::vector<CProgressTask *> m_children;
    double m_fraction = 0.0;
    double m_weight = 0.0;
};
