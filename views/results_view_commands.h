// Commands of the results view that layers above the views carry out (picture export,
// recordings, options files, DXF). Each such layer adds its handler once at start-up; a results
// view offers the handlers every command it does not handle itself.
#pragma once

class CLumiscopeView;
struct QBX_CommandUI;

class CResultsViewCommandHandler
{
public:
    virtual ~CResultsViewCommandHandler() = default;
    // True when the handler carried out the command.
    virtual bool OnCommand(CLumiscopeView &view, int id) = 0;
    // True when the handler knows the command and filled its state.
    virtual bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) = 0;
    // A mouse or key event of the view in a mouse mode the view does not handle itself; true
    // when the handler took it.
    virtual bool OnModeEvent(CLumiscopeView &view, int mode, int code, int x, int y)
    {
        (void)view, (void)mode, (void)code, (void)x, (void)y;
        return false;
    }
    // True when OnModeEvent takes the events of the mouse mode.
    virtual bool TakesMode(int mode) const
    {
        (void)mode;
        return false;
    }
};

namespace resultsview {

// The handler must live as long as the program; adding one twice adds it once.
void AddCommandHandler(CResultsViewCommandHandler *handler);
void RemoveCommandHandler(CResultsViewCommandHandler *handler);
bool RunAddedCommand(CLumiscopeView &view, int id);
bool UpdateAddedCommand(CLumiscopeView &view, QBX_CommandUI &command);
bool RunAddedModeEvent(CLumiscopeView &view, int mode, int code, int x, int y);
bool AddedHandlerTakesMode(int mode);

} // namespace resultsview
