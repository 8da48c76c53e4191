// The mouse cursor of the game window: dialogs make sure it can be seen, and screens that load
// for a while show the busy (watch) cursor meanwhile.
#pragma once

// Shows the mouse cursor, asking again until the platform reports it visible.
void Fen_ForceShowCursor();
// Hides the mouse cursor, asking again until the platform reports it hidden (full-screen logos).
void Fen_ForceHideCursor();

// The busy cursor, or the arrow again; nothing while the platform's video is not up.
void ShowBusyCursor(bool busy);

// The busy cursor for as long as it lives, the arrow again after (also on early returns).
class CBusyCursor {
 public:
  CBusyCursor() { ShowBusyCursor(true); }
  ~CBusyCursor() { ShowBusyCursor(false); }
  CBusyCursor(const CBusyCursor&) = delete;
  CBusyCursor& operator=(const CBusyCursor&) = delete;
};
