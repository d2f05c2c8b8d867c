#pragma once
// The desktop's URL opener: SDL hands the address to the desktop's handler (xdg-open on Linux)
// as one argument of a new process, never through a shell. A window run installs it (RunLoop).

#include "engine/services/UrlOpener.h"

namespace engine {

class SystemUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace engine
