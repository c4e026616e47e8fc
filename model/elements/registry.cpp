#include "model/elements/registry.h"

void EnsureElementClassesRegistered()
{
    // The registrations below call back into the registering functions,
    // which call this again: the flag is set first.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterPointElementClass();
    RegisterStraightElementClass();
    RegisterCircleElementClass();
    RegisterArcElementClass();
    RegisterSphereElementClass();
    RegisterPlaneElementClass();
    RegisterPolygonElementClass();
    RegisterConicElementClass();
    RegisterCylinderConeElementClasses();
    RegisterNumberElementClasses();
    RegisterCalculationElementClass();
    RegisterMeasureElementClass();
    RegisterButtonElementClasses();
    RegisterTextElementClass();
    RegisterIntersectionPointClass();
    RegisterPointOnObjectClass();
    RegisterRegularPolygonClass();
    RegisterRegularPolyhedronClass();
    RegisterLocusClass();
    RegisterPointSurfaceClass();
    RegisterIterationClass();
}
