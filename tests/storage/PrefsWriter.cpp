// Helper for the durability test: stores key "k<i>" = i for i = start, start+1, ... until killed,
// and after each store returns writes "i\n" to stdout, so the test knows what must have survived.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/SqlitePreferences.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <prefs file> <first index>\n", argv[0]);
        return 2;
    }
    engine::SqlitePreferences prefs(argv[1]);
    if (!prefs.IsPersistent()) return 3;
    for (long i = std::atol(argv[2]);; ++i) {
        if (!prefs.SetInt("k" + std::to_string(i), static_cast<std::int32_t>(i))) return 4;
        const std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 5;
    }
}
