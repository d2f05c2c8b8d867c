#pragma once
// Lets fmt print any math type through its ToString(): fmt::format("{}", v).

#include <fmt/core.h>

namespace engine::detail {

struct ToStringFormatter {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    template <typename T, typename Ctx>
    auto format(const T& value, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "{}", value.ToString());
    }
};

}  // namespace engine::detail

#define ENGINE_MATH_FORMATTER(Type) \
    template <>                     \
    struct fmt::formatter<Type> : engine::detail::ToStringFormatter {}
