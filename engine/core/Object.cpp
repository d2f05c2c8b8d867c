#include "engine/core/Object.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), token_(new LifeToken{this, 0}) {}

Object::~Object() {
    token_->target = nullptr;
    if (token_->refs == 0) delete token_;
}

}  // namespace engine
