// The decoder inside each of the page's decoding workers
// (decoder_worker.js): the same hip decoder the converter runs, fed the MP3
// a frame at a time by the worker's script, which takes each chunk that
// comes out from the buffers below. A worker decodes one stretch of the song
// while the others decode theirs, on the device's other cores.
//
// A stretch in the middle of the song needs the decoder as the song's own
// decoder stands there, and most of that state is bytes of the song, not
// its sound: the two bit buffers, where the frames' bytes go and from where
// a frame's music is read (its start may lie in the frames before it), and
// the counters that go with them. The scan (scan_*) plays those byte moves
// through the whole song without decoding anything, and gives for a
// stretch's start the buffers and counters as the song's own decoder will
// hold them (a prime). A fresh decoder given two frames and then the prime
// (decoder_start_primed) lacks only the sound its filters carry over, and a
// frame or two of decoding brings that in.
//
// Whether it did is not taken on trust: decoder_image copies the decoder's
// whole state, and the game's side takes a stretch only when its decoder's
// image at the stretch's first frame equals the image of the decoder that
// decoded the song up to there. From the same state and the same frames,
// the same decoder gives the same samples. The image leaves out only what
// cannot change what the decoder gives: the addresses of the state itself
// and of its input list (empty between frames), where its messages go, what
// the encoder's tag frame told it (read only by the header probe), and the
// short blocks' gains and band limits, which each granule with short blocks
// sets before it reads them.
#include <lame/lame.h>

extern "C" {
#include <mpg123.h>
#include <mpglib.h>
}

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emscripten.h>

namespace {

// As the converter's own decode buffers: room for the decoder's largest
// output stage.
constexpr int BUFFER_ROOM = 4096;
short left[BUFFER_ROOM];
short right[BUFFER_ROOM];
hip_t decoder = nullptr;
int channels = 0;

MPSTR* state() { return reinterpret_cast<MPSTR*>(decoder); }

constexpr int BUFFER_BYTES = MAXFRAMESIZE + 1024;
// Where the frame's bytes go in a bit buffer; what lies before is room for
// the bytes a frame reads from the frames before it.
constexpr int FRAME_AT = 512;
// The most bytes past a frame's music the decoder keeps for the next frame.
constexpr int MOST_KEPT = 512;

// The bit buffers and counters of the song's own decoder after a frame.
struct Prime {
    unsigned char buffers[2][BUFFER_BYTES];
    int buffer;          // the one the last frame went to
    int last_size;       // the last frame's bytes after its header, as kept
    int read_at;         // where the decoder's reading stands in that buffer
    int granules[2];     // granules decoded per channel: the filters' turns
};

// ------------------------------------------------------------------- scan

Prime scanned;

struct Bits {
    const unsigned char* bytes;
    int at = 0;
    unsigned take(int n) {
        unsigned v = 0;
        for (; n > 0; --n, ++at) v = (v << 1) | ((bytes[at >> 3] >> (7 - (at & 7))) & 1u);
        return v;
    }
};

// A layer III frame's header fields the byte moves depend on.
struct FrameHead {
    bool lsf;           // MPEG-2 or 2.5: one granule a frame
    int stereo;         // 1 or 2 channels
    bool checksum;
    int side_bytes;     // side information, with the checksum
};

bool read_head(const unsigned char* frame, int length, FrameHead* h) {
    if (length < 4) return false;
    const std::uint32_t word = (std::uint32_t{frame[0]} << 24) | (std::uint32_t{frame[1]} << 16) |
                               (std::uint32_t{frame[2]} << 8) | frame[3];
    if ((word & 0xffe00000u) != 0xffe00000u || ((word >> 17) & 3u) != 1u) return false;
    const bool mpeg25 = (word & (1u << 20)) == 0;
    h->lsf = mpeg25 || (word & (1u << 19)) == 0;
    h->stereo = ((word >> 6) & 3u) == 3u ? 1 : 2;
    h->checksum = (word & (1u << 16)) == 0;
    h->side_bytes = (h->lsf ? (h->stereo == 1 ? 9 : 17) : (h->stereo == 1 ? 17 : 32)) + (h->checksum ? 2 : 0);
    return length >= 4 + h->side_bytes;
}

}  // namespace

extern "C" {

// A new scan, before the song's first decoded frame (after the encoder's
// tag frame, which the decoder reads past without decoding).
EMSCRIPTEN_KEEPALIVE void scan_start() {
    std::memset(&scanned, 0, sizeof scanned);
    scanned.last_size = -1;
    scanned.read_at = FRAME_AT;
}

// The next frame's LENGTH bytes, header included, moved as the decoder
// moves them: 0, or -1 for a frame the scan cannot follow (the stretches
// then end before it).
EMSCRIPTEN_KEEPALIVE int scan_frame(const unsigned char* frame, int length) {
    FrameHead h;
    if (!read_head(frame, length, &h)) return -1;
    const int size = length - 4;
    if (size > MAXFRAMESIZE) return -1;
    const unsigned char* body = frame + 4;
    Bits bits{body, h.checksum ? 16 : 0};
    const int begin = static_cast<int>(bits.take(h.lsf ? 8 : 9));
    bits.take(h.lsf ? (h.stereo == 1 ? 1 : 2) : (h.stereo == 1 ? 5 : 3));
    if (!h.lsf) bits.take(4 * h.stereo);
    int music_bits = 0;
    for (int granule = 0; granule < (h.lsf ? 1 : 2); ++granule) {
        for (int channel = 0; channel < h.stereo; ++channel) {
            music_bits += static_cast<int>(bits.take(12));
            bits.take(h.lsf ? 51 : 47);
        }
    }
    // what the decoder reads of this frame before decoding it
    music_bits -= 8 * begin;
    int music = (music_bits < 0 ? 0 : music_bits + 7) / 8;
    if (music > size - h.side_bytes) music = size - h.side_bytes;
    scanned.buffer = 1 - scanned.buffer;
    unsigned char* now = scanned.buffers[scanned.buffer] + FRAME_AT;
    const unsigned char* before = scanned.buffers[1 - scanned.buffer] + FRAME_AT;
    std::memcpy(now, body, static_cast<std::size_t>(h.side_bytes + music));
    // The frame's music that starts in the frames before it, when the
    // decoder has had a frame before (else it decodes nothing of this one).
    const bool decoded = !(scanned.last_size < 0 && begin > 0);
    if (decoded && begin > 0) {
        // (A start further back than the last frame reaches into the bytes
        // that frame itself took from the frames before it, as it lies in
        // its buffer.)
        if (begin - scanned.last_size > FRAME_AT || begin > FRAME_AT + h.side_bytes) return -1;
        std::memmove(now + h.side_bytes - begin, before + scanned.last_size - begin, static_cast<std::size_t>(begin));
    }
    if (decoded) {
        const int granules = h.lsf ? 1 : 2;
        scanned.granules[0] += granules;
        if (h.stereo == 2) scanned.granules[1] += granules;
    }
    // the rest of the frame, kept for the next: its last MOST_KEPT bytes
    int rest = size - (h.side_bytes + music);
    int dropped = 0;
    if (rest > MOST_KEPT) {
        dropped = rest - MOST_KEPT;
        rest = MOST_KEPT;
    }
    if (rest > 0) std::memcpy(now + h.side_bytes + music, body + h.side_bytes + music + dropped, static_cast<std::size_t>(rest));
    scanned.last_size = size - dropped;
    scanned.read_at = FRAME_AT + h.side_bytes + music + (rest > 0 ? rest : 0);
    return 0;
}

// The prime after the frames scanned so far, into TO (prime_size bytes).
EMSCRIPTEN_KEEPALIVE int prime_size() { return static_cast<int>(sizeof(Prime)); }
EMSCRIPTEN_KEEPALIVE void scan_prime(unsigned char* to) { std::memcpy(to, &scanned, sizeof scanned); }

// ----------------------------------------------------------------- decode

// A fresh decoder for a new stretch: 0, or -1 without memory.
EMSCRIPTEN_KEEPALIVE int decoder_start() {
    if (decoder) hip_decode_exit(decoder);
    decoder = hip_decode_init();
    channels = 0;
    return decoder ? 0 : -1;
}

// Hands LENGTH more bytes to the decoder (0: decode from what it holds), as
// the converter does: the samples per channel of the chunk that came out
// into the buffers (0: it needs more input), negative when decoding failed.
EMSCRIPTEN_KEEPALIVE int decoder_feed(unsigned char* data, int length) {
    mp3data_struct information;
    std::memset(&information, 0, sizeof information);
    const int samples = hip_decode1_headers(decoder, data, static_cast<size_t>(length), left, right, &information);
    if (information.header_parsed) channels = information.stereo;
    return samples;
}

// True when the decoder has taken all it was given, whole frames: where a
// stretch may begin or end.
EMSCRIPTEN_KEEPALIVE int decoder_between_frames() {
    return decoder && state()->bsize == 0 && !state()->header_parsed ? 1 : 0;
}

// A fresh decoder, given the LENGTH bytes of the two frames before a
// stretch and then the PRIME the scan gave after them: 0, or -1 when the
// decoder could not take the frames. What those two frames give is not the
// song's and goes nowhere, and neither do the decoder's messages about them.
EMSCRIPTEN_KEEPALIVE int decoder_start_primed(unsigned char* frames, int length, const unsigned char* prime) {
    if (decoder_start() != 0) return -1;
    MPSTR* s = state();
    const lame_report_function said = s->report_err;
    s->report_err = nullptr;
    int m = decoder_feed(frames, length);
    for (int calls = 0; calls < 8 && !(m == 0 && decoder_between_frames()); ++calls) m = decoder_feed(frames, 0);
    s->report_err = said;
    if (!decoder_between_frames()) return -1;
    Prime p;
    std::memcpy(&p, prime, sizeof p);
    std::memcpy(s->bsspace, p.buffers, sizeof s->bsspace);
    s->bsnum = p.buffer;
    s->fsizeold = p.last_size;
    s->wordpointer = s->bsspace[s->bsnum] + p.read_at;
    // The synthesis turns 18 places a granule through 16, and each
    // channel's filter block swaps each granule.
    s->synth_bo = (1 - 18 * p.granules[0]) & 0xf;
    s->hybrid_blc[0] = p.granules[0] & 1;
    s->hybrid_blc[1] = p.granules[1] & 1;
    return 0;
}

// The decoder's image, as above, into TO (image_size bytes): 0, or -1 when
// it stands inside a frame.
EMSCRIPTEN_KEEPALIVE int image_size() { return static_cast<int>(sizeof(MPSTR)); }
EMSCRIPTEN_KEEPALIVE int decoder_image(unsigned char* to) {
    if (!decoder_between_frames()) return -1;
    MPSTR image;
    std::memcpy(&image, state(), sizeof image);
    image.head = image.tail = nullptr;
    image.vbr_header = image.num_frames = image.enc_delay = image.enc_padding = 0;
    image.pinfo = nullptr;
    image.report_msg = image.report_dbg = image.report_err = nullptr;
    image.wordpointer = reinterpret_cast<unsigned char*>(image.wordpointer - &state()->bsspace[0][0]);
    for (auto& channel : image.sideinfo.ch) {
        for (auto& granule : channel.gr) {
            std::memset(granule.full_gain, 0, sizeof granule.full_gain);
            std::memset(granule.maxband, 0, sizeof granule.maxband);
        }
    }
    std::memcpy(to, &image, sizeof image);
    return 0;
}

// A fresh decoder set to an IMAGE another decoder gave: it goes on from
// there as that one would. 0, or -1 without memory.
EMSCRIPTEN_KEEPALIVE int decoder_start_from(const unsigned char* image) {
    if (decoder_start() != 0) return -1;
    MPSTR* s = state();
    MPSTR given;
    std::memcpy(&given, image, sizeof given);
    given.head = given.tail = nullptr;
    given.bsize = 0;
    given.pinfo = s->pinfo;
    given.report_msg = s->report_msg;
    given.report_dbg = s->report_dbg;
    given.report_err = s->report_err;
    given.wordpointer = &s->bsspace[0][0] + reinterpret_cast<std::uintptr_t>(given.wordpointer);
    // The short blocks' gains and band limits come zeroed, as a fresh
    // decoder has them: each granule with short blocks sets them before it
    // reads them.
    std::memcpy(s, &given, sizeof given);
    return 0;
}

// The channels of the stream the last chunk came from.
EMSCRIPTEN_KEEPALIVE int decoder_channels() { return channels; }
EMSCRIPTEN_KEEPALIVE short* decoder_left() { return left; }
EMSCRIPTEN_KEEPALIVE short* decoder_right() { return right; }

}  // extern "C"
