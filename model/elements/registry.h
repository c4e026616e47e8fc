// The element classes built here: each registers its creator and record
// check with the file factory and its copy function with the clone table.
#pragma once

// Registers every built-in class once; registrations made after it (test
// fakes) replace the built-in ones.
void EnsureElementClassesRegistered();

// One registration function per class family, defined beside the class.
void RegisterPointElementClass();
void RegisterStraightElementClass();
void RegisterCircleElementClass();
void RegisterArcElementClass();
void RegisterSphereElementClass();
void RegisterPlaneElementClass();
void RegisterPolygonElementClass();
void RegisterConicElementClass();
void RegisterCylinderConeElementClasses();
void RegisterNumberElementClasses();
void RegisterCalculationElementClass();
void RegisterMeasureElementClass();
void RegisterButtonElementClasses();
void RegisterTextElementClass();
void RegisterIntersectionPointClass();
void RegisterPointOnObjectClass();
void RegisterRegularPolygonClass();
void RegisterRegularPolyhedronClass();
void RegisterLocusClass();
void RegisterPointSurfaceClass();
void RegisterIterationClass();
