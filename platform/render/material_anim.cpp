/*
 * Gives material values slot numbers when a clip binds, then reads and writes them by slot. A slot
 * stores a name and kind, not a pointer, so each access looks the parameter up again and survives
 * a change of material or a reset parameter list.
 */
#include "platform/render/material_anim.h"

#include "platform/render/material.h"

namespace tv {

// Binding a name again returns its first slot. With first_ = 1, "color" gets 1, "_Rotation" gets
// 2, and "color" again gets 1. On -1, width is left unset.
int MaterialAnimSlots::Find(Material* material, std::string_view name, int& width) {
  if (!material) return -1;
  Kind kind;
  if (name == "color") kind = Kind::Main;
  else if (material->FindFloat(name)) kind = Kind::Float;
  else if (material->FindColor(name)) kind = Kind::Color;
  else return -1;
  width = kind == Kind::Float ? 1 : 4;
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].kind == kind && params_[i].name == name) return first_ + static_cast<int>(i);
  params_.push_back({std::string(name), kind});
  return first_ + static_cast<int>(params_.size()) - 1;
}

const MaterialAnimSlots::Param* MaterialAnimSlots::At(int slot) const {
  const int i = slot - first_;
  return i >= 0 && i < static_cast<int>(params_.size()) ? &params_[static_cast<size_t>(i)] : nullptr;
}

// When the slot or parameter is missing, values keeps what the caller put there.
void MaterialAnimSlots::Get(Material* material, int slot, float* values) const {
  const Param* p = At(slot);
  if (!p || !material) return;
  switch (p->kind) {
    case Kind::Main: ReadColor(material->color, values); break;
    case Kind::Float:
      if (const float* f = material->FindFloat(p->name)) values[0] = *f;
      break;
    case Kind::Color:
      if (const Color* c = material->FindColor(p->name)) ReadColor(*c, values);
      break;
  }
}

void MaterialAnimSlots::Set(Material* material, int slot, const float* values) const {
  const Param* p = At(slot);
  if (!p || !material) return;
  switch (p->kind) {
    case Kind::Main: WriteColor(material->color, values); break;
    case Kind::Float:
      if (float* f = material->FindFloat(p->name)) *f = values[0];
      break;
    case Kind::Color:
      if (Color* c = material->FindColor(p->name)) WriteColor(*c, values);
      break;
  }
}

}  // namespace tv
