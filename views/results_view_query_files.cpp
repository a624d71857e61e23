// CLumiscopeView: writing the picked material queries to a points-value file and reading query
// lines back from points-value, query CSV and point files (or, while queries are being picked
// for a graph, the sampled points of points-value files into the graph).
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_monitor.h"
#include "framework/files/text_file.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/point_2d.h"
#include "geometry/manager/entity_manager.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/query_point_file.h"
#include "views/results_view_host.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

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

// What reading one file came to: something went in, nothing did, or the user stopped it (and
// nothing of the file went in).
enum class ReadOutcome { Added, NothingAdded, Cancelled };

QString CancelledMessage(const QString &path, bool graphOnly, int filesRead)
{
    QString text = (graphOnly ? QStringLiteral("Reading was cancelled: nothing of\n%1\nwas "
                                               "added to the graph.")
                              : QStringLiteral("Reading was cancelled: no query of\n%1\nwas "
                                               "added."))
                       .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    if (filesRead == 1)
        text += QStringLiteral("\nWhat was read from the file before it was kept.");
    else if (filesRead > 1)
        text += QStringLiteral("\nWhat was read from the %1 files before it was kept.")
                    .arg(filesRead);
    return text;
}

// The sampled points of a points-value file go into the graph's records once the whole file is
// read, so that a cancelled read adds none.
ReadOutcome ReadQueryFileIntoGraph(CLumiscopeDoc &doc, CTextFile &file, const QString &extension,
                                   IProgressMonitor *progress)
{
    if (extension != QStringLiteral("pvf")) {
        QBX_MessageBox(kOnlyPvfInGraphs);
        return ReadOutcome::NothingAdded;
    }
    std::vector<std::vector<Sample>> samples;
    QString comment;
    const ReadResult result = ReadPvfSamples(file, samples, comment, ShowMessage, progress);
    if (result == ReadResult::Cancelled)
        return ReadOutcome::Cancelled;
    for (const std::vector<Sample> &line : samples) {
        for (const Sample &s : line)
            doc.AddQueryRecord(s.x, s.y, s.value);
        if (!line.empty())
            doc.StartNextQueryGroup();
    }
    if (result == ReadResult::UnexpectedEnd) {
        QBX_MessageBox(UnexpectedEndMessage(file.GetFileName()));
        return samples.empty() ? ReadOutcome::NothingAdded : ReadOutcome::Added;
    }
    if (result != ReadResult::Complete)
        return samples.empty() ? ReadOutcome::NothingAdded : ReadOutcome::Added;
    const int n = int(samples.size());
    QString text = n == 1 ? QStringLiteral("1 material query was")
                          : QStringLiteral("%1 material queries were").arg(n);
    text += QStringLiteral(" read from the file\nand will be added to the graph.");
    if (!comment.isEmpty())
        text += QStringLiteral("\nFile Comment: ") + comment;
    QBX_MessageBox(text);
    return ReadOutcome::Added;
}

// Makes the query of the line as the mouse makes one; null when it has no point.
CMaterialQuery *MakeQuery(CLumiscopeView &view, CLumiscopeDoc &doc, const Line &line)
{
    CMaterialQuery *pending = doc.GetPendingQuery();
    if (line.vertices.empty() || !pending)
        return nullptr;
    pending->RemoveAllVertices();
    doc.SetFirstQueryPoint(line.vertices.front().x, line.vertices.front().y);
    for (size_t i = 1; i < line.vertices.size(); ++i)
        doc.AddQueryPoint(line.vertices[i].x, line.vertices[i].y);
    doc.AddQueryPoint(line.vertices.back().x, line.vertices.back().y);
    if (line.location > 0)
        doc.SetQuerySampling(line.location, line.count);
    doc.SetPendingQueryOwner(&view);
    doc.FinishPendingQuery(false);
    pending->ReleaseSpareVertices();
    return pending;
}

// The values of the new queries for the view's stage and quantity (the queries there were
// before keep theirs); false when the user stopped it.
bool SampleQueries(CLumiscopeView &view, const std::vector<CMaterialQuery *> &queries,
                   IProgressMonitor *progress)
{
    if (view.GetResultsMesh())
        view.PrepareContourData(nullptr);
    qint64 total = 0;
    for (CMaterialQuery *query : queries) {
        query->GenerateSamples();
        total += query->GetNumSamples();
    }
    qint64 done = 0;
    for (CMaterialQuery *query : queries) {
        view.SampleQuery(*query);
        done += query->GetNumSamples();
        if (progress && !progress->Report(total > 0 ? double(done) / double(total) : 1.0))
            return false;
    }
    return true;
}

// The queries of a points-value, query CSV or points file, made in one batch as the file is read.
// A cancel at any time before the picture with them shows takes them all back.
ReadOutcome ReadQueryFileIntoQueries(CLumiscopeView &view, CLumiscopeDoc &doc, CTextFile &file,
                                     const QString &extension, IProgressMonitor *progress)
{
    // The bar's parts follow the time each part takes with a big file of one-point queries:
    // reading the file and making its queries, finding their values, drawing the picture.
    CProgressSpan reading(progress, 0, 0.45);
    CProgressSpan sampling(progress, 0.45, 0.7);
    CProgressSpan drawing(progress, 0.7, 1);
    std::vector<CMaterialQuery *> made;
    const auto make = [&](Line &line) {
        if (CMaterialQuery *query = MakeQuery(view, doc, line))
            made.push_back(query);
    };
    doc.BeginQueryBatch();
    ReadResult result = ReadResult::Complete;
    if (extension == QStringLiteral("pvf")) {
        result = ReadPvfLines(file, make, ShowMessage, &reading);
    } else if (extension == QStringLiteral("csv")) {
        result = ReadCsvLines(file, make, ShowMessage, &reading);
    } else {
        Line line;
        result = ReadPointsLine(file, line, ShowMessage, &reading);
        if (result != ReadResult::Cancelled)
            make(line);
    }
    // A file that gave no query leaves the picture as it was.
    const bool complete = result != ReadResult::Cancelled && SampleQueries(view, made, &sampling)
        && (made.empty() || view.DrawQueryBatch(&drawing));
    if (!complete) {
        doc.EndQueryBatch(false);
        return ReadOutcome::Cancelled;
    }
    doc.EndQueryBatch(true, &view);
    if (result == ReadResult::UnexpectedEnd)
        QBX_MessageBox(UnexpectedEndMessage(file.GetFileName()));
    if (C2DPoint *marker = doc.GetPointMarker())
        marker->Hide();
    return made.empty() ? ReadOutcome::NothingAdded : ReadOutcome::Added;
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
    std::unique_ptr<IProgressMonitor> progress
        = CLumiscopeDoc::BeginProgress(QStringLiteral("Reading Query File..."), true);
    const qsizetype count = question.chosen.size();
    int filesRead = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const QString &path = question.chosen[k];
        CProgressSpan fileProgress(progress.get(), double(k) / double(count),
                                   double(k + 1) / double(count));
        const QString name = QFileInfo(path).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        const QString extension = name.mid(dot + 1).toLower();
        CTextFile file;
        if (!file.OpenRead(path))
            continue;
        const ReadOutcome outcome = graphOnly
            ? ReadQueryFileIntoGraph(*m_pDoc, file, extension, &fileProgress)
            : ReadQueryFileIntoQueries(*this, *m_pDoc, file, extension, &fileProgress);
        if (outcome == ReadOutcome::Cancelled) {
            // The bar goes before the message: it may have come to its end as the user clicked.
            progress.reset();
            QBX_MessageBox(CancelledMessage(path, graphOnly, filesRead));
            break;
        }
        if (outcome == ReadOutcome::Added)
            ++filesRead;
    }
    // The queries read are in the picture drawn under the progress; the graph's records are not.
    if (graphOnly) {
        m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
        Invalidate(true);
    } else {
        update();
    }
}
