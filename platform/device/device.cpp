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

constexpr std::size_t kKeyLength = 5;      // the profile's scrambling key: the id's first characters
constexpr std::size_t kIdMaxRead = 4096;  // more than any id; a huge file is damaged anyway

bool IsIdChar(char c) { return kIdChars.find(c) != std::string_view::npos; }

// Appends random characters up to the full length.
std::string Completed(std::string id) {
  std::random_device entropy;  // the system's random source
  std::uniform_int_distribution<std::size_t> pick(0, kIdChars.size() - 1);
  while (id.size() < kIdLength) id += kIdChars[pick(entropy)];
  return id;
}

// Moves the damaged file to the first free NAME.broken-N; "" when it could not be moved.
std::string KeepAside(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = path;
    aside += ".broken-" + std::to_string(n);
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return ec ? "" : aside.string();
  }
  return "";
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

DeviceIdText ParseDeviceIdText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a byte-order mark from an editor
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!bytes.empty() && space(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && space(bytes.back())) bytes.remove_suffix(1);
  std::size_t readable = 0;
  while (readable < bytes.size() && IsIdChar(bytes[readable])) ++readable;
  DeviceIdText out;
  if (readable < kKeyLength) return out;  // the key itself is gone
  out.whole = readable == bytes.size() && readable >= kIdMinLength;
  out.id.assign(bytes.substr(0, out.whole ? readable : std::min(readable, kIdLength)));
  return out;
}

DeviceIdResult LoadDeviceId(const std::string& dataDir) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(dataDir) / "device-id";
  std::error_code ec;
  DeviceIdResult result;
  const bool existed = fs::exists(path, ec) || fs::is_symlink(path, ec);
  DeviceIdText found;
  if (existed) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kIdMaxRead, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(in ? bytes.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    found = ParseDeviceIdText(bytes);
    if (found.whole) {
      result.id = std::move(found.id);
      return result;
    }
  }
  result.source = !existed ? DeviceIdSource::created
                           : (found.id.empty() ? DeviceIdSource::replaced : DeviceIdSource::repaired);
  result.id = Completed(std::move(found.id));
  const std::string aside = existed ? KeepAside(path) : "";
  fs::create_directories(dataDir, ec);
  result.kept = WriteAtomically(path, result.id);
  if (result.source == DeviceIdSource::repaired)
    std::fprintf(stderr, "device: %s was damaged; repaired it keeping its first characters, the profile's key%s%s\n",
                 path.string().c_str(), aside.empty() ? "" : "; the damaged file is ", aside.c_str());
  else if (result.source == DeviceIdSource::replaced)
    std::fprintf(stderr, "device: %s could not be read; made a new device id%s%s\n", path.string().c_str(),
                 aside.empty() ? "" : "; the damaged file is ", aside.c_str());
  if (!result.kept)
    std::fprintf(stderr, "device: cannot keep the device id in %s; using one for this launch only\n", dataDir.c_str());
  return result;
}

std::string DeviceId(const std::string& dataDir) { return LoadDeviceId(dataDir).id; }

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
