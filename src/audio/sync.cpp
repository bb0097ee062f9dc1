// The sync of sinks to OpenAL sources. Every source plays a queue of
// buffers: a short sound is one shared buffer queued again and again while
// it loops, a streamed one a ring of chunks decoded as they are played. The
// sink's position is what the queue has played (the buffers gone through
// plus the offset into the current one), so it keeps growing across loops.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>

#include "audio/plugin.h"
#include "engine/query.h"
#include "engine/time.h"
#include "logging/logging.h"

namespace audio {

namespace {

constexpr std::string_view log_target = "audio";
// At 44100 Hz a chunk is 0.25 * 44100 = 11025 frames, so the four buffers of a stream hold about
// one second. That second is what can play on between two calls of sync before the source runs
// dry.
constexpr double stream_chunk_s = 0.25;
constexpr int stream_buffers = 4;
// A looping short sound is queued until the queue holds this much.
constexpr double loop_queue_s = 0.5;

// The values last sent to the source, so that write_controls calls OpenAL only for a change. The
// initial ones cannot match a real value: gain is never below 0, pitch never below 0.01, and NaN
// is unequal to everything, itself included. So the first write goes through.
struct Written {
    float gain = -1;
    float pitch = -1;
    engine::Vec3 position{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    // Has no impossible initial value, so sync sets it by hand when it decides whether to play the
    // new source.
    bool paused = false;
};

// A voice takes one of three forms: silent with source 0, a short sound with `shared` set and no
// decoder, or a stream with a decoder and a ring. The code tells them apart by testing `source`
// and `decoder`.
struct Voice {
    engine::Handle<Sound> sound;  // kept while it plays
    bool silent = false;          // no device: only the clock runs
    ALuint source = 0;
    ALuint shared = 0;            // the sound's buffer, not owned
    std::vector<ALuint> ring;     // owned chunk buffers of a stream
    std::unique_ptr<Decoder> decoder;
    bool mix_down = false;
    bool stream_ended = false;
    // Mirrors the OpenAL queue entry for entry: each queue call pushes here, each unqueue pops.
    // `consumed` grows by the popped frames, so a missed push or pop would shift the reported
    // position.
    std::deque<std::uint32_t> queued;  // frames of each queued buffer, oldest first
    std::uint64_t consumed = 0;        // frames of the buffers played through
    int rate = 44100;
    std::uint32_t frames = 0;          // of the whole sound
    // The position at which sync ends the voice. Infinity means no limit, which is how a loop
    // without length_s plays on.
    double end_s = std::numeric_limits<double>::infinity();
    double clock_s = 0;                // the silent clock
    bool finished = false;             // a despawn entity goes the frame after
    Written written;
};

using BufferKey = std::pair<engine::AssetId, bool>;  // sound, mixed to mono

}  // namespace

struct Voices::Inner {
    // Ordered by index, then generation, so an entity that reuses an index does not find the voice
    // of the earlier one.
    std::map<engine::Entity, Voice, bool (*)(const engine::Entity&, const engine::Entity&)> voices{
        [](const engine::Entity& a, const engine::Entity& b) {
            return a.index != b.index ? a.index < b.index : a.generation < b.generation;
        }};
    std::map<BufferKey, ALuint> buffers;
    std::vector<std::int16_t> chunk;  // scratch for stream refills
    engine::Vec3 listener{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    std::shared_ptr<detail::DeviceCore> device;  // outlives the sources

    // Sources go first, because OpenAL refuses to delete a buffer that is still attached to a
    // source. Without a device there is nothing to delete, since sync sets it before it starts a
    // voice.
    ~Inner() {
        if (!device) return;
        detail::make_current(*device);
        for (auto& [e, v] : voices) release(v);
        for (auto& [k, b] : buffers) alDeleteBuffers(1, &b);
    }

    // Stopping and then setting buffer 0 detaches the whole queue, which the ring needs before its
    // buffers can be deleted. Works on silent and half-started voices, and a second call does
    // nothing.
    static void release(Voice& v) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
        if (!v.ring.empty()) alDeleteBuffers(static_cast<ALsizei>(v.ring.size()), v.ring.data());
        v.ring.clear();
    }
};

Voices::Voices() : inner(std::make_unique<Inner>()) {}
Voices::~Voices() = default;
Voices::Voices(Voices&&) noexcept = default;
Voices& Voices::operator=(Voices&&) noexcept = default;
// A moved-from Voices has a null inner and counts as empty.
std::size_t Voices::count() const { return inner ? inner->voices.size() : 0; }

namespace {

ALenum format_of(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// The frames of the next chunk of a stream into `buffer`; 0 at the end
// of a sound that does not loop.
std::uint32_t fill(Voice& v, ALuint buffer, bool looping, std::vector<std::int16_t>& scratch) {
    const int channels = v.decoder->channels();
    // Counts frames, while scratch holds samples: 11025 stereo frames take 22050 entries.
    const auto want = static_cast<std::size_t>(stream_chunk_s * v.rate);
    scratch.resize(want * static_cast<std::size_t>(channels));
    std::size_t got = v.decoder->read(scratch.data(), want);
    // A sound shorter than a chunk wraps several times: 3000 frames fill 11025 as 3000 + 3000 +
    // 3000 + 2025.
    if (got < want && looping && v.frames > 0) {
        // Run on into the start again, so the loop has no gap.
        while (got < want && v.decoder->seek(0)) {
            const std::size_t more = v.decoder->read(scratch.data() + got * channels, want - got);
            // A seek that works but is followed by an empty read would otherwise repeat forever.
            if (more == 0) break;
            got += more;
        }
    }
    if (got == 0) return 0;
    int out_channels = channels;
    // Mixes in place: frame i is written at i and read from 2i and 2i + 1, so no sample is
    // overwritten before it is read. Samples 1000 and -500 become 250. The sum is an int, as two
    // 16-bit samples can exceed 16 bits.
    if (v.mix_down && channels == 2) {
        for (std::size_t i = 0; i < got; ++i)
            scratch[i] = static_cast<std::int16_t>((static_cast<int>(scratch[2 * i]) + scratch[2 * i + 1]) / 2);
        out_channels = 1;
    }
    alBufferData(buffer, format_of(out_channels), scratch.data(),
                 static_cast<ALsizei>(got * static_cast<std::size_t>(out_channels) * sizeof(std::int16_t)), v.rate);
    return static_cast<std::uint32_t>(got);
}

// OpenAL places only mono buffers in space, so a stereo sound played spatially needs a mixed
// buffer of its own. The key's flag is set just for that case, so a mono sound keeps one buffer
// for both uses. Buffers stay cached until Inner goes.
ALuint shared_buffer(Voices::Inner& in, const engine::AssetServer* server, engine::AssetId id, const Sound& s, bool mono) {
    const BufferKey key{id, mono && s.channels == 2};
    if (auto it = in.buffers.find(key); it != in.buffers.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (key.second) {
        const auto mixed = s.mono();
        logging::debug(log_target, "sound " + (server && server->path(id) ? *server->path(id) : std::to_string(id)) +
                                       " mixed down to mono to play spatially");
        alBufferData(b, AL_FORMAT_MONO16, mixed.data(), static_cast<ALsizei>(mixed.size() * sizeof(std::int16_t)), s.rate);
    } else {
        alBufferData(b, format_of(s.channels), s.pcm.data(), static_cast<ALsizei>(s.pcm.size() * sizeof(std::int16_t)),
                     s.rate);
    }
    in.buffers.emplace(key, b);
    return b;
}

// Tops the queue up and does nothing when it is full, so it can run every frame. A 0.2 s loop
// wants ceil(0.5 / 0.2) = 3 entries. A 2 s loop gives 1, raised to 2 so the next pass is waiting
// before the current one ends. A 5 ms loop gives 100, cut to 64.
void queue_shared(Voice& v, bool looping) {
    const double len = v.rate > 0 ? static_cast<double>(v.frames) / v.rate : 0;
    std::size_t want = 1;
    // Very short loops are queued a bounded number of times: a frame longer
    // than the queue only costs a gap, never an unbounded queue.
    if (looping && len > 0)
        want = std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(loop_queue_s / len)), 2, 64);
    while (v.queued.size() < want) {
        alSourceQueueBuffers(v.source, 1, &v.shared);
        v.queued.push_back(v.frames);
    }
}

// Starts the source of a loaded sound; false when nothing could be made.
bool start(Voices::Inner& in, const engine::AssetServer* server, Voice& v, engine::AssetId id, const Sound& s,
           const PlaybackSettings& settings) {
    v.rate = s.rate;
    v.frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.frames, std::numeric_limits<std::uint32_t>::max()));
    const double start_s = std::max(0.0, settings.start_s.value_or(0.0));
    v.clock_s = start_s;
    const double sound_s = s.seconds();
    // With start 1 s, length 2 s and a sound of 2.5 s, end_s becomes 3, then 2.5 unless the sound
    // loops. Set before the silent return, because the silent clock ends on it too.
    if (settings.length_s) v.end_s = start_s + std::max(0.0, *settings.length_s);
    if (settings.mode != PlaybackMode::loop) v.end_s = std::min(v.end_s, sound_s);
    if (v.silent) return true;

    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        // With no source to be had, the voice falls back to the silent clock. Its sink still
        // advances and finishes, so a despawn entity still goes.
        v.source = 0;
        v.silent = true;
        return true;
    }
    const bool looping = settings.mode == PlaybackMode::loop;
    v.mix_down = settings.spatial && s.channels == 2;
    if (s.streamed()) {
        v.decoder = std::make_unique<Decoder>(s.encoded);
        if (!v.decoder->ok()) return false;
        const auto first = static_cast<std::uint64_t>(start_s * s.rate);
        if (first > 0) v.decoder->seek(first);
        // Makes the position count from the start of the sound: starting at 2 s at 44100 Hz gives
        // 88200 frames. A short sound needs no such step, as its AL_SAMPLE_OFFSET carries the
        // start.
        v.consumed = first;
        v.ring.resize(stream_buffers);
        alGenBuffers(stream_buffers, v.ring.data());
        for (ALuint b : v.ring) {
            const std::uint32_t got = fill(v, b, looping, in.chunk);
            if (got == 0) {
                // A short stream may end before the ring is full. The buffers left over are never
                // queued, but the ring still owns them for release.
                v.stream_ended = true;
                break;
            }
            alSourceQueueBuffers(v.source, 1, &b);
            v.queued.push_back(got);
        }
        if (v.mix_down) logging::debug(log_target, "stream " + (server && server->path(id) ? *server->path(id) : std::string("?")) +
                                                       " mixed down to mono to play spatially");
    } else {
        v.shared = shared_buffer(in, server, id, s, settings.spatial);
        queue_shared(v, looping);
        const auto offset = static_cast<ALint>(std::min<double>(start_s * s.rate, v.frames));
        if (offset > 0) alSourcei(v.source, AL_SAMPLE_OFFSET, offset);
    }
    if (settings.spatial) {
        // A scale of 0.5 gives a reference distance of 2. Zero or less counts as 1, which also
        // keeps the division valid.
        const float scale = settings.spatial_scale > 0 ? settings.spatial_scale : 1.0f;
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f / scale);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 2.0f);
    } else {
        // Pinned to the listener with no rolloff, so it sounds the same wherever the listener
        // goes.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    return true;
}

// Seconds the source has played, from its queue.
double played(const Voice& v) {
    ALint offset = 0;
    // The offset counts from the oldest buffer still queued, so the frames already unqueued are
    // added. Two chunks of 11025 gone and an offset of 4410 give 26460 / 44100 = 0.6 s.
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return static_cast<double>(v.consumed + static_cast<std::uint64_t>(std::max(offset, 0))) / v.rate;
}

// Must run before sync judges a stopped source. Stopping marks the whole queue as processed, so
// what `queued` holds after this refill tells a source that ran dry from one that is done.
void advance_source(Voices::Inner& in, Voice& v, bool looping) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !v.queued.empty(); ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.source, 1, &b);
        v.consumed += v.queued.front();
        v.queued.pop_front();
        if (v.decoder) {
            // Past the end, unqueued buffers are not refilled, and the queue drains until the last
            // chunk has been heard.
            if (v.stream_ended) continue;
            const std::uint32_t got = fill(v, b, looping, in.chunk);
            if (got == 0) {
                v.stream_ended = true;
                continue;
            }
            alSourceQueueBuffers(v.source, 1, &b);
            v.queued.push_back(got);
        }
    }
    if (!v.decoder && looping) queue_shared(v, true);
}

void write_controls(Voice& v, const Sink& sink, const engine::GlobalTransform* place) {
    const float gain = sink.muted() ? 0.0f : std::max(0.0f, sink.volume());
    if (gain != v.written.gain) {
        alSourcef(v.source, AL_GAIN, gain);
        v.written.gain = gain;
    }
    // OpenAL takes only a positive pitch, so a speed of 0 or less is sent as 0.01.
    const float pitch = std::clamp(sink.speed(), 0.01f, 10.0f);
    if (pitch != v.written.pitch) {
        alSourcef(v.source, AL_PITCH, pitch);
        v.written.pitch = pitch;
    }
    // A sink that is not spatial must keep the origin set by start. Without a transform the source
    // stays where it was last put.
    if (sink.spatial() && place && !(place->translation == v.written.position)) {
        const auto p = place->translation;
        alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
        v.written.position = p;
    }
}

}  // namespace

// Order matters here. Voices that lost their player or changed sound are dropped before new
// players are looked for, so a swapped sound can start in the same call. The new sinks are
// inserted before the last loop, which skips voices without one.
void sync(engine::World& w) {
    auto* device = w.get_resource<Device>();
    auto voices_res = w.get_resource_mut<Voices>();
    if (!device || !voices_res) return;
    Voices::Inner& in = *voices_res.get().inner;
    // Shares ownership of the core, so that ~Inner can still delete its sources if the Device
    // resource goes first.
    if (!in.device) in.device = device->core();
    device->make_current();
    const bool audible = device->audible();
    const auto* sounds = w.get_resource<engine::Assets<Sound>>();
    const auto* server = w.get_resource<engine::AssetServer>();
    const auto* time = w.get_resource<engine::Time>();
    const double dt = time ? time->real().delta_secs() : 0.0;

    // The listener: the one entity marked SpatialListener.
    if (audible) {
        std::size_t listeners = 0;
        engine::Vec3 at;
        for (auto [e, l, g] : w.query<engine::Entity, const SpatialListener, const engine::GlobalTransform>()) {
            ++listeners;
            at = g.translation;
        }
        // With no listener or several, the last position stays in force.
        if (listeners == 1 && !(at == in.listener)) {
            alListener3f(AL_POSITION, at.x, at.y, at.z);
            in.listener = at;
        }
    }

    // Sources whose entity or player went.
    for (auto it = in.voices.begin(); it != in.voices.end();) {
        const auto* player = w.get<AudioPlayer>(it->first);
        if (!player || !(player->sound == it->second.sound)) {
            Voices::Inner::release(it->second);
            it = in.voices.erase(it);
        } else {
            ++it;
        }
    }

    // New players whose sound has loaded.
    std::vector<std::pair<engine::Entity, Sink>> started;
    // Both lists hold changes back until the query is done, since inserting and despawning would
    // alter the world while it is being walked.
    std::vector<engine::Entity> unplayable;
    for (auto [e, player, settings] : w.query<engine::Entity, const AudioPlayer, const PlaybackSettings>()) {
        if (in.voices.contains(e)) continue;
        const Sound* s = sounds ? sounds->get(player.sound) : nullptr;
        if (!s) {
            // Still loading: tried again next frame. A one-shot whose file
            // failed would wait forever.
            if (server && server->load_state(player.sound.id()) == engine::LoadState::failed &&
                settings.mode == PlaybackMode::despawn)
                unplayable.push_back(e);
            continue;
        }
        Voice v;
        v.sound = player.sound;
        v.silent = !audible;
        if (!start(in, server, v, player.sound.id(), *s, settings)) {
            Voices::Inner::release(v);
            if (settings.mode == PlaybackMode::despawn) unplayable.push_back(e);
            continue;
        }
        Sink sink(settings);
        sink.advance_to(v.clock_s);
        if (v.source) {
            write_controls(v, sink, w.get<engine::GlobalTransform>(e));
            // Gain, pitch and place are written first, so the first audio heard is already right.
            // A source that starts paused stays in its initial state, which is not AL_STOPPED, and
            // so is not taken for ended.
            if (!sink.paused()) alSourcePlay(v.source);
            v.written.paused = sink.paused();
        }
        in.voices.emplace(e, std::move(v));
        started.emplace_back(e, sink);
    }
    for (auto& [e, sink] : started) w.insert(e, sink);
    for (engine::Entity e : unplayable) w.despawn(e);

    // Every started source: what changed, where it is, whether it ended.
    std::vector<engine::Entity> ended;
    for (auto& [e, v] : in.voices) {
        auto sink = w.get_mut<Sink>(e);
        const auto* settings = w.get<PlaybackSettings>(e);
        if (!sink || !settings) continue;
        const bool looping = settings->mode == PlaybackMode::loop;
        // A finished voice stays in the map, which keeps its player from being started again. The
        // despawn waits for this later call, so the finished sink can be seen in between.
        if (v.finished) {
            if (settings->mode == PlaybackMode::despawn) ended.push_back(e);
            continue;
        }
        const Sink& now = sink.read();
        double position = v.clock_s;
        if (v.source) {
            write_controls(v, now, w.get<engine::GlobalTransform>(e));
            if (now.paused() != v.written.paused) {
                if (now.paused()) alSourcePause(v.source);
                else alSourcePlay(v.source);
                v.written.paused = now.paused();
            }
            advance_source(in, v, looping);
            position = played(v);
            ALint state = AL_PLAYING;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED && !now.paused()) {
                if (!v.queued.empty()) alSourcePlay(v.source);  // ran dry between frames: go on
                else v.finished = true;
            }
        } else if (!now.paused()) {
            v.clock_s += dt * std::max(0.0f, now.speed());
            position = v.clock_s;
        }
        // Applies to sources and silent clocks alike. With an end at 1.25 s and a reading of 1.26
        // s, the sink gets exactly 1.25.
        if (position >= v.end_s) {
            position = v.end_s;
            v.finished = true;
            if (v.source) alSourceStop(v.source);
        }
        // The sink is written only when the position moved, so a paused one is left alone.
        if (now.position() != position) sink->advance_to(position);
        if (v.finished) sink->finish();
    }
    // Their voices are still in the map and are released by the next call, which finds the player
    // gone.
    for (engine::Entity e : ended) w.despawn(e);
}

}  // namespace audio
