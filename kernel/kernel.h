// Everything of the geometry kernel.
#pragma once

#include "kernel/checked_math.h"
#include "kernel/types.h"
#include "kernel/vectors.h"
#include "kernel/transforms.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/intersections.h"
#include "kernel/clamps.h"
#include "kernel/helpers.h"
#include "kernel/expression.h"
#include "kernel/random.h"
#include "kernel/conics.h"
#include "kernel/conic_intersections.h"
