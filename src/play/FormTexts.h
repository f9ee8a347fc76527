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

} // namespace FormTexts
