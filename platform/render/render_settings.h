#pragma once
// The world's look that is not tied to one object: fog, ambient light and the world bend.
//
//   tv::RenderSettings::Current().fogStart = 40;          // linear fog, in units from the eye
//   auto* bend = obj->Add<tv::CurvedWorld>();              // the bend's controller
//   bend->bendY = -2;                                      // the track drops away into the distance
//
// RenderEnvironment (a component for scene files) copies its fields into the current settings when it is
// enabled, so each scene can state its own fog and ambient light.
//
// The bend works in eye space: a point d units ahead of the eye moves sideways by
// bendX * max(d - biasX, 0)^2 / 1000 and up by bendY * max(d - biasY, 0)^2 / 1000. So bend 0 is no
// bend, and the bias is how far ahead the world stays straight. The first enabled CurvedWorld counts;
// with none enabled the world is straight.
// The bend moves vertices, so a long flat piece must be cut into segments (a few units each) to curve.
// Does not: bend the interface, or move anything physics sees (it is a look only).

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {

struct RenderSettings {
  bool fog = true;
  Color fogColor = Color::Bytes(201, 226, 236);
  float fogStart = 70;
  float fogEnd = 130;
  Color ambient = Color::Bytes(120, 130, 160);

  static RenderSettings& Current();
};

class RenderEnvironment : public Component {
  TV_COMPONENT(RenderEnvironment)
 public:
  bool fog = true;
  Color fogColor = Color::Bytes(201, 226, 236);
  float fogStart = 70;
  float fogEnd = 130;
  Color ambient = Color::Bytes(120, 130, 160);

  FIELDS(fog, fogColor, fogStart, fogEnd, ambient)
  METHODS(Apply)

  void Apply();
  void OnEnable() override { Apply(); }
};

class CurvedWorld : public Component {
  TV_COMPONENT(CurvedWorld)
 public:
  float bendX = 0;
  float bendY = 0;
  float biasX = 0;
  float biasY = 0;

  FIELDS(bendX, bendY, biasX, biasY)

  void OnEnable() override;
  void OnDisable() override;
};

// Where a world point lands after the bend, for code that must agree with the picture (tests, picking).
Vec3 BendEyePoint(Vec3 eyePoint, float bendX, float bendY, float biasX, float biasY);

// What the main camera can see, for culling: the pyramid ahead of the eye out to the far clip, with the
// world bent as it is drawn.
struct ViewVolume {
  float tanHalfFov = 0.57735f;  // tan of half the vertical field of view
  float aspect = 1;             // width over height
  float farClip = 300;
  float bend[4] = {0, 0, 0, 0};  // bendX, bendY, biasX, biasY
};

// Whether any of a sphere, given in eye space before the bend, may show. The bend shifts each point by an
// amount that grows with its depth, so the sphere is tested as if stretched over every shift its depths
// get. Errs towards true (the near clip is not tested).
bool SphereMayShow(Vec3 eyeCentre, float radius, const ViewVolume& view);

}  // namespace tv
