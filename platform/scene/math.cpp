/*
 * Implements the quaternion, matrix and smoothing arithmetic of the scene layer. Matrices are
 * indexed m[column][row] and act on column vectors, so in a product the right-hand factor applies
 * first, for quaternions as well. Angles enter and leave in degrees and become radians only around
 * the trigonometric calls. Nothing is stored between calls; SmoothDamp's velocity belongs to the
 * caller, who passes the same variable back each time.
 */
#include "platform/scene/math.h"

namespace tv {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

// Brings an angle into [0, 360): -30 becomes 330 and 725 becomes 5. fmod keeps the sign, hence the
// added turn; values within rounding distance of 360 read as 0.
static float WrapDegrees(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  if (a >= 359.9995f) a = 0;
  return a;
}

Vec3 Quat::ToEuler() const {
  // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
  float sx = 2.f * (w * x - y * z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sx = Clamp(sx, -1.f, 1.f);
  float ex, ey, ez;
  // Beyond about 89.2 degrees of pitch, y and z turn about nearly the same axis and cannot be told
  // apart. The whole turn goes to y, and z is set to 0.
  if (std::fabs(sx) > 0.9999f) {
    ex = std::asin(sx);
    ey = std::atan2(-(2.f * (x * z - w * y)), 1.f - 2.f * (y * y + z * z));
    ez = 0;
  } else {
    ex = std::asin(sx);
    ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
    ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * conjugate(q) into two cross products; it holds only for a unit quaternion.
Vec3 Quat::Rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Cross(u, v) * 2.f;
  return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // A length near zero has no direction to keep, so the default Quat is returned instead of
  // dividing.
  if (l < 1e-12f) return {};
  return {x / l, y / l, z / l, w / l};
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation, so flipping one end makes the blend take the shorter way
  // round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches zero and the division below loses precision, so
  // blend linearly and restore unit length.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float ka = std::sin((1 - t) * th) / s, kb = std::sin(t * th) / s;
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
}

// Scales first, then rotates, then translates: each rotation column is multiplied by its own axis
// scale, and column 3 holds the translation. q must be a unit quaternion.
Mat4 Mat4::Trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = (2 * (xy + wz)) * s.x;
  r.m[0][2] = (2 * (xz - wy)) * s.x;
  r.m[1][0] = (2 * (xy - wz)) * s.y;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = (2 * (yz + wx)) * s.y;
  r.m[2][0] = (2 * (xz + wy)) * s.z;
  r.m[2][1] = (2 * (yz - wx)) * s.z;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  float k = 1.f / std::tan(fovY * kDegToRad * 0.5f);
  r.m[0][0] = k / aspect;
  r.m[1][1] = k;
  // With the -1 below, w becomes -z. After the divide by w, the near plane z = -n lands at depth
  // -1 and the far plane z = -f at 1.
  r.m[2][2] = (f + n) / (n - f);
  r.m[2][3] = -1;
  r.m[3][2] = 2 * f * n / (n - f);
  r.m[3][3] = 0;
  return r;
}

// Builds a view matrix whose camera looks down its own -z. `up` may be approximate, since u is
// recomputed at right angles to the view, but it must not be parallel to the view direction.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = (target - eye).Normalized();
  Vec3 s = Cross(f, up).Normalized();
  Vec3 u = Cross(s, f);
  Mat4 r;
  r.m[0][0] = s.x; r.m[1][0] = s.y; r.m[2][0] = s.z;
  r.m[0][1] = u.x; r.m[1][1] = u.y; r.m[2][1] = u.z;
  r.m[0][2] = -f.x; r.m[1][2] = -f.y; r.m[2][2] = -f.z;
  r.m[3][0] = -Dot(s, eye);
  r.m[3][1] = -Dot(u, eye);
  r.m[3][2] = Dot(f, eye);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k][row] * o.m[c][k];
      r.m[c][row] = v;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out the translation column, so it suits directions and offsets, where TransformPoint
// suits positions.
Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Vec4 Mat4::Transform(Vec4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Mat4 Mat4::InverseAffine() const {
  // Inverse of the upper 3x3 (general, allows non-uniform scale), then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Mat4 r;
  // A scale of zero on some axis has no inverse; the default matrix is returned, so callers get no
  // sign of failure.
  if (std::fabs(det) < 1e-20f) return r;
  float k = 1.f / det;
  r.m[0][0] = (e * i - f * h) * k;
  r.m[1][0] = (c * h - b * i) * k;
  r.m[2][0] = (b * f - c * e) * k;
  r.m[0][1] = (f * g - d * i) * k;
  r.m[1][1] = (a * i - c * g) * k;
  r.m[2][1] = (c * d - a * f) * k;
  r.m[0][2] = (d * h - e * g) * k;
  r.m[1][2] = (b * g - a * h) * k;
  r.m[2][2] = (a * e - b * d) * k;
  // Undoing p' = A * p + t gives p = A^-1 * p' - A^-1 * t, so the translation must go through the
  // finished inverse 3x3.
  Vec3 t = Translation();
  Vec3 it = r.TransformVector(t);
  r.m[3][0] = -it.x;
  r.m[3][1] = -it.y;
  r.m[3][2] = -it.z;
  return r;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = d.Length();
  // The second test keeps the division below away from a zero length, even if maxDelta is
  // negative.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

// Follows the target like a critically damped spring, with `ex` approximating exp(-x) by a
// polynomial. Returning early for dt <= 0 also protects the division by dt further down.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  if (dt <= 0) return current;
  smoothTime = smoothTime < 1e-4f ? 1e-4f : smoothTime;
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float ex = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  // Limits how far behind the goal the spring may act: maxSpeed 10 with smoothTime 0.5 caps the
  // distance at 5. The working target moves with it, so `original` keeps the real goal for the
  // overshoot test.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * ex;
  float out = target + (change + temp) * ex;
  // Never overshoot the goal.
  if ((original - current > 0) == (out > original)) {
    out = original;
    // `out` has just been set to the goal, so this leaves the velocity at zero.
    velocity = (out - original) / dt;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace tv
