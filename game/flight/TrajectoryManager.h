#pragma once
// TrajectoryManager: the aiming. While the character swings on a bar, one finger shapes the
// throw: dragging sideways sets how far it flies, dragging up how high the arc goes. The arc is
// shown as a dotted line of pooled dot objects, cut where it would first hit the scene (objects
// on the layer "IgnoreTrajectory" never cut it, nor does the bar the character hangs from).
// Lifting the finger computes the launch velocity of a ballistic throw along the aimed arc and
// hands over to the flow controller's FlyStart.
//
// The aim lives in a frame fixed to the current bar (given to Setting): the launch point is
// 1.2 units from the bar centre, shootAngle degrees forward of straight down; the landing point
// lies along the bar centre's forward axis at the aimed width; the highest point lies above the
// middle of the chord at the aimed height. Drag distances are screen pixels, everything else
// world units.
//
// Scene structure: the manager's object holds the three route objects (start, highest, landing)
// and, as switched-off children, the pool of dots (100 made at load, more only on demand).

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "game/base/SceneSingleton.h"
#include "game/flight/ParabolaFly.h"

class TrajectoryManager : public SceneSingleton<TrajectoryManager> {
    RAGSWING_COMPONENT(TrajectoryManager, SceneSingleton<TrajectoryManager>)
public:
    /// Dots made when the manager loads.
    static constexpr int kPoolSize = 100;
    /// Distance of the launch point from the bar centre, world units.
    static constexpr float kStartDistance = 1.2f;
    /// Shortest width that draws a line and launches, world units.
    static constexpr float kMinLaunchWidth = 0.5f;
    /// Curve time between two samples of the dotted line, and how far past the curve's own
    /// duration the line may run on (falling beyond the landing point until it meets the scene).
    static constexpr float kSampleStep = 0.1f;
    static constexpr float kPastEnd = 50;

    /// [0] start, [1] highest point, [2] landing point: the three points of the drawn curve
    /// (scene data).
    std::vector<engine::Ref<engine::Transform>> routeObjects;
    /// One dot of the line (scene data).
    engine::Ref<engine::GameObject> pointObject;
    /// Spacing of the dots along the curve, world units (scene data).
    float pointDistance = 0.5f;
    /// Lowest arc height, world units (scene data): a lower drag is traded for width.
    float heightMinPoint = 1;
    /// The current bar's ranges (ParabolaSetting), world units: the shortest throw after the
    /// height trade, the longest throw, the lowest arc (stored, not applied), the highest arc.
    float minWidth = 0;
    float maxWidth = 0;
    float minHeight = 0;
    float maxHeight = 0;
    /// The current bar's drag scales times the density factors, world units per pixel.
    float heightStep = 0;
    float widthStep = 0;
    /// Screen-density factors applied to the bars' drag scales (scene data).
    float widthDPI = 1;
    float heightDPI = 1;
    /// The swing angle the release waits for, degrees forward of straight down (scene data); the
    /// launch point sits at this angle.
    float shootAngle = 45;
    /// True while a drag is under way.
    bool touch = false;
    /// True when the aiming camera stands on the bar centre's +x side: a drag to the right then
    /// counts as a throw forward.
    bool cameraSide = false;
    /// Aimed throw distance, world units.
    float currentWidth = 0;
    /// Aimed arc height above the chord's middle, world units.
    float currentHeight = 0;
    /// Where the drag began, screen pixels (z 0).
    engine::Vector3 mousePosition;
    /// The bar centre's forward axis: the throw direction.
    engine::Vector3 forwardVector;
    /// Launch point, aimed highest point and aimed landing point, world.
    engine::Vector3 startPosition;
    engine::Vector3 highestPosition;
    engine::Vector3 destPosition;
    /// Dots shown now, in order along the curve.
    std::vector<engine::Ref<engine::GameObject>> usePointList;
    /// Dots ready for reuse, hidden, the one returned last at the end (taken first).
    std::vector<engine::Ref<engine::GameObject>> waitPointList;
    /// Launch velocity computed on release, world units per second.
    engine::Vector3 perfectSpeed;
    /// The curve of the last aim update.
    ParabolaFly currentParabola;

    float ShootAngle() const { return shootAngle; }
    engine::Vector3 PerfectSpeed() const { return perfectSpeed; }
    const ParabolaFly& CurrentParabola() const { return currentParabola; }
    /// Length of the dotted line as drawn: pointDistance × (dots shown − 1), world units.
    float ParabolaLength() const;

    /// Makes the pool of dots, then reports.
    void Load(std::function<void()> action) override;
    /// Takes the current bar's ranges; the two drag scales are multiplied by the density factors.
    void ParabolaSetting(float minWidth, float maxWidth, float widthStep, float minHeight,
                         float maxHeight, float heightStep);
    /// Sets up the aim frame of the bar that became current, whose centre is `wheel`: the launch
    /// point, the throw direction and the route objects. The aim starts afresh on every bar
    /// (width and height 0, the line hidden), so a tap without a drag launches nothing.
    void Setting(bool cameraSide, engine::Transform* wheel);
    /// Subscribes Down, Up and Press to the touch dispatcher.
    void AddAllListener();
    /// Unsubscribes the three (at the end of the frame, as the dispatcher does).
    void RemoveAllListener();
    void Clear();
    /// `downVector` turned by (−180 − `angle`) degrees about `rightVector`, normalised, times
    /// `distanceToCenter` and added to `centerPosition`. With a negative distance this is the
    /// point that far from the centre, `angle` degrees forward of straight down.
    engine::Vector3 GetStartPosition(float angle, engine::Vector3 rightVector,
                                     engine::Vector3 downVector, float distanceToCenter,
                                     engine::Vector3 centerPosition) const;

    /// The listeners: a finger goes down, is held (the aim follows it), is lifted (the launch).
    void Down();
    void Press();
    void Up();
    /// Places the landing and highest route objects for the aimed width and height, then draws
    /// the line; a width below kMinLaunchWidth only hides it.
    void GenerateRoute();
    /// Draws the dotted line along the current route, cut at the first hit.
    void GenerateLine();
    /// The dot returned to the pool last, or a new one when the pool is empty; null without a
    /// template.
    engine::GameObject* GetPointObject();
    /// Hides every shown dot and returns it to the pool.
    void ResetLine();

    /// The flow controller's FlyStart, run once per launch. The flow controller installs it when
    /// it loads the manager (it sits above the aiming).
    void SetFlyStart(std::function<void()> flyStart) { flyStart_ = std::move(flyStart); }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<TrajectoryManager>& t);

private:
    /// The three route objects, or false (logged once) when the scene data lacks them.
    bool HasRoute();
    engine::Vector3 PointerPosition() const;

    std::function<void()> flyStart_;
    /// The current bar's centre: the line passes through the bar the character hangs from.
    engine::Ref<engine::Transform> wheel_;
    /// The ray mask of the line: every layer but "IgnoreTrajectory".
    int32_t rayMask_ = -1;
    bool warnedRoute_ = false;
};
