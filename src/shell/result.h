// The result screen and the share page.
#pragma once

// Scheme and host of the status-update address of the share page.
extern const char* share_address_base;

void result_screen();
// Writes "Twitter.html" in the current folder and opens it.
void write_share_page();
