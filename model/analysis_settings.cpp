/*
 * Holds the model's project and analysis settings and keeps the list of stage names sized to the
 * stage count. SetNumStages validates the count and then pads or trims the names through
 * PadStageNames, which fills gaps with DefaultStageName. The SSR search rectangle is stored as two
 * raw corners and ordered only when it is read.
 */
#include "model/analysis_settings.h"

#include "model/stage_factor_sets.h"

#include <algorithm>

// Starts with one name so the list matches the default stage count of 1.
CAnalysisSettings::CAnalysisSettings()
    : m_stageNames {DefaultStageName(0)}
{
}

QString CAnalysisSettings::DefaultStageName(int stage)
{
    return QStringLiteral("Stage %1").arg(qint64(stage) + 1); // no overflow at INT_MAX
}

QStringList CAnalysisSettings::PadStageNames(QStringList names, int count)
{
    // A negative count acts as zero and yields an empty list.
    count = std::max(count, 0);
    if (names.size() > count)
        names.resize(count);
    // Each new name takes the current size as its stage index, so padding two names to four
    // appends "Stage 3" and "Stage 4".
    while (names.size() < count)
        names.append(DefaultStageName(int(names.size())));
    return names;
}

bool CAnalysisSettings::SetNumStages(int count)
{
    if (count < 1 || count > kMaxModelStages)
        return false;
    m_numStages = count;
    m_stageNames = PadStageNames(m_stageNames, count);
    return true;
}

void CAnalysisSettings::SetSummary(const QString &analysis, const QString &author,
                                   const QString &comments, const QString &company)
{
    m_analysis = analysis;
    m_author = author;
    m_comments = comments;
    m_company = company;
}

bool CAnalysisSettings::GetSSRSearchArea(double &minX, double &minY, double &maxX,
                                         double &maxY) const
{
    minX = std::min(m_searchX1, m_searchX2);
    minY = std::min(m_searchY1, m_searchY2);
    maxX = std::max(m_searchX1, m_searchX2);
    maxY = std::max(m_searchY1, m_searchY2);
    // The ordered corners are written even when the result is false.
    return m_ssr && m_limitSearchArea;
}

void CAnalysisSettings::SetSSRSearchArea(double x1, double y1, double x2, double y2)
{
    m_searchX1 = x1;
    m_searchX2 = x2;
    m_searchY1 = y1;
    m_searchY2 = y2;
}
