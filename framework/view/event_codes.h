// Codes of the interaction events a CAD view sends to its states, and the virtual-key codes the
// states translate into them.
#pragma once

namespace QBX_EventCode {
constexpr int DelKey = 300;
constexpr int EscapeKey = 301;
constexpr int EnterKey = 302;
constexpr int AsterixKey = 303;
constexpr int UndoKey = 304;
constexpr int EquivalentToEnterKey = 305;
constexpr int LeftArrowKey = 306;
constexpr int RightArrowKey = 307;
constexpr int UpArrowKey = 308;
constexpr int DownArrowKey = 309;
constexpr int CloseKey = 310;
constexpr int LeftButtonDoubleDown = 400;
constexpr int LeftButtonDown = 401;
constexpr int LeftButtonUp = 402;
constexpr int RightButtonDown = 403;
constexpr int RightButtonUp = 404;
constexpr int MouseMove = 405;
constexpr int MiddleButtonDoubleDown = 406;
constexpr int MiddleButtonDown = 407;
constexpr int MiddleButtonUp = 408;
constexpr int MouseWheel = 409;
constexpr int KeyDown = 410;
constexpr int KeyUp = 411;
constexpr int SetCursor = 412;
constexpr int EnteringState = 413;
constexpr int LeavingState = 414;
constexpr int MouseHoverPoint = 415;
constexpr int PromptLinePrefix = 416;
constexpr int PromptLineSuffix = 417;
constexpr int ActionName = 418;
constexpr int ContextMenu = 419;
} // namespace QBX_EventCode

// Virtual-key codes carried by key events.
namespace QBX_VirtualKey {
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
} // namespace QBX_VirtualKey
