// Windows-style window messages: PostMessage queues them as SDL user events that the main
// thread delivers later in order; SendMessage calls the handlers at once.
#pragma once

#include "base/platform/WinTypes.h"

#include <SDL.h>

#include <functional>

constexpr uint32_t ArdvFourCC(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// The classes of event a message becomes.
constexpr uint32_t kWinEventClassCommand = ArdvFourCC("cmds");  // WM_COMMAND, posted or sent
constexpr uint32_t kWinEventClassPosted = ArdvFourCC("VLMR");   // every other posted message
constexpr uint32_t kWinEventClassSent = ArdvFourCC("OPFX");     // every other sent message

// One message as the receiving side sees it.
//   command: wParam = (notification code << 16) | command id, lParam = command data, window set.
//   posted key message (256..258): wParam = the character (low byte of the posted wParam),
//     lParam 0, no window.
//   other posted message: wParam as posted, lParam 0 (not carried), window set.
//   other sent message: wParam and lParam as sent, window set.
struct WinEvent {
  uint32_t eventClass = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  HWND window = nullptr;
};

// A handler answers true when it took the event.
using WinEventHandler = std::function<bool(const WinEvent&)>;

// Starts SDL's event queue (reference-counted by SDL) and reserves the event type for
// posted messages. Call on the main thread before the first PostMessage.
bool WinMessage_Init();
// Undoes one WinMessage_Init; messages still queued are dropped.
void WinMessage_Term();
// The SDL event type that carries posted messages, or 0 before WinMessage_Init.
Uint32 WinMessage_EventType();

// The application's handler receives every event no window handler took (and every
// event addressed to no window). An empty handler removes it.
void WinMessage_SetApplicationHandler(WinEventHandler handler);
// The handler of one window sees that window's events first. An empty handler removes it.
void WinMessage_SetWindowHandler(HWND window, WinEventHandler handler);

// For the main loop: delivers the event when it is a posted message and answers true,
// answers false for every other event.
bool WinMessage_Dispatch(const SDL_Event& event);
// Delivers the posted messages already queued, leaving every other event in the queue;
// messages posted meanwhile wait for the next call. Returns how many were delivered.
int WinMessage_PumpPosted();

// Queues the message for the main thread; callable from any thread. 0 when queued,
// otherwise a non-zero status (the queue is not running or is full).
LRESULT PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Hands the message to the window's handler, then the application's, on the calling
// thread. 0 when a handler took it, eventNotHandledErr when none did.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
