// The measure tools (length with its assign-length variant, angle, area,
// volume), the coordinates tool, and the calculate and parameter tools whose
// clicks on numbers hand their letters to the calculator.
#pragma once

// Installs the click steps of modes 38..44.
void InstallMeasureTools();
