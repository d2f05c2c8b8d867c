#include "engine/math/Random.h"

#include "engine/base/RuntimeState.h"

namespace engine {

RandomStream& Random::Stream() {
    // Each runtime has its own stream, seeded with 0 until the run seeds it: a run's numbers do
    // not depend on what runtimes on other threads draw.
    return RuntimeState::Current().Get<RandomStream>();
}

}  // namespace engine
