// Counts values into equal bins between a minimum and a maximum (the histograms of the chart
// windows): the bin of a value, or -1 below the range and -2 above it.
#pragma once

class CValueBinner
{
public:
    enum : int { kBelow = -1, kAbove = -2 };

    CValueBinner() = default;

    void SetBinCount(int count) { m_binCount = count; }
    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    // The bin (0 to count - 1) of the value; the maximum falls into the last bin. kBelow for a
    // value below the minimum or not a number, kAbove for one above the maximum. Without at least
    // one bin and a maximum above the minimum every value is kBelow.
    int GetBin(double x) const;

private:
    double m_binCount = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};
