/*
 * Holds the table of failure points with a required outcome, and decides from a finished run's
 * record whether the game ended as it must. The injector's line for the failed point is split into
 * operation and site, which together select a table entry. judge() then checks how the process
 * ended, the entry's status and message, and last what was played, opened and left in the run's
 * folder. It returns the first fault it finds as text, and an empty string means the run passed.
 * The describing functions only turn the same record into text for the test's output.
 */
#include "failures/failure_points.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// These texts are compared whole with the recorded boxes, in which newlines have become spaces, so
// a changed wording in the game must be changed here too.
const char* const ENE_MEMORY = "eneのメモリが確保できません";
const char* const MEMORY = "メモリが確保できません";
const char* const CANNOT_READ = "読み取れていません";
const char* const CANNOT_OPEN = "ファイルを開けません";
const char* const CANNOT_CREATE = "ファイルをオープンできません";
const char* const PAGE_NOT_WRITTEN = "Twitter.htmlを書き込めません。";

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// For "allocation 12 malloc f() (a.cpp:9)" this gives "malloc". A line of fewer than three words
// gives an empty string, which matches no entry.
std::string operation_of(const std::string& point) {
    const std::vector<std::string> words = split(point);
    return words.size() >= 3 ? words[2] : "";
}

std::string tail(const std::string& text, std::size_t n) {
    return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

}  // namespace

const std::vector<FailurePoint>& failure_points() {
    // The optional last number picks the call to fail: 10 for "writing the samples" fails the
    // tenth matching fwrite in write_frame. The lookup by failed point ignores that number and
    // takes the first entry with the operation and site, so entries that share both must also
    // share status and message, as the two for init_lame_buffers do.
    static const std::vector<FailurePoint> table = {
        // start-up: a window without its title is a kit that cannot start
        {"the window title", "new", "set_window_title", 1, nullptr},
        // Music Select: the chart block, before the dialog opens
        {"the chart block", "malloc", "prepare_new_chart", 1, ENE_MEMORY},
        // the chosen file and the MP3 conversion: a conversion that cannot
        // finish makes no WAV file, the player is told and the game goes on
        {"opening the chosen file", "fopen", "prepare_music_file", 1, CANNOT_READ},
        {"the WAV file's name", "new", "convert_and_open_wav", 0, CANNOT_OPEN},
        {"the decoder's left buffer", "calloc", "init_lame_buffers", 0, CANNOT_OPEN},
        {"the decoder's right buffer", "calloc", "init_lame_buffers", 0, CANNOT_OPEN, 2},
        {"the converter's input block", "malloc", "open_input", 0, CANNOT_OPEN},
        {"opening the MP3 for the conversion", "fopen", "open_input", 0, CANNOT_OPEN},
        {"reading the MP3's first block", "fread", "skip_id3v2_tag", 0, CANNOT_OPEN},
        {"reading the MP3 while looking for its first frame", "fread", "probe_first_frame", 0, CANNOT_OPEN},
        {"reading the MP3 in the middle of the song", "fread", "decode_next_chunk", 0, CANNOT_OPEN, 3},
        {"the name to create the WAV file under", "new", "create_new_file", 1, CANNOT_CREATE},
        {"creating the WAV file", "open_new_file", "create_new_file", 1, CANNOT_CREATE},
        {"a free name beside the player's WAV", "new", "numbered_name", 1, CANNOT_CREATE},
        {"creating the WAV file under that name", "open_new_file", "create_new_file", 1, CANNOT_CREATE, 2},
        {"seeking to the WAV header", "fseek", "write_wav_header", 0, CANNOT_OPEN},
        {"writing the WAV header", "fwrite", "write_wav_header", 0, CANNOT_OPEN},
        {"the wave output's format record", "malloc", "init_wave_format_ex", 0, CANNOT_OPEN},
        {"a staging buffer", "malloc", "init_wave_format_ex", 0, CANNOT_OPEN, 2},
        {"the chunk buffer", "new", "size_chunk_buffer", 0, CANNOT_OPEN},
        {"writing the samples", "fwrite", "write_frame", 0, CANNOT_OPEN, 10},
        {"seeking to a size field", "fseek", "write_sizes", 0, CANNOT_OPEN},
        {"writing a size field", "fwrite", "write_sizes", 0, CANNOT_OPEN},
        {"closing the WAV file", "fclose", "finish_wav_file", 0, CANNOT_OPEN},
        {"the size of the converted WAV", "file_size", "convert_and_open_wav", 0, CANNOT_OPEN},
        {"opening the converted WAV", "fopen", "convert_and_open_wav", 1, CANNOT_OPEN},
        // the analysis: a WAV file that cannot be read, or memory that
        // cannot be had, ends the game
        {"reading the WAV header", "fread", "prepare_music_file", 1, CANNOT_READ},
        {"the level values", "new", "read_wav_header", 1, MEMORY},
        {"seeking to the end of the WAV", "fseek", "file_length", 1, CANNOT_READ},
        {"the length of the WAV", "ftell", "file_length", 1, CANNOT_READ},
        {"seeking to the samples", "fseek", "read_samples", 1, CANNOT_READ},
        {"reading the samples", "fread", "read_samples", 1, CANNOT_READ},
        {"the FFT's tables", "new", "twiddles_for", 1, MEMORY},
        {"shrinking the chart", "realloc", "prepare_new_chart", 1, ENE_MEMORY},
        // the share page: not written, the player is told and the game goes on
        {"the share page's status line", "new", "format_status", 0, PAGE_NOT_WRITTEN},
        {"the share page's song name", "new", "javascript_string_body", 0, PAGE_NOT_WRITTEN},
        {"the share page's text", "new", "share_page_text", 0, PAGE_NOT_WRITTEN},
        {"creating the share page", "fopen", "write_share_page", 0, PAGE_NOT_WRITTEN},
        {"writing the share page", "fputs", "write_share_page", 0, PAGE_NOT_WRITTEN},
        {"closing the share page", "fclose", "write_share_page", 0, PAGE_NOT_WRITTEN},
        // leaving the chart behind: a removal that fails is not reported
        {"removing the temporary WAV", "remove", "remove_temporary_wav", 0, nullptr},
    };
    return table;
}

// The pointer returned points into the static table, so it stays valid for the rest of the
// process.
const FailurePoint* failure_point_for(const std::string& failed_point) {
    const std::string operation = operation_of(failed_point);
    const std::string site = site_of(failed_point);
    for (const FailurePoint& p : failure_points()) {
        // the site is the function's name, without its parameters
        std::string function = site.substr(0, site.find('('));
        // An ABI tag or the space before "(file:line)" would otherwise stand at the end of the
        // name and defeat the comparison of endings below.
        if (const std::size_t tag = function.find("[abi:"); tag != std::string::npos) function.erase(tag);
        while (!function.empty() && function.back() == ' ') function.pop_back();
        // Only the end of the name has to match, so "ns::open_input" finds the entry for
        // open_input. The length check comes first because the subtraction in compare would wrap
        // around for a name shorter than the entry's.
        if (operation == p.operation && function.size() >= std::char_traits<char>::length(p.site) &&
            function.compare(function.size() - std::char_traits<char>::length(p.site), std::string::npos, p.site) == 0)
            return &p;
    }
    // No entry is not an error: judge() then applies its general rules alone.
    return nullptr;
}

failpoints::Kind kind_of(const char* operation) {
    // The operation is made a std::string because comparing two char pointers would compare
    // addresses. An operation not listed here counts as a file operation, so a new allocating call
    // must be added.
    for (const char* a : {"malloc", "calloc", "realloc", "new", "new[]"})
        if (std::string(operation) == a) return failpoints::Kind::ALLOCATION;
    return failpoints::Kind::FILE_OPERATION;
}

bool is_fatal_message(const std::string& text) {
    // PAGE_NOT_WRITTEN is left out on purpose: its entries expect status 0, so that box does not
    // explain an exit with status 1.
    for (const char* m : {ENE_MEMORY, MEMORY, CANNOT_READ, CANNOT_OPEN, CANNOT_CREATE})
        if (text == m) return true;
    return false;
}

std::string site_of(const std::string& point) {
    // "<kind> <number> <operation> <site>"
    std::size_t at = 0;
    // Each pass steps behind one space: in "allocation 12 malloc f() (a.cpp:9)" the position goes
    // 11, 14, 21, which leaves "f() (a.cpp:9)". The site may itself contain spaces, so it is not
    // split into words.
    for (int i = 0; i < 3 && at != std::string::npos; ++i) {
        at = point.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? "" : point.substr(at);
}

std::string sanitizer_report(const CycleRun& run) {
    // The marks are tried in this order, not by their place in the output. The report begins at
    // the mark found and is cut to 2000 bytes.
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
        const std::size_t at = run.errors.find(mark);
        if (at != std::string::npos) return run.errors.substr(at, 2000);
    }
    return "";
}

std::string describe(const CycleRun& run) {
    std::ostringstream out;
    if (run.timed_out)
        out << "did not end in time";
    else if (run.exited)
        out << "exit status " << run.status;
    else
        out << "ended by signal " << run.signal;
    out << "; played: " << (run.played ? run.chart : "no") << "; result: " << (run.result_shown ? "yes" : "no")
        << "; pages opened: " << run.opened_pages.size() << "; End chosen: " << (run.ended_by_end ? "yes" : "no");
    for (const std::string& box : run.message_boxes) out << "; box \"" << box << "\"";
    if (run.lost) out << "; the script lost its way";
    out << "\nfolder: " << run.folder.string() << "\nstandard error: " << tail(run.errors, 1500);
    return out.str();
}

// Gives the status without checking how the process ended, so it suits runs that judge() has
// passed. Only the last box is named.
std::string describe_outcome(const CycleRun& run) {
    std::string out = "status " + std::to_string(run.status);
    if (run.ended_by_end) out += " at End";
    if (run.failed_at_start) out += " at start";
    if (!run.message_boxes.empty()) out += ", box \"" + run.message_boxes.back() + "\"";
    return out;
}

std::string judge(const CycleRun& run, const Expected& reference) {
    // These checks come first because the exit status means something only for a process that
    // ended by itself, and a run that never reached its point proves nothing about the failure.
    if (run.timed_out) return "the game did not end";
    if (!run.exited) return "the game was ended by signal " + std::to_string(run.signal);
    if (const std::string report = sanitizer_report(run); !report.empty()) return "sanitizer report: " + report;
    if (run.failed_point.empty()) return "the point was not reached";
    if (run.lost) return "the game went somewhere the cycle does not go";

    // The rules' outcome of a named point; any other point either leaves
    // the game going (to "End") or ends it with one of the game's failure
    // messages.
    const FailurePoint* rule = failure_point_for(run.failed_point);
    // Only the last box is compared, so a run may show other boxes before the one that the entry
    // asks for.
    const std::string last_box = run.message_boxes.empty() ? "" : run.message_boxes.back();
    if (rule) {
        if (run.status != rule->status)
            return std::string(rule->name) + ": exit status " + std::to_string(run.status) + ", not " +
                   std::to_string(rule->status);
        if (rule->message && last_box != rule->message)
            return std::string(rule->name) + ": the message \"" + rule->message + "\" was not the last shown";
        // This concerns entries such as "the window title", which end the game without a box. The
        // entry for remove also has no message but expects status 0, so boxes are not checked for
        // it here.
        if (!rule->message && rule->status == 1 && !run.message_boxes.empty())
            return std::string(rule->name) + ": a message was shown";
    }
    if (run.status == 0) {
        if (!run.ended_by_end) return "exit status 0 without \"End\"";
    } else if (run.status == 1) {
        // A kit that cannot start ends the game at once, with no message
        // (the rules' start-up failures).
        const bool kit_not_started = run.failed_at_start && run.message_boxes.empty();
        // With an entry, status and message have already been compared above, so only points
        // outside the table need a known message or a silent failed start.
        if (!rule && !is_fatal_message(last_box) && !kit_not_started)
            return "exit status 1 without a failure message";
    } else {
        // Reached only without an entry, since entries expect 0 or 1. An example is the 92 that
        // cycle_game.cpp returns if run_game comes back.
        return "exit status " + std::to_string(run.status);
    }

    // Never a failure passed off as success.
    if (run.played && run.chart != reference.chart)
        return "a chart that is not the song's was played: " + run.chart + " (the song's: " + reference.chart + ")";
    // Pages are compared whole with the clean run's, so a shortened page is caught even when the
    // game ended with status 0.
    for (const std::string& page : run.opened_pages)
        if (page != reference.page) return "a share page not written whole was opened: " + page;
    // A missing page is accepted, as the failure may have prevented it. One that exists must be
    // complete, whatever the exit status.
    if (fs::exists(run.folder / "Twitter.html") && read_text(run.folder / "Twitter.html") != reference.page)
        return "a share page not written whole was left behind";

    // The player's files stay as they were; no temporary WAV is left,
    // unless its removal was the point that failed.
    for (const fs::path& own : reference.players_files)
        if (read_text(run.folder / own.filename()) != read_text(own))
            return "the player's " + own.filename().string() + " was changed";
    // The exception needs a table entry: a failed remove at a site outside the table does not
    // excuse a WAV file left behind.
    const bool removal_failed = rule && std::string(rule->operation) == "remove";
    for (const fs::directory_entry& e : fs::directory_iterator(run.folder)) {
        // (a link is the game's data, as the hit sound in the real kit's runs)
        if (e.path().extension() != ".wav" || e.is_symlink()) continue;
        // Compared by file name only, because the reference paths lie outside the run's folder
        // while the files checked are those inside it. The player's own WAV is thus not taken for
        // a temporary one.
        bool players = false;
        for (const fs::path& own : reference.players_files) players = players || e.path().filename() == own.filename();
        if (!players && !removal_failed)
            return "the temporary WAV " + e.path().filename().string() + " was left behind";
    }
    return "";
}
