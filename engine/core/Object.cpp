#include "engine/core/Object.h"

#include "engine/base/RuntimeState.h"

namespace engine {

namespace {
/// Instance ids count per runtime: a run's ids do not depend on what other runtimes made.
struct InstanceIds {
    int next = 1;
};
}  // namespace

Object::Object()
    : instanceId_(RuntimeState::Current().Get<InstanceIds>().next++),
      token_(new LifeToken{this, 0}) {}

Object::~Object() {
    token_->target = nullptr;
    if (token_->refs == 0) delete token_;
}

}  // namespace engine
