/*
 * Turns a "latlng=" query into a small XML answer that names a country. Parse sorts the table's
 * lines into city points and outline rings and replaces the members after the last line has
 * passed, so a failed load keeps what was there before. GeocodeAnswer checks the query and asks
 * Nearest, which tries Inside first and falls back on the city at the smallest angle. Lookups read
 * the two tables without changing them; while both are empty, a valid query gets ZERO_RESULTS.
 */
#include "server/countries.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "online/protocol.h"
#include "server/read_file.h"

namespace tv::server {
namespace {

// The whole text has to be one number: "21.03" passes, while "21.03x", " 21" and "+21" do not,
// because from_chars skips no space, takes no plus sign and must stop at the very end. The limit
// itself is allowed, so 90 is a latitude and 90.5 is not.
std::optional<double> Number(std::string_view text, double limit) {
  if (text.empty() || text.size() > 24) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "nan" and "inf". A NaN would slip through the range test below, where
  // both comparisons are false for it.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < -limit || value > limit) return std::nullopt;
  return value;
}

bool IsCode(std::string_view code) {
  return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

// The code goes in unescaped, which holds because Parse admits two capital letters and nothing
// else. An empty code leaves out the result block.
std::string Xml(std::string_view status, std::string_view code) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>";
  xml += status;
  xml += "</status>\n";
  if (!code.empty()) {
    xml += " <result>\n  <type>country</type>\n  <address_component>\n   <long_name>";
    xml += code;
    xml += "</long_name>\n   <short_name>";
    xml += code;
    xml += "</short_name>\n   <type>country</type>\n   <type>political</type>\n  </address_component>\n </result>\n";
  }
  xml += "</GeocodeResponse>\n";
  return xml;
}

}  // namespace

bool Countries::Load(const std::string& path, std::string& error) {
  return LoadFile(path, "country table", [this](const std::string& text, std::string& why) { return Parse(text, why); }, error);
}

bool Countries::Parse(const std::string& text, std::string& error) {
  std::vector<City> cities;
  std::vector<Ring> rings;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in an error matches the line in the
  // file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string code, lat, lon, extra;
    // A comma anywhere makes the line an outline: "AA 0 2.5" is a city, "AA -2,-2 -2,2 2,2" a
    // ring.
    if (line.find(',') != std::string::npos) {
      Ring ring{};
      words >> code;
      std::string point;
      while (words >> point) {
        const size_t comma = point.find(',');
        const auto la = comma == std::string::npos ? std::nullopt : Number(point.substr(0, comma), 90);
        const auto lo = comma == std::string::npos ? std::nullopt : Number(point.substr(comma + 1), 180);
        if (!la || !lo) {
          // Dropping the points gathered so far makes the size check below refuse the line, so "AA
          // 1,2 3,x 5,6" fails as a whole.
          ring.points.clear();
          break;
        }
        ring.points.emplace_back(*la, *lo);
      }
      if (!IsCode(code) || ring.points.size() < 3) {
        error = "line " + std::to_string(number) + ": expected CODE lat,lon lat,lon lat,lon ...";
        return false;
      }
      ring.code = code;
      ring.minLat = ring.maxLat = ring.points[0].first;
      ring.minLon = ring.maxLon = ring.points[0].second;
      for (const auto& [la, lo] : ring.points) {
        ring.minLat = std::min(ring.minLat, la), ring.maxLat = std::max(ring.maxLat, la);
        ring.minLon = std::min(ring.minLon, lo), ring.maxLon = std::max(ring.maxLon, lo);
      }
      rings.push_back(std::move(ring));
      continue;
    }
    words >> code >> lat >> lon;
    const auto latitude = Number(lat, 90);
    const auto longitude = Number(lon, 180);
    // A missing word leaves its string empty, which Number refuses; a fourth word makes the last
    // read succeed and is refused as well.
    if (!IsCode(code) || !latitude || !longitude || (words >> extra)) {
      error = "line " + std::to_string(number) + ": expected CODE LATITUDE LONGITUDE";
      return false;
    }
    cities.push_back({code, *latitude, *longitude});
  }
  cities_ = std::move(cities);
  rings_ = std::move(rings);
  return true;
}

// Even-odd over all rings of a country, so a hole (an enclave) is outside it.
std::string Countries::Inside(double latitude, double longitude) const {
  // Neighbouring rings with the same code are judged together, so a country's holes must follow
  // its outline directly in the table. The inner loop moves i on by at least one ring.
  for (size_t i = 0; i < rings_.size();) {
    const std::string& code = rings_[i].code;
    bool inside = false;
    for (; i < rings_.size() && rings_[i].code == code; ++i) {
      const Ring& r = rings_[i];
      // A position outside the box would cross the ring an even number of times, so skipping it
      // leaves the parity as it was.
      if (latitude < r.minLat || latitude > r.maxLat || longitude < r.minLon || longitude > r.maxLon) continue;
      for (size_t a = 0, b = r.points.size() - 1; a < r.points.size(); b = a++) {
        const auto [ya, xa] = r.points[a];
        const auto [yb, xb] = r.points[b];
        // Counts edges crossed going towards larger longitudes. For (0, 1.9) in a square from -2
        // to 2, the edge at longitude 2 flips the flag and the one at -2 does not, so it is
        // inside. The first test also keeps yb - ya from being zero.
        if ((ya > latitude) != (yb > latitude) && longitude < (xb - xa) * (latitude - ya) / (yb - ya) + xa)
          inside = !inside;
      }
    }
    if (inside) return code;
  }
  return {};
}

std::string Countries::Nearest(double latitude, double longitude) const {
  if (std::string code = Inside(latitude, longitude); !code.empty()) return code;
  constexpr double kRadians = 3.14159265358979323846 / 180;
  const std::string* best = nullptr;
  // Lies below any cosine, so the first city is taken however far off; on a tie the earlier line
  // stays.
  double bestCos = -2;
  const double la = latitude * kRadians, lo = longitude * kRadians;
  for (const City& c : cities_) {
    // Cosine of the central angle: larger is nearer.
    const double cla = c.latitude * kRadians;
    // The angle itself isn't needed, as its cosine falls steadily from 0 to 180 degrees.
    // Longitudes 179 and -179 come out 2 degrees apart.
    const double cosAngle = std::sin(la) * std::sin(cla) + std::cos(la) * std::cos(cla) * std::cos(lo - c.longitude * kRadians);
    if (cosAngle > bestCos) {
      bestCos = cosAngle;
      best = &c.code;
    }
  }
  return best ? *best : std::string();
}

std::string GeocodeAnswer(const Countries& countries, std::string_view query) {
  std::optional<double> latitude, longitude;
  // A repeated "latlng=" is refused even if both are valid; other parameters, such as
  // "sensor=true", are passed over.
  int given = 0;
  for (std::string_view pair : protocol::Split(query, '&')) {
    if (!pair.starts_with("latlng=")) continue;
    ++given;
    const auto parts = protocol::Split(pair.substr(7), ',');
    if (parts.size() == 2) {
      latitude = Number(parts[0], 90);
      longitude = Number(parts[1], 180);
    }
  }
  if (given != 1 || !latitude || !longitude) return Xml("INVALID_REQUEST", "");
  const std::string code = countries.Nearest(*latitude, *longitude);
  return code.empty() ? Xml("ZERO_RESULTS", "") : Xml("OK", code);
}

}  // namespace tv::server
