// Waiting in the browser: animation frames and short hand-backs.
#include "kit/web/frame_waits.h"

#include "kit/kit.h"
#include "kit/sdl/pacing.h"

#include <emscripten.h>

namespace {

// requestAnimationFrame, raced by a timer for a tab that is shown but not
// painted (a headless browser's, one behind a window). A hidden page gets no
// frames and waits until it is shown again: the game stands still there,
// its sound held meanwhile (hidden_page.js), and both go on together.
// Every wait also moves the song's pages in and out of the tab's memory
// (paged_files.js): the game reads and writes them meanwhile without
// waiting.
EM_ASYNC_JS(double, sonabel_animation_frame, (), {
    await sonabelFiles.service();
    return await new Promise(function(resolve) {
        var done = false;
        var finish = function() {
            if (done) return;
            done = true;
            document.removeEventListener('visibilitychange', shown);
            resolve(performance.now());
        };
        var shown = function() {
            if (!document.hidden) finish();
        };
        var timer = function() {
            if (done) return;
            if (document.hidden) setTimeout(timer, 100); else finish();
        };
        requestAnimationFrame(finish);
        setTimeout(timer, 100);
        document.addEventListener('visibilitychange', shown);
    });
});

// A message to the page's own port comes back as the next task, with no
// timer clamping: the browser paints in between when a frame is due.
EM_ASYNC_JS(void, sonabel_yield_task, (), {
    await sonabelFiles.service();
    await new Promise(function(resolve) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() {
            channel.port1.close();
            resolve();
        };
        channel.port2.postMessage(0);
    });
});

// A reader near the end of the pages it has, or a writer with pages to
// store: the tab is handed back now, not at the next display period.
EM_JS(int, sonabel_files_want_service, (), { return sonabelFiles.wantsService() ? 1 : 0; });

EM_JS(void, sonabel_progress_frame_shown, (), {
    if (typeof Module['onProgressFrameShown'] === 'function') Module['onProgressFrameShown'](Module['canvas']);
});

double hand_back_ms = 0.0;
// The progress frames the window had shown when the tab last painted: one
// shown since then, the page may look at while the canvas still holds it.
long progress_frames_painted = 0;
// One display period of a 60 Hz display: the browser paints at most this
// often anyway.
constexpr double HAND_BACK_PERIOD_MS = 1000.0 / 60.0;

}  // namespace

namespace kit::web {

void sleep(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0));
    hand_back_ms = emscripten_get_now();
}

double wait_animation_frame() {
    progress_frames_painted = kit::sdl::frame_counters().progress_shown;  // the tab has painted it by now
    const double now = sonabel_animation_frame();
    hand_back_ms = now;
    return now;
}

void hand_back_if_due() {
    const double now = emscripten_get_now();
    if (now - hand_back_ms < HAND_BACK_PERIOD_MS && !sonabel_files_want_service()) return;
    const long progress_shown = kit::sdl::frame_counters().progress_shown;
    if (progress_shown != progress_frames_painted) {
        progress_frames_painted = progress_shown;
        sonabel_progress_frame_shown();
    }
    sonabel_yield_task();
    hand_back_ms = emscripten_get_now();
}

}  // namespace kit::web
