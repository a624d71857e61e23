/*
 * Presents registry-style keys and values on top of platform::SettingsStore. One store for the
 * current root is opened lazily by store() and closed when the root changes or on Reset; m_subKey
 * names the key that value reads, writes and enumerations address. Every change goes through
 * finishChange, which flushes at once only when m_lazyFlush is false, otherwise leaving it to
 * Flush. The Exchange methods write when m_storing is set and otherwise read into the variable,
 * returning whether a value was found; Open, GetValueType and ReadString record the outcome in
 * m_lastStatus.
 */
#include "framework/settings/registry_key.h"

using platform::SettingsKind;
using platform::SettingsStatus;
using platform::SettingsStore;
using platform::SettingsValue;

namespace {

// Roots outside the four listed give nullopt, which SetRootKey rejects; since m_root only ever
// holds a listed root, store() can dereference the result.
std::optional<platform::SettingsRoot> settingsRootOf(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return platform::SettingsRoot::ClassesRoot;
    case RegistryRoot::CurrentUser:
        return platform::SettingsRoot::CurrentUser;
    case RegistryRoot::LocalMachine:
        return platform::SettingsRoot::LocalMachine;
    case RegistryRoot::Users:
        return platform::SettingsRoot::Users;
    default:
        return std::nullopt;
    }
}

// A status outside the listed ones reads as invalid data.
int statusCode(SettingsStatus status)
{
    switch (status) {
    case SettingsStatus::Ok:
        return CRegistryKey::kStatusSuccess;
    case SettingsStatus::NotFound:
        return CRegistryKey::kStatusNotFound;
    case SettingsStatus::BadValue:
        return CRegistryKey::kStatusInvalidData;
    case SettingsStatus::Unreadable:
        return CRegistryKey::kStatusAccessDenied;
    }
    return CRegistryKey::kStatusInvalidData;
}

} // namespace

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey()
{
    Reset();
}

void CRegistryKey::Reset()
{
    closeStore();
    m_subKey.clear();
    m_root = RegistryRoot::CurrentUser;
    // Reset turns lazy flushing back on, so writes are not flushed until Flush is called.
    m_lazyFlush = true;
}

bool CRegistryKey::SetRootKey(RegistryRoot root)
{
    if (!settingsRootOf(root))
        return false;
    // A new root closes the store so the next store() call opens that root; the same root keeps
    // the open store.
    if (root != m_root)
        closeStore();
    m_root = root;
    return true;
}

SettingsStore &CRegistryKey::store()
{
    if (!m_store)
        m_store = std::make_unique<SettingsStore>(*settingsRootOf(m_root));
    return *m_store;
}

void CRegistryKey::closeStore()
{
    m_store.reset();
}

bool CRegistryKey::Flush()
{
    // With no store opened nothing has been written, so there is nothing to flush.
    return m_store ? m_store->flush() : true;
}

bool CRegistryKey::finishChange(bool done)
{
    if (!done)
        return false;
    // A failed change is false without flushing; with lazy flushing a success is true at once,
    // else the flush's result decides.
    return m_lazyFlush || store().flush();
}

bool CRegistryKey::Open(const QString &subKey, bool create, std::uint32_t /*access*/)
{
    // An empty name goes back to the root's top level; this always succeeds and leaves
    // m_lastStatus as it was.
    if (subKey.isEmpty()) {
        m_subKey.clear();
        return true;
    }
    if (create) {
        // Creating sets no m_lastStatus; the new key becomes current only if the store created it
        // and any immediate flush worked.
        if (!finishChange(store().createKey(subKey)))
            return false;
    } else {
        const bool exists = store().keyExists(subKey);
        // A missing key is told apart from a store that cannot be read.
        m_lastStatus = exists      ? kStatusSuccess
            : store().isReadable() ? kStatusNotFound
                                   : kStatusAccessDenied;
        if (!exists)
            return false;
    }
    // A failed Open returns before this, so the previous current key stays.
    m_subKey = subKey;
    return true;
}

bool CRegistryKey::CreateKey(const QString &subKey)
{
    return Open(subKey, true, kKeyAllAccess);
}

bool CRegistryKey::KeyExists(const QString &subKey, const QString &base)
{
    // The path is taken from the store's root, not from the current key: base "A" and subKey "B"
    // give "A\B".
    return store().keyExists(base.isEmpty() ? subKey : base + QLatin1Char('\\') + subKey);
}

std::optional<SettingsValue> CRegistryKey::readValue(const QString &name)
{
    return store().value(m_subKey, name);
}

std::optional<std::uint32_t> CRegistryKey::read32(const QString &name)
{
    const auto value = readValue(name);
    // A value with no 32-bit reading gives nullopt, so the callers fall back to their default or
    // keep the variable.
    return value ? value->as32Bits() : std::nullopt;
}

int CRegistryKey::ReadInt(const QString &name, int defaultValue)
{
    const auto bits = read32(name);
    return bits ? static_cast<int>(*bits) : defaultValue;
}

int CRegistryKey::ReadBool(const QString &name, int defaultValue)
{
    // The stored number is returned as it is, not folded to 0 or 1.
    return ReadInt(name, defaultValue);
}

std::uint32_t CRegistryKey::ReadColour(const QString &name, std::uint32_t defaultColour)
{
    return read32(name).value_or(defaultColour);
}

double CRegistryKey::ReadDouble(const QString &name, double defaultValue)
{
    const auto value = readValue(name);
    const auto real = value ? value->asDouble() : std::nullopt;
    return real.value_or(defaultValue);
}

QString CRegistryKey::ReadString(const QString &name, const QString &defaultText)
{
    // Non-text kinds are turned away before the value is read again for its text; m_lastStatus
    // ends with the second read.
    const int type = GetValueType(name);
    if (type != kTypeString && type != kTypeExpandString)
        return defaultText;
    SettingsStatus status = SettingsStatus::Ok;
    const auto value = store().value(m_subKey, name, &status);
    m_lastStatus = statusCode(status);
    if (!value || !value->isText())
        return defaultText;
    return value->text;
}

bool CRegistryKey::ReadFont(const QString &name, RegistryFont &font)
{
    const auto value = readValue(name);
    if (!value || value->kind != SettingsKind::Font)
        return false;
    font = value->font;
    return true;
}

bool CRegistryKey::writeValue(const QString &name, const SettingsValue &value)
{
    return finishChange(store().setValue(m_subKey, name, value));
}

bool CRegistryKey::WriteInt(const QString &name, int value)
{
    return writeValue(name, SettingsValue::fromInt(value));
}

bool CRegistryKey::WriteBool(const QString &name, int value)
{
    return writeValue(name, SettingsValue::fromInt(value));
}

bool CRegistryKey::WriteColour(const QString &name, std::uint32_t colour)
{
    return writeValue(name, SettingsValue::fromColour(colour));
}

bool CRegistryKey::WriteDouble(const QString &name, double value)
{
    return writeValue(name, SettingsValue::fromDouble(value));
}

bool CRegistryKey::WriteString(const QString &name, const QString &text)
{
    // Text is cut at its first NUL: "ab", NUL, "c" is stored as "ab".
    const qsizetype zero = text.indexOf(QChar(0));
    return writeValue(name, SettingsValue::fromString(zero < 0 ? text : text.left(zero)));
}

bool CRegistryKey::WriteFont(const QString &name, const RegistryFont &font)
{
    return writeValue(name, SettingsValue::fromFont(font));
}

int CRegistryKey::GetValueType(const QString &name)
{
    SettingsStatus status = SettingsStatus::Ok;
    const auto value = store().value(m_subKey, name, &status);
    m_lastStatus = statusCode(status);
    if (!value)
        return kTypeNone;
    // Every kind besides the two strings and Dword reports as binary, fonts and doubles included.
    switch (value->kind) {
    case SettingsKind::String:
        return kTypeString;
    case SettingsKind::ExpandString:
        return kTypeExpandString;
    case SettingsKind::Dword:
        return kTypeDword;
    case SettingsKind::Binary:
    case SettingsKind::Int:
    case SettingsKind::Colour:
    case SettingsKind::Double:
    case SettingsKind::Font:
        return kTypeBinary;
    }
    return kTypeNone;
}

bool CRegistryKey::DeleteValue(const QString &name)
{
    return finishChange(store().removeValue(m_subKey, name));
}

bool CRegistryKey::EnumStringValues(QStringList &names, QStringList &texts)
{
    // Both lists are emptied first, even when the key cannot be listed; entry i of names goes with
    // entry i of texts.
    names.clear();
    texts.clear();
    const auto valueNames = store().valueNames(m_subKey);
    if (!valueNames)
        return false;
    for (const QString &name : *valueNames) {
        const auto value = store().value(m_subKey, name);
        // Only plain strings are listed; expandable strings are left out.
        if (value && value->kind == SettingsKind::String) {
            names.append(name);
            texts.append(value->text);
        }
    }
    return true;
}

bool CRegistryKey::DeleteAllStringValues()
{
    QStringList names;
    QStringList texts;
    if (!EnumStringValues(names, texts))
        return false;
    // Deletion stops at the first failure; values already deleted stay deleted.
    for (const QString &name : std::as_const(names)) {
        if (!DeleteValue(name))
            return false;
    }
    return true;
}

bool CRegistryKey::EnumSubKeys(QStringList &names)
{
    names.clear();
    const auto subKeys = store().subKeyNames(m_subKey);
    if (!subKeys)
        return false;
    names = *subKeys;
    return true;
}

bool CRegistryKey::DeleteSubKey(const QString &parentPath, const QString &subKeyName)
{
    // A parent that does not exist means there is nothing to delete, which counts as success.
    if (!store().keyExists(parentPath))
        return true;
    // An empty name would address the parent itself.
    if (subKeyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts).isEmpty())
        return false;
    return finishChange(store().deleteKey(parentPath + QLatin1Char('\\') + subKeyName));
}

bool CRegistryKey::ExchangeBool(const QString &name, bool &variable)
{
    if (m_storing)
        return WriteBool(name, variable ? 1 : 0);
    const auto bits = read32(name);
    // A missing value keeps the variable; a stored value counts as true only when above 0, so -1
    // reads false.
    const int stored = bits ? static_cast<int>(*bits) : (variable ? 1 : 0);
    variable = stored > 0;
    return bits.has_value();
}

bool CRegistryKey::ExchangeFlag(const QString &name, int &variable)
{
    if (m_storing)
        return WriteBool(name, variable);
    const auto bits = read32(name);
    const int stored = bits ? static_cast<int>(*bits) : variable;
    // The flag is folded to 0 or 1 even when nothing is stored: a stored 5 gives 1, a stored -1
    // gives 0.
    variable = stored > 0 ? 1 : 0;
    return bits.has_value();
}

bool CRegistryKey::ExchangeInt(const QString &name, int &variable)
{
    if (m_storing)
        return WriteInt(name, variable);
    const auto bits = read32(name);
    if (bits)
        variable = static_cast<int>(*bits);
    return bits.has_value();
}

bool CRegistryKey::ExchangeDouble(const QString &name, double &variable)
{
    if (m_storing)
        return WriteDouble(name, variable);
    const auto value = readValue(name);
    const auto real = value ? value->asDouble() : std::nullopt;
    if (real)
        variable = *real;
    return real.has_value();
}

bool CRegistryKey::ExchangeColour(const QString &name, std::uint32_t &variable)
{
    if (m_storing)
        return WriteColour(name, variable);
    const auto bits = read32(name);
    if (bits)
        variable = *bits;
    return bits.has_value();
}

bool CRegistryKey::ExchangeString(const QString &name, QString &variable)
{
    if (m_storing)
        return WriteString(name, variable);
    const int type = GetValueType(name);
    // Expandable strings load too; any other kind leaves the variable and returns false.
    if (type != kTypeString && type != kTypeExpandString)
        return false;
    variable = ReadString(name, variable);
    return true;
}

QString CRegistryKey::KeyNameFromText(const QString &text)
{
    return SettingsStore::escapeKeyName(text);
}

QString CRegistryKey::TextFromKeyName(const QString &keyName)
{
    return SettingsStore::unescapeKeyName(keyName);
}
