#pragma once
// Every text the player reads, in the game's eleven languages, and the fonts to show it in.
//
//   using game::AllLanguages; using game::LangFont;
//   AllLanguages::Text("menuSetting");              // "SETTINGS" / "НАСТРОЙКИ" / ... (current language)
//   AllLanguages::Text("menuOn", 6);                // in Arabic, whatever the current language is
//   AllLanguages::ItemText("shopPackage", 2);       // lists are indexed by item, then language
//   game::SetLangText(textTitle, "menuSetting", LangFont::A);   // heading font of the language, then text
//   game::SetLangFont(textScore, LangFont::B);                  // font only (the text is a number)
//   int id = game::AddLanguageListener([this] { Refresh(); });  // a screen open during a change
//   game::RemoveLanguageListener(id);                           // ... and when it goes away
//
// The languages, by index (Modules.indexLanguage): 0 EN, 1 RU, 2 FR, 3 DE, 4 ES, 5 PT, 6 SA (Arabic,
// right to left), 7 JP, 8 KR, 9 CN, 10 VN. Font A is the language's heading face (bold), font B its
// body face; Arabic, Japanese, Korean and Chinese have their own.
//
// The texts come from content/lang/XX.json, checked at build time (the same keys in every language,
// none empty, the same {placeholders} and colour markup as English) and built into the program, so a
// lookup needs no file and cannot fail at run time. The table is filled on first use: {game} becomes
// the game's name, {network} the social network's, {coins} the invite bonus as it then stands
// (Modules.coinBonusInvite), in Arabic-Indic digits for Arabic. A lone "?" (playWinXTimes,
// adsRewardIn) is left for the caller to replace with a number.
//
// Code below this folder (mainscreen, world, runner, meta, online, services) may use this header or
// core's LocalText(key, english), which reaches the same table once InstallLanguages has run.
//
// Does not: change the language (the language list of the settings does: Modules.indexLanguage,
// SaveSettingValue, then NotifyLanguageChanged), lay anything out, or allocate after the first use
// (lookups are a hash and an index; set texts at a screen's refresh, never per frame).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_refs.h"

namespace tv::ui {
class Text;
}

namespace game {

inline constexpr int kLanguageCount = 11;

// Which of the language's two faces a widget shows: A for titles and buttons, B for notes.
enum class LangFont { A, B };

struct AllLanguages {
  static const std::string gameName;           // "Tollvane"
  static const std::string socialNetworkName;  // where the share and invite dialogs point

  static const std::vector<std::string>& listLanguage();   // each language's name in its own script
  static const std::vector<std::string>& listLangShort();  // "EN", "RU", ...
  static const std::vector<bool>& listSupport();           // whether it may be chosen: all true

  // Whether the table has the key (plain or list).
  static bool Has(std::string_view key);
  // The key's text in every language, by index; empty for a key the table does not have.
  static const std::vector<std::string>& List(std::string_view key);
  // The key's text in the current language; an unknown key shows as its own name, so a typo is seen.
  static const std::string& Text(std::string_view key);
  static const std::string& Text(std::string_view key, int language);
  // Lists of items (heroInfoHero, heroInfoHoverboard, shopPackage, otherNameItemBonus,
  // otherInfoItemBonus): the item's text in the current language, or "" past the end.
  static const std::string& ItemText(std::string_view key, int item);
  static const std::string& ItemText(std::string_view key, int item, int language);
  static int ItemCount(std::string_view key);

  // The index of a short code ("JP" -> 7), -1 when it is none of the eleven.
  static int IndexOfCode(std::string_view code);
  // The current language (Modules.indexLanguage), clamped to the table.
  static int Current();
  static const std::string& CurrentCode();
  // Whether the language is written right to left (Arabic); -1: the current one.
  static bool RightToLeft(int language = -1);
};

// Gives a text widget the face of the current language (or of `language`).
void ApplyLanguageFont(tv::ui::Text& text, LangFont font, int language = -1);
// Font of the current language, then the key's text; nothing when the object has no Text.
void SetLangText(const tv::ObjectRef& object, std::string_view key, LangFont font);
// Font of the current language, then `text` as given (a text built from several keys or numbers).
void SetLangString(const tv::ObjectRef& object, const std::string& text, LangFont font);
// Font of the current language only.
void SetLangFont(const tv::ObjectRef& object, LangFont font);

// Digits 0-9 of `text` in the current language's own (Arabic-Indic for Arabic, else unchanged).
std::string LocalDigits(std::string text, int language = -1);

// Called after each language change, in the order added (ids are never reused).
int AddLanguageListener(std::function<void()> onChange);
void RemoveLanguageListener(int id);
void NotifyLanguageChanged();

// Gives the game core the table: LocalText, the language codes the profile load chooses from and the
// anonymous player name. Call before StartCore; calling again is harmless.
void InstallLanguages();

}  // namespace game
