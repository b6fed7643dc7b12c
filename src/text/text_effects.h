#pragma once
// The playful text effects of "/LUME": rainbow colours, word colours,
// random case, reversed text and reversed words.
#include <functional>
#include <string>
#include <string_view>

// Draws a number from 0 to bound - 1. Tests give a fixed sequence.
using TRandomPick = std::function<int(int bound)>;
// A uniform source seeded once per process.
TRandomPick DefaultRandomPick();

inline constexpr int kTextEffectCount = 9;

// Effect 1..9 applied to the text. Any other number (0 included) picks an
// effect from 1 to 7 at random first.
std::string ApplyTextEffect(int effect, std::string_view text, const TRandomPick& pick = DefaultRandomPick());

// The single effects.
std::string RainbowEffect(std::string_view text);                         // 1
std::string RainbowOnBackgroundEffect(std::string_view text);             // 2
std::string WordColorsEffect(std::string_view text, const TRandomPick& pick);         // 3
std::string WordColorsOnBlackEffect(std::string_view text, const TRandomPick& pick);  // 4
std::string RandomCaseEffect(std::string_view text, const TRandomPick& pick);         // 5
std::string ReversedEffect(std::string_view text);                        // 6
std::string ReversedWordsEffect(std::string_view text);                   // 7
