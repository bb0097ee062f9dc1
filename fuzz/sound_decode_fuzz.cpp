// Any bytes as a sound file: a sound or an error; a sound read has one or
// two channels and as many samples as its frames say, and its streamed
// form decodes the same number of frames chunk by chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto whole = audio::decode("fuzz.wav", bytes);
    if (!whole) return 0;
    if (whole->channels < 1 || whole->channels > 2) std::abort();
    if (whole->pcm.size() != whole->frames * static_cast<std::uint64_t>(whole->channels)) std::abort();
    auto streamed = audio::decode("fuzz.wav", bytes, {.streamed = true});
    if (!streamed) return 0;
    audio::Decoder decoder(streamed->encoded);
    std::vector<std::int16_t> chunk(1024 * 2);
    std::uint64_t frames = 0;
    for (std::size_t got; (got = decoder.read(chunk.data(), 1024)) > 0;) frames += got;
    if (decoder.ok() && frames != streamed->frames) std::abort();
    return 0;
}
