// The result screen and the share page.
#pragma once

#include <string>

// Scheme and host of the status-update address of the share page; it
// starts as SHARE_ADDRESS_BASE_AT_START.
extern const char* share_address_base;
extern const char* const SHARE_ADDRESS_BASE_AT_START;

// The song's result until Return (or Space, which writes and opens the
// share page, from difficulty 1 up) is pressed; Escape leaves with
// quit_request -1, and a closed window leaves at once.
void result_screen();
// Writes "Twitter.html" in the current folder and opens it. When the page
// cannot be created, written or closed, the player is told, no page is
// opened and the result is false; the game goes on.
bool write_share_page();
// The message of a page that could not be written.
extern const char* const SHARE_PAGE_FAILED_MESSAGE;

// The share page's one line for the current song, score and difficulty.
std::string share_page_text();
// Text as the inside of a double-quoted script string, safe within a page's
// script element.
std::string javascript_string_body(const std::string& text);
