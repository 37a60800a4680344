#pragma once
// Keys with which a browser engine would act outside the game: open a new window, print, find,
// open a file or an address, save, go back or forward, zoom, reload, toggle caret browsing, open
// its side panes. None of them may act in the client's pages (the game page, the launcher's
// page area, the GM chat page): the client's own refresh is a command of the game window, and
// everything else would take the player out of the game or change it behind the client's back.
// Every other key belongs to the page (its own key handlers, typing in its fields).
//
// Keys are the framework's virtual key codes (the platform's VK_ values), modifiers the
// framework's (ui::modifier).
namespace web {

// Whether the engine must not act on this key down. `inEditableField`: the page's focus is in a
// field the player types into, where Backspace deletes rather than goes back.
bool IsEngineKey(int virtualKey, unsigned modifiers, bool inEditableField);

// Whether a mouse wheel turn with these modifiers would zoom the page (Ctrl held).
bool IsEngineWheel(unsigned modifiers);

}  // namespace web
