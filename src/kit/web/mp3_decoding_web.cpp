// The MP3's chunks decoded on the device's other cores (kit/kit.h): the
// page's decoding workers (mp3_decoding.js), where the player's file allows
// it. The converter waits here when the chunk it wants is not decoded yet,
// and the tab is the browser's meanwhile.
#include "kit/kit.h"

#include <emscripten.h>

namespace {

EM_ASYNC_JS(int, sonabel_decoding_open, (const char* path), {
    return (await sonabelDecoding.open(UTF8ToString(path))) ? 1 : 0;
});
EM_JS(int, sonabel_decoding_next, (short* left, short* right), { return sonabelDecoding.next(left, right); });
EM_ASYNC_JS(void, sonabel_decoding_wait, (), { await sonabelDecoding.wait(); });
EM_JS(void, sonabel_decoding_close, (), { sonabelDecoding.close(); });

constexpr int NOT_YET = -2;
constexpr int LOST = -3;

}  // namespace

namespace kit {

bool decoded_mp3_open(const char* mp3_path) { return sonabel_decoding_open(mp3_path) != 0; }

int decoded_mp3_next(short* left, short* right) {
    for (;;) {
        const int m = sonabel_decoding_next(left, right);
        if (m == LOST) return DECODED_MP3_LOST;
        if (m != NOT_YET) return m < 0 ? DECODED_MP3_ERROR : m;
        sonabel_decoding_wait();
    }
}

void decoded_mp3_close() { sonabel_decoding_close(); }

}  // namespace kit
