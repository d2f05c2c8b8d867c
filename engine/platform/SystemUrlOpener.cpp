/*
 * Passes a URL to SDL and turns its zero-on-success result into true, logging failures.
 */
#include "engine/platform/SystemUrlOpener.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

bool SystemUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("SystemUrlOpener: {}", SDL_GetError());
    return false;
}

}  // namespace engine
