// The result screen of a survived play and the share page that hands the
// score to the micro-blogging service's status-update page.
#include "shell/result.h"

#include <cstdio>
#include <new>
#include <string>

#include "kit/kit.h"
#include "core/game_state.h"
#include "core/lifecycle.h"
#include "shell/screens.h"
#include "core/text_bytes.h"

const char* const SHARE_ADDRESS_BASE_AT_START = "https://twitter.com";
const char* share_address_base = SHARE_ADDRESS_BASE_AT_START;
const char* const SHARE_PAGE_FAILED_MESSAGE = "Twitter.htmlを書き込めません。";

namespace {

const char* const STATUS_TEXTS[5] = {
    "【ソナベル】%s Movie スコア:%d #ソナベル",  // never shared
    "【ソナベル】%s Easy スコア:%d #ソナベル",
    "【ソナベル】%s Normal スコア:%d #ソナベル",
    "【ソナベル】%s Hard スコア:%d #ソナベル",
    "【ソナベル】%s Extreme スコア:%d #ソナベル",
};

std::string format_status(const char* name, int score, int difficulty) {
    if (difficulty < 0 || difficulty > 4) difficulty = 0;
    int size = std::snprintf(nullptr, 0, STATUS_TEXTS[difficulty], name, score);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), STATUS_TEXTS[difficulty], name, score);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

void append_unicode_escape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    out += buf;
}

}  // namespace

// The song name is a file name and may hold anything a file name can; the
// status text goes into the page's script as a double-quoted string that no
// character of it can end, and no "</script>" in it can close the element.
// Text without such characters passes unchanged.
std::string javascript_string_body(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = s[i];
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '<': out += "\\u003c"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            append_unicode_escape(out, c);
        } else if (c == 0xC2 && i + 1 < n && s[i + 1] >= 0x80 && s[i + 1] <= 0x9F) {
            append_unicode_escape(out, s[i + 1]);  // C1 control
            ++i;
        } else if (c == 0xE2 && i + 2 < n && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9)) {
            append_unicode_escape(out, s[i + 2] == 0xA8 ? 0x2028 : 0x2029);  // line/paragraph separator
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string share_page_text() {
    const char* name = game.song_name ? game.song_name : "";
    std::string status = format_status(name, game.score, game.difficulty);
    std::string page;
    page += "<html>";
    page += "<head>";
    page += "<script language=\"JavaScript\">";
    page += "function trans(){";
    page += "var f='";
    page += share_address_base;
    page += "/?status=";
    page += "'+encodeURIComponent(\"";
    page += javascript_string_body(status);
    page += "\");";
    page += "return f;";
    page += "}";
    page += "window.location.href=trans();";
    page += "</script>";
    page += "</head>";
    page += "<body>";
    page += "</body>";
    page += "</html>";
    return page;
}

bool write_share_page() {
    // The page's text is made before the file is touched: without the
    // memory for it there is no page, and no file is begun.
    std::string page;
    bool made = true;
    try {
        page = share_page_text();
    } catch (const std::bad_alloc&) {
        made = false;
    }
    std::FILE* file = made ? std::fopen("Twitter.html", "w") : nullptr;
    bool written = file != nullptr;
    if (file) {
        written = std::fputs(page.c_str(), file) >= 0;
        written = std::fclose(file) == 0 && written;
        // Half a page would send the browser nowhere useful.
        if (!written) std::remove("Twitter.html");
    }
    if (!written) {
        kit::message_box(SHARE_PAGE_FAILED_MESSAGE, GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
        return false;
    }
    kit::shell_open("Twitter.html");
    return true;
}

void result_screen() {
    const char* name = game.song_name ? game.song_name : "";
    int length = shift_jis_length(name);
    int shift = 0;
    if (length > 38) shift = (length - 38) * 10 > 190 ? 190 : (length - 38) * 10;

    const std::uint32_t white = kit::pack_color(255, 255, 255);
    const std::uint32_t edge = kit::pack_color(0, 0, 0);
    char score_text[64];
    for (;;) {
        if (kit::pump_messages() == -1) return;
        if (kit::clear_screen() == -1) return;
        kit::set_blend_mode(kit::BLEND_NONE, 255);
        kit::draw_image_stretched(0, 0, 640, 480, game.field_image, false);
        kit::draw_text(190 - shift, 220, name, white, edge);
        std::snprintf(score_text, sizeof score_text, "あなたのスコアは%d点でした", game.score);
        kit::draw_text(190, 250, score_text, white, edge);

        pulse_fade();
        if (game.difficulty != 0) kit::draw_text(210, 300, "Twitterでつぶやく【Space】", white, edge);
        int grey = game.fade_level;
        kit::draw_text(280, 400, "Push Enter", kit::pack_color(grey, grey, grey), edge);

        if (kit::key_down(kit::KEY_RETURN)) return;
        if (game.difficulty != 0 && kit::key_down(kit::KEY_SPACE)) {
            write_share_page();
            return;
        }
        if (kit::key_down(kit::KEY_ESCAPE)) {
            game.quit_request = -1;
            return;
        }
        kit::wait_ms(10);
        kit::present();
    }
}
