// Reads and writes the program's settings in the user's settings tree, one key at a time. The
// object remembers a root and a sub-key path ('\'-separated); every value is typed by the
// operation that reads or writes it, so the reader and the writer of a setting use one pair.
#pragma once

#include "platform/settings_store.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The predefined roots, with the handle values callers know them by.
enum class RegistryRoot : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    PerformanceData = 0x80000004u,
    CurrentConfig = 0x80000005u,
};

using RegistryFont = platform::SettingsFont;

class CRegistryKey
{
public:
    // Access masks of Open. The settings tree has no per-key rights, so they are not checked.
    static constexpr std::uint32_t kKeyQueryValue = 0x1;
    static constexpr std::uint32_t kKeySetValue = 0x2;
    static constexpr std::uint32_t kKeyRead = 0x20019;
    static constexpr std::uint32_t kKeyWrite = 0x20006;
    static constexpr std::uint32_t kKeyAllAccess = 0xF003F;

    // Type codes of GetValueType.
    static constexpr int kTypeNone = 0;
    static constexpr int kTypeString = 1;
    static constexpr int kTypeExpandString = 2;
    static constexpr int kTypeBinary = 3;
    static constexpr int kTypeDword = 4;

    // Status codes of GetLastStatus.
    static constexpr int kStatusSuccess = 0;
    static constexpr int kStatusNotFound = 2;
    static constexpr int kStatusAccessDenied = 5;
    static constexpr int kStatusInvalidData = 13;

    CRegistryKey();
    ~CRegistryKey(); // Reset: pending changes are written
    CRegistryKey(const CRegistryKey &) = delete;
    CRegistryKey &operator=(const CRegistryKey &) = delete;

    // Empties the sub-key, root back to the current user, lazy flush back on. Pending changes
    // are written first.
    void Reset();
    // Accepts only the classes root, current user, local machine and users; false otherwise.
    bool SetRootKey(RegistryRoot root);
    void SetStoring(bool storing) { m_storing = storing; }
    bool IsStoring() const { return m_storing; }
    // With lazy flush off every change is written to the settings file at once, so that another
    // process sees it; with it on (the default) changes are written when the object is reset or
    // destroyed, or by Flush.
    void SetLazyFlush(bool lazy) { m_lazyFlush = lazy; }
    bool IsLazyFlush() const { return m_lazyFlush; }
    RegistryRoot GetRootKey() const { return m_root; }
    QString GetSubKey() const { return m_subKey; }
    int GetLastStatus() const { return m_lastStatus; }

    // Makes the path the current key: an empty path selects the root itself; otherwise the key
    // is opened, or created when create is set. False (current key unchanged) when it can be
    // neither.
    bool Open(const QString &subKey, bool create, std::uint32_t access = kKeyAllAccess);
    // Creates (or opens) the path and makes it current.
    bool CreateKey(const QString &subKey);
    // Whether the path (below the base path, itself below the root) exists. Never creates it.
    bool KeyExists(const QString &subKey, const QString &base = QString());
    // Writes pending changes to the settings file; false when they could not be written.
    bool Flush();

    // Reads of the current key. Missing keys or values, and values of another width or kind,
    // give the default.
    int ReadInt(const QString &name, int defaultValue);
    int ReadBool(const QString &name, int defaultValue); // not reduced to 0 or 1
    std::uint32_t ReadColour(const QString &name, std::uint32_t defaultColour);
    double ReadDouble(const QString &name, double defaultValue);
    QString ReadString(const QString &name, const QString &defaultText);
    // On success replaces the font and returns true; otherwise leaves it untouched.
    bool ReadFont(const QString &name, RegistryFont &font);

    // Writes into the current key, which must exist (writes never create keys).
    bool WriteInt(const QString &name, int value);
    bool WriteBool(const QString &name, int value);
    bool WriteColour(const QString &name, std::uint32_t colour);
    bool WriteDouble(const QString &name, double value);
    // Any length; an embedded zero character ends the stored text.
    bool WriteString(const QString &name, const QString &text);
    bool WriteFont(const QString &name, const RegistryFont &font);

    int GetValueType(const QString &name);
    bool DeleteValue(const QString &name);
    // Name and text of every plain string value of the current key, pairwise.
    bool EnumStringValues(QStringList &names, QStringList &texts);
    bool DeleteAllStringValues();
    // Names of the sub-keys of the current key (escaped names as stored; see TextFromKeyName).
    bool EnumSubKeys(QStringList &names);
    // Deletes one sub-key without sub-keys of its own; true when the parent does not exist.
    bool DeleteSubKey(const QString &parentPath, const QString &subKeyName);

    // Exchange one setting by the storing direction: storing writes the variable; reading
    // replaces it by the stored value, keeping it when the value is missing. The result is the
    // write's result when storing and whether a stored value was taken when reading.
    bool ExchangeBool(const QString &name, bool &variable);
    bool ExchangeFlag(const QString &name, int &variable); // read back as 0 or 1
    bool ExchangeInt(const QString &name, int &variable);
    bool ExchangeDouble(const QString &name, double &variable);
    bool ExchangeColour(const QString &name, std::uint32_t &variable);
    bool ExchangeString(const QString &name, QString &variable);

    // Turns user text into one key name, so that '\' or '/' in it never nests keys, and back.
    static QString KeyNameFromText(const QString &text);
    static QString TextFromKeyName(const QString &keyName);

private:
    platform::SettingsStore &store();
    std::optional<platform::SettingsValue> readValue(const QString &name);
    bool writeValue(const QString &name, const platform::SettingsValue &value);
    bool finishChange(bool done);
    std::optional<std::uint32_t> read32(const QString &name);
    void closeStore();

    int m_lastStatus = kStatusSuccess;
    bool m_storing = false;
    RegistryRoot m_root = RegistryRoot::CurrentUser;
    bool m_lazyFlush = true;
    QString m_subKey;
    std::unique_ptr<platform::SettingsStore> m_store; // opened on first use
};
