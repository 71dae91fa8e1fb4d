#include "platform/device/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

namespace tv {
namespace {

constexpr std::size_t kIdLength = 32;
constexpr std::size_t kIdMinLength = 16;
constexpr std::string_view kIdChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool IsValidId(const std::string& id) {
  return id.size() >= kIdMinLength &&
         std::all_of(id.begin(), id.end(), [](char c) { return kIdChars.find(c) != std::string_view::npos; });
}

std::string NewId() {
  std::random_device entropy;  // the system's random source
  std::uniform_int_distribution<std::size_t> pick(0, kIdChars.size() - 1);
  std::string id(kIdLength, '0');
  for (char& c : id) c = kIdChars[pick(entropy)];
  return id;
}

// Writes through a temporary file and a rename, so a crash leaves either no
// identifier or the whole one.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text) {
  std::string tmp = path.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

struct LanguageName {
  std::string_view code;  // ISO 639 language code, lower case
  std::string_view name;
};
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"no", "Norwegian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sh", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"},
    {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
    {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

}  // namespace

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return (std::filesystem::path(xdg) / "tollvane").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (std::filesystem::path(home) / ".local" / "share" / "tollvane").string();
  return "tollvane-data";
}

std::string DeviceId(const std::string& dataDir) {
  namespace fs = std::filesystem;
  fs::path path = fs::path(dataDir) / "device-id";
  std::error_code ec;
  bool existed = fs::exists(path, ec);
  if (existed) {
    std::ifstream in(path);
    std::string id;
    std::getline(in, id);
    if (IsValidId(id)) return id;
  }
  std::string id = NewId();
  fs::create_directories(dataDir, ec);
  if (!WriteAtomically(path, id))
    std::fprintf(stderr, "device: cannot keep the device id in %s; using one for this launch only\n", dataDir.c_str());
  else if (existed)
    std::fprintf(stderr, "device: %s was damaged; made a new device id\n", path.string().c_str());
  return id;
}

std::string LanguageOfLocale(const std::string& locale) {
  std::string lang;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lang == "zh") {
    // Simplified script in mainland China and Singapore, traditional elsewhere.
    std::string rest = locale.substr(2);
    if (rest.find("Hant") != std::string::npos || rest.find("TW") != std::string::npos ||
        rest.find("HK") != std::string::npos || rest.find("MO") != std::string::npos)
      return "Chinese (traditional)";
    if (rest.find("CN") != std::string::npos || rest.find("SG") != std::string::npos ||
        rest.find("Hans") != std::string::npos)
      return "Chinese (simplified)";
    return "Chinese";
  }
  for (const LanguageName& l : kLanguages)
    if (l.code == lang) return std::string(l.name);
  return "Unknown";
}

std::string SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageOfLocale(v);
  }
  return "Unknown";
}

}  // namespace tv
