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

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include "core/lifecycle.h"
#include "kit/kit.h"

volatile std::sig_atomic_t interrupted = 0;
long long wav_data_limit = INT32_MAX;

namespace {

// The decoder delivers at most one frame per call, never more than its own
// 4096-value output stage; the buffers have room for that much, so a
// malformed stream can't write past them.
constexpr int DECODE_BUFFER_ROOM = 4096;
// The decoder's own delay of 528 samples, plus 1.
constexpr int DECODER_DELAY = 529;
constexpr unsigned WAVE_HEADER_SIZE = sizeof(kit::WaveHeader);

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void release_lame(lame_t context, hip_t decoder, short* left, short* right) {
    std::free(right);
    std::free(left);
    if (decoder) hip_decode_exit(decoder);
    if (context) lame_close(context);
}

// The canonical 44-byte header; the two sizes are filled in at the end.
bool write_wav_header(std::FILE* out, const mp3data_struct& info) {
    unsigned char h[44] = {};
    const auto channels = static_cast<std::uint16_t>(info.stereo);
    const auto rate = static_cast<std::uint32_t>(info.samplerate);
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, channels);
    put32(h + 24, rate);
    put32(h + 28, rate * channels * 2u);
    put16(h + 32, static_cast<std::uint16_t>(channels * 2u));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, out) == sizeof h;
}

// The two size fields of a finished file; false when a write failed.
bool write_sizes(std::FILE* out, std::uint32_t data_bytes) {
    unsigned char size[4];
    put32(size, data_bytes);
    if (std::fseek(out, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, out) != 4) return false;
    put32(size, data_bytes + 36u);
    return std::fseek(out, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, out) == 4;
}

// The console handler belongs to a conversion only: outside one, Ctrl+C is
// the game's (it ends the game as closing the window does).
struct ConsoleHandlerScope {
    ConsoleHandlerScope() {
        interrupted = 0;
        kit::set_console_ctrl_handler(on_console_ctrl);
    }
    ~ConsoleHandlerScope() { kit::set_console_ctrl_handler(nullptr); }
    ConsoleHandlerScope(const ConsoleHandlerScope&) = delete;
    ConsoleHandlerScope& operator=(const ConsoleHandlerScope&) = delete;
};

// "Song.wav" -> "Song (k).wav"; a name without an extension gets " (k)".
std::string numbered_name(const std::string& path, int k) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= name_start) dot = path.size();
    return path.substr(0, dot) + " (" + std::to_string(k) + ")" + path.substr(dot);
}

void close_wave_out(kit::WaveFormat* format, kit::WaveHeader* staging, std::intptr_t device) {
    for (int i = 1; i >= 0; --i) {
        if (staging[i].data) {
            kit::wave_out_unprepare_header(device, &staging[i], WAVE_HEADER_SIZE);
            std::free(staging[i].data);
            staging[i].data = nullptr;
        }
    }
    if (device) kit::wave_out_close(device);
    std::free(format);
}

// init_wave_format_ex's answer when memory, not the device, failed it.
constexpr int WAVE_OUT_NO_MEMORY = -2;

int init_wave_format_ex(const mp3data_struct& info, kit::WaveFormat** format_out, kit::WaveHeader* staging,
                        std::intptr_t* device_out) {
    *format_out = nullptr;
    *device_out = 0;
    std::memset(static_cast<void*>(staging), 0, 2 * sizeof(kit::WaveHeader));
    auto* format = static_cast<kit::WaveFormat*>(std::malloc(sizeof(kit::WaveFormat)));
    if (!format) {
        std::perror("lametest: init_wave_format_ex: malloc[1]");
        return WAVE_OUT_NO_MEMORY;
    }
    format->format_tag = 1;
    format->channels = static_cast<std::uint16_t>(info.stereo);
    format->samples_per_sec = static_cast<std::uint32_t>(info.samplerate);
    format->bits_per_sample = 16;
    format->block_align = static_cast<std::uint16_t>(format->channels * 16 / 8);
    format->avg_bytes_per_sec = format->block_align * format->samples_per_sec;
    format->extra_size = 0;

    std::intptr_t device = 0;
    int rc = kit::wave_out_open(&device, format);
    if (rc != kit::WAVE_OK) {
        print_wave_out_error(rc, "lametest: init_wave_format_ex: waveOutOpen");
        std::free(format);
        return rc == kit::WAVE_NO_MEMORY ? WAVE_OUT_NO_MEMORY : -1;
    }
    for (int i = 0; i < 2; ++i) {
        staging[i].data = static_cast<char*>(std::malloc(STAGING_BYTES));
        if (!staging[i].data) {
            std::perror("lametest: init_wave_format_ex: malloc[2]");
            close_wave_out(format, staging, device);
            return WAVE_OUT_NO_MEMORY;
        }
        staging[i].buffer_length = STAGING_BYTES;
        rc = kit::wave_out_prepare_header(device, &staging[i], WAVE_HEADER_SIZE);
        if (rc != kit::WAVE_OK) {
            print_wave_out_error(rc, "lametest: init_wave_format_ex: waveOutPrepareHeader");
            std::free(staging[i].data);
            staging[i].data = nullptr;
            close_wave_out(format, staging, device);
            return -1;
        }
    }
    *format_out = format;
    *device_out = device;
    return 0;
}

// Waits until a staging buffer is free again; false when interrupted.
bool wait_staging_free(const kit::WaveHeader& header) {
    for (;;) {
        if ((header.flags & kit::WHDR_DONE) || header.flags == kit::WHDR_PREPARED) return true;
        kit::sleep_ms(1);
        if (interrupted) return false;
    }
}

}  // namespace

int on_console_ctrl(unsigned type) {
    if (type == kit::CTRL_C_EVENT) {
        kit::write_error_now("Interrupted.\n");
        interrupted = 1;
        return 1;
    }
    // The game is being ended from outside: the conversion stops too, and
    // the event goes on to end the game.
    if (type == kit::CTRL_CLOSE_EVENT || type == 5 || type == 6) interrupted = 1;
    return 0;
}

long long largest_data_bytes(long long limit, int block_align) {
    if (block_align <= 0 || limit <= 0) return 0;
    return limit / block_align * block_align;
}

void print_wave_out_error(int code, const char* prefix) {
    char text[256];
    if (kit::wave_out_get_error_text(code, text, sizeof text) != kit::WAVE_OK) return;
    if (prefix) std::fprintf(stderr, "%s: ", prefix);
    std::fprintf(stderr, "%s\n", text);
}

int init_lame_buffers(lame_global_struct** context, hip_global_struct** decoder, short** left, short** right) {
    *context = nullptr;
    *decoder = nullptr;
    *left = *right = nullptr;
    lame_t c = lame_init();
    if (!c) {
        std::perror("lametest: init_lame_buffers: lame_init");
        return -1;
    }
    hip_t d = hip_decode_init();
    if (!d) {
        std::perror("lametest: init_lame_buffers: hip_decode_init");
        lame_close(c);
        return -1;
    }
    // Zeroed, so a short frame never leaves unset samples in a chunk.
    auto* l = static_cast<short*>(std::calloc(DECODE_BUFFER_ROOM, sizeof(short)));
    if (!l) {
        std::perror("lametest: init_lame_buffers: malloc[1]");
        release_lame(c, d, nullptr, nullptr);
        return -1;
    }
    auto* r = static_cast<short*>(std::calloc(DECODE_BUFFER_ROOM, sizeof(short)));
    if (!r) {
        std::perror("lametest: init_lame_buffers: malloc[2]");
        release_lame(c, d, l, nullptr);
        return -1;
    }
    *context = c;
    *decoder = d;
    *left = l;
    *right = r;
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
        put16(out + bytes, static_cast<std::uint16_t>(left[i]));
        bytes += 2;
        if (two_channels) {
            put16(out + bytes, static_cast<std::uint16_t>(right[i]));
            bytes += 2;
        }
    }
    return bytes;
}

std::FILE* create_new_file(const char* wav_path, std::string& made_path) {
    made_path.clear();
    // Without memory for a name no file is made (errno ENOMEM).
    try {
        const std::string base = wav_path ? wav_path : "";
        for (int k = 1; k <= 9999; ++k) {
            std::string candidate = k == 1 ? base : numbered_name(base, k);
#ifdef _WIN32
            // The Windows C run-time of mingw (msvcrt) knows no "x" mode: the
            // same exclusive create, spelled with open.
            const int fd = _open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
            std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
            if (fd >= 0 && !f) _close(fd);
#else
            std::FILE* f = std::fopen(candidate.c_str(), "wbx");
#endif
            if (f) {
                // Moved, not copied: once the file exists its name needs no
                // more memory.
                made_path = std::move(candidate);
                return f;
            }
            if (errno != EEXIST) return nullptr;
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    }
    return nullptr;
}

int decode_mp3_to_wav(const char* mp3_path, const char* wav_path, std::string* made_path) {
    if (made_path) made_path->clear();

    // A. set-up
    ConsoleHandlerScope console_handler;
    lame_t context = nullptr;
    hip_t decoder = nullptr;
    short* left = nullptr;
    short* right = nullptr;
    if (init_lame_buffers(&context, &decoder, &left, &right) != 0) return 1;
    auto* block = static_cast<unsigned char*>(std::malloc(INPUT_BLOCK_BYTES));
    if (!block) {
        std::perror("lametest: malloc[3]");
        release_lame(context, decoder, left, right);
        return 1;
    }
    std::FILE* input = std::fopen(mp3_path, "rb");
    if (!input) {
        std::perror("lametest: fopen");
        std::free(block);
        release_lame(context, decoder, left, right);
        return 1;
    }
    auto release_input = [&] {
        std::fclose(input);
        std::free(block);
        release_lame(context, decoder, left, right);
        return 1;
    };

    // B. a leading ID3v2 tag
    std::size_t length = 0, offset = 0;
    if (skip_id3v2_tag(input, block, &length, &offset) != 0) return release_input();

    // C. header probe
    mp3data_struct info;
    std::memset(&info, 0, sizeof info);
    int encoder_delay = -1, encoder_tail = -1;
    int r = -1;
    for (;;) {
        if (length > 0) {
            r = hip_decode1_headersB(decoder, block + offset, length, left, right, &info, &encoder_delay,
                                     &encoder_tail);
            if (r < 0) {
                std::perror("lametest: hip_decode1_headersB");
                return release_input();
            }
            offset = 0;
            if (info.header_parsed) break;
        }
        // New input always lies at the start of the block, also after a tag
        // that ended exactly at the end of the first read.
        offset = 0;
        length = std::fread(block, 1, INPUT_BLOCK_BYTES, input);
        if (length == 0) {
            std::perror("lametest: fread");
            if (r == -1 || std::ferror(input)) return release_input();
            break;
        }
    }

    // D. trimming counts
    int skip_start = 0, skip_end = -1;
    if (encoder_delay > -1) {
        skip_start = encoder_delay + DECODER_DELAY;
        skip_end = encoder_tail > -1 ? encoder_tail - DECODER_DELAY : -1;
    } else {
        // No delay reported (with or without a tail): the encoder's usual one.
        skip_start = lame_get_encoder_delay(context) + DECODER_DELAY;
        if (encoder_tail > -1) skip_end = encoder_tail - DECODER_DELAY;
    }

    // E. the output file, always a new one
    std::string made;
    std::FILE* out = create_new_file(wav_path, made);
    if (out) hold_temporary_wav(made.c_str());
    if (!out) {
        kit::message_box("ファイルをオープンできません", "エラー", kit::MB_OK);
        std::exit(1);
    }
    bool write_failed = !write_wav_header(out, info);

    const int channels = info.stereo > 0 ? info.stereo : 0;
    int samples_per_frame = info.framesize > 0 ? info.framesize : 0;
    if (samples_per_frame > DECODE_BUFFER_SAMPLES) samples_per_frame = DECODE_BUFFER_SAMPLES;
    // Sample bytes written so far, and the most the file may take: the
    // largest whole number of sample frames the reader can read.
    long long data_bytes = 0;
    const long long data_room = largest_data_bytes(wav_data_limit, channels * 2);

    // F. wave output
    kit::WaveFormat* format = nullptr;
    kit::WaveHeader staging[2];
    std::intptr_t device = 0;
    const int wave_out = init_wave_format_ex(info, &format, staging, &device);
    const bool wave_ready = wave_out == 0;
    // A conversion that runs out of memory or whose read of the MP3 fails
    // has not converted the song. (A device that refuses the format still
    // leaves the file with its header alone.)
    bool incomplete = wave_out == WAVE_OUT_NO_MEMORY;

    // G. decode loop
    std::vector<unsigned char> chunk;
    if (wave_ready && !interrupted && !write_failed) {
        try {
            chunk.resize(static_cast<std::size_t>(samples_per_frame) * (channels >= 2 ? 4 : 2));
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            std::perror("lametest: malloc[4]");
            incomplete = true;
        }
    }
    if (wave_ready && !interrupted && !write_failed && !incomplete) {
        int current = 0;
        int m = r;
        for (;;) {
            if (m == 0) {
                m = hip_decode1(decoder, block, 0, left, right);
                if (m == 0) {
                    bool exhausted = false;
                    do {
                        std::size_t n = std::fread(block, 1, INPUT_BLOCK_BYTES, input);
                        if (n == 0 && std::ferror(input)) {
                            // A read that fails is not the end of the song.
                            std::perror("lametest: fread");
                            incomplete = true;
                            m = -1;
                            break;
                        }
                        if (n == 0) {
                            // The decoder may still hold the last frames of the
                            // stream: one more call without new input gets them.
                            m = hip_decode1(decoder, block, 0, left, right);
                            if (m == 0) exhausted = true;
                            break;
                        }
                        m = hip_decode1(decoder, block, n, left, right);
                        if (m < 0) std::perror("lametest: hip_decode1[2]");
                    } while (m == 0);
                    if (exhausted) {
                        wait_staging_free(staging[current]);
                        break;
                    }
                }
            }
            if (m < 0) break;

            bool dropped = false;
            if (skip_start != 0) {
                // A chunk that holds nothing past the start is dropped whole,
                // also when it ends exactly where the music starts.
                if (m <= skip_start) {
                    skip_start -= m;
                    m = 0;
                    dropped = true;
                } else {
                    m -= skip_start;
                    std::memmove(left, left + skip_start, static_cast<std::size_t>(m) * sizeof(short));
                    std::memmove(right, right + skip_start, static_cast<std::size_t>(m) * sizeof(short));
                    skip_start = 0;
                }
            }
            if (!dropped) {
                // Once the input has run out, each chunk stages fewer samples
                // by the encoder's tail. A chunk left with none stages nothing
                // but is still written: the end of the input may come long
                // before the end of the music the decoder holds.
                if (skip_end > 0 && std::feof(input)) m = m > skip_end ? m - skip_end : 0;

                // staging
                if (static_cast<long long>(m) * channels * 2 > STAGING_BYTES) {
                    errno = EINVAL;
                    std::perror("lametest: _frame_buffer_to_wave_buffer_s");
                    break;
                }
                if (m > 0) _frame_buffer_to_wave_buffer(m, channels >= 2, left, right, staging[current].data);

                // a whole frame's worth of samples into the WAV file
                std::size_t at = 0;
                for (int i = 0; i < samples_per_frame; ++i) {
                    put16(chunk.data() + at, static_cast<std::uint16_t>(left[i]));
                    at += 2;
                    if (channels >= 2) {
                        put16(chunk.data() + at, static_cast<std::uint16_t>(right[i]));
                        at += 2;
                    }
                }
                // The file ends at the last whole sample frame the reader
                // can take; the rest of the song is left out.
                const bool full = data_bytes + static_cast<long long>(at) > data_room;
                if (full) at = static_cast<std::size_t>(data_room - data_bytes);
                if (std::fwrite(chunk.data(), 1, at, out) != at) {
                    std::perror("lametest: fwrite");
                    write_failed = true;
                    break;
                }
                data_bytes += static_cast<long long>(at);
                if (full) {
                    std::fputs("lametest: the WAV file has reached its largest size; the rest is left out\n",
                               stderr);
                    break;
                }
                current = 1 - current;
                m = 0;
                if (!wait_staging_free(staging[current])) break;
            }
            if (interrupted) break;
            // A long song takes a while: the platform may need its thread
            // now and then (the browser, to keep its tab painted).
            kit::yield_between_frames();
        }
    }

    // H. finishing
    if (wave_ready) close_wave_out(format, staging, device);
    if (!write_failed && !write_sizes(out, static_cast<std::uint32_t>(data_bytes))) {
        std::perror("lametest: fwrite");
        write_failed = true;
    }
    if (std::fclose(out) != 0 && !write_failed) {
        std::perror("lametest: fclose");
        write_failed = true;
    }
    // A file cut short by a failed write or read, by want of memory or by
    // Ctrl+C would be analysed as if it were the whole song: it goes, and
    // the conversion made nothing.
    if (write_failed || incomplete || interrupted) {
        std::remove(made.c_str());
    } else if (made_path) {
        *made_path = std::move(made);  // needs no memory, unlike a copy
    }
    release_input();
    return 1;
}
