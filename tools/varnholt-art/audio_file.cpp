/*
 * Turns interleaved float samples into MP3, WAV or Ogg Vorbis bytes and back, all in memory. MP3
 * and WAV share one writer that drives libsndfile through callbacks over a MemFile, and decoding
 * reads through the same callbacks. Ogg goes straight to libvorbis and libogg so that the caller
 * sets the stream serial. The encoders refuse an empty sound and clamp samples to -1..1 on the way
 * in; failures come back as text in the result.
 */
#include "audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisenc.h>

namespace art::audio {

namespace {

// A growable file in memory behind libsndfile's virtual I/O.
struct MemFile {
    std::string data;
    // May lie past the end after a seek: a read there returns 0, and a write first fills the gap
    // with zero bytes.
    sf_count_t pos = 0;
};

sf_count_t mem_len(void* p) { return static_cast<sf_count_t>(static_cast<MemFile*>(p)->data.size()); }
// A target before the start returns -1 and leaves the position alone. With 100 bytes, SEEK_END and
// -4 lands on 96.
sf_count_t mem_seek(sf_count_t off, int whence, void* p) {
    auto* f = static_cast<MemFile*>(p);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? static_cast<sf_count_t>(f->data.size()) : 0;
    sf_count_t to = base + off;
    if (to < 0) return -1;
    f->pos = to;
    return to;
}
// Reads short at the end: asking for 20 bytes at position 90 of 100 gives 10, then 0.
sf_count_t mem_read(void* dst, sf_count_t n, void* p) {
    auto* f = static_cast<MemFile*>(p);
    auto size = static_cast<sf_count_t>(f->data.size());
    if (f->pos >= size || n <= 0) return 0;
    sf_count_t k = std::min(n, size - f->pos);
    std::memcpy(dst, f->data.data() + f->pos, static_cast<std::size_t>(k));
    f->pos += k;
    return k;
}
sf_count_t mem_write(const void* src, sf_count_t n, void* p) {
    auto* f = static_cast<MemFile*>(p);
    auto end = static_cast<std::size_t>(f->pos + n);
    // Only ever grows, so a write after seeking back, as when a header's sizes are filled in,
    // overwrites in place and keeps what follows.
    if (f->data.size() < end) f->data.resize(end);
    std::memcpy(f->data.data() + f->pos, src, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t mem_tell(void* p) { return static_cast<MemFile*>(p)->pos; }

SF_VIRTUAL_IO mem_io{mem_len, mem_seek, mem_read, mem_write, mem_tell};

// Works on a copy, since the caller's sound is const. Values beyond full scale could otherwise
// overflow in the conversion to 16-bit.
std::vector<float> clamped(const Sound& s) {
    std::vector<float> out(s.samples);
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

Bytes write_with_sndfile(const Sound& s, int format, double compression, bool set_compression) {
    if (s.channels < 1 || s.frames() == 0) return core::unexpected(std::string("empty sound"));
    MemFile mem;
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = s.channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&mem_io, SFM_WRITE, &info, &mem);
    if (!f) return core::unexpected(std::string("cannot start a sound file: ") + sf_strerror(nullptr));
    // Set before the first samples go in, because the encoder's parameters are fixed once it
    // starts.
    if (set_compression) {
        int mode = SF_BITRATE_MODE_VARIABLE;
        sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    }
    std::vector<float> data = clamped(s);
    auto frames = static_cast<sf_count_t>(s.frames());
    sf_count_t written = sf_writef_float(f, data.data(), frames);
    // Copied into a string now, as the handle that holds the error is gone after the close.
    std::string err = written == frames ? "" : sf_strerror(f);
    // Closing writes the encoder's tail and the final header into `mem`, so the data may be taken
    // only afterwards.
    sf_close(f);
    if (!err.empty()) return core::unexpected("cannot encode a sound: " + err);
    return std::move(mem.data);
}

}  // namespace

Bytes encode_mp3(const Sound& s, double compression) {
    return write_with_sndfile(s, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, compression, true);
}

// Takes the sound by value because each retry scales the samples in place, adding to the earlier
// cuts. There are at most five encodes, and the fifth is returned whatever its peak.
Bytes encode_mp3_under(Sound s, double compression, float limit) {
    for (int attempt = 0;; ++attempt) {
        auto bytes = encode_mp3(s, compression);
        if (!bytes) return bytes;
        auto d = decode(*bytes);
        if (!d) return core::unexpected(d.error());
        float peak = 0;
        for (float v : d->samples) peak = std::max(peak, std::fabs(v));
        if (peak <= limit || attempt == 4) return bytes;
        // Aims 3% under the limit, as the next encode overshoots a little differently: limit 0.9
        // and peak 1.0 give a gain of 0.873.
        float g = limit * 0.97f / peak;
        for (float& v : s.samples) v *= g;
    }
}

Bytes encode_wav(const Sound& s) { return write_with_sndfile(s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, false); }

Bytes encode_ogg(const Sound& s, float quality, int serial) {
    if (s.channels < 1 || s.frames() == 0) return core::unexpected(std::string("empty sound"));
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, s.channels, sample_rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return core::unexpected(std::string("cannot set up the vorbis encoder"));
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "varnholt-art");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::string out;
    ogg_page og;
    // The page points into memory owned by the stream, so its bytes are copied out before the next
    // libogg call.
    auto put_page = [&] {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    };
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order. The flush after them ends
    // their page, so audio starts on a new one.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) put_page();

    // Moves every block that is ready through analysis and bitrate management into packets, then
    // writes the pages that have filled. A partly filled page waits for a later call or the last
    // flush.
    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) put_page();
            }
        }
    };
    const std::size_t chunk = 4096, frames = s.frames();
    auto ch = static_cast<std::size_t>(s.channels);
    // 10000 frames go in as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < frames; at += chunk) {
        std::size_t n = std::min(chunk, frames - at);
        float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        // Splits interleaved samples into one buffer per channel: in stereo, the right sample of
        // frame 5 is at index 11.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < ch; ++c) buf[c][i] = std::clamp(s.samples[(at + i) * ch + c], -1.0f, 1.0f);
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Zero frames marks the end of the input, which releases the last blocks and flags the final
    // packet as end of stream.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) put_page();

    // Torn down in reverse order of dependence: the block and the analysis state refer to `vi`, so
    // it is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

core::Result<Decoded, std::string> decode(const std::string& bytes) {
    // The callbacks need a MemFile they can change, hence a copy of the bytes.
    MemFile mem{bytes, 0};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&mem_io, SFM_READ, &info, &mem);
    if (!f) return core::unexpected(std::string("cannot read the sound: ") + sf_strerror(nullptr));
    Decoded d;
    d.rate = info.samplerate;
    d.channels = info.channels;
    std::vector<float> buf(4096 * static_cast<std::size_t>(std::max(info.channels, 1)));
    for (;;) {
        sf_count_t got = sf_readf_float(f, buf.data(), 4096);
        if (got <= 0) break;
        // Counts are in frames, so a last read of 100 stereo frames appends 200 floats, not the
        // whole buffer.
        d.samples.insert(d.samples.end(), buf.begin(), buf.begin() + got * info.channels);
    }
    sf_close(f);
    return d;
}

}  // namespace art::audio
