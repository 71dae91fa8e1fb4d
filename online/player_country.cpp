/*
 * Finds the player's two-letter country code and keeps it in the profile. CallStart first saves a
 * guess from the system language, then, if a location fix and a geocoding host are set, asks for
 * the country at those coordinates and overwrites the guess. Location, language and host are
 * shared statics that have to be filled before CallStart.
 */
#include "online/player_country.h"

#include <cstdio>
#include <sstream>

#include "core/country_code.h"
#include "core/save_load_data.h"
#include "platform/net/http.h"
#include "platform/net/xml_document.h"
#include "platform/scene/task.h"
#include "platform/scene/verbose.h"

namespace game {
namespace {

namespace net = tv::net;

// A geocoding answer is small; anything past this is not one.
constexpr size_t kMaxAnswerBytes = 256 * 1024;

bool IsCountryCode(std::string_view code) {
  if (code.size() != 2) return false;
  for (char c : code)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// The address is taken by value because the coroutine resumes after the caller's temporary string
// is gone.
tv::Task Lookup(std::string address) {
  tv::VerboseLine("Country lookup: %s", address.c_str());
  net::HttpClient& client = net::HttpClient::Main();
  net::Request request = client.Get(address);
  co_await request;
  if (!request.Error().empty()) co_return;
  const std::string body = request.Text();
  client.Release(request);
  // Saved only when a valid code was found, so a failed lookup leaves the stored code alone.
  if (const auto code = CountryFromGeocode(body)) SaveLoadData::SaveData(std::string(nameVarCodeCountry), *code, true);
}

}  // namespace

LocationFix& PlayerLocation() {
  static LocationFix fix;
  return fix;
}

std::string& CountryLanguage() {
  static std::string language;
  return language;
}

std::string& GeocodeHost() {
  static std::string host;
  return host;
}

// An existing code is kept; only an empty one or the text "Null" is replaced by the guess.
std::string SaveLanguageGuess(std::string_view systemLanguage) {
  const std::string key(nameVarCodeCountry);
  std::string code = SaveLoadData::LoadData(key, true);
  if (code.empty() || code == "Null") {
    code = std::string(ToCountryCode(systemLanguage));
    SaveLoadData::SaveData(key, code, true);
  }
  return code;
}

std::string GeocodeAddress(std::string_view host, float latitude, float longitude) {
  // Default stream output keeps six significant digits, so 105.804817 is sent as 105.805.
  std::ostringstream out;  // the numbers' default text form
  out << host << "/maps/api/geocode/xml?latlng=" << latitude << "," << longitude << "&sensor=true";
  return out.str();
}

std::optional<std::string> CountryFromGeocode(std::string_view xml) {
  if (xml.size() > kMaxAnswerBytes) return std::nullopt;
  const auto doc = net::ParseXml(xml);
  if (!doc) return std::nullopt;
  const net::XmlNode* status = net::FirstElement(*doc, "status");
  if (!status || net::FirstChildValue(*status) != "OK") return std::nullopt;
  const net::XmlNode* result = net::FirstElement(*doc, "result");
  if (!result) return std::nullopt;
  // Only the first result is read. Its short_name and type children may come in either order, so
  // both are gathered before deciding.
  for (const net::XmlNode& component : result->children) {
    if (component.name != "address_component") continue;
    bool country = false;
    std::optional<std::string> candidate;
    for (const net::XmlNode& child : component.children) {
      if (child.name == "short_name") candidate = std::string(net::FirstChildValue(child));
      if (child.name == "type" && net::FirstChildValue(child) == "country") country = true;
    }
    if (!country) continue;
    // The profile keeps only letters and digits well, and the boards file two capital letters.
    if (candidate && IsCountryCode(*candidate)) return candidate;
    // The first country component settles the answer; a malformed code there ends the search.
    return std::nullopt;
  }
  return std::nullopt;
}

void GetCountryPlayer::CallStart() {
  SaveLanguageGuess(CountryLanguage());
  const LocationFix& fix = PlayerLocation();
  if (!fix.enabled || GeocodeHost().empty()) return;
  StartTask(Lookup(GeocodeAddress(GeocodeHost(), fix.latitude, fix.longitude)));
}

}  // namespace game
