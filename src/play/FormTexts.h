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

} // namespace FormTexts
