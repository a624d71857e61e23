#include "platform/settings_store.h"

#include "platform/file_access.h"
#include "platform/settings_ini.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Entry that marks a key as existing even while it holds no value. Escaped names never take this
// form: escaping only ever produces "%25", "%2F" and "%5C".
const QString kKeyMarker = QStringLiteral("%key");
// Entry name of the value with the empty name.
const QString kDefaultValueName = QStringLiteral("%default");

const QString kTagString = QStringLiteral("sz");
const QString kTagExpandString = QStringLiteral("expand_sz");
const QString kTagBinary = QStringLiteral("binary");
const QString kTagDword = QStringLiteral("dword");
const QString kTagInt = QStringLiteral("int");
const QString kTagColour = QStringLiteral("colour");
const QString kTagDouble = QStringLiteral("double");
const QString kTagFont = QStringLiteral("font");

QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString joinGroup(const QString &group, const QString &segment)
{
    return group.isEmpty() ? segment : group + QLatin1Char('/') + segment;
}

QString valueSegment(const QString &name)
{
    return name.isEmpty() ? kDefaultValueName : SettingsStore::escapeKeyName(name);
}

QString valueNameOfSegment(const QString &segment)
{
    return segment == kDefaultValueName ? QString() : SettingsStore::unescapeKeyName(segment);
}

// Picks the entry named exactly as wanted, else the first whose name matches without regard to
// case.
std::optional<QString> matchName(const QStringList &segments, const QString &wantedSegment,
                                 const QString &wantedName, QString (*nameOf)(const QString &))
{
    if (segments.contains(wantedSegment))
        return wantedSegment;
    for (const QString &segment : segments) {
        if (nameOf(segment).compare(wantedName, Qt::CaseInsensitive) == 0)
            return segment;
    }
    return std::nullopt;
}

QString keyNameOfSegment(const QString &segment)
{
    return SettingsStore::unescapeKeyName(segment);
}

constexpr int kWriterLockTimeoutMs = 10000;

void setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(ms / 1000);
    times[1].tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QString doubleToText(double value)
{
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

std::optional<double> doubleFromText(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    double value = 0.0;
    const char *end = latin.constData() + latin.size();
    const auto result = std::from_chars(latin.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end || latin.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<int> intFromText(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<std::uint32_t> uintFromText(const QString &text, int base)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, base);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

bool isHexText(const QString &text)
{
    if (text.size() % 2 != 0)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

QString fontToText(const SettingsFont &font)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,")
               .arg(font.height)
               .arg(font.weight)
               .arg(font.italic ? 1 : 0)
               .arg(font.underline ? 1 : 0)
               .arg(font.charset)
               .arg(font.escapement)
        + font.face;
}

// height,weight,italic,underline,charset,escapement,face; the face may hold commas.
std::optional<SettingsFont> fontFromText(const QString &text)
{
    constexpr int numberCount = 6;
    std::array<int, numberCount> numbers {};
    qsizetype start = 0;
    for (int i = 0; i < numberCount; ++i) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            return std::nullopt;
        const auto number = intFromText(text.mid(start, comma - start));
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        start = comma + 1;
    }
    if ((numbers[2] != 0 && numbers[2] != 1) || (numbers[3] != 0 && numbers[3] != 1))
        return std::nullopt;
    SettingsFont font;
    font.height = numbers[0];
    font.weight = numbers[1];
    font.italic = numbers[2] == 1;
    font.underline = numbers[3] == 1;
    font.charset = numbers[4];
    font.escapement = numbers[5];
    font.face = text.mid(start);
    return font;
}

} // namespace

SettingsValue SettingsValue::fromString(const QString &text)
{
    SettingsValue value;
    value.kind = SettingsKind::String;
    value.text = text;
    return value;
}

SettingsValue SettingsValue::fromExpandString(const QString &text)
{
    SettingsValue value;
    value.kind = SettingsKind::ExpandString;
    value.text = text;
    return value;
}

SettingsValue SettingsValue::fromBinary(const QByteArray &bytes)
{
    SettingsValue value;
    value.kind = SettingsKind::Binary;
    value.bytes = bytes;
    return value;
}

SettingsValue SettingsValue::fromDword(std::uint32_t number)
{
    SettingsValue value;
    value.kind = SettingsKind::Dword;
    value.number = number;
    return value;
}

SettingsValue SettingsValue::fromInt(std::int32_t number)
{
    SettingsValue value;
    value.kind = SettingsKind::Int;
    value.number = static_cast<std::uint32_t>(number);
    return value;
}

SettingsValue SettingsValue::fromColour(std::uint32_t colour)
{
    SettingsValue value;
    value.kind = SettingsKind::Colour;
    value.number = colour;
    return value;
}

SettingsValue SettingsValue::fromDouble(double real)
{
    SettingsValue value;
    value.kind = SettingsKind::Double;
    value.real = real;
    return value;
}

SettingsValue SettingsValue::fromFont(const SettingsFont &font)
{
    SettingsValue value;
    value.kind = SettingsKind::Font;
    value.font = font;
    return value;
}

std::optional<std::uint32_t> SettingsValue::as32Bits() const
{
    switch (kind) {
    case SettingsKind::Int:
    case SettingsKind::Dword:
    case SettingsKind::Colour:
        return number;
    case SettingsKind::Binary:
        if (bytes.size() == 4)
            return qFromLittleEndian<quint32>(bytes.constData());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<double> SettingsValue::asDouble() const
{
    if (kind == SettingsKind::Double)
        return real;
    if (kind == SettingsKind::Binary && bytes.size() == 8) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return std::nullopt;
}

QString SettingsValue::encode() const
{
    const QChar colon = QLatin1Char(':');
    switch (kind) {
    case SettingsKind::String:
        return kTagString + colon + text;
    case SettingsKind::ExpandString:
        return kTagExpandString + colon + text;
    case SettingsKind::Binary:
        return kTagBinary + colon + QString::fromLatin1(bytes.toHex());
    case SettingsKind::Dword:
        return kTagDword + colon + QString::number(number);
    case SettingsKind::Int:
        return kTagInt + colon + QString::number(static_cast<std::int32_t>(number));
    case SettingsKind::Colour:
        return kTagColour + colon + QStringLiteral("0x")
            + QString::number(number, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    case SettingsKind::Double:
        return kTagDouble + colon + doubleToText(real);
    case SettingsKind::Font:
        return kTagFont + colon + fontToText(font);
    }
    return QString();
}

std::optional<SettingsValue> SettingsValue::decode(const QString &stored)
{
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QString tag = stored.left(colon);
    const QString data = stored.mid(colon + 1);

    if (tag == kTagString)
        return fromString(data);
    if (tag == kTagExpandString)
        return fromExpandString(data);
    if (tag == kTagBinary) {
        if (!isHexText(data))
            return std::nullopt;
        return fromBinary(QByteArray::fromHex(data.toLatin1()));
    }
    if (tag == kTagDword) {
        const auto number = uintFromText(data, 10);
        return number ? std::optional(fromDword(*number)) : std::nullopt;
    }
    if (tag == kTagInt) {
        const auto number = intFromText(data);
        return number ? std::optional(fromInt(*number)) : std::nullopt;
    }
    if (tag == kTagColour) {
        if (!data.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            return std::nullopt;
        const auto number = uintFromText(data.mid(2), 16);
        return number ? std::optional(fromColour(*number)) : std::nullopt;
    }
    if (tag == kTagDouble) {
        const auto number = doubleFromText(data);
        return number ? std::optional(fromDouble(*number)) : std::nullopt;
    }
    if (tag == kTagFont) {
        const auto font = fontFromText(data);
        return font ? std::optional(fromFont(*font)) : std::nullopt;
    }
    return std::nullopt;
}

namespace {

// The settings files of this process that did not parse when first read, with what they were
// then, until a store writes over them.
struct UnparsedFiles
{
    struct Identity
    {
        quint64 inode = 0;
        QDateTime modified;
    };
    std::mutex mutex;
    std::map<QString, Identity> identities;
};

UnparsedFiles &unparsedFiles()
{
    static UnparsedFiles files;
    return files;
}

// A free name beside the settings file under which a file that cannot be used is kept.
QString asideName(const QString &path)
{
    const QString stem = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    for (int n = 1; n < 100 && QFileInfo::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    return aside;
}

} // namespace

namespace {

// The stores' settings whose changes wait for the end of the holds, in the order they went.
struct HeldWrites
{
    std::mutex mutex;
    int holds = 0;
    std::vector<std::unique_ptr<QSettings>> settings;
    // Writes the changes of the holds that have ended (each writer waits for the one before).
    std::thread writer;

    ~HeldWrites()
    {
        if (writer.joinable())
            writer.join();
    }
};

HeldWrites &heldWrites()
{
    static HeldWrites held;
    return held;
}

// The settings of the file a store left unwritten during a hold, taken back; none if there are
// none.
std::unique_ptr<QSettings> takeHeldSettings(const QString &path)
{
    HeldWrites &held = heldWrites();
    std::lock_guard lock(held.mutex);
    for (auto it = held.settings.rbegin(); it != held.settings.rend(); ++it) {
        if ((*it)->fileName() == path) {
            std::unique_ptr<QSettings> settings = std::move(*it);
            held.settings.erase(std::next(it).base());
            return settings;
        }
    }
    return nullptr;
}

} // namespace

SettingsStore::SettingsStore(SettingsRoot root)
{
    const QString path = filePath(root);
    // A store of this file went during a hold and left its changes unwritten: this one carries
    // them on (a new reader of the file would write them there and then).
    m_settings = takeHeldSettings(path);
    if (m_settings) {
        m_dirty = true;
        return;
    }
    // Reading settings costs several times their size in memory: a file far beyond what the
    // programs ever write is not read at all, so that it cannot stall or exhaust the start.
    const FileStatus size = StatFile(path);
    if (size.exists && size.regular && size.size > kMaxFileBytes && !keepOversizedFileAside(path)) {
        m_readable = false;
        return;
    }
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        m_readable = false;
    m_settings = std::make_unique<QSettings>(path, SettingsIniFormat());
    // Changes reach the file only through flush(); QSettings would otherwise also write them
    // from the event loop, outside the writers' turn-taking.
    m_settings->moveToThread(nullptr);
    if (m_settings->status() == QSettings::AccessError)
        m_readable = false;
    // A file that does not parse as settings is kept as it is until something is written; then
    // it is moved aside, so that whatever it held can still be recovered by hand.
    // Only the first store of this process to read the file learns that it does not parse (the
    // others share what it read): the file is noted for all of them.
    if (m_settings->status() == QSettings::FormatError) {
        const QString read = m_settings->fileName();
        const FileStatus status = StatFile(read);
        std::lock_guard lock(unparsedFiles().mutex);
        unparsedFiles().identities[read] = {status.inode, status.modified};
    }
}

void SettingsStore::keepUnparsedFileAside(const QString &path)
{
    UnparsedFiles &unparsed = unparsedFiles();
    std::lock_guard lock(unparsed.mutex);
    const auto found = unparsed.identities.find(path);
    if (found == unparsed.identities.end())
        return;
    const UnparsedFiles::Identity noted = found->second;
    unparsed.identities.erase(found);
    // The file may have been replaced since (by another process).
    const FileStatus status = StatFile(path);
    if (!status.exists || status.inode != noted.inode || status.modified != noted.modified)
        return;
    const QString aside = asideName(path);
    if (QFile::rename(path, aside))
        qWarning("The settings file %s could not be read; it was kept as %s and a new one is "
                 "written.",
                 qUtf8Printable(DisplayFileName(path)), qUtf8Printable(DisplayFileName(aside)));
    else
        qWarning("The settings file %s could not be read and cannot be kept aside as %s.",
                 qUtf8Printable(DisplayFileName(path)), qUtf8Printable(DisplayFileName(aside)));
}

bool SettingsStore::keepOversizedFileAside(const QString &path)
{
    // Under the writers' lock, so that a file another process has just written in its place is
    // not the one moved.
    QLockFile lock(path + QStringLiteral(".writer-lock"));
    if (!lock.tryLock(kWriterLockTimeoutMs))
        return false;
    const FileStatus status = StatFile(path);
    if (!status.exists || !status.regular || status.size <= kMaxFileBytes)
        return true;
    const QString aside = asideName(path);
    if (QFile::rename(path, aside)) {
        qWarning("The settings file %s is too large to be read (%lld bytes); it was kept as %s and "
                 "a new one is written.",
                 qUtf8Printable(DisplayFileName(path)), static_cast<long long>(status.size),
                 qUtf8Printable(DisplayFileName(aside)));
        return true;
    }
    qWarning("The settings file %s is too large to be read (%lld bytes) and cannot be kept aside "
             "as %s; the settings are not read or written.",
             qUtf8Printable(DisplayFileName(path)), static_cast<long long>(status.size),
             qUtf8Printable(DisplayFileName(aside)));
    return false;
}

SettingsWriteHold::SettingsWriteHold()
{
    HeldWrites &held = heldWrites();
    std::lock_guard lock(held.mutex);
    ++held.holds;
}

SettingsWriteHold::~SettingsWriteHold()
{
    HeldWrites &held = heldWrites();
    std::lock_guard lock(held.mutex);
    if (--held.holds > 0 || held.settings.empty())
        return;
    auto waiting = std::make_shared<std::vector<std::unique_ptr<QSettings>>>();
    waiting->swap(held.settings);
    held.writer = std::thread([waiting, before = std::move(held.writer)]() mutable {
        // In the order the stores went, after the writes of the hold before.
        if (before.joinable())
            before.join();
        for (const std::unique_ptr<QSettings> &settings : *waiting)
            SettingsStore::writeChanges(*settings);
        waiting->clear();
    });
}

void SettingsWriteHold::WaitForWrites()
{
    HeldWrites &held = heldWrites();
    std::thread writer;
    std::vector<std::unique_ptr<QSettings>> waiting;
    {
        std::lock_guard lock(held.mutex);
        writer = std::move(held.writer);
        waiting.swap(held.settings);
    }
    if (writer.joinable())
        writer.join();
    for (const std::unique_ptr<QSettings> &settings : waiting)
        SettingsStore::writeChanges(*settings);
}

SettingsStore::~SettingsStore()
{
    if (!m_dirty)
        return;
    if (m_readable && m_settings) {
        HeldWrites &held = heldWrites();
        std::lock_guard lock(held.mutex);
        if (held.holds > 0) {
            held.settings.push_back(std::move(m_settings));
            return;
        }
    }
    flush();
}

QString SettingsStore::filePath(SettingsRoot root)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    base += QStringLiteral("/Quillmoore/");
    switch (root) {
    case SettingsRoot::ClassesRoot:
        return base + QStringLiteral("registry-classes-root.ini");
    case SettingsRoot::CurrentUser:
        return base + QStringLiteral("registry.ini");
    case SettingsRoot::LocalMachine:
        return base + QStringLiteral("registry-local-machine.ini");
    case SettingsRoot::Users:
        return base + QStringLiteral("registry-users.ini");
    }
    return base + QStringLiteral("registry.ini");
}

QString SettingsStore::escapeKeyName(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%')
            escaped += QLatin1String("%25");
        else if (c == u'/')
            escaped += QLatin1String("%2F");
        else if (c == u'\\')
            escaped += QLatin1String("%5C");
        else
            escaped += c;
    }
    return escaped;
}

QString SettingsStore::unescapeKeyName(const QString &name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'%' && i + 2 < name.size()) {
            const QString code = name.mid(i + 1, 2).toUpper();
            if (code == QLatin1String("25") || code == QLatin1String("2F")
                || code == QLatin1String("5C")) {
                text += QChar(code.toUShort(nullptr, 16));
                i += 2;
                continue;
            }
        }
        text += name[i];
    }
    return text;
}

QStringList SettingsStore::childGroups(const QString &group) const
{
    if (!m_readable)
        return {};
    if (group.isEmpty())
        return m_settings->childGroups();
    m_settings->beginGroup(group);
    QStringList groups = m_settings->childGroups();
    m_settings->endGroup();
    return groups;
}

QStringList SettingsStore::childKeys(const QString &group) const
{
    if (!m_readable)
        return {};
    QStringList keys;
    if (group.isEmpty()) {
        keys = m_settings->childKeys();
    } else {
        m_settings->beginGroup(group);
        keys = m_settings->childKeys();
        m_settings->endGroup();
    }
    keys.removeAll(kKeyMarker);
    return keys;
}

std::optional<QString> SettingsStore::resolveKey(const QString &path) const
{
    const QStringList names = splitPath(path);
    if (names.isEmpty())
        return QString();
    if (!m_readable)
        return std::nullopt;
    QString group;
    for (const QString &name : names)
        group = joinGroup(group, escapeKeyName(name));
    // Spelled as stored: the marker of the key itself proves every key above it.
    if (m_settings->contains(joinGroup(group, kKeyMarker)))
        return group;

    group.clear();
    for (const QString &name : names) {
        const auto child = childGroupNamed(group, name);
        if (!child)
            return std::nullopt;
        group = *child;
    }
    return group;
}

std::optional<QString> SettingsStore::childGroupNamed(const QString &group,
                                                      const QString &name) const
{
    // The marker of the key spelled as asked answers without listing its siblings: listing the
    // keys at the top means going through every entry of the file.
    const QString exact = joinGroup(group, escapeKeyName(name));
    if (m_settings->contains(joinGroup(exact, kKeyMarker)))
        return exact;
    const auto segment
        = matchName(childGroups(group), escapeKeyName(name), name, &keyNameOfSegment);
    if (!segment)
        return std::nullopt;
    return joinGroup(group, *segment);
}

std::optional<QString> SettingsStore::resolveValue(const QString &group, const QString &name) const
{
    if (!m_readable)
        return std::nullopt;
    const QString exact = joinGroup(group, valueSegment(name));
    if (m_settings->contains(exact))
        return exact;
    const auto segment = matchName(childKeys(group), valueSegment(name), name, &valueNameOfSegment);
    if (!segment)
        return std::nullopt;
    return joinGroup(group, *segment);
}

bool SettingsStore::canWrite()
{
    return m_readable && m_settings->isWritable();
}

bool SettingsStore::keyExists(const QString &path) const
{
    return resolveKey(path).has_value();
}

bool SettingsStore::createKey(const QString &path)
{
    if (!canWrite())
        return false;
    QString group;
    for (const QString &name : splitPath(path)) {
        const auto existing = childGroupNamed(group, name);
        group = existing ? *existing : joinGroup(group, escapeKeyName(name));
        const QString marker = joinGroup(group, kKeyMarker);
        if (!m_settings->contains(marker)) {
            m_settings->setValue(marker, QString());
            m_dirty = true;
        }
    }
    return true;
}

bool SettingsStore::deleteKey(const QString &path)
{
    const auto group = resolveKey(path);
    if (!group || group->isEmpty() || !childGroups(*group).isEmpty() || !canWrite())
        return false;
    m_settings->remove(*group);
    m_dirty = true;
    return true;
}

std::optional<QStringList> SettingsStore::subKeyNames(const QString &path) const
{
    const auto group = resolveKey(path);
    if (!group)
        return std::nullopt;
    QStringList names;
    for (const QString &segment : childGroups(*group))
        names.append(unescapeKeyName(segment));
    sortNames(names);
    return names;
}

std::optional<QStringList> SettingsStore::valueNames(const QString &path) const
{
    const auto group = resolveKey(path);
    if (!group)
        return std::nullopt;
    QStringList names;
    for (const QString &segment : childKeys(*group))
        names.append(valueNameOfSegment(segment));
    sortNames(names);
    return names;
}

std::optional<SettingsValue> SettingsStore::value(const QString &path, const QString &name,
                                                  SettingsStatus *status) const
{
    SettingsStatus ignored = SettingsStatus::Ok;
    SettingsStatus &result = status ? *status : ignored;
    if (!m_readable) {
        result = SettingsStatus::Unreadable;
        return std::nullopt;
    }
    const auto group = resolveKey(path);
    const auto key = group ? resolveValue(*group, name) : std::nullopt;
    if (!key) {
        result = SettingsStatus::NotFound;
        return std::nullopt;
    }
    // A hand-edited line may come back as a list or another type: only our text form is taken.
    const QVariant raw = m_settings->value(*key);
    const auto decoded
        = raw.typeId() == QMetaType::QString ? SettingsValue::decode(raw.toString()) : std::nullopt;
    result = decoded ? SettingsStatus::Ok : SettingsStatus::BadValue;
    return decoded;
}

bool SettingsStore::setValue(const QString &path, const QString &name, const SettingsValue &value)
{
    const auto group = resolveKey(path);
    if (!group || !canWrite())
        return false;
    const auto existing = resolveValue(*group, name);
    const QString encoded = value.encode();
    // Some states are written on every open of a model; what the file holds already costs no
    // rewrite of the file (its locks and the wait for the disk).
    if (existing) {
        const QVariant stored = m_settings->value(*existing);
        if (stored.typeId() == QMetaType::QString && stored.toString() == encoded)
            return true;
    }
    m_settings->setValue(existing ? *existing : joinGroup(*group, valueSegment(name)), encoded);
    m_dirty = true;
    return true;
}

bool SettingsStore::removeValue(const QString &path, const QString &name)
{
    const auto group = resolveKey(path);
    const auto key = group ? resolveValue(*group, name) : std::nullopt;
    if (!key || !canWrite())
        return false;
    m_settings->remove(*key);
    m_dirty = true;
    return true;
}

bool SettingsStore::flush()
{
    if (!m_readable)
        return !m_dirty;
    if (!m_dirty) {
        m_settings->sync();
        return true;
    }

    m_dirty = !writeChanges(*m_settings);
    return !m_dirty;
}

bool SettingsStore::writeChanges(QSettings &settings)
{
    // Writers of every process take turns, so that each merges its changes into the file as the
    // one before left it.
    const QString path = settings.fileName();
    QLockFile lock(path + QStringLiteral(".writer-lock"));
    if (!lock.tryLock(kWriterLockTimeoutMs))
        return false;

    // QSettings reads the file again before merging only when its size or its modification time
    // (in milliseconds) differs from what it read last; two quick writers may leave both alike.
    // Moving the time on makes it read the file again, and leaves every older state with an older
    // time, so that stores still holding one read the file again too.
    keepUnparsedFileAside(path);
    const QFileInfo kept(path);
    const QDateTime previous = kept.exists() ? kept.lastModified() : QDateTime();
    if (previous.isValid())
        setModificationTime(path, previous.addMSecs(1));
    settings.sync();
    const QFileInfo after(path);
    if (!after.exists() || settings.status() == QSettings::AccessError)
        return false;
    if (previous.isValid() && after.lastModified() <= previous.addMSecs(1))
        setModificationTime(path, previous.addMSecs(2));
    return true;
}

} // namespace platform
