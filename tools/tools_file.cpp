#include "tools/tools_file.h"

#include "framework/app/message_box.h"
#include "framework/app/progress_monitor.h"
#include "framework/files/file_type_filter.h"
#include "framework/files/text_file.h"
#include "framework/files/windows_1252.h"
#include "framework/view/view_window.h"
#include "geometry/manager/entity_manager.h"
#include "platform/file_access.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/tools_file_lines.h"

#include <QFileDialog>

#include <atomic>
#include <charconv>
#include <chrono>
#include <map>
#include <thread>

namespace {

constexpr int kSortByLevel = 72;
// The progress is told after every so many tools (it repaints only now and then).
constexpr int kToolsPerReport = 64;

const QString kEndOfFileMessage
    = QStringLiteral("Error reading Tools File\nUnexpected end of file\nUnable to read file");
const QString kVersionMessage = QStringLiteral(
    "Error reading tools file\nUnable to read file version or file version not supported\n"
    "Please check the Quillmoore website to make sure\nyou have the latest version of this "
    "program");

// A "%d" number at the start of the line; 0 when there is none.
int leadingInt(QByteArrayView line)
{
    int value = 0;
    toolsfile::ReadLeadingInt(line, value);
    return value;
}

} // namespace

CToolsFile::CToolsFile() = default;
CToolsFile::~CToolsFile() = default;

bool CToolsFile::Transfer(QWidget *window, CEntityManager *manager, bool writing, bool silent)
{
    if (!manager || toolKind == -1 || filter.isEmpty() || defaultExtension.isEmpty()
        || settingsKey.isEmpty())
        return false;
    QString path = proposedPath;
    const QString types = NameFiltersFromBarFilter(filter).join(QStringLiteral(";;"));
    if (!writing)
        path = QFileDialog::getOpenFileName(window, QString(), proposedPath, types, nullptr,
                                            kBarFilterDialogOption);
    else if (!silent)
        path = QFileDialog::getSaveFileName(window, QString(), proposedPath, types, nullptr,
                                            kBarFilterDialogOption);
    if (path.isEmpty())
        return false;
    return writing ? WriteFile(manager, path) : ReadFile(window, manager, path);
}

std::unique_ptr<IProgressMonitor> CToolsFile::progress(const QString &text, bool cancellable) const
{
    return beginProgress ? beginProgress(text, cancellable) : nullptr;
}

bool CToolsFile::WriteFile(CEntityManager *manager, const QString &path)
{
    if (!manager || path.isEmpty())
        return false;
    const std::unique_ptr<IProgressMonitor> shown
        = progress(QStringLiteral("Saving Tools File..."), true);
    CTextFile file;
    Outcome outcome = file.OpenWrite(path) ? write(file, *manager, shown.get()) : Outcome::Failed;
    if (outcome == Outcome::Written && !Commit(file, shown.get()))
        outcome = Outcome::Failed;
    // A write that did not finish leaves no part of itself behind: the old file stays.
    file.Close();
    if (outcome == Outcome::Failed) {
        QString why = file.GetErrorString().trimmed();
        if (!why.isEmpty() && !why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        QBX_MessageBox(QStringLiteral("Unable to write the drawing tools to\n") + path
                       + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
    }
    return outcome == Outcome::Written;
}

bool CToolsFile::Commit(CTextFile &file, IProgressMonitor *progress)
{
    if (!progress)
        return file.Commit();
    // The last of the file is written and flushed to disk (a file of hundreds of megabytes takes
    // a while) and put in place on a thread of its own, while the window is kept painted. The
    // write cannot be stopped now: a Cancel clicked meanwhile changes nothing.
    std::atomic<bool> done {false};
    bool committed = false;
    std::thread flusher([&] {
        committed = file.Commit();
        done = true;
    });
    while (!done) {
        progress->Report(1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    flusher.join();
    return committed;
}

CToolsFile::Outcome CToolsFile::write(CTextFile &file, CEntityManager &manager,
                                      IProgressMonitor *progress)
{
    // A query stands in the file as its label tool, which it may share with other queries: the
    // tool is asked for again just before it is written.
    const auto toolOf = [this](CEntity *entity) -> CMeasure * {
        // The query being drawn is not written.
        if (!entity || entity->GetLevel() == CMaterialQuery::kPendingLevel)
            return nullptr;
        CMeasure *tool = nullptr;
        if (entity->GetKind() == toolKind)
            tool = dynamic_cast<CMeasure *>(entity);
        else if (queryKind != -1 && entity->GetKind() == queryKind)
            if (auto *query = dynamic_cast<CMaterialQuery *>(entity))
                tool = query->GetLabelTool();
        // A kind without a word in the file (the page break) would make the file unreadable:
        // it is left out.
        return tool && !CMeasure::FileWord(tool->GetToolKind()).isEmpty() ? tool : nullptr;
    };
    std::vector<CEntity *> written;
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        if (CEntity *entity = manager.GetEntity(i); toolOf(entity))
            written.push_back(entity);
    // Without tools the file stays empty.
    if (written.empty())
        return Outcome::Written;
    file.WriteLine(QByteArrayView("*****************TOOLS FILE*****************"));
    file.WriteLine(QByteArrayView("* All lines beginning with an * are treated as comments"));
    file.WriteLine(QByteArrayView("* File Version"));
    file.WriteLine(QByteArrayView(QByteArray::number(kVersion)));
    file.WriteLine(QByteArrayView("* Number of Entities"));
    file.WriteLine(QByteArrayView(QByteArray::number(qsizetype(written.size()))));
    file.WriteLine(QByteArrayView("*"));
    // The blocks are gathered in one buffer and handed to the file in large pieces.
    QByteArray blocks;
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    blocks.reserve(kPiece + 64 * 1024);
    CToolsFileWriting writing;
    for (std::size_t i = 0; i < written.size(); ++i) {
        toolOf(written[i])->WriteToToolsFile(blocks, kVersion, &writing);
        if (blocks.size() >= kPiece) {
            file.Write(blocks);
            blocks.resize(0);
        }
        if (progress && (i + 1) % kToolsPerReport == 0
            && !progress->Report(double(i + 1) / double(written.size())))
            return Outcome::Stopped;
    }
    file.Write(blocks);
    file.Write(QByteArrayView("*END FILE"));
    return Outcome::Written;
}

bool CToolsFile::ReadFile(QWidget *window, CEntityManager *manager, const QString &path)
{
    if (!manager || toolKind == -1 || settingsKey.isEmpty() || path.isEmpty())
        return false;
    CTextFile file;
    if (!file.OpenRead(path))
        return false;
    const std::unique_ptr<IProgressMonitor> shown
        = progress(QStringLiteral("Reading Tools File..."), false);
    return read(file, *manager, window, shown.get());
}

bool CToolsFile::read(CTextFile &file, CEntityManager &manager, QWidget *window,
                      IProgressMonitor *progress)
{
    CToolsFileLines lines(file);
    QByteArrayView line;
    if (!lines.NextValue(line)) {
        QBX_MessageBox(kEndOfFileMessage);
        return false;
    }
    const int version = leadingInt(line);
    if (version < 1 || version > kVersion) {
        QBX_MessageBox(kVersionMessage);
        return false;
    }
    if (!lines.NextValue(line)) {
        QBX_MessageBox(kEndOfFileMessage);
        return false;
    }
    const int count = leadingInt(line);
    if (count < 1) {
        QBX_MessageBox(kVersionMessage);
        return false;
    }
    auto *owner = dynamic_cast<QBX_ViewWindow *>(window);
    // Tools of a file are much alike (a file of queries holds a contour label at every node):
    // each kind's last tool lends its label style, and the last block its values and texts, to
    // the next one like it.
    CToolsFileReading reading;
    std::map<int, const CMeasure *> lastOfKind;
    for (int block = 0; block < count; ++block) {
        if (!lines.NextValue(line)) {
            QBX_MessageBox(kEndOfFileMessage);
            return false;
        }
        std::unique_ptr<CMeasure> tool
            = CMeasure::Create(CMeasure::KindOfFileWord(DecodeWindows1252(line)));
        QString why;
        if (!tool || !tool->ReadFromToolsFile(lines, version, &why, &reading)) {
            QBX_MessageBox(why.isEmpty()
                               ? kVersionMessage
                               : QStringLiteral("Error reading tools file %1\n%2")
                                     .arg(platform::DisplayFileName(file.GetFileName()), why));
            return false;
        }
        // A tool that cannot be shown (a picture whose picture is missing) is kept all the
        // same: it draws nothing, and the next write gives its block back unchanged.
        tool->SetMetricUnits(metricUnits);
        tool->SetSettingsKey(settingsKey);
        tool->SetOwner(owner);
        const CMeasure *&last = lastOfKind[tool->GetToolKind()];
        if (last) {
            tool->ShareLabelStyleOf(*last);
            tool->ShareStyleOf(*last);
        }
        last = tool.get();
        manager.AddEntity(std::move(tool), false);
        if (progress && (block + 1) % kToolsPerReport == 0)
            progress->Report(double(block + 1) / double(count));
    }
    manager.SortEntities(kSortByLevel);
    return true;
}
