// MP3 to WAV: the whole MP3 is decoded with the hip decoder into a 16-bit
// PCM WAV file of the stream's own rate and channel count. Diagnostics go to
// standard error as "lametest: ..."; only a WAV file that can't be created
// is shown to the player.
#include "music/mp3_to_wav.h"

#include <lame/lame.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/lifecycle.h"
#include "kit/kit.h"
#include "music/console_interrupt.h"
#include "music/wav_file_out.h"
#include "music/wave_out_staging.h"

namespace {

// The decoder delivers at most one frame per call, never more than its own
// 4096-value output stage; the buffers have room for that much, so a
// malformed stream can't write past them.
constexpr int DECODE_BUFFER_ROOM = 4096;
// The decoder's own delay of 528 samples, plus 1.
constexpr int DECODER_DELAY = 529;

}  // namespace

int init_lame_buffers(lame_global_struct** context, hip_global_struct** decoder, short** left, short** right) {
    *context = nullptr;
    *decoder = nullptr;
    *left = *right = nullptr;
    *context = lame_init();
    if (!*context) {
        std::perror("lametest: init_lame_buffers: lame_init");
        return -1;
    }
    *decoder = hip_decode_init();
    if (!*decoder) {
        std::perror("lametest: init_lame_buffers: hip_decode_init");
        return -1;
    }
    // Zeroed, so a short frame never leaves unset samples in a chunk.
    *left = static_cast<short*>(std::calloc(DECODE_BUFFER_ROOM, sizeof(short)));
    if (!*left) {
        std::perror("lametest: init_lame_buffers: calloc[1]");
        return -1;
    }
    *right = static_cast<short*>(std::calloc(DECODE_BUFFER_ROOM, sizeof(short)));
    if (!*right) {
        std::perror("lametest: init_lame_buffers: calloc[2]");
        return -1;
    }
    return 0;
}

int skip_id3v2_tag(std::FILE* input, unsigned char* block, std::size_t* length, std::size_t* offset) {
    std::size_t n = std::fread(block, 1, INPUT_BLOCK_BYTES, input);
    if (n < 4) {
        if (n == 0)
            std::perror("lametest: fread");
        else
            std::fputs("lametest: too small file size", stderr);
        return -1;
    }
    if (std::memcmp(block, "ID3", 3) != 0) {
        *offset = 0;
        *length = n;
        return 0;
    }
    if (n < 10) {
        std::size_t more = std::fread(block + n, 1, 10 - n, input);
        if (n + more < 10) {
            if (more == 0)
                std::perror("lametest: fread");
            else
                std::fputs("lametest: too small file size", stderr);
            return -1;
        }
        n += more;
    }
    const std::size_t tag = (static_cast<std::size_t>(block[6] & 0x7F) << 21) |
                            (static_cast<std::size_t>(block[7] & 0x7F) << 14) |
                            (static_cast<std::size_t>(block[8] & 0x7F) << 7) | (block[9] & 0x7F);
    if (n - 10 >= tag) {
        *offset = 10 + tag;
        *length = n - 10 - tag;
        return 0;
    }
    std::size_t rest = 10 + tag - n;
    while (rest > 0) {
        std::size_t want = rest < static_cast<std::size_t>(INPUT_BLOCK_BYTES) ? rest : INPUT_BLOCK_BYTES;
        std::size_t got = std::fread(block, 1, want, input);
        if (got == 0) {
            std::perror("lametest: fread");
            return -1;
        }
        rest -= got;
    }
    *offset = 0;
    *length = 0;
    return 0;
}

int _frame_buffer_to_wave_buffer(int count, bool two_channels, const short* left, const short* right,
                                 char* destination) {
    unsigned char* out = reinterpret_cast<unsigned char*>(destination);
    int bytes = 0;
    for (int i = 0; i < count; ++i) {
        put_le16(out + bytes, static_cast<std::uint16_t>(left[i]));
        bytes += 2;
        if (two_channels) {
            put_le16(out + bytes, static_cast<std::uint16_t>(right[i]));
            bytes += 2;
        }
    }
    return bytes;
}

namespace {

// Everything one conversion holds, from the decoder to the file it writes.
// Its end releases what it holds, on every path: the MP3, the input block,
// the decoder and its buffers, the LAME context, the wave output and a WAV
// file still open.
struct Conversion {
    Conversion() = default;
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion() {
        if (decoded_elsewhere) kit::decoded_mp3_close();
        if (wave_ready) close_wave_out(&wave);
        if (out) std::fclose(out);
        if (input) std::fclose(input);
        std::free(block);
        std::free(right);
        std::free(left);
        if (decoder) hip_decode_exit(decoder);
        if (context) lame_close(context);
    }

    lame_t context = nullptr;
    hip_t decoder = nullptr;
    short* left = nullptr;
    short* right = nullptr;
    unsigned char* block = nullptr;  // one read of the MP3
    std::FILE* input = nullptr;
    std::size_t length = 0, offset = 0;  // the unread part of block
    mp3data_struct info{};
    int encoder_delay = -1, encoder_tail = -1;
    int first_samples = -1;  // the header probe's answer: samples it decoded already
    int skip_start = 0, skip_end = -1;
    std::string made;
    std::FILE* out = nullptr;
    int channels = 0;
    int samples_per_frame = 0;
    // Sample bytes written so far, and the most the file may take: the
    // largest whole number of sample frames the reader can read.
    long long data_bytes = 0;
    long long data_room = 0;
    std::vector<unsigned char> chunk;
    WaveOutput wave;
    bool wave_ready = false;
    bool write_failed = false;
    // A conversion that runs out of memory or whose read of the MP3 fails
    // has not converted the song.
    bool incomplete = false;
    // The chunks come from the platform's decoding elsewhere (the
    // browser's workers), not from the decoder here.
    bool decoded_elsewhere = false;
};

// The decoder, its buffers, the input block and the MP3 itself; false when
// one can't be had (what was had, the conversion's end releases).
bool open_input(Conversion& c, const char* mp3_path) {
    if (init_lame_buffers(&c.context, &c.decoder, &c.left, &c.right) != 0) return false;
    c.block = static_cast<unsigned char*>(std::malloc(INPUT_BLOCK_BYTES));
    if (!c.block) {
        std::perror("lametest: open_input: malloc");
        return false;
    }
    c.input = std::fopen(mp3_path, "rb");
    if (!c.input) {
        std::perror("lametest: fopen");
        return false;
    }
    return true;
}

// Feeds the decoder until it has parsed the first frame's header (rate,
// channels, the encoder's delay and tail). A stream that ends first still
// converts when some block was decoded; a read that fails never does.
bool probe_first_frame(Conversion& c) {
    int r = -1;
    for (;;) {
        if (c.length > 0) {
            r = hip_decode1_headersB(c.decoder, c.block + c.offset, c.length, c.left, c.right, &c.info,
                                     &c.encoder_delay, &c.encoder_tail);
            if (r < 0) {
                std::perror("lametest: hip_decode1_headersB");
                return false;
            }
            c.offset = 0;
            if (c.info.header_parsed) break;
        }
        // New input always lies at the start of the block, also after a tag
        // that ended exactly at the end of the first read.
        c.offset = 0;
        c.length = std::fread(c.block, 1, INPUT_BLOCK_BYTES, c.input);
        if (c.length == 0) {
            std::perror("lametest: fread");
            if (r == -1 || std::ferror(c.input)) return false;
            break;
        }
    }
    c.first_samples = r;
    return true;
}

// The samples left out at the start (the encoder's delay and the decoder's)
// and at the end (the encoder's tail, less the decoder's delay; -1: none).
void count_trimming(Conversion& c) {
    if (c.encoder_delay > -1) {
        c.skip_start = c.encoder_delay + DECODER_DELAY;
        c.skip_end = c.encoder_tail > -1 ? c.encoder_tail - DECODER_DELAY : -1;
    } else {
        // No delay reported (with or without a tail): the encoder's usual one.
        c.skip_start = lame_get_encoder_delay(c.context) + DECODER_DELAY;
        if (c.encoder_tail > -1) c.skip_end = c.encoder_tail - DECODER_DELAY;
    }
}

// The output file, always a new one, with its header; a file that can't be
// created is shown to the player and ends the game.
void create_wav_file(Conversion& c, const char* wav_path) {
    c.out = create_new_file(wav_path, c.made);
    if (!c.out) fail_with_message("ファイルをオープンできません", "エラー", kit::MB_OK);
    hold_temporary_wav(c.made.c_str());
    c.write_failed = !write_wav_header(c.out, c.info.stereo, c.info.samplerate);

    c.channels = c.info.stereo > 0 ? c.info.stereo : 0;
    c.samples_per_frame = c.info.framesize > 0 ? c.info.framesize : 0;
    if (c.samples_per_frame > DECODE_BUFFER_SAMPLES) c.samples_per_frame = DECODE_BUFFER_SAMPLES;
    c.data_room = largest_data_bytes(wav_data_limit, c.channels * 2);
}

// The wave output. A device that refuses the format leaves the file with its
// header alone; want of memory leaves the conversion incomplete.
void open_wave_output(Conversion& c) {
    const int wave_out = init_wave_format_ex(c.info.stereo, c.info.samplerate, &c.wave);
    c.wave_ready = wave_out == 0;
    c.incomplete = wave_out == kit::WAVE_NO_MEMORY;
}

// Room for a whole frame's worth of samples, as the file takes them.
void size_chunk_buffer(Conversion& c) {
    try {
        c.chunk.resize(static_cast<std::size_t>(c.samples_per_frame) * (c.channels >= 2 ? 4 : 2));
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        std::perror("lametest: size_chunk_buffer");
        c.incomplete = true;
    }
}

// The decoder's next samples: what it still holds, else more of the MP3
// read into it until a frame comes out. 0 with *exhausted at the end of the
// stream; negative when decoding fails, or when a read fails (that is not
// the end of the song: the conversion is incomplete).
int decode_next_chunk(Conversion& c, bool* exhausted) {
    int m = hip_decode1(c.decoder, c.block, 0, c.left, c.right);
    while (m == 0) {
        std::size_t n = std::fread(c.block, 1, INPUT_BLOCK_BYTES, c.input);
        if (n == 0 && std::ferror(c.input)) {
            std::perror("lametest: fread");
            c.incomplete = true;
            return -1;
        }
        if (n == 0) {
            // The decoder may still hold the last frames of the stream: one
            // more call without new input gets them.
            m = hip_decode1(c.decoder, c.block, 0, c.left, c.right);
            if (m == 0) *exhausted = true;
            return m;
        }
        m = hip_decode1(c.decoder, c.block, n, c.left, c.right);
        if (m < 0) std::perror("lametest: hip_decode1[2]");
    }
    return m;
}

// The next chunk from the decoding elsewhere: the same chunk the decoder
// here would have given. 0 with *exhausted at the end of the stream;
// negative when decoding fails there, as here, or when the decoding
// elsewhere was lost (the conversion is incomplete).
int take_decoded_chunk(Conversion& c, bool* exhausted) {
    const int m = kit::decoded_mp3_next(c.left, c.right);
    if (m == 0) *exhausted = true;
    if (m == kit::DECODED_MP3_ERROR) std::perror("lametest: hip_decode1[2]");
    if (m == kit::DECODED_MP3_LOST) {
        std::fputs("lametest: the decoding of the MP3 was lost\n", stderr);
        c.incomplete = true;
    }
    return m;
}

// Leaves out the encoder's delay: the samples of the chunk that remain. A
// chunk that holds nothing past the start is dropped whole (0), also when it
// ends exactly where the music starts.
int drop_start_delay(Conversion& c, int m) {
    if (c.skip_start == 0) return m;
    if (m <= c.skip_start) {
        c.skip_start -= m;
        return 0;
    }
    m -= c.skip_start;
    std::memmove(c.left, c.left + c.skip_start, static_cast<std::size_t>(m) * sizeof(short));
    std::memmove(c.right, c.right + c.skip_start, static_cast<std::size_t>(m) * sizeof(short));
    c.skip_start = 0;
    return m;
}

// The chunk's m samples into the staging buffer. Once the input has run
// out, each chunk stages fewer samples by the encoder's tail; a chunk left
// with none stages nothing. False when the chunk is larger than the buffer.
bool stage_chunk(Conversion& c, int m, kit::WaveHeader& staging) {
    if (c.skip_end > 0 && std::feof(c.input)) m = m > c.skip_end ? m - c.skip_end : 0;
    if (static_cast<long long>(m) * c.channels * 2 > STAGING_BYTES) {
        errno = EINVAL;
        std::perror("lametest: stage_chunk");
        return false;
    }
    if (m > 0) _frame_buffer_to_wave_buffer(m, c.channels >= 2, c.left, c.right, staging.data);
    return true;
}

// A whole frame's worth of samples into the WAV file, whatever the chunk
// staged: the end of the input may come long before the end of the music
// the decoder holds. The file ends at the last whole sample frame the
// reader can take; the rest of the song is left out. False when the file is
// full or a write failed.
bool write_frame(Conversion& c) {
    auto at = static_cast<std::size_t>(_frame_buffer_to_wave_buffer(
        c.samples_per_frame, c.channels >= 2, c.left, c.right, reinterpret_cast<char*>(c.chunk.data())));
    const bool full = c.data_bytes + static_cast<long long>(at) > c.data_room;
    if (full) at = static_cast<std::size_t>(c.data_room - c.data_bytes);
    if (std::fwrite(c.chunk.data(), 1, at, c.out) != at) {
        std::perror("lametest: fwrite");
        c.write_failed = true;
        return false;
    }
    c.data_bytes += static_cast<long long>(at);
    if (full) {
        std::fputs("lametest: the WAV file has reached its largest size; the rest is left out\n", stderr);
        return false;
    }
    return true;
}

// The frame loop: decode, trim, stage in the two buffers by turns, write;
// until the stream ends, a fault, a full file or Ctrl+C.
void decode_frames(Conversion& c) {
    int current = 0;
    int m = c.first_samples;
    for (;;) {
        if (m == 0) {
            bool exhausted = false;
            m = c.decoded_elsewhere ? take_decoded_chunk(c, &exhausted) : decode_next_chunk(c, &exhausted);
            if (exhausted) {
                wait_staging_free(c.wave.staging[current]);
                break;
            }
        }
        if (m < 0) break;

        m = drop_start_delay(c, m);
        if (m > 0) {
            if (!stage_chunk(c, m, c.wave.staging[current])) break;
            if (!write_frame(c)) break;
            current = 1 - current;
            m = 0;
            if (!wait_staging_free(c.wave.staging[current])) break;
        }
        if (interrupted) break;
        // A long song takes a while: the platform may need its thread now
        // and then (the browser, to keep its tab painted).
        kit::yield_between_frames();
    }
}

// The sizes into the header and the file closed. A file cut short by a
// failed write or read, by want of memory or by Ctrl+C would be analysed as
// if it were the whole song: it goes, and the conversion made nothing.
void finish_wav_file(Conversion& c, std::string* made_path) {
    if (c.wave_ready) close_wave_out(&c.wave);
    c.wave_ready = false;
    if (!c.write_failed && !write_sizes(c.out, static_cast<std::uint32_t>(c.data_bytes))) {
        std::perror("lametest: fwrite");
        c.write_failed = true;
    }
    const int closed = std::fclose(c.out);
    c.out = nullptr;
    if (closed != 0 && !c.write_failed) {
        std::perror("lametest: fclose");
        c.write_failed = true;
    }
    if (c.write_failed || c.incomplete || interrupted) {
        std::remove(c.made.c_str());
    } else if (made_path) {
        *made_path = std::move(c.made);  // needs no memory, unlike a copy
    }
}

}  // namespace

int decode_mp3_to_wav(const char* mp3_path, const char* wav_path, std::string* made_path) {
    if (made_path) made_path->clear();
    ConsoleHandlerScope console_handler;
    Conversion c;
    if (!open_input(c, mp3_path)) return 1;
    if (skip_id3v2_tag(c.input, c.block, &c.length, &c.offset) != 0 || !probe_first_frame(c)) return 1;
    count_trimming(c);
    create_wav_file(c, wav_path);
    open_wave_output(c);
    if (c.wave_ready && !interrupted && !c.write_failed) size_chunk_buffer(c);
    if (c.wave_ready && !interrupted && !c.write_failed && !c.incomplete) {
        // The decoder here has parsed the first header and decoded nothing
        // yet: from here on, the platform may decode the frames elsewhere.
        c.decoded_elsewhere = c.first_samples == 0 && kit::decoded_mp3_open(mp3_path);
        decode_frames(c);
    }
    finish_wav_file(c, made_path);
    return 1;
}
