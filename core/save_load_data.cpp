#include "core/save_load_data.h"

#include <array>
#include <memory>

#include "core/profile_notice.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

// The order is part of the saved format: a profile is readable only with it.
const std::string kBanKyTu = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-./,";
constexpr int kAlphabetSize = 67;

// Position of each byte in the alphabet, -1 for bytes outside it.
const std::array<int, 256>& AlphabetIndex() {
  static const std::array<int, 256> index = [] {
    std::array<int, 256> a;
    a.fill(-1);
    for (int i = 0; i < kAlphabetSize; ++i) a[static_cast<unsigned char>(kBanKyTu[i])] = i;
    return a;
  }();
  return index;
}

int IndexOf(char c) { return AlphabetIndex()[static_cast<unsigned char>(c)]; }

tv::KvStore* g_store = nullptr;

tv::KvStore& FallbackStore() {
  static std::unique_ptr<tv::KvStore> memory = tv::KvStore::InMemory();
  return *memory;
}

}  // namespace

std::string SaveLoadData::khoaBiMat = "t4v9qx";

void SaveLoadData::BindStore(tv::KvStore* store) { g_store = store; }
tv::KvStore& SaveLoadData::Store() { return g_store ? *g_store : FallbackStore(); }
const std::string& SaveLoadData::Alphabet() { return kBanKyTu; }

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa) {
  const std::size_t L = chuoi.size();
  std::vector<int> shifts(L, 0);
  // An empty key would leave nothing to repeat: no shift at all.
  if (khoa.empty()) return shifts;
  std::size_t w = 0;
  for (std::size_t i = 0; i < L; ++i) {
    // The key repeated (or cut) to the text's length.
    int j = IndexOf(khoa[i % khoa.size()]);
    if (j >= 0) shifts[w++] = j;
  }
  return shifts;
}

namespace {

// The shifts of ViTriPhanTuKhoa one at a time, without building the list: the key read cyclically
// over the text's length, characters outside the alphabet skipped, 0 once it is used up.
class KeyShifts {
 public:
  KeyShifts(std::string_view khoa, std::size_t length) : khoa_(khoa), length_(length) {}
  int Next() {
    if (khoa_.empty()) return 0;
    while (read_ < length_) {
      const int j = IndexOf(khoa_[read_ % khoa_.size()]);
      ++read_;
      if (j >= 0) return j;
    }
    return 0;
  }

 private:
  std::string_view khoa_;
  std::size_t length_;
  std::size_t read_ = 0;
};

}  // namespace

void SaveLoadData::MaHoaVigenereInto(std::string_view banro, std::string_view khoa, std::string& out) {
  out.clear();
  KeyShifts shifts(khoa, banro.size());
  for (const char c : banro) {
    // Every position takes its shift, also one whose character is dropped.
    const int p = shifts.Next();
    const int j = IndexOf(c);
    if (j >= 0) out += kBanKyTu[(p + j) % kAlphabetSize];
  }
}

std::string SaveLoadData::MaHoaVigenere(const std::string& banro, const std::string& khoa) {
  std::string out;
  out.reserve(banro.size());
  MaHoaVigenereInto(banro, khoa, out);
  return out;
}

std::string SaveLoadData::GiaiMaVigenere(const std::string& banma, const std::string& khoa) {
  const std::vector<int> p = ViTriPhanTuKhoa(banma, khoa);
  std::string out;
  out.reserve(banma.size());
  for (std::size_t i = 0; i < banma.size(); ++i) {
    int j = IndexOf(banma[i]);
    if (j < 0) continue;
    int k = j - p[i];
    if (k < 0) k += kAlphabetSize;
    out += kBanKyTu[k];
  }
  return out;
}

bool SaveLoadData::Commit() {
  if (Store().Flush()) return true;
  PostProfileNotice(ProfileNotice::cannotWrite);
  return false;
}

void SaveLoadData::SaveData(std::string_view varName, std::string_view data, bool MaHoa) {
  // Main thread only, like the store: one pair of buffers serves every save, sized once for the
  // longest key and value the profile holds.
  static std::string key = [] {
    std::string s;
    s.reserve(64);
    return s;
  }();
  static std::string scrambled = [] {
    std::string s;
    s.reserve(1024);
    return s;
  }();
  tv::KvStore& s = Store();
  s.SetString(varName, data);
  if (MaHoa) {
    key.assign(varName);
    key += "mh";
    MaHoaVigenereInto(data, khoaBiMat, scrambled);
    s.SetString(key, scrambled);
  }
  Commit();
}

std::string SaveLoadData::LoadData(const std::string& varName, bool MaHoa) {
  const tv::KvStore& s = Store();
  std::string a = s.GetString(varName, "");
  if (!MaHoa) return a;
  std::string b = s.GetString(varName + "mh", "");
  if (a.empty() || b.empty()) return "";
  return GiaiMaVigenere(b, khoaBiMat) == a ? a : "";
}

void SaveLoadData::DeleteVar(const std::string& varName) {
  tv::KvStore& s = Store();
  s.DeleteKey(varName);
  s.DeleteKey(varName + "mh");
  Commit();
}

void SaveLoadData::DeleteAllVar(const std::string& /*varName*/) {
  tv::KvStore& s = Store();
  s.DeleteAll();
  Commit();
}

}  // namespace game
