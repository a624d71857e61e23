// Project and analysis settings of the model: stages and their names, analysis type, solver
// and the shear strength reduction (SSR) settings.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CAnalysisSettings
{
public:
    enum SolverType : int {
        GaussianElimination = 0,
        ConjugateGradient = 1,
        PreConjugateGradient = 2
    };
    enum AnalysisType : int { PlaneStrain = 0, Axisymmetric = 1 };

    CAnalysisSettings();

    // The name a stage has when the model gives none: "Stage %d" with the 1-based number.
    static QString DefaultStageName(int stage);
    // Pads a list of stage names to `count` entries with default names.
    static QStringList PadStageNames(QStringList names, int count);

    int GetNumStages() const { return m_numStages; }
    // Stores the count and resizes the stage names; new entries get default names. A count
    // outside 1..305 is refused (false) and changes nothing.
    bool SetNumStages(int count);
    const QStringList &GetStageNames() const { return m_stageNames; }
    // Replaces the stage names by a copy of the list.
    void SetStageNames(const QStringList &names) { m_stageNames = names; }

    // 1-based numbers of the stages after which displacements are reset.
    const std::vector<int> &GetResetDisplacementStages() const { return m_resetStages; }
    void SetResetDisplacementStages(const std::vector<int> &stages) { m_resetStages = stages; }

    QString GetAnalysisText() const { return m_analysis; }
    QString GetAuthor() const { return m_author; }
    QString GetComments() const { return m_comments; }
    QString GetCompany() const { return m_company; }
    void SetSummary(const QString &analysis, const QString &author, const QString &comments,
                    const QString &company);
    QString GetProjectTitle() const { return m_projectTitle; }
    void SetProjectTitle(const QString &title) { m_projectTitle = title; }

    bool IsSSR() const { return m_ssr; }
    void SetSSR(bool on) { m_ssr = on; }
    bool IsAutomaticSRFStep() const { return m_automaticSRFStep; }
    void SetAutomaticSRFStep(bool on) { m_automaticSRFStep = on; }
    double GetFinalSRF() const { return m_finalSRF; }
    void SetFinalSRF(double value) { m_finalSRF = value; }
    double GetInitialSRF() const { return m_initialSRF; }
    void SetInitialSRF(double value) { m_initialSRF = value; }
    double GetSRFStepSize() const { return m_srfStepSize; }
    void SetSRFStepSize(double value) { m_srfStepSize = value; }
    int GetSRFMaxIterations() const { return m_srfMaxIterations; }
    void SetSRFMaxIterations(int value) { m_srfMaxIterations = value; }
    double GetSRFTolerance() const { return m_srfTolerance; }
    void SetSRFTolerance(double value) { m_srfTolerance = value; }
    // Tolerance of the automatic step ("delta_FS:").
    double GetSRFAutoTolerance() const { return m_srfAutoTolerance; }
    void SetSRFAutoTolerance(double value) { m_srfAutoTolerance = value; }
    int GetSRFUserDefined() const { return m_srfUserDefined; }
    void SetSRFUserDefined(int value) { m_srfUserDefined = value; }
    int GetAccelerateSSR() const { return m_accelerateSSR; }
    void SetAccelerateSSR(int value) { m_accelerateSSR = value; }
    int GetSRFConvergenceType() const { return m_srfConvergenceType; }
    void SetSRFConvergenceType(int value) { m_srfConvergenceType = value; }

    // The search rectangle with its corners ordered; true only when strength reduction is on and
    // the area is limited.
    bool GetSSRSearchArea(double &minX, double &minY, double &maxX, double &maxY) const;
    void SetSSRSearchArea(double x1, double y1, double x2, double y2);
    bool IsSSRSearchAreaLimited() const { return m_limitSearchArea; }
    void SetSSRSearchAreaLimited(bool on) { m_limitSearchArea = on; }

    int GetAnalysisType() const { return m_analysisType; }
    void SetAnalysisType(int type) { m_analysisType = type; }
    bool IsAxisymmetric() const { return m_analysisType == Axisymmetric; }
    int GetMaxIterations() const { return m_maxIterations; }
    void SetMaxIterations(int value) { m_maxIterations = value; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    int GetSolverType() const { return m_solverType; }
    void SetSolverType(int type) { m_solverType = type; }
    int GetNumLoadSteps() const { return m_numLoadSteps; } // 0: automatic
    void SetNumLoadSteps(int count) { m_numLoadSteps = count; }
    bool GetPrecisionFlag() const { return m_precision; }
    void SetPrecisionFlag(bool on) { m_precision = on; }
    bool TensileFailureReducesShear() const { return m_tensileFailureReducesShear; }
    void SetTensileFailureReducesShear(bool on) { m_tensileFailureReducesShear = on; }
    int GetConvergenceType() const { return m_convergenceType; }
    void SetConvergenceType(int type) { m_convergenceType = type; }

private:
    std::vector<int> m_resetStages;
    QStringList m_stageNames;
    QString m_analysis;
    QString m_author;
    QString m_comments;
    QString m_company;
    bool m_ssr = false;
    bool m_automaticSRFStep = true;
    double m_finalSRF = 2.0;
    double m_initialSRF = 1.0;
    double m_srfStepSize = 0.2;
    int m_srfMaxIterations = 500;
    double m_srfTolerance = 0.001;
    double m_srfAutoTolerance = 0.01;
    double m_searchX1 = 0.0;
    double m_searchX2 = 0.0;
    double m_searchY1 = 0.0;
    double m_searchY2 = 0.0;
    bool m_limitSearchArea = false;
    int m_srfUserDefined = 0;
    int m_accelerateSSR = 1;
    int m_srfConvergenceType = 1; // 0 absolute energy, non-zero square root energy
    int m_numStages = 1;
    int m_analysisType = PlaneStrain;
    int m_maxIterations = 500;
    double m_tolerance = 0.001;
    int m_solverType = GaussianElimination;
    int m_numLoadSteps = 0;
    QString m_projectTitle;
    bool m_precision = false;
    bool m_tensileFailureReducesShear = true;
    int m_convergenceType = 0; // 0 absolute energy, non-zero square root energy
};
