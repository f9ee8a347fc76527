// What the window asks of the page: each function is one thing the DOM does, written in
// library_potemu.js. The three marked as waiting suspend the running handler (Asyncify)
// until the page is done.
#pragma once

#include "FrontEnd.h"

#include <cstdint>

// How a fetch ended. The page's scripts have the numbers of this, of BoxKind and of Control
// from make_page, never as literals of their own.
enum class FetchOutcome { Arrived, HttpStatus, TooLarge, TimedOut, NetworkError, OutOfMemory };

extern "C" {

// Elements are named by their ids in the page: "meslabel", "Button1" and so on.
void potemu_set_text(const char *id, const char *text);
void potemu_show_button(const char *id, int shown);
// A MenuCaption's parts; accessKey is 0 for none.
void potemu_set_menu_item(const char *id, const char *text, const char *open, char accessKey,
                          const char *close);
int potemu_wants_access_keys();

void potemu_move_picture(int left);
// Pixels in RGBA byte order, width*height of them; an empty picture leaves the area white.
void potemu_show_picture(const std::uint8_t *rgba, int width, int height);
void potemu_describe_picture(const char *description);
// Waits: until the picture's place has reached the screen, or a frame's worth of time.
void potemu_repaint_picture();

// Waits: until the box is closed.
void potemu_message_box(BoxKind kind, const char *title, const char *text);

// Waits: until the file named relative to the page has arrived, failed or stalled. On Arrived,
// *value holds the length of the bytes, which the page keeps for potemu_take_fetched; on
// HttpStatus, the status; on NetworkError *message (malloc'd) holds the browser's words.
FetchOutcome potemu_fetch(const char *name, double maxBytes, int *value, char **message);
// Copies the bytes of the fetch that arrived last to `into` (null: nowhere) and lets them go.
void potemu_take_fetched(std::uint8_t *into);
// All malloc'd, for the caller to free; null when there is no memory for them.
char *potemu_absolute_url(const char *name);
// The engine script's path, its escapes undone: it stands for the program file.
char *potemu_program_path();
// The `length` bytes at `text`, the first `kept` as they are and the rest in the browser's
// lower case.
char *potemu_lower_case_after(const char *text, int length, int kept);

// The run ends once the running handler has returned.
void potemu_close_window();
}
