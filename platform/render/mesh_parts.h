#pragma once
// The parts text content files describe objects with: one primitive a line, in the object's space.
//
//   "box size=2,1,4 at=0,0.5,0 color=brick"
//   "bevelbox size=1.8,0.9,4 at=0,0.75,0 rot=0,15,0 color=#e8b14a bevel=0.12"
//   "cylinder size=0.7,0.7,0.35 at=-0.9,0.35,1.3 rot=0,0,90 color=tyre sides=8"
//   "extrude size=1,1,0.3 pts=0,0;1,0;1,1;0.5,1.6;0,1 color=roof"
//
// Shapes: box bevelbox cylinder cone sphere capsule wedge plane blob extrude gem. Keys (any order, each
// optional): size (one number for all three axes, or x,y,z; default 1), at (centre), rot (degrees),
// color (a palette name or #rrggbb / #rrggbbaa; default white), bevel (bevelbox), sides (cylinder, cone,
// blob, sphere and capsule segments), pts (extrude: x,y pairs separated by ';', counter-clockwise).
// Does not: nest, repeat or reference other parts lists (templates do that).

#include <span>
#include <string>
#include <string_view>

#include "platform/render/mesh_builder.h"

namespace tv {

// Appends every line to `builder`; false with "part N: reason" in `error` (nothing is appended then).
bool BuildParts(std::span<const std::string> lines, MeshBuilder& builder, std::string* error);
bool BuildPart(std::string_view line, MeshBuilder& builder, std::string* error);

}  // namespace tv
