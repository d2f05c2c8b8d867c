// <execinfo.h> for the browser: WebAssembly has no walkable native stack, so a logged error
// carries no stack trace there (the browser's console shows the JavaScript one).
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
static inline int backtrace(void** frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
static inline char** backtrace_symbols(void* const* frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
#ifdef __cplusplus
}
#endif
