#pragma once
// The saved profile's storage: every value is kept twice in the player store,
// in plain text under its key and scrambled under the key + "mh". A value is
// accepted on reading only when both copies agree, so a hand-edited value or a
// profile copied from another device (another scrambling key) reads as missing.
//
// Usage:
//   game::SaveLoadData::BindStore(store.get());   // once at start-up
//   game::SaveLoadData::SaveData("SaveCoin", "120", true);
//   std::string coin = game::SaveLoadData::LoadData("SaveCoin", true);  // "" = missing
//
// Does not: parse numbers (callers use Modules.IntParseFast), keep characters
// outside its alphabet (such a value scrambles shorter and always loads as
// missing), or own the store it is bound to.

#include <string>
#include <string_view>
#include <vector>

namespace tv {
class KvStore;
}

namespace game {

class SaveLoadData {
 public:
  // The scrambling key; LoadDataSave sets it from the device identifier.
  static std::string khoaBiMat;

  // The store every read and write goes to. Unbound (or bound to nullptr), the
  // profile lives in a store kept in memory.
  static void BindStore(tv::KvStore* store);
  static tv::KvStore& Store();

  // Commits the store's pending writes; a refused write tells the player once (ProfileNotice).
  static bool Commit();

  // Writes both copies and flushes. It builds the scrambled copy and its key in buffers kept from
  // one save to the next, so a save during a run (a key picked up) allocates nothing.
  static void SaveData(std::string_view varName, std::string_view data, bool MaHoa);
  static std::string LoadData(const std::string& varName, bool MaHoa);
  static void DeleteVar(const std::string& varName);
  static void DeleteAllVar(const std::string& varName);

  // Per-position key shifts for a text of the length of `chuoi`.
  static std::vector<int> ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa);
  static std::string MaHoaVigenere(const std::string& banro, const std::string& khoa);
  static std::string GiaiMaVigenere(const std::string& banma, const std::string& khoa);
  // MaHoaVigenere into `out` (replaced), reusing its buffer.
  static void MaHoaVigenereInto(std::string_view banro, std::string_view khoa, std::string& out);

  // The 67 characters a stored value may use (digits, letters, ";-./,").
  static const std::string& Alphabet();
};

}  // namespace game
