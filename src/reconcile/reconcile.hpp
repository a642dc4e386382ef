#pragma once
// Front header of explanation building: scenes, foci, rules and durations in, a playable
// timeline of transitions out.
#include "reconcile/camera.hpp"       // framed
#include "reconcile/ease.hpp"         // ease
#include "reconcile/explanation.hpp"  // explanation, Explanation, TimelineSegment
#include "reconcile/geometry.hpp"     // geometry, fit_factor, fitted_box
#include "reconcile/kind.hpp"         // kinds, Kind, Item, decode
#include "reconcile/motion.hpp"       // motion_path, pattern_matches
#include "reconcile/outline.hpp"      // round_rect_path, polygon_path, curve_path, arc_path
#include "reconcile/paint.hpp"        // parse_color, pivot_of, style
#include "reconcile/primitives.hpp"   // primitives, ItemAnimation
#include "reconcile/transition.hpp"   // build_segment
