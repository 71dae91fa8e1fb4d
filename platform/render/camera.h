#pragma once
// Camera: the eye the world is drawn from. The first enabled camera (lowest `depth`) is the main one.
//
//   auto* cam = obj->Add<tv::Camera>();
//   cam->fieldOfView = 60; cam->nearClip = 0.3f; cam->farClip = 400;
//   tv::Camera* main = tv::Camera::Main(world);
//
// Looks along its object's +z with +y up. The clear colour shows where no sky dome is drawn.
// Does not: render to textures, or support orthographic projection.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {

class World;

class Camera : public Component {
  TV_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 300;
  Color clearColor = Color::Bytes(168, 214, 232);
  int depth = 0;

  FIELDS(fieldOfView, nearClip, farClip, clearColor, depth)

  static Camera* Main(World& world);
  Mat4 View() const;
  Mat4 Projection(float aspect) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tv
