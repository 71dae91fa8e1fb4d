// The reverse-geocoding answer: a position's country, from a table of principal cities the service
// ships (content/online/countries.txt: "CODE LATITUDE LONGITUDE" a line, '#' comments), in the XML
// shape the game reads. The table's second part holds the countries' outlines ("CODE lat,lon lat,lon ..."
// a ring): a position inside one answers its country, anywhere else the nearest city's does.
//
//   Countries countries;
//   countries.Load(path, error);
//   std::string xml = GeocodeAnswer(countries, "latlng=21.03,105.85&sensor=true");   // ... VN ...
//
// Does not: call any outside service, or draw borders finer than its small-scale outlines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv::server {

class Countries {
 public:
  bool Load(const std::string& path, std::string& error);
  // Checks every line; a bad one is an error naming it, and nothing is loaded.
  bool Parse(const std::string& text, std::string& error);
  // The country whose outline holds the position, else the one of the city nearest to it along the
  // globe; "" when the table is empty.
  std::string Nearest(double latitude, double longitude) const;
  size_t size() const { return cities_.size(); }

 private:
  struct City {
    std::string code;
    double latitude, longitude;
  };
  struct Ring {
    std::string code;
    std::vector<std::pair<double, double>> points;  // latitude, longitude
    double minLat, maxLat, minLon, maxLon;
  };
  std::string Inside(double latitude, double longitude) const;
  std::vector<City> cities_;
  std::vector<Ring> rings_;
};

// The answer to "maps/api/geocode/xml?QUERY": status OK with one country component, ZERO_RESULTS when
// the table knows nothing, INVALID_REQUEST for a query without a valid "latlng=LAT,LON".
std::string GeocodeAnswer(const Countries& countries, std::string_view query);

}  // namespace tv::server
