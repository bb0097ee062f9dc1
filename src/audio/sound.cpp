/*
 * Turns encoded bytes in memory into PCM through libsndfile, whose file access is replaced by
 * callbacks over a Memory. The one-shot decode reads everything, either to keep the samples or,
 * for a stream, only to prove and count them before keeping the encoded bytes. A Decoder later
 * opens those same bytes with its own read position, so several can share one string. In both
 * paths the Memory must outlive the libsndfile handle that points at it.
 */
#include "audio/sound.h"

#include <sndfile.h>

#include <algorithm>
#include <any>
#include <cstring>
#include <limits>

namespace audio {

// The bytes a libsndfile handle reads, with its read position.
struct Decoder::Memory {
    std::shared_ptr<const std::string> owner;  // keeps `data` alive for a stream
    std::string_view data;
    sf_count_t pos = 0;
};

namespace {

using Memory = Decoder::Memory;

sf_count_t mem_length(void* p) { return static_cast<sf_count_t>(static_cast<Memory*>(p)->data.size()); }
// Seeking to exactly the size is allowed and makes the next read return 0; a target outside the
// data returns -1 and leaves the position alone.
sf_count_t mem_seek(sf_count_t offset, int whence, void* p) {
    auto* m = static_cast<Memory*>(p);
    const auto size = static_cast<sf_count_t>(m->data.size());
    const sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
    const sf_count_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = to;
    return to;
}
sf_count_t mem_read(void* out, sf_count_t n, void* p) {
    auto* m = static_cast<Memory*>(p);
    const auto size = static_cast<sf_count_t>(m->data.size());
    // Clamps to what is left: with 100 bytes and pos 96, a request for 16 copies 4, and the next
    // one gets 0.
    const sf_count_t k = std::clamp<sf_count_t>(size - m->pos, 0, std::max<sf_count_t>(n, 0));
    if (k > 0) std::memcpy(out, m->data.data() + m->pos, static_cast<std::size_t>(k));
    m->pos += k;
    return k;
}
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t mem_tell(void* p) { return static_cast<Memory*>(p)->pos; }
SF_VIRTUAL_IO memory_io{mem_length, mem_seek, mem_read, mem_write, mem_tell};

struct Closer {
    void operator()(SNDFILE* f) const {
        if (f) sf_close(f);
    }
};

core::Unexpected<std::string> refused(std::string_view path, std::string_view why) {
    return core::unexpected("cannot decode " + std::string(path) + ": " + std::string(why));
}

}  // namespace

// The sum is taken in int, so two samples of 32767 add to 65534 without overflow and halve to
// 32767. A streamed sound has no pcm and gives an empty result.
std::vector<std::int16_t> Sound::mono() const {
    if (channels != 2) return pcm;
    std::vector<std::int16_t> out(pcm.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>((static_cast<int>(pcm[2 * i]) + pcm[2 * i + 1]) / 2);
    return out;
}

core::Result<Sound, std::string> decode(std::string_view path, const std::string& bytes, SoundSettings settings) {
    // Declared before `file`, so it is destroyed after the handle that reads through it is closed.
    Memory memory{nullptr, bytes, 0};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> file(sf_open_virtual(&memory_io, SFM_READ, &info, &memory));
    // No handle exists yet, so the reason is asked for with null.
    if (!file) return refused(path, sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2) return refused(path, "more than two channels");
    if (info.samplerate <= 0) return refused(path, "no sample rate");
    // Some forms (MP3) know their length only roughly; the frames read
    // below are checked again.
    const auto limit = static_cast<sf_count_t>(max_seconds * info.samplerate);
    // Also bounds the reserve below: at 44100 Hz the limit is 52,920,000 frames.
    if (info.frames > limit) return refused(path, "longer than 20 minutes");

    Sound s;
    s.rate = info.samplerate;
    s.channels = info.channels;
    if (settings.streamed) {
        // Decode it through once: a stream that fails mid-way would fail
        // while playing, far from its load.
        std::vector<std::int16_t> chunk(4096 * static_cast<std::size_t>(info.channels));
        sf_count_t total = 0;
        for (sf_count_t got; (got = sf_readf_short(file.get(), chunk.data(), 4096)) > 0;) {
            total += got;
            if (total > limit) return refused(path, "longer than 20 minutes");
        }
        if (sf_error(file.get()) != SF_ERR_NO_ERROR) return refused(path, sf_strerror(file.get()));
        if (total == 0) return refused(path, "no samples");
        s.frames = static_cast<std::uint64_t>(total);
        s.encoded = std::make_shared<const std::string>(bytes);
        return s;
    }
    const std::size_t chunk_frames = 16384;
    std::vector<std::int16_t> pcm;
    if (info.frames > 0) pcm.reserve(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
        const std::size_t at = pcm.size();
        // Grows by a full chunk, then trims to what was read: 20000 stereo frames go to 32768
        // samples, then 65536 cut back to 40000, and a last empty read ends the loop.
        pcm.resize(at + chunk_frames * static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_short(file.get(), pcm.data() + at, static_cast<sf_count_t>(chunk_frames));
        pcm.resize(at + static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * static_cast<std::size_t>(info.channels));
        if (got <= 0) break;
        total += got;
        if (total > limit) return refused(path, "longer than 20 minutes");
    }
    // A read of 0 means either the end or a failure; only the error state tells them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return refused(path, sf_strerror(file.get()));
    if (total == 0) return refused(path, "no samples");
    s.frames = static_cast<std::uint64_t>(total);
    pcm.shrink_to_fit();
    s.pcm = std::move(pcm);
    return s;
}

// On null or undecodable bytes file_ stays null, so ok() is false and read() gives 0. Memory sits
// on the heap because libsndfile keeps its address.
Decoder::Decoder(std::shared_ptr<const std::string> bytes) : memory_(std::make_unique<Memory>()) {
    if (!bytes) return;
    memory_->owner = std::move(bytes);
    // The view must come from the stored owner, since `bytes` has been moved from.
    memory_->data = *memory_->owner;
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&memory_io, SFM_READ, &info, memory_.get());
    if (!f) return;
    if (info.channels < 1 || info.channels > 2) {
        sf_close(f);
        return;
    }
    file_ = f;
    channels_ = info.channels;
    rate_ = info.samplerate;
}

// Closes before memory_ is destroyed, as members go after this body.
Decoder::~Decoder() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

// Counts are frames, so `out` needs room for frames times channels samples.
std::size_t Decoder::read(std::int16_t* out, std::size_t frames) {
    if (!file_) return 0;
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool Decoder::seek(std::uint64_t frame) {
    if (!file_) return false;
    return sf_seek(static_cast<SNDFILE*>(file_), static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

void register_loaders(engine::AssetServer& server) {
    server.register_loader<Sound>({"wav", "ogg", "mp3"}, [](engine::LoadContext& ctx) -> core::Result<Sound, std::string> {
        SoundSettings settings;
        // Settings of another type, or none, give a null pointer here and leave the default, fully
        // decoded form.
        if (const auto* s = std::any_cast<SoundSettings>(&ctx.settings())) settings = *s;
        return decode(ctx.path(), ctx.bytes(), settings);
    });
}

}  // namespace audio
