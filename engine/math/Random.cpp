#include "engine/math/Random.h"

namespace engine {

RandomStream& Random::Stream() {
    static RandomStream stream(0);
    return stream;
}

}  // namespace engine
