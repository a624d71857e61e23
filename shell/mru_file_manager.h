// The program's recent lists: a list of recent paths kept in the settings with its own menu
// items (numbered, ampersands doubled, shortened to the list's display width), and the manager
// that adds each opened file's folder to its lists and routes their commands.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

class CMruFileList
{
public:
    // Labels are never wider than this, whatever display length a list is given.
    static constexpr int kMaxDisplayLength = 30;

    CMruFileList(int firstCommandId, const QString &section, const QString &entryFormat, int size,
                 int displayLength);

    int GetFirstCommandId() const { return m_firstId; }
    int GetSize() const { return m_size; }
    bool HoldsCommand(int id) const { return id >= m_firstId && id < m_firstId + m_size; }
    const QStringList &GetEntries() const { return m_entries; }
    QString GetEntry(int index) const { return m_entries.value(index); }

    // An equal entry moves to the top; the oldest falls off a full list.
    void Add(const QString &path);
    void Remove(int index);

    // Reads and writes the entries under the key (section below it, entries "<format %d>").
    void ReadList(const QString &profileKey);
    void WriteList(const QString &profileKey) const;

    // "&1 /home/u/models/": the label of entry index, ampersands in the path doubled, the path
    // shortened to the display width; an entry in the current folder shows its file name only.
    QString GetMenuLabel(int index, const QString &currentFolder) const;
    // Replaces the list's items in the menu (found by the command ids they carry, or the
    // placeholder item of the first id) by one item per entry; an empty list shows the
    // placeholder, disabled.
    void UpdateMenu(QMenu *menu, const QString &currentFolder);

private:
    int m_firstId;
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_displayLength;
    QStringList m_entries;
    QString m_placeholder;
};

// Shortens a path to at most the width by replacing its middle folders by "...".
QString AbbreviatePath(const QString &path, int width);

class CMruFileManager
{
public:
    using Opener = std::function<void(const QString &path)>;

    // The opener opens a chosen entry (the application's OpenDocumentFile); the profile key is
    // where the lists keep their entries.
    CMruFileManager(Opener opener, const QString &profileKey);
    ~CMruFileManager(); // each list writes its entries

    CMruFileList *AddList(int firstCommandId, const QString &section, const QString &entryFormat,
                          int size, bool skipReading, int displayLength);
    // Adds the folder of the path (up to and including its last '/') to every list.
    int Add(const QString &path);
    // True when a list holds the command: its entry is opened.
    bool OnCommand(int id);
    // True when a list holds the command: its items in the menu are rebuilt.
    bool OnUpdateCommand(int id, QMenu *menu, const QString &currentFolder);
    void WriteLists() const;
    const std::vector<std::unique_ptr<CMruFileList>> &GetLists() const { return m_lists; }

private:
    Opener m_opener;
    QString m_profileKey;
    std::vector<std::unique_ptr<CMruFileList>> m_lists;
};
