#include "shapes/screens.h"

#include "flow/frame.h"
#include "shapes/circle_parts.h"
#include "shapes/plane.h"
#include "shapes/solids.h"

namespace zdoran {

void ResetShapeState() {
  Frame = {};
  ResetPlaneState();
  ResetCirclePartsState();
  ResetSolidsState();
}

}  // namespace zdoran
