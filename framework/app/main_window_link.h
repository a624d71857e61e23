// What the windows and reports below the shell ask of the program's main window: the active
// view, a new frame title after a window's title changed, and the command box's focus. The
// shell's main frame implements it; the layers below find it through the application.
#pragma once

class QBX_View;
class QWidget;

class QBX_MainWindowLink
{
public:
    virtual ~QBX_MainWindowLink() = default;

    // The active MDI child's view; null when none.
    virtual QBX_View *GetActiveView() const = 0;
    // The frame's title follows the active window's title.
    virtual void OnUpdateFrameTitle() = 0;
    // Gives the command box the focus while command input is on.
    virtual void FocusCommandBox() { }

    // The link of the window (null when it is not the main frame), and of the application's
    // main window.
    static QBX_MainWindowLink *Of(QWidget *window);
    static QBX_MainWindowLink *OfMainWindow();
};
