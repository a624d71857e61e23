#include "lumiscope_doc.h"

#include "display/ent_axis.h"
#include "display/ent_legend.h"
#include "document/file_error_question.h"
#include "document/sibling_programs.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/files/tools_layer.h"
#include "framework/settings/registry_key.h"
#include "framework/view/prompt_line_logic.h"
#include "geometry/entities/point_2d.h"
#include "platform/file_access.h"
#include "platform/save_file.h"
#include "resources/string_table.h"
#include "results/model_header.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"
#include "tools/tool_kinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// The settings id under which the document keeps its interaction settings (data tips and
// snapping).
constexpr int kDataTipsSettingsId = 9301;

// Entity lists of the document: list index, then the kinds it holds (level 20 and group 21 are
// wildcards; a negative entry is a level instead of a kind).
struct ListDefinition
{
    int list;
    std::initializer_list<int> kinds;
};

const ListDefinition kLists[] = {
    {9, {1010}},
    {10, {1007}},
    {11, {1003}},
    {12, {1002}},
    {13, {1004}},
    {14, {1006}},
    {15, {1005}},
    {16, {1003, 1002}},
    {17, {1006, 1003, 1004, 1002, 1005}},
    {18, {-6074}},
    {19, {4030}},
    {20, {4072}},
    {21, {4070}},
    {22, {1014}},
    {23, {4010}},
    {24, {1004, 1007, 1005}},
    {27, {4005}},
    {28, {1013}},
    {29, {4013}},
    {30, {4012}},
    {31, {4014}},
    {32, {4080}},
    {33, {4090}},
    {34, {1013}},
    {35, {4004}},
    {36, {4013, 4090, 4080, 4009, 4005, 4004}},
    {37, {6047}},
    {38, {4009, 4080, 4090}},
    {40, {1025}},
    {41, {6049}},
};

constexpr int kAnyKind = 22;
constexpr int kAnyGroup = 21;
constexpr int kAnyLevel = 20;
constexpr int kMarkerLevel = 6090;
constexpr int kContextMenuResource = 6011;
constexpr int kDefaultContextPopup = 2;

QString dataTipName(int mode)
{
    switch (mode) {
    case 114:
        return QStringLiteral("Moonstrap");
    case 117:
        return QStringLiteral("Min");
    case 118:
        return QStringLiteral("Max");
    case 119:
        return QStringLiteral("Value");
    default:
        return QStringLiteral("Off");
    }
}

// The listed archive entry a reader's name stands for, as the file locator finds it: the entry of
// that name (folder included), else the entry named by its file-name part; empty when none.
QString ArchiveEntryFor(const QStringList &entries, const QString &name)
{
    for (const QString &wanted : {name, FileNamePart(name)}) {
        for (const QString &listed : entries) {
            if (listed.compare(wanted, Qt::CaseInsensitive) == 0)
                return listed;
        }
    }
    return {};
}

} // namespace

CLumiscopeDoc::CLumiscopeDoc(QObject *parent)
    : QBX_Doc(parent)
{
    SetEntityManager(&m_entities);
    m_entities.SetDocument(this);
    if (QBX_ToolsLayer *layer = GetToolsLayer())
        InstallSectionToolMaker(*layer);
    m_entities.SetGridState(QBX_EntityManagerBase::kGridHidden, false);
    m_entities.SetTrackingLevel(1);
    m_entities.SetDrawingAid(QBX_EntityManagerBase::kAidOrtho, QBX_EntityManagerBase::kActionOn,
                             false);
    m_entities.SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                             QBX_EntityManagerBase::kActionOn, false);
    m_entities.SetDataTipMode(QBX_EntityManagerBase::kDataTipsOff, false);
    // The layer cache follows the user's preference for an additional buffer.
    if (Shell *shell = GetShell())
        m_entities.SetNoLayerCache(!shell->UseCachedBuffer());
    m_entities.SetTwoStateSnap(true);
    for (const ListDefinition &definition : kLists) {
        for (int kind : definition.kinds) {
            if (kind < 0)
                m_entities.SetListFilter(definition.list, -kind, kAnyKind, kAnyGroup);
            else
                m_entities.SetListFilter(definition.list, kAnyLevel, kind, kAnyGroup);
        }
    }
}

CLumiscopeDoc::~CLumiscopeDoc()
{
    // A recording still running is completed, not lost.
    EndRecording();
    // The mesh goes first: the entity manager only refers to it, and its result source refers
    // to the cache that releaseFiles stops.
    DropResultsMesh();
    releaseFiles();
}

void CLumiscopeDoc::StartRecording(QObject *view, std::unique_ptr<CFrameRecorder> recorder)
{
    // An earlier recording is completed before the new one starts.
    EndRecording();
    m_recordingView = view;
    m_recorder = std::move(recorder);
}

std::unique_ptr<CFrameRecorder> CLumiscopeDoc::EndRecording()
{
    m_recordingView = nullptr;
    return std::move(m_recorder);
}

void CLumiscopeDoc::releaseFiles()
{
    // The workers are joined before any of their files or locks go away.
    m_reportedStageFailures.clear();
    m_heldStageFailures.clear();
    if (m_cache) {
        m_cache->Stop();
        m_cache->DeleteCacheFiles();
        m_cache.reset();
    }
    if (m_locator)
        m_locator->Release();
    m_locator.reset();
    if (!m_documentFolder.isEmpty()) {
        platform::UnmarkScratchFolder(m_documentFolder);
        QDir(m_documentFolder).removeRecursively();
        m_documentFolder.clear();
    }
}

void CLumiscopeDoc::SetupEntityKinds()
{
    m_entities.SetMarkerLevel(7001);
}

bool CLumiscopeDoc::IsArchivePath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    return extension.compare("zip", Qt::CaseInsensitive) == 0
        || extension.compare("fez", Qt::CaseInsensitive) == 0;
}

bool CLumiscopeDoc::OnSaveDocument(const QString &)
{
    return false;
}

QString CLumiscopeDoc::GetResolvedModelPath() const
{
    return m_locator ? m_locator->ResolvePath(m_modelFileName) : m_modelFileName;
}

int CLumiscopeDoc::get_max_num_stages(bool withStrengthReduction) const
{
    return m_numStages + (withStrengthReduction ? int(m_srfList.size()) : 0);
}

void CLumiscopeDoc::askAboutResults(const QString &message, const QString &path)
{
    const int answer = AskFileError(message);
    if (answer == kAnswerRunCompute)
        RunCompute(path);
    else if (answer == kAnswerOpenModeler)
        OpenInModeler(path);
}

void CLumiscopeDoc::RunCompute(const QString &path)
{
    siblingprograms::HandModelTo(siblingprograms::kComputeEngine, QStringLiteral("kernrun 6.0"),
                                 true, path);
}

void CLumiscopeDoc::OpenInModeler(const QString &path)
{
    siblingprograms::HandModelTo(siblingprograms::kModeller, QStringLiteral("Vexelo_6"), false,
                                 path);
}

bool CLumiscopeDoc::openArchive(const QString &path, QString &message)
{
    auto container = std::make_unique<CZipContainer>(m_documentFolder);
    CZipContainer *zip = container.get();
    m_locator->Attach(std::move(container));
    QStringList names;
    if (!zip->Open(path) || !zip->ReadEntryList(names)) {
        message = QStringLiteral("Unable to open and enumerate contents of file:\r\n") + path;
        return true;
    }
    // Only what the program reads is extracted: the model now, the files named after it when a
    // reader asks for them while the archive is open (the stage results when the result cache
    // converts them), and the logs before it closes. Other entries are never written out.
    for (const QString &name : names) {
        if (QFileInfo(name).suffix().compare("fea", Qt::CaseInsensitive) == 0) {
            m_modelFileName = name;
            break;
        }
    }
    QString extracted;
    if (!m_modelFileName.isEmpty() && !zip->ExtractEntry(m_modelFileName, extracted, true)) {
        QBX_MessageBox(zip->LastError());
        return false;
    }
    // Results count only when they belong to the model entry: "a.fea" with "b.r01" has none.
    const QString base = QFileInfo(m_modelFileName).completeBaseName();
    auto hasEntry = [&](const char *extension) {
        for (const QString &name : names) {
            const QFileInfo entry(name);
            if (!base.isEmpty() && entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
                && entry.suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // Strains exist only when their own files do: an archive may hold stresses alone.
    m_stressResults = hasEntry("r01");
    m_strainResults = m_stressResults && hasEntry("u01");
    m_groundwaterResults = hasEntry("w01");
    m_groundwaterOnly = m_groundwaterResults && !m_stressResults;
    if (!m_stressResults && !m_groundwaterResults)
        message = QStringLiteral("Results were not found in:\r\n") + path
            + QStringLiteral("\r\n\r\nYou must compute this file.");
    return true;
}

bool CLumiscopeDoc::checkArchiveStageEntries()
{
    // The open waits only for the first stage's conversion: a stage entry the archive lacks is
    // named now, from the archive's list, like a missing stage file beside a model file.
    CZipContainer *zip = m_locator->Container();
    QStringList names;
    if (!zip || !zip->ReadEntryList(names))
        return true;
    const char letter = m_stressResults ? kStressFamily : kGroundwaterFamily;
    for (int stage = 1; stage <= m_numStages; ++stage) {
        const QString name = StageFilePath(m_modelFileName, letter, stage);
        if (ArchiveEntryFor(names, name).isEmpty()) {
            const QString entry = FileNamePart(name);
            QBX_MessageBox(
                QStringLiteral("Unable to extract the results file %1 from the archive: %2")
                    .arg(entry, QStringLiteral("The archive has no entry %1.").arg(entry)));
            return false;
        }
    }
    return true;
}

bool CLumiscopeDoc::locateResultFiles()
{
    QString message = QStringLiteral("Unable to locate the result files.\r\n");
    const ResultPresence presence
        = CheckResultFiles(*m_locator, m_modelFileName, m_numStages, message);
    if (!presence.usable) {
        askAboutResults(message, m_openedPath);
        return true;
    }
    m_stressResults = presence.stress;
    m_strainResults = presence.strain;
    m_groundwaterResults = presence.groundwater;
    m_groundwaterOnly = presence.groundwaterOnly;
    return false;
}

bool CLumiscopeDoc::OnOpenDocument(const QString &path)
{
    m_loading = true;
    // The framework's set-up of the drawing aids (the saved states of ortho, object snap and the
    // grid, the grid's spacing, snapping on) comes first, so that the model's own settings follow.
    // The results document keeps no framework state machine or tool entity of its own: its
    // windows place points themselves.
    SetupEntityManager();
    const bool holdConversions = std::exchange(m_holdConversions, false);
    DropResultsMesh();
    releaseFiles();
    m_openedPath = path;
    m_modelFileName.clear();
    m_locator = std::make_unique<CModelFileLocator>();
    m_documentFolder = MakeDocumentFolder();
    if (m_documentFolder.isEmpty()) {
        QBX_MessageBox(QStringLiteral("No private temporary folder can be made for %1.").arg(path));
        return false;
    }
    // The result caches there go with the document: they need not reach the disk.
    platform::MarkScratchFolder(m_documentFolder);

    QString message;
    const bool archive = IsArchivePath(path);
    if (archive) {
        if (!openArchive(path, message))
            return false;
    } else {
        m_modelFileName = path;
    }
    if (!message.isEmpty()) {
        if (m_locator->Container())
            m_locator->Container()->Close();
        askAboutResults(message, path);
        return false;
    }
    if (m_modelFileName.isEmpty()) {
        QBX_MessageBox(QStringLiteral("The archive %1 holds no model file (.fea).").arg(path));
        return false;
    }

    const QString modelPath = GetResolvedModelPath();
    // The element kind and the groundwater method come from one pass over the file.
    ModelFileLayout layout;
    QString why;
    if (!ReadNumStages(modelPath, m_numStages, &why)
        || !ReadModelFileLayout(modelPath, layout, &why)) {
        QBX_MessageBox(QStringLiteral("Unable to open input file: ")
                       + platform::DisplayFileName(m_modelFileName)
                       + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
        return false;
    }
    m_quadratic = layout.quadratic;
    if (!archive) {
        if (locateResultFiles())
            return false;
    } else if (!checkArchiveStageEntries()) {
        return false;
    }
    if (m_stressResults || m_groundwaterResults) {
        m_feGroundwater = layout.finiteElementGroundwater;
        // A groundwater analysis computed beside the stresses has result files of its own: the
        // flow lines and the discharge come from them whatever quantity is shown.
        if (!archive && !m_groundwaterResults
            && CheckResultsCRC(*m_locator, m_modelFileName, kGroundwaterFamily, m_numStages))
            m_groundwaterResults = true;
    }

    startResultsCache(holdConversions);
    if (!ReadResults())
        return false;
    if (!createOverlayEntities())
        return false;
    takeFileSnapshots();
    LoadPersistedSettings();
    extractArchiveLogs();
    if (m_locator->Container())
        m_locator->Container()->Close();
    SetPathName(path);
    m_loading = false;
    postHeldStageFailures();
    return true;
}

void CLumiscopeDoc::extractArchiveLogs()
{
    if (!m_locator->Container() || m_modelFileName.size() < 3)
        return;
    const QString base = m_modelFileName.left(m_modelFileName.size() - 3);
    for (const char *extension : {"log", "low", "slog"}) {
        if (m_logLeftUnread && qstrcmp(extension, "log") == 0)
            continue;
        m_locator->ResolvePath(base + QLatin1String(extension));
    }
}

void CLumiscopeDoc::startResultsCache(bool hold)
{
    const QString modelPath = GetResolvedModelPath();
    ReadAnalysisOptions(modelPath, m_axisymmetric);
    m_srfStages = 0;
    if (m_stressResults) {
        const QString srfPath = m_locator->ResolvePath(
            m_modelFileName.left(m_modelFileName.size() - 3) + QStringLiteral("srf"));
        ReadAnalysisHeader(modelPath, srfPath, m_strengthReduction, m_srfStages);
        if (m_numStages + m_srfStages > kMaxDocumentStages)
            m_srfStages = kMaxDocumentStages - m_numStages;
    }
    if (!m_strainResults && m_stressResults)
        m_strainResults = platform::StatFile(m_locator->ResolvePath(
                                                 StageFilePath(m_modelFileName, kStrainFamily, 1)))
                              .exists;

    ResultCacheFiles files;
    files.layout = {m_quadratic, m_axisymmetric};
    // Counted by the first worker: the interface thread goes on reading the model meanwhile.
    files.countMesh = [modelPath] {
        ResultMeshCounts counts;
        ReadMeshCounts(modelPath, counts.nodes, counts.elements);
        return counts;
    };
    // From an archive the lists hold entry names: the cache's own readers of the archive (opened
    // now, so that they keep reading the archive that was opened) read each stage file straight
    // from the archive when its turn comes.
    const bool archive = m_locator->HasContainer();
    QStringList entries;
    if (archive)
        m_locator->Container()->ReadEntryList(entries);
    auto stageFile = [&](const QString &name) {
        if (!archive)
            return m_locator->ResolvePath(name);
        const QString entry = ArchiveEntryFor(entries, name);
        return entry.isEmpty() ? FileNamePart(name) : entry;
    };
    files.workers = CResultCache::DefaultWorkerCount();
    if (archive) {
        // An archive reader serves one thread at a time: each worker takes one of these while it
        // converts. All are opened now, so that they keep reading the archive that was opened.
        struct ArchiveReaders
        {
            std::mutex mutex;
            std::vector<std::unique_ptr<CZipContainer>> idle;
            bool opened = true;
        };
        auto readers = std::make_shared<ArchiveReaders>();
        for (int i = 0; i < files.workers; ++i) {
            auto zip = std::make_unique<CZipContainer>(m_documentFolder);
            readers->opened = zip->Open(m_openedPath) && readers->opened;
            readers->idle.push_back(std::move(zip));
        }
        // The entry's stream with the reader it borrows, which goes back once the stream is done.
        class ArchiveEntryStream : public IResultTextStream
        {
        public:
            ArchiveEntryStream(std::shared_ptr<ArchiveReaders> readers,
                               std::unique_ptr<CZipContainer> zip,
                               std::unique_ptr<CZipEntryStream> stream, QString entry)
                : m_readers(std::move(readers))
                , m_zip(std::move(zip))
                , m_stream(std::move(stream))
                , m_entry(std::move(entry))
            {
            }
            ~ArchiveEntryStream() override
            {
                m_stream.reset();
                std::lock_guard lock(m_readers->mutex);
                m_readers->idle.push_back(std::move(m_zip));
            }
            QIODevice *Device() override { return m_stream.get(); }
            bool Finish(QString &error) override
            {
                if (m_stream->Finish())
                    return true;
                error = QStringLiteral("Unable to extract the results file %1 from the archive: %2")
                            .arg(m_entry, m_stream->LastError());
                return false;
            }

        private:
            std::shared_ptr<ArchiveReaders> m_readers;
            std::unique_ptr<CZipContainer> m_zip;
            std::unique_ptr<CZipEntryStream> m_stream;
            QString m_entry;
        };
        files.openTextStream = [readers](const QString &entry,
                                         QString &error) -> std::unique_ptr<IResultTextStream> {
            std::unique_ptr<CZipContainer> zip;
            {
                std::lock_guard lock(readers->mutex);
                if (!readers->idle.empty()) {
                    zip = std::move(readers->idle.back());
                    readers->idle.pop_back();
                }
            }
            std::unique_ptr<CZipEntryStream> stream
                = zip && readers->opened ? zip->OpenEntryStream(entry) : nullptr;
            if (!stream) {
                error = QStringLiteral("Unable to extract the results file %1 from the archive: %2")
                            .arg(entry, zip ? zip->LastError() : QString());
                if (zip) {
                    std::lock_guard lock(readers->mutex);
                    readers->idle.push_back(std::move(zip));
                }
                return nullptr;
            }
            return std::make_unique<ArchiveEntryStream>(readers, std::move(zip), std::move(stream),
                                                        entry);
        };
    }
    auto family = [&](char letter, char srfLetter, bool present, bool withSrf) {
        QStringList list;
        if (!present)
            return list;
        for (int stage = 1; stage <= m_numStages; ++stage)
            list << stageFile(StageFilePath(m_modelFileName, letter, stage));
        for (int stage = 1; withSrf && stage <= m_srfStages; ++stage)
            list << stageFile(StageFilePath(m_modelFileName, srfLetter, stage));
        return list;
    };
    files.textFiles[0] = family(kStressFamily, 'f', m_stressResults, true);
    files.textFiles[1] = family(kStrainFamily, 'v', m_strainResults, true);
    files.textFiles[2] = family(kGroundwaterFamily, 'w', m_groundwaterResults, false);
    files.baseName
        = MakeTimeStampedName(CResultCache::CacheExtensions(files.textFiles), m_documentFolder);
    m_cache = std::make_unique<CResultCache>(files);
    // A stage file of the main family that fails is named once, on the interface thread, as soon
    // as a worker finds it. The document joins the workers before it goes, and a queued call to
    // a document that has gone is dropped.
    // A message of an earlier open's cache, still queued when the document opens again, is
    // dropped by its generation.
    const ResultFamily main = m_stressResults ? ResultFamily::Stress : ResultFamily::Groundwater;
    const int generation = ++m_cacheGeneration;
    m_cache->SetFailureCallback(
        [this, main, generation](ResultFamily family, int position, const QString &message) {
            if (family != main)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, generation, family, position, message] {
                    reportStageFailure({generation, int(family), position, message});
                },
                Qt::QueuedConnection);
        });
    // Stage files that the srf list counts but that are not there are named together when the
    // open ends, rather than one message for each as the workers come to them.
    if (!archive) {
        const QStringList &listed = files.textFiles[int(main)];
        for (qsizetype i = 0; i < listed.size(); ++i)
            if (!listed[i].isEmpty() && !platform::StatFile(listed[i]).exists)
                m_heldStageFailures.push_back(
                    {generation, int(main), int(i) + 1,
                     QStringLiteral("The results file \"%1\" does not exist.").arg(listed[i])});
    }
    // A new window's first picture reads the first stage's stresses or heads: the other files
    // wait until it is shown (or are converted when asked for).
    if (hold) {
        if (m_groundwaterResults)
            m_cache->Hold({main, ResultFamily::Groundwater});
        else
            m_cache->Hold({main});
    }
    m_cache->Start();
}

void CLumiscopeDoc::ReleaseConversions()
{
    if (m_cache)
        m_cache->Release();
}

bool CLumiscopeDoc::acceptStageFailure(const StageFailure &failure)
{
    const auto key = std::make_pair(failure.family, failure.position);
    if (failure.generation != m_cacheGeneration || m_reportedStageFailures.count(key))
        return false;
    // While the model is being opened the message waits for the open's end (the open says its
    // own messages first; a failed open drops it with the document).
    if (m_loading) {
        m_heldStageFailures.push_back(failure);
        return false;
    }
    m_reportedStageFailures.insert(key);
    m_unsaidStageFailures.emplace(std::make_pair(failure.position, failure.family),
                                  failure.message);
    return true;
}

void CLumiscopeDoc::reportStageFailure(const StageFailure &failure)
{
    // One found while the message of others shows (its event loop runs), or before the failures
    // held during the open are said, joins their message.
    if (acceptStageFailure(failure) && !m_showingStageFailures && !m_heldStageFailuresPosted)
        showStageFailures();
}

void CLumiscopeDoc::postHeldStageFailures()
{
    if (m_heldStageFailures.empty())
        return;
    std::vector<StageFailure> held;
    held.swap(m_heldStageFailures);
    m_heldStageFailuresPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this, held] {
            m_heldStageFailuresPosted = false;
            for (const StageFailure &failure : held)
                acceptStageFailure(failure);
            if (!m_showingStageFailures)
                showStageFailures();
        },
        Qt::QueuedConnection);
}

void CLumiscopeDoc::showStageFailures()
{
    constexpr qsizetype kListed = 20;
    m_showingStageFailures = true;
    while (!m_unsaidStageFailures.empty()) {
        QStringList failures;
        for (const auto &[key, message] : m_unsaidStageFailures)
            failures << message;
        m_unsaidStageFailures.clear();
        if (failures.size() == 1) {
            QBX_MessageBox(failures.front());
            continue;
        }
        QString text = QStringLiteral("%1 stage files cannot be shown:").arg(failures.size());
        for (qsizetype i = 0; i < std::min(failures.size(), kListed); ++i)
            text += QStringLiteral("\n") + failures[i];
        if (failures.size() > kListed)
            text += QStringLiteral("\n(and %1 more)").arg(failures.size() - kListed);
        QBX_MessageBox(text);
    }
    m_showingStageFailures = false;
}

bool CLumiscopeDoc::EnsureStageCached(int stage, ResultFamily family, QString *why)
{
    if (!m_cache)
        return false;
    const int position = CachePositionForStage(stage, m_numStages, m_srfList);
    if (position < 1 || !m_cache->EnsureStageCached(family, position)) {
        if (why)
            *why = QStringLiteral("The results of stage %1 are not available.").arg(stage);
        return false;
    }
    const QString failure = m_cache->Failure(family, position);
    if (!failure.isEmpty()) {
        if (why)
            *why = failure;
        return false;
    }
    return true;
}

int CLumiscopeDoc::FirstShownStage() const
{
    const int critical = GetCriticalSRFIndex();
    const int tabs = get_max_num_stages(true);
    if (critical < 0 || tabs < 1)
        return 1;
    return std::clamp(m_numStages + 1 + critical, 1, tabs);
}

void CLumiscopeDoc::MarkStageFailureReported(int stage, ResultFamily family)
{
    const int position = CachePositionForStage(stage, m_numStages, m_srfList);
    if (position >= 1)
        m_reportedStageFailures.insert(std::make_pair(int(family), position));
}

bool CLumiscopeDoc::createOverlayEntities()
{
    auto marker = std::make_unique<C2DPoint>();
    marker->Hide();
    marker->SetPoint(10, 10);
    marker->SetLevel(kMarkerLevel);
    m_pointMarker = static_cast<C2DPoint *>(m_entities.AddEntity(std::move(marker), false));
    m_legend
        = static_cast<CEnt_Legend *>(m_entities.AddEntity(std::make_unique<CEnt_Legend>(), false));
    auto axis = std::make_unique<CEnt_Axis>();
    axis->SetLevel(CEnt_Axis::kRulerLevel);
    m_axis = static_cast<CEnt_Axis *>(m_entities.AddEntity(std::move(axis), false));
    // A right click on empty space opens the "Default" pop-up of the context menu.
    m_entities.SetDefaultContextMenu(kContextMenuResource, kDefaultContextPopup);
    CreatePendingQuery();
    return m_pointMarker && m_legend && m_axis;
}

void CLumiscopeDoc::takeFileSnapshots()
{
    const int stages = IsArchivePath(m_openedPath) ? 0 : m_numStages;
    m_snapshots.Take(m_openedPath, stages, m_stressResults, m_feGroundwater);
}

CFileSnapshots::State CLumiscopeDoc::CheckFilesUnchanged()
{
    if (m_loading || m_snapshots.IsEmpty())
        return CFileSnapshots::State::Unchanged;
    const CFileSnapshots::State state = m_snapshots.Compare();
    if (state == CFileSnapshots::State::Gone) {
        takeFileSnapshots();
        return state;
    }
    if (state != CFileSnapshots::State::Changed)
        return state;
    // A plain model whose results still carry its checksum is re-read; results being written
    // (or of another model) make the document reopen once they are complete.
    if (IsArchivePath(m_openedPath))
        return CFileSnapshots::State::Changed;
    if (CheckResultsCRC(*m_locator, m_modelFileName, kStressFamily, m_numStages)
        || CheckResultsCRC(*m_locator, m_modelFileName, kGroundwaterFamily, m_numStages))
        return CFileSnapshots::State::Changed;
    // The model file itself was rewritten (or cut) and no results are its own: everything shown
    // comes from what the open read, which no longer is the file. The user is told once; the
    // changed files are watched from now on, so that new results of the model reopen it.
    if (m_snapshots.OpenedFileChanged()) {
        takeFileSnapshots();
        return CFileSnapshots::State::Stale;
    }
    return CFileSnapshots::State::Unchanged;
}

QString CLumiscopeDoc::StaleModelMessage() const
{
    return QStringLiteral("The model file %1 has changed since it was opened, and its results "
                          "do not belong to the changed file.\n\nThe window goes on showing the "
                          "model and its results as they were opened; the model is opened again "
                          "once results of the changed file are there.")
        .arg(QDir::toNativeSeparators(m_openedPath));
}

QString CLumiscopeDoc::GoneModelMessage() const
{
    return QStringLiteral("The model file %1 is no longer there: it was deleted or moved since "
                          "it was opened.\n\nThe windows of the model will close.")
        .arg(QDir::toNativeSeparators(m_openedPath));
}

void CLumiscopeDoc::SetToolVariant(int variant)
{
    switch (variant) {
    case kDimensionLength:
    case kDimensionWidth:
    case kDimensionHeight:
    case kPolyLine:
    case kPolyGon:
    case kPencil:
        m_toolVariant = variant;
        break;
    default:
        break;
    }
}

void CLumiscopeDoc::SetSnapMode(int mode)
{
    m_entities.SetSnapMode(mode);
    // The mode the entity manager is in now: a step (32) names no mode of its own.
    QString name;
    switch (m_entities.GetSnapMode()) {
    case kSnapGrid:
        name = QStringLiteral("Grid");
        break;
    case kSnapVertex:
        name = QStringLiteral("Vertex");
        break;
    case kSnapMega:
        name = QStringLiteral("Mega");
        break;
    default:
        name = QStringLiteral("Nothing");
        break;
    }
    CRegistryKey key;
    if (key.Open(BuildSettingsKey(kDataTipsSettingsId), true))
        key.WriteString("SnapState", name);
}

void CLumiscopeDoc::SetDataTipMode(int mode)
{
    StepDataTipMode(mode);
    CRegistryKey key;
    if (key.Open(BuildSettingsKey(kDataTipsSettingsId), true))
        key.WriteString("DataTipState", dataTipName(m_entities.GetDataTipMode()));
}

void CLumiscopeDoc::StepDataTipMode(int mode)
{
    for (QBX_Doc *document : GetAllDocuments()) {
        if (auto *results = qobject_cast<CLumiscopeDoc *>(document))
            results->m_entities.SetDataTipMode(mode, false);
    }
}

void CLumiscopeDoc::LoadPersistedSettings()
{
    LoadTipAndSnapStates();
    // Every aid's state is on record from the first open on, so that the next model, which
    // reads a missing state as off, opens with the aids as this one has them.
    for (const int aid : {QBX_EntityManagerBase::kAidOrtho, QBX_EntityManagerBase::kAidObjectSnap,
                          QBX_EntityManagerBase::kAidGrid})
        m_entities.SaveDrawingAidState(aid);
}

void CLumiscopeDoc::LoadTipAndSnapStates()
{
    CRegistryKey key;
    if (!key.Open(BuildSettingsKey(kDataTipsSettingsId), false))
        return;
    const QString tips = key.ReadString("DataTipState", "Off");
    const std::pair<const char *, int> tipModes[]
        = {{"Off", 116}, {"Min", 117}, {"Max", 118}, {"Value", 119}, {"Moonstrap", 114}};
    for (const auto &[name, mode] : tipModes) {
        if (tips == QLatin1String(name))
            m_entities.SetDataTipMode(mode, false);
    }
    const QString snap = key.ReadString("SnapState", "Nothing");
    if (snap == QLatin1String("Nothing"))
        m_entities.SetSnapMode(kSnapNothing);
    else if (snap == QLatin1String("Grid") || snap == QLatin1String("Vertex")
             || snap == QLatin1String("Mega"))
        m_entities.SetSnapMode(kSnapMega);
}

namespace {

QString unitLabel(const CUnitSystem &units, DataUnitKind kind)
{
    switch (kind) {
    case DataUnitKind::Pressure:
        return units.GetPressureLabel(kUnitStyleNormal);
    case DataUnitKind::Length:
        return units.GetLengthLabel(kUnitStyleNormal);
    case DataUnitKind::Flux:
        return units.GetFluxLabel(kUnitStyleNormal);
    case DataUnitKind::Percent:
        return QStringLiteral("[per-cent]");
    case DataUnitKind::None:
        break;
    }
    return {};
}

} // namespace

QString CLumiscopeDoc::GetDataName(int id, int userIndex) const
{
    const bool known = userIndex >= 0 && userIndex < int(m_userFunctions.size());
    return ::GetDataName(id, known ? &m_userFunctions[size_t(userIndex)].title : nullptr);
}

void CLumiscopeDoc::GetDataNameLines(int id, int userIndex, QString &line1, QString &line2,
                                     QString &units) const
{
    const bool known = userIndex >= 0 && userIndex < int(m_userFunctions.size());
    const DataNameLines lines
        = ::GetDataNameLines(id, known ? &m_userFunctions[size_t(userIndex)].title : nullptr);
    line1 = lines.line1;
    line2 = lines.line2;
    units = unitLabel(GetUnitSystem(), lines.units);
}

QString CLumiscopeDoc::GetDataUnitLabel(int id) const
{
    return unitLabel(GetUnitSystem(), GetDataUnitLabelKind(id));
}
