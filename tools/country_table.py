#!/usr/bin/env python3
"""Builds content/online/countries.txt, the web service's table for answering reverse-geocoding
requests: one line per principal city of the tz database's zone table (public domain, shipped by
Debian's tzdata package as zoneinfo/zone.tab), with its country code and position in degrees.

    python3 tools/country_table.py ZONE_TAB > content/online/countries.txt

A position is answered with the country of the nearest listed city: right for most places on land,
though near a border the neighbour's city may be the nearer one.
"""
import sys


def degrees(text, whole):
    """ISO 6709 sign, degrees (2 or 3 digits), minutes, optional seconds."""
    sign = -1 if text[0] == "-" else 1
    body = text[1:]
    deg, rest = body[:whole], body[whole:]
    minutes, seconds = rest[:2], rest[2:4] or "0"
    return sign * (int(deg) + int(minutes) / 60 + int(seconds) / 3600)


def main():
    rows = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, coords = line.split("\t")[:2]
            cut = max(coords.rfind("+"), coords.rfind("-"))
            rows.append((code, degrees(coords[:cut], 2), degrees(coords[cut:], 3)))
    print("# Reverse geocoding: COUNTRY LATITUDE LONGITUDE of a principal city, one a line. Built by")
    print("# tools/country_table.py from the tz database's zone table (public domain).")
    for code, lat, lon in sorted(rows):
        print(f"{code} {lat:.4f} {lon:.4f}")


if __name__ == "__main__":
    main()
