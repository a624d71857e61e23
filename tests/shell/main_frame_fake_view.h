// A results view for the shell tests: a plain framework view that answers the results-view
// interface from fields the test sets and records what the shell asks of it.
#pragma once

#include "framework/view/view.h"
#include "views/results_view_link.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class FakeResultsView : public QBX_View, public CResultsViewLink
{
public:
    explicit FakeResultsView(QBX_Doc *document, QWidget *parent = nullptr)
        : QBX_View(document, parent)
    {
    }

    std::vector<CDataListEntry> GetDataList() const override { return list; }
    int GetCurrentDataListIndex() const override { return current; }
    void SelectDataListItem(int position, int listCount) override
    {
        selected.push_back({position, listCount});
    }
    void OnStageTabSelected(int tab) override { chosenTabs.push_back(tab); }
    QString GetStageName(int stage) const override
    {
        const auto found = stageNames.find(stage);
        return found == stageNames.end() ? QString() : found->second;
    }
    bool AreToolsOrLinesChanged() const override { return toolsChanged; }
    bool SaveToolsAndLines() override
    {
        ++saves;
        return saveSucceeds;
    }
    void SetToolsUnchanged() override { toolsChanged = false; }
    void OnShiftKey(bool down) override { shiftKeys.push_back(down); }
    void OnDeleteKey() override { ++deleteKeys; }
    bool ImportToolsFile(const QString &path) override
    {
        importedTools.append(path);
        return true;
    }
    void OnCommandBoxKey(int code) override
    {
        commandBoxKeys.push_back(code);
        if (onCommandBoxKey)
            onCommandBoxKey(code);
    }

    std::vector<CDataListEntry> list;
    int current = -1;
    std::vector<std::pair<int, int>> selected;
    std::vector<int> chosenTabs;
    std::map<int, QString> stageNames;
    bool toolsChanged = false;
    bool saveSucceeds = true;
    int saves = 0;
    std::vector<bool> shiftKeys;
    int deleteKeys = 0;
    QStringList importedTools;
    std::vector<int> commandBoxKeys;
    // What the view's current state does with a key of the command box.
    std::function<void(int code)> onCommandBoxKey;
};
