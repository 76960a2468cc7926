// app/feedback/WavFile.h
// Writes mono samples as a 16-bit PCM WAV file, to listen to a clip or check it elsewhere.
#pragma once

#include <string>
#include <vector>

namespace WavFile {
// Samples in -1..1 (clamped) at `sampleRate`; false when the file cannot be written.
bool Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
}  // namespace WavFile
