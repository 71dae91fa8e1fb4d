#pragma once
// The translation tables as the build writes them (from content/lang/*.json): one row per text key,
// or per item of a key that holds a list, with the text in each language. Only all_languages.cpp
// reads them; everyone else asks AllLanguages.

namespace game::lang_rows {

inline constexpr int kLanguages = 11;

struct Row {
  const char* key;
  int item;  // -1 for a plain text, else the position in the key's list
  const char* text[kLanguages];
};

extern const char* const kCodes[kLanguages];
extern const char* const kNames[kLanguages];
extern const Row kRows[];
extern const int kRowCount;

}  // namespace game::lang_rows
