#pragma once
// Writes mono 16-bit PCM as a WAV file, for listening to and inspecting clips.
// Does not: read WAV files; the game's sounds come from recipes only.

#include <cstdint>
#include <span>
#include <string>

namespace tv {

// Returns false and a one-line reason when the file cannot be written.
bool WriteWav(const std::string& path, std::span<const std::int16_t> pcm, int rate, std::string& error);

}  // namespace tv
