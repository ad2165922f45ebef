// Circles, arcs and ellipses: one quadrant point generator, mirrored into
// the four quadrants, with arcs keeping the points whose angle lies in the
// arc.
#include <algorithm>
#include <cstdlib>

#include "device/raster.h"

namespace zdoran::raster {

namespace {

__extension__ using Wide = unsigned __int128;

// floor(sqrt(n)).
std::uint64_t ISqrt(Wide n) {
  Wide root = 0;
  Wide bit = static_cast<Wide>(1) << 126;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<std::uint64_t>(root);
}

// The quadrant of the ellipse with radii a, b > 0, as offsets (x, y) >= 0
// from the centre, y upward. Where the curve is flatter than 45 degrees it
// takes one pixel a column, elsewhere one a row, each the pixel nearest to
// the true curve, which is the pixel the midpoint test picks; working per
// column and row instead of stepping along the curve lets it start at the
// first column or row that can reach the screen, whatever the radii.
//
// `columns` and `rows` limit the offsets worth generating; `point` gets each.
struct OffsetRange {
  Coord first;
  Coord last;
};

// round(b * sqrt(a^2 - x^2) / a) for 0 <= x <= a: the largest y with
// (2y - 1) * a <= 2 * b * sqrt(a^2 - x^2).
Coord NearestOrdinate(Coord x, Coord a, Coord b) {
  const Wide ua = static_cast<Wide>(a);
  const Wide ub = static_cast<Wide>(b);
  const Wide ux = static_cast<Wide>(x);
  const std::uint64_t twice = ISqrt(4 * ub * ub * (ua * ua - ux * ux));
  return static_cast<Coord>((twice / static_cast<std::uint64_t>(a) + 1) / 2);
}

// The last column offset where the curve is flatter than 45 degrees:
// a^2 / sqrt(a^2 + b^2).
Coord FlatExtent(Coord a, Coord b) {
  const Wide a2 = static_cast<Wide>(a) * static_cast<Wide>(a);
  const Wide b2 = static_cast<Wide>(b) * static_cast<Wide>(b);
  return static_cast<Coord>(ISqrt(a2 * a2 / (a2 + b2)));
}

// The offsets d in [0, limit] for which centre + d or centre - d lies in
// [0, max]: two ranges, possibly empty or overlapping.
void VisibleOffsets(Coord centre, Coord limit, Coord max, OffsetRange out[2]) {
  out[0] = {std::max<Coord>(0, -centre), std::min(limit, max - centre)};
  out[1] = {std::max<Coord>(0, centre - max), std::min(limit, centre)};
}

template <typename Point>
void QuadrantPoints(Coord cx, Coord cy, Coord a, Coord b, Point point) {
  OffsetRange ranges[2];
  if (a == 0 || b == 0) {  // a flat ellipse is a line through the centre
    VisibleOffsets(a == 0 ? cy : cx, a == 0 ? b : a, a == 0 ? kScreenHeight - 1 : kScreenWidth - 1,
                   ranges);
    for (const OffsetRange& r : ranges)
      for (Coord d = r.first; d <= r.last; ++d) a == 0 ? point(0, d) : point(d, 0);
    return;
  }
  VisibleOffsets(cx, FlatExtent(a, b), kScreenWidth - 1, ranges);
  for (const OffsetRange& r : ranges)
    for (Coord x = r.first; x <= r.last; ++x) point(x, NearestOrdinate(x, a, b));
  VisibleOffsets(cy, FlatExtent(b, a), kScreenHeight - 1, ranges);
  for (const OffsetRange& r : ranges)
    for (Coord y = r.first; y <= r.last; ++y) point(NearestOrdinate(y, b, a), y);
}

// sin(d degrees) * 65536, rounded, for d = 0 to 90.
constexpr std::int64_t kSine[91] = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626,
    14742, 15855, 16962, 18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697,
    28729, 29753, 30767, 31772, 32768, 33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348,
    41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930, 48703, 49461, 50203, 50931,
    51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393, 58903,
    59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856,
    64104, 64332, 64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, 65536,
};

// The angle of the offset (x, y), y upward, in half degrees from 0 to 719:
// 2d when it lies exactly on the ray of d degrees, 2d + 1 when strictly
// between d and d + 1. Integer cross products against the sine table, so
// the same point is in or out of an arc on every machine.
int HalfDegrees(Coord x, Coord y) {
  if (x == 0 && y == 0) return 0;
  int quadrant;
  Coord u;
  Coord v;
  if (x > 0 && y >= 0) {
    quadrant = 0, u = x, v = y;
  } else if (x <= 0 && y > 0) {
    quadrant = 1, u = y, v = -x;
  } else if (x < 0 && y <= 0) {
    quadrant = 2, u = -x, v = -y;
  } else {
    quadrant = 3, u = -y, v = x;
  }
  // Now u > 0, v >= 0: find the last whole degree d whose ray is not past
  // the point, that is cos(d) * v - sin(d) * u >= 0.
  auto side = [&](int d) { return kSine[90 - d] * v - kSine[d] * u; };
  int low = 0;
  int high = 89;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (side(mid) >= 0) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return 2 * (90 * quadrant + low) + (side(low) == 0 ? 0 : 1);
}

int FloorMod360(int angle) {
  const int m = angle % 360;
  return m < 0 ? m + 360 : m;
}

}  // namespace

void DrawEllipseArc(Screen& screen, Coord cx, Coord cy, int start_angle, int end_angle, Coord xr,
                    Coord yr, std::uint8_t color) {
  const Coord a = xr < 0 ? -xr : xr;
  const Coord b = yr < 0 ? -yr : yr;
  if (cx + a < 0 || cx - a > kScreenWidth - 1 || cy + b < 0 || cy - b > kScreenHeight - 1) return;

  const int start = FloorMod360(start_angle);
  const int end = FloorMod360(end_angle);
  const bool whole = static_cast<std::int64_t>(end_angle) - start_angle >= 360 ||
                     (start == end && start_angle != end_angle);
  auto in_arc = [&](Coord x, Coord y) {
    if (whole) return true;
    const int h = HalfDegrees(x, y);
    return start <= end ? (h >= 2 * start && h <= 2 * end) : (h >= 2 * start || h <= 2 * end);
  };
  auto plot = [&](Coord x, Coord y) {  // y upward from the centre
    const Coord px = cx + x;
    const Coord py = cy - y;
    if (px < 0 || px >= kScreenWidth || py < 0 || py >= kScreenHeight || !in_arc(x, y)) return;
    screen.Row(static_cast<int>(py))[px] = color;
  };
  QuadrantPoints(cx, cy, a, b, [&](Coord x, Coord y) {
    plot(x, y);
    plot(-x, y);
    plot(-x, -y);
    plot(x, -y);
  });
}

}  // namespace zdoran::raster
