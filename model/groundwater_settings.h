// Groundwater settings of the model: the method, the piezometric line numbers in use, the
// user-defined groundwater functions and the groundwater analysis values.
#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <vector>

// Flags of the piezometric line numbers 1 to 20 that the model uses.
class CPiezoLineSet
{
public:
    static constexpr int MaxLines = 20;

    virtual ~CPiezoLineSet() = default;

    // False when the number is outside 1 to 20 or already marked; else marks it.
    bool Mark(int line);
    bool IsMarked(int line) const;

private:
    std::array<bool, MaxLines> m_used = {};
};

// A user-defined groundwater function: a list of points and a name.
struct CUserGroundwaterFunction
{
    std::vector<QPointF> points;
    QString name;
};

class CGroundwaterSettings
{
public:
    enum Method : int {
        PiezometricLines = 0,
        GridTotalHead = 2,
        GridPressureHead = 3,
        GridPorePressure = 4,
        FiniteElementAnalysis = 5,
    };

    // The method a model file's groundwater type text selects: "Total", then "Pressure",
    // "Pore" and "Finite" are looked for in that order (case-sensitive); none gives 0.
    static int MethodFromTypeText(const QString &text);
    // The keyword of a grid interpolation method; unknown values name "modified chugh".
    static QString InterpolationName(int method);

    CPiezoLineSet &GetPiezoLines() { return m_piezoLines; }
    const CPiezoLineSet &GetPiezoLines() const { return m_piezoLines; }

    const std::vector<CUserGroundwaterFunction> &GetUserFunctions() const
    {
        return m_userFunctions;
    }
    void SetUserFunctions(const std::vector<CUserGroundwaterFunction> &functions)
    {
        m_userFunctions = functions;
    }

    bool IsWaterAndStress() const { return m_waterAndStress; }
    void SetWaterAndStress(bool on) { m_waterAndStress = on; }
    int GetMaxIterations() const { return m_maxIterations; }
    void SetMaxIterations(int value) { m_maxIterations = value; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    int GetMethod() const { return m_method; }
    void SetMethod(int method) { m_method = method; }
    double GetPoreFluidUnitWeight() const { return m_poreFluidUnitWeight; }
    void SetPoreFluidUnitWeight(double value) { m_poreFluidUnitWeight = value; }
    int GetInterpolationMethod() const { return m_interpolation; }
    void SetInterpolationMethod(int method) { m_interpolation = method; }
    void GetInterpolationName(QString &name) const { name = InterpolationName(m_interpolation); }

private:
    CPiezoLineSet m_piezoLines;
    std::vector<CUserGroundwaterFunction> m_userFunctions;
    bool m_waterAndStress = true;
    int m_maxIterations = 500;
    double m_tolerance = 1e-6;
    int m_method = PiezometricLines;
    double m_poreFluidUnitWeight = 0.00981;
    int m_interpolation = 1; // modified chugh
};
