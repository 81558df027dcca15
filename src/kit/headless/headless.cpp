// The headless kit: no window, no sound device. Records what the game draws
// and plays so tests can check it frame by frame.
#include "kit/headless/headless.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <set>

#include "kit/common/draw_rules.h"
#include "kit/common/wave_rules.h"
#include "kit/kit.h"

namespace {

// One key held from frame first to frame last, both included; key_down compares them with the
// frame number.
struct KeyHold {
    int code, first, last;
};

struct State {
    // window
    bool windowed = false;
    bool title_lost = false;  // no memory for it: the start-up fails, as the real kit's does
    std::string title;
    bool init_fails = false;
    bool target_fails = false;
    bool closed = false;
    int close_at = -1;
    int clear_fail_at = -1;
    int clears_to_fail = 0;
    int pumps = 0;
    // frames
    int frame_no = 0;
    std::vector<headless::Frame> frames;
    headless::Frame current{};
    int history = 100000;
    std::function<void(int)> present_hook;
    // keys
    std::vector<KeyHold> holds;
    std::function<bool(int, int)> key_fn;
    // clock
    std::function<int()> clock_fn;
    long long clock = 0;
    int step_per_read = 0;
    int waited = 0;
    // drawing, as the real window starts
    int br = kit::rules::START_BRIGHTNESS, bg = kit::rules::START_BRIGHTNESS, bb = kit::rules::START_BRIGHTNESS;
    int blend = kit::rules::START_BLEND_MODE, blend_param = kit::rules::START_BLEND_PARAM;
    std::string face = kit::rules::START_FONT_FACE;
    int size = kit::rules::START_FONT_SIZE, thickness = kit::rules::START_FONT_THICKNESS;
    int type = kit::rules::START_FONT_TYPE;
    std::map<int, std::string> images;  // live images
    int next_image = 1;
    // sound
    std::map<int, headless::Sound> sounds;
    std::set<std::string> failing_sounds;
    int next_sound = 1;
    // random
    std::function<int(int)> random_fn;
    unsigned long long seed = 12345;
    // desktop
    std::deque<std::optional<std::string>> dialog_answers;
    std::vector<headless::DialogCall> dialog_calls;
    std::vector<headless::MessageBoxCall> boxes;
    std::vector<std::string> opens;
    bool wave_refuse = false;
    int wave_opens = 0, wave_closes = 0, wave_prepared = 0;
    int (*ctrl_handler)(unsigned) = nullptr;
};

// The state is built on first use, so a call made while other globals are being set up already
// finds it ready.
State& st() {
    static State s;
    return s;
}

// Copies the blend and brightness in force at this moment into the operation; later changes must
// not alter what is already recorded.
headless::DrawOp base_op(headless::DrawOp::Kind kind) {
    headless::DrawOp op;
    op.kind = kind;
    State& s = st();
    op.blend_mode = s.blend;
    op.blend_param = s.blend_param;
    op.bright_r = s.br;
    op.bright_g = s.bg;
    op.bright_b = s.bb;
    return op;
}

}  // namespace

// ============================================================== the kit side
namespace kit {

void set_window_mode(bool windowed) { st().windowed = windowed; }
// The kit's own allocations answer as the real kit's do when memory runs
// out: the failure answer of the call, or an operation left out of a frame.
void set_window_title(const char* title) try {
    st().title = title ? title : "";
    st().title_lost = false;
} catch (const std::bad_alloc&) {
    st().title_lost = true;
}
int init() { return st().init_fails || st().title_lost ? -1 : 0; }
int set_draw_target_back() { return st().target_fails ? -1 : 0; }
int shutdown() { return 0; }

int pump_messages() {
    State& s = st();
    ++s.pumps;
    // The frame number rises only in present(), so a planned close shows at the first pump after
    // enough frames were presented.
    if (s.close_at >= 0 && s.frame_no >= s.close_at) s.closed = true;
    return s.closed ? -1 : 0;
}

int clear_screen() {
    State& s = st();
    // This test comes first, so failures from here on do not use up clears_to_fail. A failed clear
    // leaves the operations drawn so far in the frame.
    if (s.clear_fail_at >= 0 && s.frame_no >= s.clear_fail_at) return -1;
    if (s.clears_to_fail > 0) {
        --s.clears_to_fail;
        return -1;
    }
    // Whatever was drawn earlier in this frame is dropped, so only operations after the last clear
    // are recorded.
    s.current.ops.clear();
    ++s.current.clears;
    return 0;
}

int present() {
    State& s = st();
    try {
        s.frames.push_back(std::move(s.current));
    } catch (const std::bad_alloc&) {
        // shown, but not recorded: the tests see the frame before it again
    }
    // The old frame was moved from and has no dependable content, so drawing goes on in a new one.
    s.current = headless::Frame{};
    // At most one frame is dropped per call, so set the history before presenting. With a history
    // of 3, the fourth present drops frame 0 and frames()[0] is then frame 1.
    if (static_cast<int>(s.frames.size()) > s.history) s.frames.erase(s.frames.begin());
    int presented = s.frame_no++;
    // The hook gets the number of the frame just presented, while frame_number() already gives the
    // next one. With no recorded frame the hook is skipped, so a history of 0 silences it.
    if (s.present_hook && !s.frames.empty()) s.present_hook(presented);
    return 0;
}

int present_progress() {
    // The mark must be set before present() moves the current frame into the list.
    st().current.progress = true;
    return present();
}

// No real time passes: the clock jumps ahead, which keeps tests fast. Unlike sleep_ms it also
// pumps messages, so it returns -1 once the window is closed.
int wait_ms(int ms) {
    State& s = st();
    if (ms > 0) {
        s.clock += ms;
        s.waited += ms;
    }
    return pump_messages();
}

void sleep_ms(int ms) {
    State& s = st();
    if (ms > 0) {
        s.clock += ms;
        s.waited += ms;
    }
}

void yield_between_frames() {}

bool decoded_mp3_open(const char*) { return false; }
int decoded_mp3_next(short*, short*) { return DECODED_MP3_LOST; }
void decoded_mp3_close() {}

int clock_ms() {
    State& s = st();
    if (s.clock_fn) return s.clock_fn();
    // The step is added before the value is returned: from 0 with a step of 5 the reads give 5,
    // 10, 15. This lets a loop that only watches the clock come to an end.
    s.clock += s.step_per_read;
    return static_cast<int>(s.clock);
}

int key_down(int code) {
    State& s = st();
    // A key function replaces the holds completely; they are not looked at while it is set.
    if (s.key_fn) return s.key_fn(code, s.frame_no) ? 1 : 0;
    for (const KeyHold& h : s.holds)
        if (h.code == code && s.frame_no >= h.first && s.frame_no <= h.last) return 1;
    return 0;
}

// Values are recorded as the real window takes them (kit/common/draw_rules.h).
void set_brightness(int r, int g, int b) {
    st().br = rules::clamp_byte(r);
    st().bg = rules::clamp_byte(g);
    st().bb = rules::clamp_byte(b);
}

void set_blend_mode(int mode, int param) {
    st().blend = rules::blend_mode(mode);
    st().blend_param = rules::clamp_byte(param);
}

int load_image(const char* path) try {
    State& s = st();
    std::string p = path ? path : "";
    int h = s.next_image++;
    s.images[h] = p;
    return h;
} catch (const std::bad_alloc&) {
    return -1;
}

// Only what the real window draws is recorded: nothing for an image that is
// not loaded, a rectangle without area or an empty text.
void draw_image_stretched(int x1, int y1, int x2, int y2, int image, bool transparent) try {
    State& s = st();
    auto it = s.images.find(image);
    if (it == s.images.end() || !rules::has_area(x1, y1, x2, y2)) return;
    headless::DrawOp op = base_op(headless::DrawOp::IMAGE);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.image = image;
    // The path is copied into the record, so it can still be read after delete_image.
    op.image_path = it->second;
    op.transparent = transparent;
    s.current.ops.push_back(std::move(op));
} catch (const std::bad_alloc&) {
}

void draw_box(int x1, int y1, int x2, int y2, std::uint32_t color, bool filled) try {
    if (!rules::has_area(x1, y1, x2, y2)) return;
    headless::DrawOp op = base_op(headless::DrawOp::BOX);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    op.filled = filled;
    st().current.ops.push_back(std::move(op));
} catch (const std::bad_alloc&) {
}

// Erasing gives 1 for a live image and 0 otherwise, so deleting the same handle twice returns -1
// the second time.
int delete_image(int image) { return st().images.erase(image) ? 0 : -1; }
void delete_all_images() { st().images.clear(); }

void set_font_face(const char* face) try {
    st().face = face ? face : "";
} catch (const std::bad_alloc&) {
}
void set_font_type(int type) { st().type = type; }
// The limits apply when the value is set, so a size of 0 is stored, reported and recorded as 1.
void set_font_size(int size) { st().size = rules::font_size(size); }
void set_font_thickness(int thickness) { st().thickness = rules::font_thickness(thickness); }

void draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge_color) try {
    State& s = st();
    if (!text || !*text) return;
    headless::DrawOp op = base_op(headless::DrawOp::TEXT);
    op.x1 = x;
    op.y1 = y;
    op.text = text ? text : "";
    op.color = color;
    op.edge = s.type == FONT_ANTIALIASED_EDGE ? edge_color : 0;  // only that type draws an edge
    op.font_face = s.face;
    op.font_size = s.size;
    op.font_thickness = s.thickness;
    op.font_type = s.type;
    s.current.ops.push_back(std::move(op));
} catch (const std::bad_alloc&) {
}

// Gives nullptr for unknown and for deleted handles, which makes the sound calls below answer -1
// for both. The pointer stays good until reset(), as map entries do not move.
static headless::Sound* live_sound(int h) {
    auto it = st().sounds.find(h);
    if (it == st().sounds.end() || it->second.deleted) return nullptr;
    return &it->second;
}

int load_sound(const char* path, int buffers) try {
    State& s = st();
    std::string p = path ? path : "";
    if (s.failing_sounds.count(p)) return -1;
    int h = s.next_sound++;
    headless::Sound snd;
    snd.path = p;
    snd.buffers = buffers;
    s.sounds[h] = snd;
    return h;
} catch (const std::bad_alloc&) {
    return -1;
}

int play_sound(int sound) {
    headless::Sound* s = live_sound(sound);
    if (!s) return -1;
    ++s->play_count;
    // A sound does not end by itself here; it plays until stop_sound, a delete or
    // set_sound_playing changes it. Playing it again only raises the count.
    s->playing = 1;
    return 0;
}

int sound_playing(int sound) {
    headless::Sound* s = live_sound(sound);
    return s ? s->playing : -1;
}

int stop_sound(int sound) {
    headless::Sound* s = live_sound(sound);
    if (!s) return -1;
    // Counts the call even when the sound was already silent. Deleting a sound silences it without
    // touching this count.
    ++s->stop_count;
    s->playing = 0;
    return 0;
}

int set_sound_volume(int sound, int volume) {
    headless::Sound* s = live_sound(sound);
    if (!s) return -1;
    s->volume = rules::volume(volume);
    return 0;
}

int delete_sound(int sound) {
    headless::Sound* s = live_sound(sound);
    if (!s) return -1;
    s->deleted = true;
    s->playing = 0;
    return 0;
}

void delete_all_sounds() {
    for (auto& [h, s] : st().sounds) {
        s.deleted = true;
        s.playing = 0;
    }
}

int random_int(int max) {
    State& s = st();
    // A set function answers for every max and its result is passed on unchecked, so it must keep
    // to the range itself.
    if (s.random_fn) return s.random_fn(max);
    if (max <= 0) return 0;
    s.seed = s.seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The result includes max: 2 gives 0, 1 or 2. The high bits are used because the low bits of
    // such a generator repeat after short cycles.
    return static_cast<int>((s.seed >> 33) % static_cast<unsigned long long>(max + 1));
}

std::intptr_t main_window() { return 1; }

// Writes to standard error and returns 1 at once, so a test does not wait for a click.
int message_box(const char* text, const char* caption, unsigned flags) {
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    try {
        st().boxes.push_back({text ? text : "", caption ? caption : "", flags});
    } catch (const std::bad_alloc&) {
        // shown (and written to standard error), but not recorded
    }
    return 1;
}

bool choose_open_file(std::string& path, const FileFilter* filters, int filter_count, int selected_filter,
                      unsigned flags) try {
    State& s = st();
    headless::DialogCall call;
    call.initial_path = path;
    for (int i = 0; i < filter_count; ++i) call.filters.emplace_back(filters[i].name, filters[i].pattern);
    call.selected_filter = selected_filter;
    call.flags = flags;
    // The call is recorded before an answer is looked for, so tests see dialogs that nobody
    // answered as well.
    s.dialog_calls.push_back(std::move(call));
    if (s.dialog_answers.empty()) return false;
    std::optional<std::string> answer = s.dialog_answers.front();
    s.dialog_answers.pop_front();
    // An empty optional stands for a cancelled dialog: it is used up from the queue, and path
    // stays unchanged.
    if (!answer) return false;
    path = *answer;
    return true;
} catch (const std::bad_alloc&) {
    // no dialog: the player is told why
    message_box("No file dialog could be shown: out of memory.", "Error", MB_ICONERROR);
    return false;
}

void shell_open(const char* path) try {
    st().opens.push_back(path ? path : "");
} catch (const std::bad_alloc&) {
}

// The wave output takes and refuses formats as the game's own does (the
// kit's wave rules); a test may have it refuse every one.
int wave_out_open(std::intptr_t* device, const WaveFormat* format) {
    State& s = st();
    if (!device || !format) return WAVE_INVALID_PARAM;
    if (s.wave_refuse || !rules::pcm_format_ok(*format)) {
        *device = 0;
        return WAVE_BAD_FORMAT;
    }
    ++s.wave_opens;
    *device = 1;
    return WAVE_OK;
}

int wave_out_prepare_header(std::intptr_t, WaveHeader* header, unsigned) {
    if (!header || !header->data) return WAVE_INVALID_PARAM;
    header->flags |= WHDR_PREPARED;
    ++st().wave_prepared;
    return WAVE_OK;
}

int wave_out_unprepare_header(std::intptr_t, WaveHeader* header, unsigned) {
    if (!header) return WAVE_INVALID_PARAM;
    header->flags &= ~WHDR_PREPARED;
    --st().wave_prepared;
    return WAVE_OK;
}

int wave_out_close(std::intptr_t) {
    ++st().wave_closes;
    return WAVE_OK;
}

int wave_out_get_error_text(int code, char* text, unsigned size) { return rules::wave_error_text(code, text, size); }

void set_console_ctrl_handler(int (*handler)(unsigned)) { st().ctrl_handler = handler; }

void write_error_now(const char* text) {
    if (text) std::fputs(text, stderr);
}

}  // namespace kit

// ============================================================== the test side
namespace headless {

// Also removes hooks, key and clock functions and the console handler. Pointers and references
// taken from the recorded frames or sounds must not be used afterwards.
void reset() { st() = State{}; }

int frame_number() { return st().frame_no; }
const std::vector<Frame>& frames() { return st().frames; }
const Frame& current_frame() { return st().current; }

// The pointers lead into the given frame, so use them before that frame is cleared, presented or
// dropped.
std::vector<const DrawOp*> texts(const Frame& frame) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : frame.ops)
        if (op.kind == DrawOp::TEXT) out.push_back(&op);
    return out;
}

// Returns the first operation whose whole text matches, or nullptr; part of a text is not enough.
const DrawOp* find_text(const Frame& frame, const std::string& text) {
    for (const DrawOp& op : frame.ops)
        if (op.kind == DrawOp::TEXT && op.text == text) return &op;
    return nullptr;
}

void set_frame_history(int max_frames) { st().history = max_frames; }
void on_present(std::function<void(int)> hook) { st().present_hook = std::move(hook); }

void hold_key(int code, int first, int last) { st().holds.push_back({code, first, last}); }
void set_key_function(std::function<bool(int, int)> fn) { st().key_fn = std::move(fn); }

void set_clock_function(std::function<int()> fn) { st().clock_fn = std::move(fn); }
void set_clock_step_per_read(int ms) { st().step_per_read = ms; }
int waited_ms() { return st().waited; }

void close_window_at_frame(int frame) { st().close_at = frame; }
void close_window_now() { st().closed = true; }
void fail_clear_at_frame(int frame) { st().clear_fail_at = frame; }
void fail_next_clears(int count) { st().clears_to_fail = count; }
void fail_init(bool fail) { st().init_fails = fail; }
void fail_draw_target(bool fail) { st().target_fails = fail; }
bool windowed() { return st().windowed; }
int pump_count() { return st().pumps; }

int brightness_r() { return st().br; }
int brightness_g() { return st().bg; }
int brightness_b() { return st().bb; }
int blend_mode() { return st().blend; }
int blend_param() { return st().blend_param; }
std::string font_face() { return st().face; }
int font_size() { return st().size; }
int font_thickness() { return st().thickness; }
std::string image_path(int image) {
    auto it = st().images.find(image);
    return it == st().images.end() ? "" : it->second;
}
int live_image_count() { return static_cast<int>(st().images.size()); }

Sound* sound(int handle) {
    auto it = st().sounds.find(handle);
    return it == st().sounds.end() ? nullptr : &it->second;
}
std::vector<int> sound_handles() {
    std::vector<int> out;
    for (auto& [h, s] : st().sounds) out.push_back(h);
    return out;
}
void set_sound_playing(int handle, int state) {
    if (Sound* s = sound(handle)) s->playing = state;
}
void fail_sound_load(const std::string& path) { st().failing_sounds.insert(path); }

void set_random_function(std::function<int(int)> fn) { st().random_fn = std::move(fn); }

// Answers are used in the order they were queued, one per dialog; with none left, choose_open_file
// returns false.
void queue_dialog_answer(std::optional<std::string> answer) { st().dialog_answers.push_back(std::move(answer)); }
const std::vector<DialogCall>& dialog_calls() { return st().dialog_calls; }
const std::vector<MessageBoxCall>& message_boxes() { return st().boxes; }
const std::vector<std::string>& shell_opens() { return st().opens; }
void refuse_wave_out(bool refuse) { st().wave_refuse = refuse; }
int wave_out_open_count() { return st().wave_opens; }
int wave_out_close_count() { return st().wave_closes; }
int wave_out_prepared_now() { return st().wave_prepared; }
// Calls the game's handler directly and passes on its result; without a handler the answer is 0.
int raise_console_ctrl(unsigned type) { return st().ctrl_handler ? st().ctrl_handler(type) : 0; }

}  // namespace headless
