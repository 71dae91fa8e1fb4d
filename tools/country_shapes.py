#!/usr/bin/python3
"""Appends the countries' outlines to the web service's country table: one ring a line,
"CODE lat,lon lat,lon ...", from Natural Earth's small-scale country shapes (public domain, shipped
by Debian's python3-geopandas as datasets/naturalearth_lowres), with ISO 3166 two-letter codes from
Debian's iso-codes. A position inside an outline answers its country; elsewhere (the sea, a coast the
small-scale shapes miss) the nearest principal city of the table's first part does.

    /usr/bin/python3 tools/country_shapes.py NATURALEARTH_LOWRES.shp ISO_3166-1.json >> content/online/countries.txt
"""
import json
import sys

import fiona


def main():
    iso = json.load(open(sys.argv[2], encoding="utf-8"))["3166-1"]
    by_a3 = {c["alpha_3"]: c["alpha_2"] for c in iso}
    by_name = {c["name"]: c["alpha_2"] for c in iso}
    by_name.update({c.get("common_name", ""): c["alpha_2"] for c in iso})
    print("# Country outlines: CODE then lat,lon points of one ring. Built by tools/country_shapes.py from")
    print("# Natural Earth's small-scale countries (public domain).")
    with fiona.open(sys.argv[1]) as shapes:
        for feature in shapes:
            props = feature["properties"]
            code = by_a3.get(props["iso_a3"]) or by_name.get(props["name"])
            if not code:
                continue  # no ISO code (for example a disputed area): the nearest city answers there
            geometry = feature["geometry"]
            polygons = geometry["coordinates"] if geometry["type"] == "MultiPolygon" else [geometry["coordinates"]]
            for polygon in polygons:
                for ring in polygon:
                    points = " ".join(f"{lat:.3f},{lon:.3f}" for lon, lat in ring)
                    print(f"{code} {points}")


if __name__ == "__main__":
    main()
