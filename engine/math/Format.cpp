// Text forms of the math types for logs and test failure messages.

#include <fmt/format.h>

#include <ostream>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// Two decimals suit reading, not round trips: 1.001 and 1.004 both print as 1.00.
std::string Vector2::ToString() const {
    return fmt::format("({:.2f}, {:.2f})", x, y);
}
std::string Vector3::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}
std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}
// Needs more decimals than the vectors because small turns live in tiny components: a 1 degree
// turn has a sine term of 0.00873, which two decimals would show as 0.01.
std::string Quaternion::ToString() const {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w);
}
// Prints by row although storage runs by column, so the translation appears down the right-hand
// side. The last row also ends in a newline.
std::string Matrix4x4::ToString() const {
    std::string s;
    for (int row = 0; row < 4; ++row)
        s += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", element(row, 0), element(row, 1),
                         element(row, 2), element(row, 3));
    return s;
}
// Three decimals still tell neighbouring 8-bit levels apart, as they differ by about 0.0039.
std::string Color::ToString() const {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}
std::string Color32::ToString() const {
    return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

// The stream operators all go through ToString, so both outputs stay identical.
std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << q.ToString();
}
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    return os << m.ToString();
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << c.ToString();
}
std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << c.ToString();
}

}  // namespace engine
