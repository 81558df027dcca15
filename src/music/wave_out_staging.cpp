#include "music/wave_out_staging.h"

#include <cstdio>
#include <cstdlib>

#include "music/console_interrupt.h"

namespace {

constexpr unsigned WAVE_HEADER_SIZE = sizeof(kit::WaveHeader);

// The format record: 16-bit PCM, nothing extra.
void fill_pcm_format(kit::WaveFormat* format, int channels, int samples_per_sec) {
    format->format_tag = 1;
    format->channels = static_cast<std::uint16_t>(channels);
    format->samples_per_sec = static_cast<std::uint32_t>(samples_per_sec);
    format->bits_per_sample = 16;
    format->block_align = static_cast<std::uint16_t>(format->channels * 16 / 8);
    format->avg_bytes_per_sec = format->block_align * format->samples_per_sec;
    format->extra_size = 0;
}

}  // namespace

void close_wave_out(WaveOutput* wave) {
    for (int i = 1; i >= 0; --i) {
        if (wave->staging[i].data) {
            kit::wave_out_unprepare_header(wave->device, &wave->staging[i], WAVE_HEADER_SIZE);
            std::free(wave->staging[i].data);
            wave->staging[i].data = nullptr;
        }
    }
    if (wave->device) kit::wave_out_close(wave->device);
    std::free(wave->format);
    wave->format = nullptr;
    wave->device = 0;
}

int init_wave_format_ex(int channels, int samples_per_sec, WaveOutput* wave) {
    *wave = WaveOutput{};
    wave->format = static_cast<kit::WaveFormat*>(std::malloc(sizeof(kit::WaveFormat)));
    if (!wave->format) {
        std::perror("lametest: init_wave_format_ex: malloc[1]");
        return kit::WAVE_NO_MEMORY;
    }
    fill_pcm_format(wave->format, channels, samples_per_sec);

    int rc = kit::wave_out_open(&wave->device, wave->format);
    if (rc != kit::WAVE_OK) {
        print_wave_out_error(rc, "lametest: init_wave_format_ex: wave_out_open");
        wave->device = 0;
        close_wave_out(wave);
        return rc == kit::WAVE_NO_MEMORY ? kit::WAVE_NO_MEMORY : -1;
    }
    for (kit::WaveHeader& staging : wave->staging) {
        staging.data = static_cast<char*>(std::malloc(STAGING_BYTES));
        if (!staging.data) {
            std::perror("lametest: init_wave_format_ex: malloc[2]");
            close_wave_out(wave);
            return kit::WAVE_NO_MEMORY;
        }
        staging.buffer_length = STAGING_BYTES;
        rc = kit::wave_out_prepare_header(wave->device, &staging, WAVE_HEADER_SIZE);
        if (rc != kit::WAVE_OK) {
            print_wave_out_error(rc, "lametest: init_wave_format_ex: wave_out_prepare_header");
            std::free(staging.data);
            staging.data = nullptr;
            close_wave_out(wave);
            return -1;
        }
    }
    return 0;
}

bool wait_staging_free(const kit::WaveHeader& header) {
    for (;;) {
        if ((header.flags & kit::WHDR_DONE) || header.flags == kit::WHDR_PREPARED) return true;
        kit::sleep_ms(1);
        if (interrupted) return false;
    }
}

void print_wave_out_error(int code, const char* prefix) {
    char text[256];
    if (kit::wave_out_get_error_text(code, text, sizeof text) != kit::WAVE_OK) return;
    if (prefix) std::fprintf(stderr, "%s: ", prefix);
    std::fprintf(stderr, "%s\n", text);
}
