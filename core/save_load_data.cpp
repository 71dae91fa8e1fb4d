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

std::string SaveLoadData::MaHoaVigenere(const std::string& banro, const std::string& khoa) {
  const std::vector<int> p = ViTriPhanTuKhoa(banro, khoa);
  std::string out;
  out.reserve(banro.size());
  for (std::size_t i = 0; i < banro.size(); ++i) {
    int j = IndexOf(banro[i]);
    if (j >= 0) out += kBanKyTu[(p[i] + j) % kAlphabetSize];
  }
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

void SaveLoadData::SaveData(const std::string& varName, const std::string& data, bool MaHoa) {
  tv::KvStore& s = Store();
  s.SetString(varName, data);
  if (MaHoa) s.SetString(varName + "mh", MaHoaVigenere(data, khoaBiMat));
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
