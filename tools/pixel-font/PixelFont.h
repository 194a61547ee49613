#pragma once

// The client's small pixel font: the word "Experience" and the ten digits, as the client draws them
// in its right-hand panel. Each glyph is a list of rows, top row first; a row gives two characters
// a pixel: the grey level v in hexadecimal of an opaque pixel (v, v, v, 255), or ".." for a
// transparent one. The experience templates and the stand-in game client are both drawn from here.

#include <array>
#include <string_view>

namespace pixelfont {

// clang-format off
inline constexpr std::array<std::string_view, 10> Experience = {
    "afafafafafaf............................................................afaf......................................................",
    "afaf..............................................................................................................................",
    "afaf..........69afaf676aafaf69..afaf95ada56a..5b8ea9af9d6a..afaf7ca1af..afaf..5b8ea9af9d6a..afaf86abab78..5b91abafa4..5b8ea9af9d6a",
    "afafafafafaf....8faf8080af91....afaf6172af9a..8eaf6765afa1..afafafafaf..afaf..8eaf6765afa1..afaf6367afa8..91af7c......8eaf6765afa1",
    "afaf............62ac9c9aac63....afaf..58afad..abafafafafaf..afaf61......afaf..abafafafafaf..afaf....afaf..acaf5a......abafafafafaf",
    "afaf............63ad9c9aac63....afaf..5aafab..acaf5a........afaf........afaf..acaf5a........afaf....afaf..acaf5a......acaf5a......",
    "afaf............91af8080af91....afaf5879af91..92af7b586195..afaf........afaf..92af7b586195..afaf....afaf..92af79......92af7b586195",
    "afafafafafaf..6aafaf6a67afaf69..afaf9daf975f..5b8aa6af9c7d..afaf........afaf..5b8aa6af9c7d..afaf....afaf..5f91abafa4..5b8aa6af9c7d",
    "................................afaf..............................................................................................",
    "................................afaf..............................................................................................",
};

inline constexpr std::array<std::array<std::string_view, 8>, 10> Digits = {{
    {
        "5b92acac925b",
        "88af7777af88",
        "a4af5e5eafa2",
        "afaf....afaf",
        "afaf....afaf",
        "a4af5e5eafa4",
        "88af7777af8a",
        "5b92acac925b",
    },
    {
        "5ca5af..",
        "afafaf..",
        "..afaf..",
        "..afaf..",
        "..afaf..",
        "..afaf..",
        "..afaf..",
        "afafafaf",
    },
    {
        "849aadac9a6a",
        "af885871afa5",
        "5f....5eafa8",
        "....5891ad72",
        "..5b92af7d..",
        "66a0af7d....",
        "acad77......",
        "afafafafafaf",
    },
    {
        "7893acad9d71",
        "af875a6cafab",
        "5b....69af9c",
        "....afafa263",
        "......6aaf9e",
        "........afad",
        "a195617caf97",
        "7d9cafab915f",
    },
    {
        "......72af..",
        "....66abaf..",
        "..5f80afaf..",
        "5a965cafaf..",
        "8f7b..afaf..",
        "afafafafafaf",
        "......afaf..",
        "......afaf..",
    },
    {
        "..afafafafaf",
        "..afaf......",
        "..afaf......",
        "..afafafa571",
        "......74afa5",
        "........afad",
        "9e8a5e7caf93",
        "7497afa98c5e",
    },
    {
        "..77a0afad..",
        "71af955b....",
        "9aaf69......",
        "abaf99ada46d",
        "afaf5b70afa4",
        "a8af5a..afaf",
        "8aaf776eaf97",
        "5b8fabad955f",
    },
    {
        "afafafafafaf",
        "......78af9e",
        "....58a2af72",
        "....78af9e..",
        "..58a2af72..",
        "..78af9e....",
        "58a2af74....",
        "78afa258....",
    },
    {
        "6799adad9c6a",
        "a4af6667afa8",
        "abaf785eafa2",
        "7bac92a9a563",
        "83af..77af8e",
        "acaf58..afad",
        "a1af756eafa0",
        "699aadac9765",
    },
    {
        "5f93acac925b",
        "97af7175af8c",
        "afaf..5aafa8",
        "a5af705bafaf",
        "6da4af99afab",
        "......69af97",
        "....5c96af70",
        "..adafa075..",
    },
}};
// clang-format on

// Width of a glyph in pixels.
constexpr int Width(std::string_view row) { return static_cast<int>(row.size() / 2); }

// Grey level of pixel x of a row, or -1 for a transparent pixel.
constexpr int Level(std::string_view row, int x) {
  const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  const char high = row[2 * x], low = row[2 * x + 1];
  return high == '.' ? -1 : hex(high) * 16 + hex(low);
}

}  // namespace pixelfont
