// The texts the window holds of itself, before the story changes any: the same in every
// front end.
#pragma once

namespace FormTexts {

constexpr const char *Title = "ぽてむぱせみさんと遊ぼう";
constexpr const char *StartLine = "「ぽてむぱせみさんと遊ぼう」";
constexpr const char *Button3Caption = "ぽてむぱせみさんを呼ぶ";
constexpr const char *N1Caption = "やめる";
constexpr const char *N2Caption = "ちょさくけん";
// Given only where the locale wants access keys: neither caption has a letter to mark.
constexpr char N1AccessKey = 'Y';
constexpr char N2AccessKey = 'Z';
// A line break and one empty line (two carriage returns, handed down as "\n").
constexpr const char *Credits = "制作・著作　ぽてむ工房\n\n絵とお話　花山こむぎ";
// The credits' title, and the error box's text for a failure that tells nothing of itself.
constexpr const char *InformationTitle = "情報";
constexpr const char *UnknownError = "An unknown error occurred.";
// Every box's one button.
constexpr const char *Ok = "OK";

// The page's own: its box's close button and icons, and what stands for the program's end.
constexpr const char *CloseBox = "閉じる";
constexpr const char *ErrorIcon = "エラー";
constexpr const char *InformationIcon = "情報";
constexpr const char *Closed = "おしまい";
constexpr const char *Restart = "はじめから";
// The engine broke off while playing, or never came.
constexpr const char *Stopped = "止まってしまいました";
constexpr const char *NotLoaded = "読み込めませんでした";

// The platforms' own words for what goes wrong outside the story. The Windows program's window
// that could not be made, before the reason and a full stop, and the reason where the system
// gives none or only its number.
constexpr const char *CannotCreateWindow = "Cannot create the window: ";
constexpr const char *NoSystemReason = "the system gave no reason";
constexpr const char *SystemError = "error ";
// On the terminal, for the Linux program started where there is no display.
constexpr const char *NoDisplay =
    "proj_potemu: no display is available: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
    "Start the game from a desktop session, or on a virtual X display, for example:\n"
    "  xvfb-run proj_potemu\n";
constexpr const char *NoWaylandDisplay =
    "proj_potemu: no Wayland display is available: WAYLAND_DISPLAY is not set.\n"
    "Start the game from a Wayland desktop session.\n";
// A picture over HTTP: the server that stalled, and a status, with a phrase of our own where
// there is one, since HTTP/2 and HTTP/3 send none.
constexpr const char *TimedOut = "timed out";
constexpr const char *HttpStatus = "HTTP status ";
struct StatusPhrase {
    int status;
    const char *phrase;
};
constexpr StatusPhrase HttpPhrases[] = {
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {410, "Gone"},
    {416, "Range Not Satisfiable"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};

} // namespace FormTexts
