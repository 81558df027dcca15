// The converter's WAV file: created afresh beside the name asked for, a
// canonical 44-byte header whose two sizes are filled in at the end, and
// never more sample bytes than the game's reader takes.
#include "music/wav_file_out.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "kit/kit.h"

long long wav_data_limit = INT32_MAX;

namespace {

// "Song.wav" -> "Song (k).wav"; a name without an extension gets " (k)".
std::string numbered_name(const std::string& path, int k) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= name_start) dot = path.size();
    return path.substr(0, dot) + " (" + std::to_string(k) + ")" + path.substr(dot);
}

}  // namespace

void put_le32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_le16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

bool write_wav_header(std::FILE* out, int stream_channels, int stream_rate) {
    unsigned char h[44] = {};
    const auto channels = static_cast<std::uint16_t>(stream_channels);
    const auto rate = static_cast<std::uint32_t>(stream_rate);
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put_le32(h + 16, 16);
    put_le16(h + 20, 1);
    put_le16(h + 22, channels);
    put_le32(h + 24, rate);
    put_le32(h + 28, rate * channels * 2u);
    put_le16(h + 32, static_cast<std::uint16_t>(channels * 2u));
    put_le16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, out) == sizeof h;
}

bool write_sizes(std::FILE* out, std::uint32_t data_bytes) {
    unsigned char size[4];
    put_le32(size, data_bytes);
    if (std::fseek(out, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, out) != 4) return false;
    put_le32(size, data_bytes + 36u);
    return std::fseek(out, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, out) == 4;
}

long long largest_data_bytes(long long limit, int block_align) {
    if (block_align <= 0 || limit <= 0) return 0;
    return limit / block_align * block_align;
}

std::FILE* create_new_file(const char* wav_path, std::string& made_path) {
    made_path.clear();
    // Without memory for a name no file is made (errno ENOMEM).
    try {
        const std::string base = wav_path ? wav_path : "";
        for (int k = 1; k <= 9999; ++k) {
            std::string candidate = k == 1 ? base : numbered_name(base, k);
            std::FILE* f = kit::open_new_file(candidate.c_str());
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
