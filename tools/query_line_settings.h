// The sampling and display options of a material query line: where its sample points are made,
// whether its values and ID number are drawn, and the query's ID. The flow-line commands keep the
// same record under a key of their own; its colour, step and visibility fields serve them only.
#pragma once

#include <QString>

#include <cstdint>

class CQueryLineSettings
{
public:
    // Where the samples of a query line are made.
    enum : int {
        kAtEachVertex = 6054,
        kAlongEachSegment = 6055,
        kEvenlySpaced = 6056,
    };

    CQueryLineSettings() = default;

    void ToggleDrawValues() { m_drawValues = !m_drawValues; }
    void ToggleDrawIndices() { m_drawIndices = !m_drawIndices; }
    void SetDrawIndices(bool draw) { m_drawIndices = draw; }
    bool GetDrawValues() const { return m_drawValues; }
    bool GetDrawIndices() const { return m_drawIndices; }

    // Accepts 6054, 6055 and 6056 only.
    void SetGenerationLocation(int location);
    int GetGenerationLocation() const { return m_generationLocation; }
    // Points inside each segment for 6055; values below 1 are ignored.
    void SetNumSegments(int count);
    int GetNumSegments() const { return m_numSegments; }
    // Locations along the whole line for 6056; values below 2 are ignored.
    void SetNumEvenlySpaced(int count);
    int GetNumEvenlySpaced() const { return m_numEvenlySpaced; }

    void SetStepSize(double step, int custom);
    // The step when the custom flag is set, else DBL_MAX.
    double GetCustomStepSize() const;
    double GetStepSize() const { return m_stepSize; }
    bool IsVisibleAllStages() const { return m_visibleAllStages; }
    void SetVisibleAllStages(bool all) { m_visibleAllStages = all; }
    std::uint32_t GetColour() const { return m_colour; }
    void SetColour(std::uint32_t colour) { m_colour = colour; }

    void SetQueryId(int id) { m_queryId = id; }
    int GetQueryId() const { return m_queryId; }

    // Registry exchange under the key path. Save creates the key; Load changes nothing when the
    // key does not exist and keeps the current value of every value it does not find. The query
    // ID is not stored.
    bool Save(const QString &keyPath) const;
    bool Load(const QString &keyPath);

private:
    bool m_visibleAllStages = true;
    double m_stepSize = 0.1;
    int m_customStepSize = 0;
    std::uint32_t m_colour = 0x800000;
    bool m_drawValues = true;
    bool m_drawIndices = false;
    int m_generationLocation = kAtEachVertex;
    int m_numSegments = 1;
    int m_numEvenlySpaced = 10;
    int m_queryId = -1;
};
