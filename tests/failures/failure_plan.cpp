// The failure loop's plan and count, shared by the injectors of the
// builds: Linux's (failure_injector.cpp, sites named by the sanitizers'
// symbolizer) and the Windows build's (win/api_points_win.cpp, sites named
// by the call). failure_injector.h states what they promise.
#include "failures/failure_plan.h"

#include <unistd.h>

namespace failpoints {
namespace {

struct State {
    bool armed = false;
    int tests_own = 0;  // TestsOwnCalls alive
    Plan plan;
    int log_fd = -1;
    bool describe_every_point = false;
    long reached[2] = {0, 0};
    // Advances only for points of the planned kind that fit the site and operation, and stops once
    // the planned point has failed. reached goes on counting every point.
    long matching = 0;  // points that match a site plan
    bool failed = false;
    std::string failed_point;
};

// Built on first use, so a point reached during static initialisation already finds a constructed
// state.
State& st() {
    static State s;
    return s;
}

// write may take only part of the line, so the loop sends the rest. An error or a zero return
// drops what is left.
void write_line(const std::string& line) {
    State& s = st();
    if (s.log_fd < 0) return;
    std::string out = line + "\n";
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        const auto w = ::write(s.log_fd, p, static_cast<unsigned>(left));
        if (w <= 0) return;
        p += w;
        left -= static_cast<std::size_t>(w);
    }
}

}  // namespace

bool count_point(Kind kind, const char* operation, const std::function<std::string()>& site_of_call) {
    State& s = st();
    if (!s.armed || s.tests_own > 0) return false;
    const bool site_plan = !s.plan.site.empty();
    std::string site;
    if (site_plan || s.describe_every_point) site = site_of_call();
    const long number = ++s.reached[static_cast<int>(kind)];
    bool fail = false;
    if (s.plan.kind == kind && !s.failed) {
        if (site_plan) {
            const bool matches = site.find(s.plan.site) != std::string::npos &&
                                 (s.plan.operation.empty() || s.plan.operation == operation);
            // The && keeps matching unchanged for other points. With ordinal 2, the second
            // matching point fails, whatever its overall number. Counting starts at 1, so ordinal
            // 0 fails nothing.
            fail = matches && ++s.matching == s.plan.ordinal;
        } else {
            fail = number == s.plan.ordinal;
        }
    }
    if (!fail && !s.describe_every_point) return false;
    if (site.empty()) site = site_of_call();
    std::string line = std::string(kind_name(kind)) + " " + std::to_string(number) + " " + operation + " " + site;
    if (fail) {
        s.failed = true;
        s.failed_point = line;
        write_line("FAILED " + line);
    } else {
        write_line(line);
    }
    return fail;
}

void arm(const Plan& plan, int log_fd, bool describe_every_point) {
    State& s = st();
    s = State{};
    s.plan = plan;
    s.log_fd = log_fd;
    s.describe_every_point = describe_every_point;
    prepare_call_sites();
    // Set last, so that the allocations made by copying the plan and preparing the call sites are
    // not counted.
    s.armed = true;
}

// Counts and the failed line stay readable until the next arm(), which record_exit in
// cycle_game.cpp relies on.
void disarm() { st().armed = false; }

TestsOwnCalls::TestsOwnCalls() { ++st().tests_own; }
TestsOwnCalls::~TestsOwnCalls() { --st().tests_own; }

long reached(Kind kind) { return st().reached[static_cast<int>(kind)]; }
bool failed() { return st().failed; }
std::string failed_point() { return st().failed_point; }

}  // namespace failpoints
