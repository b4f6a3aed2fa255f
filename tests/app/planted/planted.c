/* A library planted where the app must never load code from. Loading it is
 * the fault the tests look for: its constructor leaves a marker file at the
 * path in PLANTED_MARKER. It also offers the entry a Lua module would. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void planted_loaded(void) {
    const char* marker = getenv("PLANTED_MARKER");
    if (!marker) return;
    FILE* f = fopen(marker, "w");
    if (f) fclose(f);
}

int luaopen_lpeg(void* L) {
    (void)L;
    return 0;
}
