// The desktop game's temporary WAV of an MP3, as its converter makes it:
// what the page's conversion must equal, byte for byte.
//
// usage: wav_of SONG.mp3 OUT.wav   (OUT.wav must not exist yet)
#include <cstdio>
#include <string>

#include "kit/headless/headless.h"
#include "music/mp3_to_wav.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: wav_of SONG.mp3 OUT.wav\n", stderr);
        return 2;
    }
    headless::reset();
    std::string made;
    decode_mp3_to_wav(argv[1], argv[2], &made);
    if (made != argv[2]) {
        std::fprintf(stderr, "wav_of: the converter made no %s\n", argv[2]);
        return 1;
    }
    return 0;
}
