/*
 * Builds one table of texts from the built-in rows on first use, then answers lookups by key and
 * language index from it. Built passes each row through Fill into an Entry; the lookups reach it
 * through Find, with Clamp keeping the language index in range. The widget setters apply the
 * language's font and then, where asked, the text. Change listeners form a separate list that
 * NotifyLanguageChanged walks. Placeholders are filled only once, so Modules.coinBonusInvite must
 * hold its value before the first lookup.
 */
#include "localisation/all_languages.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

#include "core/modules.h"
#include "core/profile_env.h"
#include "localisation/lang_rows.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

// Fill reads these two strings, so a static initialiser in another source file must not look up a
// text: they may not be constructed yet.
const std::string AllLanguages::gameName = "Tollvane";
const std::string AllLanguages::socialNetworkName = "Facebook";

namespace {

// Position in the language order of lang_rows; right-to-left and digit handling both depend on it,
// so reordering the languages means changing it too.
constexpr int kArabic = 6;

struct Entry {
  std::vector<std::string> texts;               // plain key: one per language
  std::vector<std::vector<std::string>> items;  // list key: items, each one per language
};

struct Table {
  std::vector<std::string> names, codes;
  std::vector<bool> support;
  // Transparent hashing: lookups by string_view build no string.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries;
  std::deque<std::string> unknownNames;  // keys asked for that do not exist (a deque keeps them in place)
};

// Searching resumes after the inserted text, so a replacement that contains `what` cannot loop for
// ever. With "300" put in at position 1, the next search starts at 4.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string Fill(const char* raw, int language) {
  std::string text = raw;
  if (text.find('{') == std::string::npos) return text;
  ReplaceAll(text, "{game}", AllLanguages::gameName);
  ReplaceAll(text, "{network}", AllLanguages::socialNetworkName);
  // Takes the row's own language, not the current one, as all languages are filled in one pass.
  // Fill runs inside Built's static initialiser, so nothing called here may look up a text:
  // re-entering that initialiser is undefined.
  ReplaceAll(text, "{coins}", LocalDigits(std::to_string(Modules.coinBonusInvite), language));
  return text;
}

Table& Built() {
  static const std::unique_ptr<Table> table = [] {
    auto t = std::make_unique<Table>();
    for (int i = 0; i < lang_rows::kLanguages; ++i) {
      t->names.emplace_back(lang_rows::kNames[i]);
      t->codes.emplace_back(lang_rows::kCodes[i]);
      t->support.push_back(true);
    }
    for (int r = 0; r < lang_rows::kRowCount; ++r) {
      const lang_rows::Row& row = lang_rows::kRows[r];
      Entry& e = t->entries[row.key];
      std::vector<std::string> texts;
      for (int i = 0; i < lang_rows::kLanguages; ++i) texts.push_back(Fill(row.text[i], i));
      // A negative item number marks a plain key; from 0 up it is the position in a list key.
      if (row.item < 0) {
        e.texts = std::move(texts);
      } else {
        // Grows only when needed, so a list's rows may come in any order: item 2 arriving first
        // makes three slots, and 0 and 1 stay empty until their rows come.
        if (e.items.size() <= static_cast<size_t>(row.item)) e.items.resize(static_cast<size_t>(row.item) + 1);
        e.items[static_cast<size_t>(row.item)] = std::move(texts);
      }
    }
    return t;
  }();
  return *table;
}

// Entries do not change once the table is built, so the pointer, and the text references taken
// from it, stay valid.
const Entry* Find(std::string_view key) {
  Table& t = Built();
  auto it = t.entries.find(key);
  return it == t.entries.end() ? nullptr : &it->second;
}

// Out-of-range indexes such as 42 or -3 become 0, English, which lets the lookups index the
// per-language vectors without a check.
int Clamp(int language) { return language < 0 || language >= kLanguageCount ? 0 : language; }

const std::string& Empty() {
  static const std::string empty;
  return empty;
}

struct Listener {
  int id;
  std::function<void()> onChange;
};
std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}
int g_nextListener = 1;

// Unlike Text, answers an empty string for an unknown key, so that core can fall back to its
// English words.
std::string CoreLocalText(const char* key, int language) {
  const Entry* e = Find(key);
  if (!e || e->texts.empty()) return {};
  return e->texts[static_cast<size_t>(Clamp(language))];
}

}  // namespace

const std::vector<std::string>& AllLanguages::listLanguage() { return Built().names; }
const std::vector<std::string>& AllLanguages::listLangShort() { return Built().codes; }
const std::vector<bool>& AllLanguages::listSupport() { return Built().support; }

bool AllLanguages::Has(std::string_view key) { return Find(key) != nullptr; }

const std::vector<std::string>& AllLanguages::List(std::string_view key) {
  static const std::vector<std::string> none;
  const Entry* e = Find(key);
  return e ? e->texts : none;
}

const std::string& AllLanguages::Text(std::string_view key) { return Text(key, Current()); }

const std::string& AllLanguages::Text(std::string_view key, int language) {
  const Entry* e = Find(key);
  if (e && !e->texts.empty()) return e->texts[static_cast<size_t>(Clamp(language))];
  // A key that is not in the table shows as its name, so the mistake is seen on screen.
  Table& t = Built();
  // A key that has only list items ends up here as well. Searching first stores each name once,
  // however often it is asked for.
  auto it = std::find(t.unknownNames.begin(), t.unknownNames.end(), key);
  if (it != t.unknownNames.end()) return *it;
  t.unknownNames.emplace_back(key);
  return t.unknownNames.back();
}

const std::string& AllLanguages::ItemText(std::string_view key, int item) { return ItemText(key, item, Current()); }

const std::string& AllLanguages::ItemText(std::string_view key, int item, int language) {
  const Entry* e = Find(key);
  if (!e || item < 0 || static_cast<size_t>(item) >= e->items.size()) return Empty();
  return e->items[static_cast<size_t>(item)][static_cast<size_t>(Clamp(language))];
}

int AllLanguages::ItemCount(std::string_view key) {
  const Entry* e = Find(key);
  return e ? static_cast<int>(e->items.size()) : 0;
}

int AllLanguages::IndexOfCode(std::string_view code) {
  const auto& codes = listLangShort();
  auto it = std::find(codes.begin(), codes.end(), code);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

int AllLanguages::Current() { return Clamp(Modules.indexLanguage); }

// The negative case is tested before Clamp, which would turn -1 into English instead of the
// current language.
bool AllLanguages::RightToLeft(int language) { return (language < 0 ? Current() : Clamp(language)) == kArabic; }

const std::string& AllLanguages::CurrentCode() { return listLangShort()[static_cast<size_t>(Current())]; }

void ApplyLanguageFont(tv::ui::Text& text, LangFont font, int language) {
  const int lang = language < 0 ? AllLanguages::Current() : Clamp(language);
  text.SetFont({});  // a face set by code would win over the language's
  text.language = AllLanguages::listLangShort()[static_cast<size_t>(lang)];
  text.bold = font == LangFont::A;
}

namespace {
tv::ui::Text* TextOf(const tv::ObjectRef& object) {
  tv::SceneObject* o = object.get();
  return o ? o->Get<tv::ui::Text>() : nullptr;
}
}  // namespace

void SetLangText(const tv::ObjectRef& object, std::string_view key, LangFont font) {
  if (tv::ui::Text* t = TextOf(object)) {
    ApplyLanguageFont(*t, font);
    t->text = AllLanguages::Text(key);
  }
}

void SetLangString(const tv::ObjectRef& object, const std::string& text, LangFont font) {
  if (tv::ui::Text* t = TextOf(object)) {
    ApplyLanguageFont(*t, font);
    t->text = text;
  }
}

void SetLangFont(const tv::ObjectRef& object, LangFont font) {
  if (tv::ui::Text* t = TextOf(object)) ApplyLanguageFont(*t, font);
}

std::string LocalDigits(std::string text, int language) {
  const int lang = language < 0 ? AllLanguages::Current() : Clamp(language);
  if (lang != kArabic) return text;
  std::string out;
  // An ASCII digit grows from one byte to two, so twice the length is the most the result can
  // need.
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // U+0660 + digit, as UTF-8: D9 A0..A9.
      out += static_cast<char>(0xD9);
      out += static_cast<char>(0xA0 + (c - '0'));
    } else {
      // Bytes of multi-byte UTF-8 characters are 0x80 or above, never in '0' to '9', so existing
      // non-Latin text passes through whole.
      out += c;
    }
  }
  return out;
}

int AddLanguageListener(std::function<void()> onChange) {
  const int id = g_nextListener++;
  Listeners().push_back({id, std::move(onChange)});
  return id;
}

// Ids are not handed out twice, so removing one that is already gone does nothing and cannot hit a
// newer listener.
void RemoveLanguageListener(int id) {
  std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void NotifyLanguageChanged() {
  // A listener may add or remove listeners: call a copy of the ids present now.
  std::vector<int> ids;
  for (const Listener& l : Listeners()) ids.push_back(l.id);
  for (int id : ids) {
    auto& all = Listeners();
    // Looked up afresh for each id, because an earlier call may have removed this listener or made
    // the vector reallocate. One removed during the round is skipped; one added during it waits
    // for the next change.
    auto it = std::find_if(all.begin(), all.end(), [id](const Listener& l) { return l.id == id; });
    if (it != all.end()) {
      std::function<void()> call = it->onChange;  // the listener may remove itself
      call();
    }
  }
}

// The first lookup here builds the table if nothing has yet, which also fixes the invite bonus
// shown in the texts.
void InstallLanguages() {
  ProfileEnv& env = Env();
  env.listLangShort = AllLanguages::listLangShort();
  env.listSupport = AllLanguages::listSupport();
  env.topNoName = AllLanguages::List("topNoName");
  env.localText = &CoreLocalText;
}

}  // namespace game
