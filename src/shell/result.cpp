#include "shell/result.h"

const char* share_address_base = "https://twitter.com";

void result_screen() {}
void write_share_page() {}
