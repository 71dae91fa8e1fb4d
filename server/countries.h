// The reverse-geocoding answer: a position's country, from a table of principal cities the service
// ships (content/online/countries.txt: "CODE LATITUDE LONGITUDE" a line, '#' comments), in the XML
// shape the game reads.
//
//   Countries countries;
//   countries.Load(path, error);
//   std::string xml = GeocodeAnswer(countries, "latlng=21.03,105.85&sensor=true");   // ... VN ...
//
// Does not: call any outside service, or know borders: the nearest listed city's country answers.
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
  // The code of the city nearest to the position along the globe; "" when the table is empty.
  std::string Nearest(double latitude, double longitude) const;
  size_t size() const { return cities_.size(); }

 private:
  struct City {
    std::string code;
    double latitude, longitude;
  };
  std::vector<City> cities_;
};

// The answer to "maps/api/geocode/xml?QUERY": status OK with one country component, ZERO_RESULTS when
// the table knows nothing, INVALID_REQUEST for a query without a valid "latlng=LAT,LON".
std::string GeocodeAnswer(const Countries& countries, std::string_view query);

}  // namespace tv::server
