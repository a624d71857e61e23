#include "shell/handed_files.h"

#include "document/file_error_question.h"
#include "framework/app/busy_scope.h"
#include "framework/app/message_box.h"
#include "platform/file_access.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <utility>

namespace {

// Collects the plain messages (those with the OK button alone) shown while it lives; a question
// is still asked at once, as it would have been.
class CollectedMessages
{
public:
    CollectedMessages()
    {
        m_previous = QBX_SetMessageHandler(
            [this](const QString &text, QMessageBox::StandardButtons buttons) {
                return answer(text, buttons);
            });
    }
    ~CollectedMessages() { QBX_SetMessageHandler(std::move(m_previous)); }
    CollectedMessages(const CollectedMessages &) = delete;
    CollectedMessages &operator=(const CollectedMessages &) = delete;

    QStringList said;

private:
    QMessageBox::StandardButton answer(const QString &text, QMessageBox::StandardButtons buttons)
    {
        if (buttons == QMessageBox::Ok) {
            said.append(text);
            return QMessageBox::Ok;
        }
        if (m_previous)
            return m_previous(text, buttons);
        // The box itself: the collector steps aside while it shows.
        QBX_MessageHandler self = QBX_SetMessageHandler({});
        const QMessageBox::StandardButton chosen = QBX_MessageBox(text, buttons);
        QBX_SetMessageHandler(std::move(self));
        return chosen;
    }

    QBX_MessageHandler m_previous;
};

// Notes whether the File Error question was asked while it lives; the question itself is asked as
// it would have been.
class AskedQuestion
{
public:
    AskedQuestion()
    {
        m_previous = SetFileErrorHandler([this](const QString &message) { return ask(message); });
    }
    ~AskedQuestion() { SetFileErrorHandler(std::move(m_previous)); }
    AskedQuestion(const AskedQuestion &) = delete;
    AskedQuestion &operator=(const AskedQuestion &) = delete;

    bool asked = false;

private:
    int ask(const QString &message)
    {
        asked = true;
        if (m_previous)
            return m_previous(message);
        // The shell's dialog: the watcher steps aside while it shows.
        FileErrorHandler self = SetFileErrorHandler({});
        const int answer = AskFileError(message);
        SetFileErrorHandler(std::move(self));
        return answer;
    }

    FileErrorHandler m_previous;
};

// The messages on one line, their lines joined by dashes.
QString OneLine(const QStringList &messages)
{
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    QStringList parts;
    for (const QString &message : messages)
        for (const QString &line : message.split(breaks, Qt::SkipEmptyParts))
            if (const QString part = line.simplified(); !part.isEmpty())
                parts.append(part);
    return parts.join(QStringLiteral(" - "));
}

// One failure in the message: its reason when that is short and names the file, else the file
// followed by its short reason, else the file alone.
QString FailureLine(const CHandedFiles::Failure &failure)
{
    const QString name = platform::DisplayFileName(failure.path);
    const QString reason = OneLine(failure.messages);
    if (reason.isEmpty() || reason.size() > CHandedFiles::kShortReason)
        return name;
    if (reason.contains(name))
        return reason;
    return name + QStringLiteral(": ") + reason;
}

} // namespace

CHandedFiles::CHandedFiles(Opener opener)
    : m_opener(std::move(opener))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietTime);
    connect(&m_quiet, &QTimer::timeout, this, &CHandedFiles::tellFailures);
}

CHandedFiles::Hold::Hold(CHandedFiles &files)
    : m_files(files)
{
    ++m_files.m_holds;
}

CHandedFiles::Hold::~Hold()
{
    if (--m_files.m_holds == 0)
        m_files.released();
}

void CHandedFiles::Add(const QString &path)
{
    if (m_stopped || path.isEmpty())
        return;
    if (int(m_waiting.size()) >= kMaxWaitingFiles
        || m_waitingCharacters + path.size() > kMaxWaitingCharacters) {
        addFailure({path, {QStringLiteral("Too many files are waiting to be opened.")}});
        return;
    }
    m_waiting.push_back(path);
    m_waitingCharacters += path.size();
}

void CHandedFiles::OpenWaiting()
{
    if (m_holds > 0 || m_stopped)
        return;
    // A command or a long piece of work is under way: the files open once it has returned.
    if (QBX_BusyScope::IsBusy()) {
        QBX_BusyScope::RunWhenIdle(this, kOpenWhenIdle, [this] { OpenWaiting(); });
        return;
    }
    // The files left when the step is over are taken up once the event loop has turned (see
    // released()).
    const Hold hold(*this);
    QElapsedTimer step;
    step.start();
    while (!m_waiting.empty()) {
        const QString path = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingCharacters -= path.size();
        openOne(path);
        if (step.elapsed() >= kStepTime.count())
            break;
    }
}

void CHandedFiles::OpenWaitingLater()
{
    if (m_scheduled || m_stopped)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        OpenWaiting();
    });
}

void CHandedFiles::Stop()
{
    m_stopped = true;
    m_waiting.clear();
    m_waitingCharacters = 0;
    m_failures.clear();
    m_failureCount = 0;
    m_quiet.stop();
}

void CHandedFiles::openOne(const QString &path)
{
    QStringList said;
    bool opened = false;
    bool asked = false;
    {
        CollectedMessages messages;
        AskedQuestion question;
        opened = m_opener(path);
        said = std::move(messages.said);
        asked = question.asked;
    }
    // A model without usable results has been asked about (run the compute engine, open the
    // modeller, or give up): the user knows of it already.
    if (!opened && !asked) {
        addFailure({path, said});
        return;
    }
    // A file that opened, or was asked about, says what it had to say, each message after the
    // other.
    for (const QString &text : std::as_const(said))
        QBX_MessageBox(text);
}

void CHandedFiles::addFailure(Failure failure)
{
    if (m_stopped)
        return;
    if (int(m_failures.size()) < kNamedFailures)
        m_failures.push_back(std::move(failure));
    ++m_failureCount;
    if (m_holds == 0)
        m_quiet.start();
}

void CHandedFiles::released()
{
    if (m_stopped)
        return;
    if (!m_waiting.empty())
        OpenWaitingLater();
    else if (m_failureCount > 0)
        m_quiet.start();
}

void CHandedFiles::tellFailures()
{
    // Whatever is under way tells them when it is done.
    if (m_holds > 0 || !m_waiting.empty() || m_failureCount == 0)
        return;
    if (QBX_BusyScope::IsBusy()) {
        QBX_BusyScope::RunWhenIdle(this, kTellWhenIdle, [this] { tellFailures(); });
        return;
    }
    const std::vector<Failure> failures = std::exchange(m_failures, {});
    const int count = std::exchange(m_failureCount, 0);
    const Hold hold(*this);
    // A single file says its own messages, as it would have opened from the menu.
    if (count == 1) {
        for (const QString &text : failures.front().messages)
            QBX_MessageBox(text);
        return;
    }
    QBX_MessageBox(FailureReport(failures, count));
}

QString CHandedFiles::FailureReport(const std::vector<Failure> &named, int count)
{
    QStringList lines;
    lines << QStringLiteral("%1 files could not be opened:").arg(count) << QString();
    for (const Failure &failure : named)
        lines << FailureLine(failure);
    if (count > int(named.size()))
        lines << QStringLiteral("and %1 more.").arg(count - int(named.size()));
    return lines.join(QLatin1Char('\n'));
}
