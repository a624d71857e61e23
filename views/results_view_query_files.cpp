// CLumiscopeView: writing the picked material queries to a points-value file and reading query
// lines back from points-value, query CSV and point files (or, while queries are being picked
// for a graph, the sampled points of points-value files into the graph).
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/files/text_file.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/point_2d.h"
#include "geometry/manager/entity_manager.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/query_point_file.h"
#include "views/results_view_host.h"

#include <QFileInfo>

using namespace querypointfile;

namespace {

const QString kPvfFilter = QStringLiteral("Points-Value File(*.pvf)|*.pvf|All Files (*.*)|*.*||");
const QString kGraphReadFilter = QStringLiteral("Points-Value File(*.pvf)|*.pvf||");
const QString kReadFilter
    = QStringLiteral("Points-Value File(*.pvf)|*.pvf|Comma Separated Values (*.csv)|*.csv|Points "
                     "File (*.*)|*.*|All Files (*.*)|*.*||");
const QString kOnlyPvfInGraphs
    = QStringLiteral("Only Points-Value Files (.pvf files)\ncan be added to the graphs");

void ShowMessage(const QString &text)
{
    QBX_MessageBox(text);
}

} // namespace

bool CLumiscopeView::WriteQueryFile()
{
    if (!m_pDoc || !m_pHost)
        return false;
    const QString beside = GetExportFilePath(QStringLiteral("pvf"));
    CFileQuestion question;
    question.open = false;
    question.defaultExtension = QStringLiteral("pvf");
    question.fileName = beside.isEmpty() ? QStringLiteral("*.pvf") : beside;
    question.filter = kPvfFilter;
    if (!m_pHost->RunFileDialog(this, question) || question.chosen.isEmpty())
        return false;
    QString comment;
    if (!m_pHost->RunAddCommentDialog(this, comment))
        comment.clear();
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<const CMaterialQuery *> queries;
    for (CEntity *e = entities.GetFirstSelected(SelectionSet::User); e;
         e = entities.GetNextSelected(SelectionSet::User))
        if (auto *query = dynamic_cast<const CMaterialQuery *>(e))
            queries.push_back(query);
    const QString path = question.chosen.front();
    CTextFile file;
    if (!file.OpenWrite(path)) {
        QBX_MessageBox(QStringLiteral("Unable to write the queries to\n") + path);
        return false;
    }
    if (!queries.empty())
        WritePvf(file, comment, queries);
    if (!file.Commit()) {
        QBX_MessageBox(QStringLiteral("Unable to write the queries to\n") + path);
        return false;
    }
    return true;
}

void CLumiscopeView::ReadQueryFiles(bool graphOnly)
{
    if (!m_pDoc || !m_pHost)
        return;
    CFileQuestion question;
    question.open = true;
    question.multiSelect = true;
    question.defaultExtension = QStringLiteral("pvf");
    question.fileName = QStringLiteral("*.pvf");
    question.filter = graphOnly ? kGraphReadFilter : kReadFilter;
    if (!m_pHost->RunFileDialog(this, question))
        return;
    for (const QString &path : question.chosen) {
        const QString name = QFileInfo(path).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        const QString extension = name.mid(dot + 1).toLower();
        CTextFile file;
        if (!file.OpenRead(path))
            continue;
        if (graphOnly) {
            if (extension != QStringLiteral("pvf")) {
                QBX_MessageBox(kOnlyPvfInGraphs);
                continue;
            }
            std::vector<std::vector<Sample>> samples;
            QString comment;
            const ReadResult result = ReadPvfSamples(file, samples, comment, ShowMessage);
            for (const std::vector<Sample> &line : samples) {
                for (const Sample &s : line)
                    m_pDoc->AddQueryRecord(s.x, s.y, s.value);
                if (!line.empty())
                    m_pDoc->StartNextQueryGroup();
            }
            if (result == ReadResult::UnexpectedEnd) {
                QBX_MessageBox(UnexpectedEndMessage(path));
                continue;
            }
            if (result != ReadResult::Complete)
                continue;
            const int n = int(samples.size());
            QString text = n == 1 ? QStringLiteral("1 material query was")
                                  : QStringLiteral("%1 material queries were").arg(n);
            text += QStringLiteral(" read from the file\nand will be added to the graph.");
            if (!comment.isEmpty())
                text += QStringLiteral("\nFile Comment: ") + comment;
            QBX_MessageBox(text);
            continue;
        }
        std::vector<Line> lines;
        ReadResult result = ReadResult::Complete;
        if (extension == QStringLiteral("pvf"))
            result = ReadPvfLines(file, lines, ShowMessage);
        else if (extension == QStringLiteral("csv"))
            result = ReadCsvLines(file, lines, ShowMessage);
        else
            lines.push_back(ReadPointsLine(file));
        for (const Line &line : lines) {
            if (line.vertices.empty())
                continue;
            if (CMaterialQuery *pending = m_pDoc->GetPendingQuery())
                pending->RemoveAllVertices();
            m_pDoc->SetFirstQueryPoint(line.vertices.front().x, line.vertices.front().y);
            for (size_t i = 1; i < line.vertices.size(); ++i)
                m_pDoc->AddQueryPoint(line.vertices[i].x, line.vertices[i].y);
            m_pDoc->AddQueryPoint(line.vertices.back().x, line.vertices.back().y);
            if (line.location > 0)
                m_pDoc->SetQuerySampling(line.location, line.count);
            m_pDoc->SetPendingQueryOwner(this);
            m_pDoc->FinishPendingQuery(false);
        }
        m_pDoc->GetEntityManagerObject().SortEntities(72);
        if (result == ReadResult::UnexpectedEnd)
            QBX_MessageBox(UnexpectedEndMessage(path));
        if (C2DPoint *marker = m_pDoc->GetPointMarker())
            marker->Hide();
        RefreshQueryEntities();
    }
    Invalidate(true);
}
