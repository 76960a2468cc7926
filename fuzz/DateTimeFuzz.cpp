// fuzz/DateTimeFuzz.cpp
// Fuzzes the round-trip date text parser, formatting back what it accepts, and the span text on any double.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/data/DateTime.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Everything a caller may do with a value the parser handed out, each result read.
void UseValue(const DateTime& value, double seconds) {
    FuzzSupport::Consume(ToRoundTripText(value));
    FuzzSupport::Consume(ToRoundTripText(value.ToUniversal()));
    FuzzSupport::Consume(ToRoundTripText(value.ToLocal(value.offsetMinutes)));
    FuzzSupport::Consume(ToRoundTripText(value.AddSeconds(seconds)));
    FuzzSupport::Consume(ToRoundTripText(value.AddHours(seconds)));
    FuzzSupport::Consume(ToRoundTripText(value.Date()));
    FuzzSupport::Consume(value.SecondsSince(DateTime{}));
    FuzzSupport::Consume(value.Year() + value.Month() + value.Day() + value.Hour() + value.Minute() + value.Second() +
                         value.TicksFraction());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<DateTime> parsed = ParseRoundTripText(text);

    // The doubles: the text read as a number (hits the values a person would write) and every 8 bytes
    // of the input as raw bits (hits NaNs, infinities, subnormals and the edges of the ranges).
    const std::string terminated(text);
    const double written = std::strtod(terminated.c_str(), nullptr);
    FuzzSupport::Consume(FormatHoursMinutes(written));
    if (parsed) UseValue(*parsed, written);
    for (std::size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data + at, sizeof bits);
        FuzzSupport::Consume(FormatHoursMinutes(bits));
        if (parsed) FuzzSupport::Consume(ToRoundTripText(parsed->AddSeconds(bits)));
    }
    return 0;
}
