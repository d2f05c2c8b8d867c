#include "engine/base/RuntimeState.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
std::atomic<size_t> g_nextSlot{0};
/// Static initialisation runs on the main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

RuntimeState::RuntimeState() = default;

RuntimeState::~RuntimeState() {
    Clear();
}

void RuntimeState::Clear() {
    // A module's state may use another's while it goes (a scene's objects unregistering from the
    // renderer lists), so the last made goes first. Freeing one may make another: loop until done.
    while (!madeOrder_.empty()) {
        const size_t slot = madeOrder_.back();
        madeOrder_.pop_back();
        SlotBase* s = slots_[slot];
        slots_[slot] = nullptr;
        delete s;
    }
}

size_t RuntimeState::NextSlot() {
    return g_nextSlot.fetch_add(1, std::memory_order_relaxed);
}

RuntimeState::SlotBase* RuntimeState::Make(size_t slot, SlotBase* (*create)()) {
    SlotBase* made = create();  // may make other states first
    if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
    slots_[slot] = made;
    madeOrder_.push_back(slot);
    return made;
}

RuntimeState& RuntimeState::ThreadOwn() {
    // The main thread's lives for the process (its objects may outlive static destructors' order
    // guarantees); another thread's goes with the thread.
    if (std::this_thread::get_id() == g_mainThread) {
        static RuntimeState* mainOwn = new RuntimeState();
        return *mainOwn;
    }
    static thread_local std::unique_ptr<RuntimeState> own = std::make_unique<RuntimeState>();
    return *own;
}

}  // namespace engine
