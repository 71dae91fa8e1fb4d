#pragma once
// How the game state refers to things the engine owns. Scene objects, texts and
// audio sources are checked object handles (a destroyed object reads as null);
// clips and pictures are named assets, resolved by the audio and interface layers.

#include <string>

#include "platform/scene/handle.h"

namespace game {

using SceneRef = tv::ObjectRef;        // a scene object or template
using TextRef = tv::ObjectRef;         // the object carrying a UI text
using AudioSourceRef = tv::ObjectRef;  // the object carrying an audio source
using AudioClipRef = std::string;      // a clip's name in content/audio; "" is none
using SpriteRef = std::string;         // a picture's name; "" is none

// One mission item: its icon and the pickup template that carries it.
struct ListMissionsClass {
  SpriteRef icon;
  SceneRef model;
};

// One challenge letter and the template that shows it.
struct ListChallengeClass {
  std::string value;
  SceneRef model;
};

}  // namespace game
