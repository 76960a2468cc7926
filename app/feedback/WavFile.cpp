// app/feedback/WavFile.cpp
#include "app/feedback/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {
// Streams a 44-byte header and then the samples, passing each number through one byte-by-byte
// writer so the file comes out the same whatever the host's byte order.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));  // little-endian
}
}  // namespace

bool WavFile::Write(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 36 more header bytes plus the data, so 100 samples give 200
    // + 36 = 236.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);  // the format block's size
    Put(out, 1, 2);   // PCM
    Put(out, 1, 2);   // one channel
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second, at two bytes a sample: 44100 gives 88200.
    Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps the rounded value within 16 bits: -1 gives -32767, and 3.0 gives
        // 32767 instead of wrapping.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    return static_cast<bool>(out);
}
