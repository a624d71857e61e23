// A titled list of named, checkable items, edited by the selection dialog and kept in the
// settings as one "1"/"0" string value per item.
#pragma once

#include <QString>

#include <vector>

class CNamedEntry
{
public:
    CNamedEntry() = default;
    CNamedEntry(const QString &name, int value, bool checked = false, bool secondFlag = false)
        : name(name)
        , value(value)
        , checked(checked)
        , secondFlag(secondFlag)
    {
    }
    void CopyFrom(const CNamedEntry &entry) { *this = entry; }

    QString name;
    int value = 0;
    bool checked = false;
    bool secondFlag = false;
};

class CQBX_ListDataArray
{
public:
    std::vector<CNamedEntry> &Items() { return m_items; }
    const std::vector<CNamedEntry> &Items() const { return m_items; }
    const QString &GetTitle() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // Sorts the items first..last (inclusive) by name with the user's locale collation,
    // ignoring case; equal names end in no particular order. A range outside the list is
    // clipped to it.
    void SortByName(int first, int last, bool ascending);

    // Saving replaces every string value of the key (created when missing) by one value per
    // item, named by the item: "1" checked, "0" not. Loading sets each item from the value of
    // exactly its name: "1" checks, "0" unchecks, anything else or no value leaves it. False
    // when the key cannot be opened, the values cannot be listed or a write fails.
    bool LoadOrSave(const QString &keyPath, bool save);

private:
    std::vector<CNamedEntry> m_items;
    QString m_title;
};
