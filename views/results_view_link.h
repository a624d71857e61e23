// What the main frame, the quantity combo and the stage tabs ask of the active results view. The
// results view implements this interface beside its QBX_View base; the shell finds it with
// dynamic_cast, so windows that are not results views (charts, the Info Viewer) simply lack it.
#pragma once

#include <QString>

#include <vector>

// One entry of a view's list of contour quantities.
struct CDataListEntry
{
    QString name;
    int dataId = 0;
    bool groupEnd = false; // a separator line follows this entry
};

// A window that contours one quantity of a list: the results view and the 3-D window. The
// toolbar's quantity combo mirrors the active one's list.
class CQuantityListLink
{
public:
    virtual ~CQuantityListLink() = default;

    // The quantities the view offers, in order, and the position of the one shown (-1 for none).
    virtual std::vector<CDataListEntry> GetDataList() const = 0;
    virtual int GetCurrentDataListIndex() const = 0;
    // Shows the quantity at the position; ignored when the position is outside the view's list
    // or the list no longer has listCount entries.
    virtual void SelectDataListItem(int position, int listCount) = 0;
};

class CResultsViewLink : public CQuantityListLink
{
public:
    // The stage tab (1-based, counted from the first stage the tabs show) the user chose.
    virtual void OnStageTabSelected(int tab) = 0;
    // The model's name of the stage; empty when the model names none.
    virtual QString GetStageName(int stage) const = 0;

    // Drawing tools and lines changed since they were last saved or loaded.
    virtual bool AreToolsOrLinesChanged() const = 0;
    // Saves the view's drawing tools and lines; false when they could not be saved.
    virtual bool SaveToolsAndLines() = 0;
    virtual void SetToolsUnchanged() = 0;

    // Loads a drawing-tools file chosen in File Open into the view's document for this view;
    // false when nothing was loaded (the view tells the user why).
    virtual bool ImportToolsFile(const QString &path)
    {
        (void)path;
        return false;
    }

    // The window became the active one: it writes its stage's status text.
    virtual void OnWindowActivated() { }

    // Modifier state for the mouse modes that depend on Shift, and the Delete key.
    virtual void OnShiftKey(bool down) { (void)down; }
    virtual void OnDeleteKey() { }
    // A key the command box stands for: Enter and Escape pressed in it, and the key letters
    // typed in it ("*", "u", "c"), by their interaction event codes (302, 301, 303, 304, 310).
    virtual void OnCommandBoxKey(int code) { (void)code; }
    // The view waits for items to be picked and "*" picks them all: a "*" typed into the empty
    // command box then acts at once, as the key does in the view, so that Enter finishes.
    virtual bool TakesSelectAllKey() const { return false; }
};
