#pragma once
// The field codec of persistent events: include this in the .cpp that declares an event field in
// its Reflect (it pulls in the JSON library, as engine/core/FieldCodec.h does).

#include "engine/core/FieldCodec.h"
#include "engine/scene/Event.h"

namespace engine {

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_base_of_v<EventBase, E>>> {
    static constexpr FieldKind kKind = FieldKind::Event;
    static constexpr const char* kName = "Event";
    static bool Read(E& f, const nlohmann::json& j, ReadContext& ctx) {
        return f.ReadCalls(j, ctx);
    }
    static void Write(const E& f, nlohmann::json& out, WriteContext& ctx) {
        f.WriteCalls(out, ctx);
    }
    static void Remap(E& f, const RemapContext& ctx) { f.RemapCalls(ctx); }
};

}  // namespace engine
